/*
 * Exercises the mesh function set on a hand-made quad: topology, points, normals, closest point,
 * ray hits, colour sets and refused input. The quad helper creates it either in the scene, where
 * the tests find it again by the name polySurface1, or inside a mesh data object. Most expected
 * numbers follow from the quad's corners and from its split into the triangles (0, 1, 2) and (0,
 * 2, 3).
 */
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>

#include "GeometryFixture.h"

namespace {

using MeshFn = GeometryTest;

// A 2 x 2 quad in z = 0 from (0, 0) to (2, 2): vertices 0 (0,0) 1 (2,0) 2 (2,2) 3 (0,2).
MObject quad(const MObject& owner = MObject::kNullObj, MStatus* st = nullptr) {
    MPointArray pts;
    for (auto p : {MPoint(0, 0, 0), MPoint(2, 0, 0), MPoint(2, 2, 0), MPoint(0, 2, 0)}) pts.append(p);
    MIntArray counts, connects;
    counts.append(4);
    for (int v : {0, 1, 2, 3}) connects.append(v);
    MFnMesh fn;
    // With a null owner the mesh goes into the scene and its new transform is returned; with a
    // mesh data object the result is that same object.
    return fn.create(4, 1, pts, counts, connects, owner, st);
}

TEST_F(MeshFn, CreatedMeshAnswersTopologyAndPoints) {
    MStatus st;
    MObject xf = quad(MObject::kNullObj, &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(xf.apiType(), MFn::kTransform);
    MFnMesh fn(pathOf("polySurface1"), &st);
    ASSERT_TRUE(st) << hostsim::scene::nameOf(xf);
    EXPECT_EQ(fn.numVertices(), 4);
    EXPECT_EQ(fn.numEdges(), 4);
    EXPECT_EQ(fn.numPolygons(), 1);
    int2 ev;
    // Edge 3 closes the loop from the last vertex back to vertex 0. With four edges numbered from
    // 0, index 4 is refused further down.
    ASSERT_TRUE(fn.getEdgeVertices(3, ev));
    EXPECT_EQ(ev[0], 3);
    EXPECT_EQ(ev[1], 0);
    int tri[3];
    // Triangle 1 is the second half of the split along the diagonal from 0 to 2. The quad has just
    // two triangles, so index 2 fails.
    ASSERT_TRUE(fn.getPolygonTriangleVertices(0, 1, tri));
    EXPECT_EQ(tri[0], 0);
    EXPECT_EQ(tri[1], 2);
    EXPECT_EQ(tri[2], 3);
    EXPECT_EQ(fn.getPolygonTriangleVertices(0, 2, tri), MS::kInvalidParameter);
    EXPECT_EQ(fn.getEdgeVertices(4, ev), MS::kInvalidParameter);
    EXPECT_EQ(fn.polygonVertexCount(0), 4);

    plug("polySurface1.translateX").setValue(5.0);
    MPoint p;
    ASSERT_TRUE(fn.getPoint(1, p, MSpace::kWorld));
    // Vertex 1 is at x = 2 and the transform adds 5. The getPoints call below names no space and
    // gives the untransformed 2.
    EXPECT_EQ(p, MPoint(7, 0, 0));
    MPointArray pts;
    ASSERT_TRUE(fn.getPoints(pts));
    EXPECT_EQ(pts[1], MPoint(2, 0, 0));
    MVector n;
    ASSERT_TRUE(fn.getVertexNormal(2, n, MSpace::kWorld));
    EXPECT_EQ(n, MVector(0, 0, 1));
    int poly = -1;
    ASSERT_TRUE(fn.getClosestPointAndNormal(MPoint(9, 1, 3), p, n, MSpace::kWorld, &poly));
    // In world space the quad covers x from 5 to 7 and y from 0 to 2. The query point (9, 1, 3) is
    // therefore clamped to x = 7, keeps y = 1 and drops to z = 0.
    EXPECT_EQ(p, MPoint(7, 1, 0));
    EXPECT_EQ(poly, 0);
    EXPECT_EQ(n, MVector(0, 0, 1));
}

TEST_F(MeshFn, RayHitsWithBarycentricsAndMisses) {
    quad();
    MFnMesh fn(pathOf("polySurface1"));
    MFloatPoint hit;
    float param = -1, b1 = -1, b2 = -1;
    int face = -1, tri = -1;
    // (0.5, 1.5) lies in triangle 1 (v0, v2, v3): 0.25 v0 + 0.25 v2 + 0.5 v3.
    ASSERT_TRUE(fn.closestIntersection(MFloatPoint(0.5f, 1.5f, 1), MFloatVector(0, 0, -1), nullptr, nullptr,
                                       false, MSpace::kObject, 10, false, nullptr, hit, &param, &face, &tri,
                                       &b1, &b2));
    EXPECT_EQ(face, 0);
    EXPECT_EQ(tri, 1);
    // The ray starts at z = 1 with a direction of length 1, so its parameter equals the distance
    // to the plane.
    EXPECT_FLOAT_EQ(param, 1.0f);
    // The two weights belong to the triangle's first two vertices, v0 and v2; the third is what
    // remains, 1 - 0.25 - 0.25 = 0.5 for v3.
    EXPECT_FLOAT_EQ(b1, 0.25f);
    EXPECT_FLOAT_EQ(b2, 0.25f);
    EXPECT_EQ(hit, MFloatPoint(0.5f, 1.5f, 0));
    // A ray that starts on the face, restricted to it, both directions, tolerance 0.001: hit at 0.
    MIntArray faces;
    faces.append(0);
    MFnMesh::autoUniformGridParams();
    ASSERT_TRUE(fn.anyIntersection(MFloatPoint(0.7f, 1.1f, 0), MFloatVector(0, 0, 1), &faces, nullptr, true,
                                   MSpace::kObject, 10, true, nullptr, hit, &param, &face, &tri, &b1, &b2,
                                   0.001f));
    EXPECT_EQ(param, 0.0f);
    // A miss, and one beyond maxParam.
    EXPECT_FALSE(fn.anyIntersection(MFloatPoint(3, 3, 1), MFloatVector(0, 0, -1), nullptr, nullptr, false,
                                    MSpace::kObject, 10, true, nullptr, hit, &param, &face, &tri, &b1, &b2));
    // This ray is aimed at the face, but the face is 20 away and the search stops at 10.
    EXPECT_FALSE(fn.anyIntersection(MFloatPoint(1, 1, 20), MFloatVector(0, 0, -1), nullptr, nullptr, false,
                                    MSpace::kObject, 10, false, nullptr, hit, &param, &face, &tri, &b1, &b2));
    // Face ids out of range: a failure, not a crash.
    MIntArray bad;
    // The mesh has one face, numbered 0, so 7 names none. The status is what tells this failure
    // from an ordinary miss, since both return false.
    bad.append(7);
    MStatus st;
    EXPECT_FALSE(fn.anyIntersection(MFloatPoint(1, 1, 1), MFloatVector(0, 0, -1), &bad, nullptr, false,
                                    MSpace::kObject, 10, false, nullptr, hit, &param, &face, &tri, &b1, &b2,
                                    1e-6f, &st));
    EXPECT_EQ(st, MS::kInvalidParameter);
    MFloatPointArray hits;
    MIntArray hitFaces;
    ASSERT_TRUE(fn.allIntersections(MFloatPoint(1, 1, 1), MFloatVector(0, 0, -1), nullptr, nullptr, false,
                                    MSpace::kObject, 10, false, nullptr, true, hits, nullptr, &hitFaces,
                                    nullptr, nullptr, nullptr));
    // The ray at (1, 1) meets the diagonal exactly, so one hit or two may be reported; the test
    // asks only for at least one.
    EXPECT_GE(hits.length(), 1u);  // the diagonal belongs to both triangles
}

TEST_F(MeshFn, ColourSetsOnShapeAndData) {
    quad();
    MFnMesh fn(pathOf("polySurface1"));
    EXPECT_EQ(fn.currentColorSetName(), "");
    ASSERT_TRUE(fn.createColorSet("normalColorSet"));
    ASSERT_TRUE(fn.createColorSet("selectedColorSet"));
    EXPECT_EQ(fn.currentColorSetName(), "selectedColorSet");
    ASSERT_TRUE(fn.setCurrentColorSetName("normalColorSet"));
    // The refused name leaves the current set as it was, which the next check relies on.
    EXPECT_EQ(fn.setCurrentColorSetName("missing"), MS::kInvalidParameter);
    EXPECT_EQ(fn.currentColorSetName(), "normalColorSet");
    MStringArray names;
    fn.getColorSetNames(names);
    ASSERT_EQ(names.length(), 2u);
    EXPECT_EQ(names[1], "selectedColorSet");
    EXPECT_EQ(fn.createColorSet("normalColorSet"), MS::kInvalidParameter);

    MFnMeshData dataFn;
    MObject data = dataFn.create();
    MStatus st;
    // Passing the data object as owner keeps the mesh out of the scene, and the call hands back
    // the object it was given.
    EXPECT_EQ(quad(data, &st), data);
    MFnMesh onData(data, &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(onData.numVertices(), 4);
    ASSERT_TRUE(onData.createColorSet("a"));
    // A second function set on the same data sees the new set as current, so colour sets are kept
    // with the mesh data and not in the function set that made them.
    EXPECT_EQ(MFnMesh(data).currentColorSetName(), "a");
}

TEST_F(MeshFn, BadMeshDataAndWrongAttachmentsFail) {
    size_t before = hostsim::scene::nodes().size();
    MPointArray pts(3, MPoint());
    MIntArray counts, connects;
    counts.append(3);
    for (int v : {0, 1, 5}) connects.append(v);  // vertex 5 does not exist
    MStatus st;
    MFnMesh fn;
    EXPECT_TRUE(fn.create(3, 1, pts, counts, connects, MObject::kNullObj, &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    // The bad index must be found before anything is added to the scene, so a refused mesh leaves
    // no empty transform.
    EXPECT_EQ(hostsim::scene::nodes().size(), before);
    // The failed creation leaves the function set without a mesh, so queries answer 0 with an
    // error status.
    EXPECT_EQ(fn.numVertices(&st), 0);
    EXPECT_EQ(st, MS::kInvalidParameter);
    lineCurve(2);
    MFnMesh onCurve(pathOf("curve1"), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    MPointArray out;
    // A function set that refused a curve stays unusable: later calls fail and do not read the
    // curve as a mesh.
    EXPECT_FALSE(onCurve.getPoints(out));
}

}  // namespace
