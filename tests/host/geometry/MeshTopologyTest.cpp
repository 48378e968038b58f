/*
 * Checks the numbering, adjacency and normals of polygon meshes, and the refusal of bad mesh data.
 * Builders produce cubes, spheres, planes and single facets, which are turned into meshes and
 * queried through their topology. Many expectations fix the exact order of vertices, edges and
 * faces, since callers address components by index. Edges follow from the order in which faces
 * list their corners, so changing a builder's face order also renumbers its edges.
 */
#include <gtest/gtest.h>

#include <set>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/MeshBuilders.h"
#include "geometry/kernel/PolyMesh.h"

using namespace hostsim::geo;

namespace {

// Copies a pointer and count into a vector, so that adjacency rows can be compared as values.
std::vector<int> row(const int* p, int n) { return std::vector<int>(p, p + n); }

std::vector<int> vertexEdges(const PolyMesh& m, int v) {
    int n = 0;
    const int* p = m.topology().vertexEdges(v, &n);
    return row(p, n);
}
std::vector<int> vertexFaces(const PolyMesh& m, int v) {
    int n = 0;
    const int* p = m.topology().vertexFaces(v, &n);
    return row(p, n);
}
std::vector<int> edgeFaces(const PolyMesh& m, int e) {
    int n = 0;
    const int* p = m.topology().edgeFaces(e, &n);
    return row(p, n);
}

}  // namespace

TEST(MeshTopology, UnitCubeInTheHostsOrder) {
    PolyMesh cube(cubeMesh());
    ASSERT_EQ(cube.numVertices(), 8);
    EXPECT_EQ(cube.numPolygons(), 6);
    EXPECT_EQ(cube.numEdges(), 12);
    EXPECT_EQ(cube.point(0), (Vec3{-0.5, -0.5, 0.5}));
    EXPECT_EQ(cube.point(5), (Vec3{0.5, 0.5, -0.5}));
    EXPECT_EQ(cube.polygonVertices(0), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(cube.polygonVertices(4), (std::vector<int>{1, 7, 5, 3}));
    EXPECT_EQ(cube.polygonVertices(5), (std::vector<int>{6, 0, 2, 4}));
    // First appearance: face 0 gives edges 0-3, face 1 reuses (3, 2) and adds three.
    EXPECT_EQ(cube.topology().edgeVertices(0), (std::array<int, 2>{0, 1}));
    // Edge 2 keeps the direction in which face 0 walks it, 3 to 2, although face 1 walks it the
    // other way.
    EXPECT_EQ(cube.topology().edgeVertices(2), (std::array<int, 2>{3, 2}));
    EXPECT_EQ(cube.topology().edgeVertices(4), (std::array<int, 2>{3, 5}));
    EXPECT_EQ(cube.topology().edgeVertices(6), (std::array<int, 2>{4, 2}));
    // Vertex 2 closes face 0 with edges 2 and 3, and face 1 adds edge 6 from vertex 4.
    EXPECT_EQ(vertexEdges(cube, 2), (std::vector<int>{2, 3, 6}));
    int n = 0;
    const int* fe = cube.topology().faceEdges(1, &n);
    EXPECT_EQ(row(fe, n), (std::vector<int>{2, 4, 5, 6}));
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(vertexEdges(cube, v).size(), 3u) << v;
        EXPECT_EQ(vertexFaces(cube, v).size(), 3u) << v;
    }
    for (int e = 0; e < 12; ++e) EXPECT_EQ(edgeFaces(cube, e).size(), 2u) << e;
    EXPECT_EQ(vertexFaces(cube, 0), (std::vector<int>{0, 3, 5}));
    // The lookup ignores direction: (2, 3) finds the edge stored as (3, 2). Vertices 0 and 7 are
    // opposite corners of face 3, so no edge joins them and the answer is -1.
    EXPECT_EQ(cube.topology().findEdge(2, 3), 2);
    EXPECT_EQ(cube.topology().findEdge(0, 7), -1);
    for (int f = 0; f < 6; ++f) {
        // The cube is centred on the origin, so the sum of a face's corners points outwards and
        // can be tested against the normal.
        Vec3 c;
        for (int v : cube.polygonVertices(f)) c += cube.point(v);
        EXPECT_GT(dot(cube.faceNormal(f), c), 0.0) << "face " << f << " faces out";
    }
}

TEST(MeshTopology, SingleQuadHasTwoEdgesPerVertex) {
    PolyMesh quad(facetMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(quad.numEdges(), 4);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(vertexEdges(quad, v).size(), 2u);
        EXPECT_EQ(vertexFaces(quad, v), (std::vector<int>{0}));
    }
    // The closing edge from vertex 3 back to 0 has index 3, so vertex 0 touches the first and the
    // last edge.
    EXPECT_EQ(vertexEdges(quad, 0), (std::vector<int>{0, 3}));
    EXPECT_EQ(edgeFaces(quad, 1), (std::vector<int>{0}));
}

