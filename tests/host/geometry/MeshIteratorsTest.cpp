/*
 * Checks the polygon and vertex iterators on a 2 by 2 plane made by a script command. One test
 * walks the vertices and then jumps to the centre; the other iterates over a single face picked
 * through a selection list. Expected arrays are compared in order, so a change in the mesh
 * numbering breaks them.
 */
#include <hostsim/Script.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MSelectionList.h>

#include "GeometryFixture.h"

namespace {

using MeshIterators = GeometryTest;

std::vector<int> values(const MIntArray& a) {
    std::vector<int> out;
    for (unsigned i = 0; i < a.length(); ++i) out.push_back(a[i]);
    return out;
}

TEST_F(MeshIterators, VerticesOfAPlaneWithTheirNeighbours) {
    ASSERT_TRUE(hostsim::script::runAsApi("polyPlane -w 2 -h 2 -sx 2 -sy 2;"));
    MStatus st;
    MItMeshVertex it(pathOf("pPlane1"), MObject::kNullObj, &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(it.count(), 9);
    int visited = 0, border = 0;
    for (; !it.isDone(); it.next()) {
        ++visited;
        border += it.onBoundary() ? 1 : 0;
    }
    EXPECT_EQ(visited, 9);
    EXPECT_EQ(border, 8);  // all but the centre
    int prev;
    ASSERT_TRUE(it.setIndex(4, prev));
    MIntArray a;
    it.getConnectedVertices(a);
    EXPECT_EQ(values(a), (std::vector<int>{1, 3, 5, 7}));
    it.getConnectedFaces(a);
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(it.position(), MPoint(0, 0, 0));
    EXPECT_EQ(it.setIndex(9, prev), MS::kInvalidParameter);
}

TEST_F(MeshIterators, PolygonsOfAComponent) {
    ASSERT_TRUE(hostsim::script::runAsApi("polyPlane -w 2 -h 2 -sx 2 -sy 2;"));
    MSelectionList list;
    ASSERT_TRUE(list.add("pPlane1.f[3]"));
    MDagPath path;
    MObject comp;
    list.getDagPath(0, path, comp);
    MItMeshPolygon it(path, comp);
    ASSERT_EQ(it.count(), 1);
    EXPECT_EQ(it.index(), 3);
    MIntArray a;
    it.getVertices(a);
    EXPECT_EQ(values(a), (std::vector<int>{4, 5, 8, 7}));
    it.getEdges(a);
    // Edges are numbered as the faces first use them: faces 0 to 2 create edges 0 to 9, so face 3
    // reuses 6 and 7 and adds 10 and 11.
    EXPECT_EQ(values(a), (std::vector<int>{6, 10, 11, 7}));
    it.getConnectedFaces(a);
    // Neighbours share an edge. Face 0 meets face 3 at vertex 4 alone, so it is absent.
    EXPECT_EQ(values(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(it.center(), MPoint(0.5, 0, -0.5));
    EXPECT_TRUE(it.onBoundary());
    MVector n;
    it.getNormal(n);
    EXPECT_EQ(n, MVector(0, 1, 0));
    it.next();
    EXPECT_TRUE(it.isDone());
    MStatus st;
    MItMeshPolygon none(pathOf("pPlane1"), MObject::kNullObj, &st);
    EXPECT_EQ(none.count(), 4);
    // A curve path must fail in the constructor and leave an iterator that is already done, so a
    // loop over it runs zero times.
    lineCurve(2);
    MItMeshVertex onCurve(pathOf("curve1"), MObject::kNullObj, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_TRUE(onCurve.isDone());
}

}  // namespace