TEST(MeshTopology, BuildersMakeClosedOutwardMeshes) {
    // A sphere with 8 sections and 5 bands has 4 rings of 8 vertices plus 2 poles, 34 in all, and
    // 24 quads plus 16 pole triangles. The cube's count is its 3 by 4 by 5 lattice, 60 points,
    // less the 6 interior ones.
    struct Case {
        MeshData data;
        int vertices, polygons;
        bool closed;
    } cases[] = {
        {sphereMesh(1, 8, 5), 8 * 4 + 2, 8 * 3 + 16, true},
        {sphereMesh(2, 3, 2), 3 + 2, 6, true},
        {cubeMesh(2, 3, 4, 2, 3, 4), 3 * 4 * 5 - 1 * 2 * 3, 2 * (6 + 12 + 8), true},
        {planeMesh(2, 1, 3, 2), 12, 6, false},
    };
    for (const Case& k : cases) {
        PolyMesh m(k.data);
        EXPECT_EQ(m.numVertices(), k.vertices);
        EXPECT_EQ(m.numPolygons(), k.polygons);
        if (k.closed) {
            // Euler's formula for a closed surface without holes; the unit cube, for example,
            // gives 8 - 12 + 6 = 2. The plane is skipped because its border edges have one face.
            EXPECT_EQ(m.numVertices() - m.numEdges() + m.numPolygons(), 2);
            for (int e = 0; e < m.numEdges(); ++e) EXPECT_EQ(edgeFaces(m, e).size(), 2u);
            Vec3 centre;
            for (const Vec3& p : m.points()) centre += p / m.numVertices();
            for (int f = 0; f < m.numPolygons(); ++f) {
                Vec3 c;
                for (int v : m.polygonVertices(f)) c += m.point(v);
                c = c / m.polygonVertexCount(f);
                // These solids are convex, so the vector from the mesh centre to a face centre
                // must agree with an outward normal.
                EXPECT_GT(dot(m.faceNormal(f), c - centre), 0.0) << f;
            }
        }
    }
}

TEST(MeshTopology, SphereAndPlaneOrders) {
    PolyMesh s(sphereMesh(2, 4, 3));
    EXPECT_EQ(s.numVertices(), 10);
    // The two rings of four take indices 0 to 7; the bottom pole follows as 8 and the top pole as
    // 9.
    EXPECT_EQ(s.point(8), (Vec3{0, -2, 0}));
    EXPECT_EQ(s.point(9), (Vec3{0, 2, 0}));
    EXPECT_EQ(s.polygonVertices(0), (std::vector<int>{0, 1, 5, 4}));
    EXPECT_EQ(s.polygonVertices(4), (std::vector<int>{1, 0, 8}));
    // The last polygon wraps around, from vertex 7 at the end of the upper ring back to 4 at its
    // start.
    EXPECT_EQ(s.polygonVertices(11), (std::vector<int>{7, 4, 9}));
    // With three bands the lower ring is 60 degrees from the pole, so its radius is 2 sin 60°,
    // about 1.732.
    EXPECT_NEAR(s.point(1).z, -2 * std::sin(M_PI / 3), 1e-15);
    PolyMesh p(planeMesh(2, 4, 2, 2));
    // Rows run from +z to -z, which makes the faces turn towards +y.
    EXPECT_EQ(p.point(0), (Vec3{-1, 0, 2}));
    EXPECT_EQ(p.point(8), (Vec3{1, 0, -2}));
    EXPECT_EQ(p.polygonVertices(3), (std::vector<int>{4, 5, 8, 7}));
    EXPECT_EQ(p.faceNormal(0), (Vec3{0, 1, 0}));
}

TEST(MeshTopology, FanTrianglesAndNormals) {
    PolyMesh pent(facetMesh({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}}));
    EXPECT_EQ(pent.triangleVertices(0, 0), (std::array<int, 3>{0, 1, 2}));
    // Triangle k of the fan is (0, k + 1, k + 2) in corner positions; five corners give triangles
    // 0 to 2, so 3 is refused.
    EXPECT_EQ(pent.triangleVertices(0, 2), (std::array<int, 3>{0, 3, 4}));
    EXPECT_THROW(pent.triangleVertices(0, 3), GeometryError);
    EXPECT_THROW(pent.triangleVertices(1, 0), GeometryError);
    EXPECT_EQ(pent.faceNormal(0), (Vec3{0, 0, 1}));
    PolyMesh cube(cubeMesh());
    // Three perpendicular faces of equal size meet here, so the sum of their normals is (1, -1,
    // -1) before it is scaled to unit length.
    Vec3 n = cube.vertexNormal(7);  // (+, -, -)
    double k = 1 / std::sqrt(3.0);
    EXPECT_NEAR(distance(n, Vec3{k, -k, -k}), 0.0, 1e-15);
    EXPECT_THROW(cube.vertexNormal(8), GeometryError);
}

TEST(MeshTopology, BadDataIsRefusedWithTheReason) {
    // The fields of the data are points, corner counts per polygon, and the joined corner list. In
    // the case 0, 1, 2, 0 the repeat lies between the last corner and the first, so the check has
    // to wrap around.
    struct Case {
        MeshData d;
        const char* message;
    } cases[] = {
        {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3}, {0, 1, 3}},
         "mesh: polygon 0 uses vertex 3, out of range (0 to 2)"},
        {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3, 2}, {0, 1, 2, 0, 1}},
         "mesh: polygon 1 has 2 vertices, fewer than 3"},
        {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3}, {0, 1}},
         "mesh: the polygon counts add up to 3 vertices but 2 polygon vertices are given"},
        {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {4}, {0, 1, 2, 0}},
         "mesh: polygon 0 repeats vertex 0 on consecutive corners"},
        {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3}, {0, -1, 2}},
         "mesh: polygon 0 uses vertex -1, out of range (0 to 2)"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(PolyMesh::validate(k.d), k.message);
        EXPECT_THROW(PolyMesh m(k.d), GeometryError);
    }
    PolyMesh cube(cubeMesh());
    EXPECT_THROW(cube.setPoints({{0, 0, 0}}), GeometryError);
    EXPECT_THROW(cube.setPoint(-1, {0, 0, 0}), GeometryError);
    // The refused setters must leave the points as they were.
    EXPECT_EQ(cube.point(0), (Vec3{-0.5, -0.5, 0.5}));
    EXPECT_THROW(cubeMesh(1, 1, 1, 0), GeometryError);
    EXPECT_THROW(facetMesh({{0, 0, 0}, {1, 0, 0}}), GeometryError);
}
