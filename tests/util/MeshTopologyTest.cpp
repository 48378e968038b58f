/*
 * Checks the mesh topology helpers on a cube and a quad, whose answers can be counted by hand, and
 * on a sphere, where two forms of the same query are compared. One form reads tables that must
 * first be built from an MFnMesh; the ByMel form takes a node name and an index and needs no
 * tables. Unusable names, list tables and the region box come last. The tests share only the
 * simulated scene, which is reset around each of them.
 */
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MDagPath.h>

#include <gtest/gtest.h>

#include "util/MeshTopology.h"

namespace {

class MeshTopologyUtils : public ::testing::Test {
protected:
    // The tests look their mesh up as pCube1, pPlane1 or pSphere1, so no mesh from an earlier test
    // may still hold that name.
    void SetUp() override { hostsim::Session::reset(); }
    void TearDown() override { hostsim::Session::reset(); }
    // A mesh made by a MEL text, through the function set on its transform.
    static MFnMesh mesh(const std::string& text, const std::string& name) {
        // EXPECT, not ASSERT: a fatal assertion can only stand in a function that returns void,
        // and this one returns the mesh.
        EXPECT_TRUE(hostsim::script::runAsApi(text));
        MDagPath p;
        MDagPath::getAPathTo(hostsim::scene::findNode(name), p);
        return MFnMesh(p);
    }
};

TEST_F(MeshTopologyUtils, ClosedCubeHasNoBorder) {
    MFnMesh cube = mesh("polyCube;", "pCube1");
    EdgeNeighbourLists edges;
    VertexFaceSets faces;
    buildEdgeNeighbourLists(cube, edges);
    buildVertexFaceSets(cube, faces);
    ASSERT_EQ(edges.size(), 8u);
    for (int v = 0; v < 8; ++v) {
        // On a closed mesh a corner has as many edges as faces, here 3 and 3; the lone quad below
        // has 2 and 1.
        EXPECT_EQ(edges[v].size(), 3u);
        EXPECT_EQ(faces[v].size(), 3u);
        EXPECT_FALSE(isBorderVertexInTables(faces, edges, v));
        EXPECT_FALSE(isBorderVertexByMel("pCube1", v)) << v;
    }
    std::set<int> near;
    getFaceSharingNeighbours(cube, 0, faces, near, false);
    // Three quads meet at vertex 0 and give 12 entries: vertex 0 three times, its 3 edge
    // neighbours twice, 3 face diagonals once. That leaves 7 distinct vertices, vertex 0 itself
    // among them.
    EXPECT_EQ(near, (std::set<int>{0, 1, 2, 3, 4, 6, 7}));  // every vertex but the opposite corner
    MIntArray ring;
    getTwoRingFaces(cube, faces, 5, ring);
    // The three faces at vertex 5 touch the other three, so two rings take in the whole cube, each
    // face once and in ascending order.
    ASSERT_EQ(ring.length(), 6u);
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(ring[i], static_cast<int>(i));
}

TEST_F(MeshTopologyUtils, SingleQuadIsAllBorder) {
    MFnMesh quad = mesh("polyPlane -sx 1 -sy 1;", "pPlane1");
    EdgeNeighbourLists edges;
    VertexFaceSets faces;
    buildEdgeNeighbourLists(quad, edges);
    buildVertexFaceSets(quad, faces);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(edges[v].size(), 2u);
        EXPECT_EQ(faces[v].size(), 1u);
        EXPECT_TRUE(isBorderVertexInTables(faces, edges, v));
        EXPECT_TRUE(isBorderVertexByMel("pPlane1", v)) << v;
    }
    // Neighbours in ascending edge order: vertex 0 lies on edges 0 (0-1) and 3 (2-0) of the quad [0 1 3 2].
    EXPECT_EQ(edges[0], (std::list<int>{1, 2}));
    EXPECT_FALSE(isBorderVertexInTables(faces, edges, 4));  // out of the tables: no answer, no access
}

TEST_F(MeshTopologyUtils, TablesAndMelTwinsAgreeOnASphere) {
    // Six divisions around and four in height give 20 vertices and both triangles and quads, so
    // the comparison covers poles with 6 faces as well as vertices with 4.
    MFnMesh sphere = mesh("polySphere -sx 6 -sy 4;", "pSphere1");
    VertexFaceSets faces;
    EdgeNeighbourLists edges;
    buildVertexFaceSets(sphere, faces);
    buildEdgeNeighbourLists(sphere, edges);
    for (int v = 0; v < sphere.numVertices(); ++v) {
        for (bool twoRings : {false, true}) {
            std::set<int> fromTables;
            getFaceSharingNeighbours(sphere, v, faces, fromTables, twoRings);
            VertexList fromMel;
            getFaceSharingNeighboursByMel("pSphere1", v, fromMel, twoRings);
            // The set iterates in ascending order, so the MEL form must give its vertices sorted
            // and without duplicates, not just the same ones.
            EXPECT_EQ(fromMel, VertexList(fromTables.begin(), fromTables.end())) << v << " " << twoRings;
        }
        MIntArray ring, ringMel;
        getTwoRingFaces(sphere, faces, v, ring);
        getTwoRingFacesByMel("pSphere1", v, ringMel);
        ASSERT_EQ(ring.length(), ringMel.length()) << v;
        for (unsigned i = 0; i < ring.length(); ++i) EXPECT_EQ(ring[i], ringMel[i]);
        std::list<int> vf;
        getVertexFacesByMel("pSphere1", v, vf);
        EXPECT_EQ(vf, std::list<int>(faces[v].begin(), faces[v].end()));
        EXPECT_EQ(isBorderVertexByMel("pSphere1", v), isBorderVertexInTables(faces, edges, v));
        std::list<int> ve;
        getVertexEdgesByMel("pSphere1", v, ve);
        // Only the counts can be compared: the MEL form lists edge indices, while the table holds
        // the vertices at the other ends of those edges.
        EXPECT_EQ(ve.size(), edges[v].size());
    }
    for (int f = 0; f < sphere.numPolygons(); ++f) {
        VertexList fv;
        getFaceVerticesByMel("pSphere1", f, fv);
        MIntArray verts;
        sphere.getPolygonVertices(f, verts);
        EXPECT_EQ(fv.size(), verts.length());
        unsigned i = 0;
        for (int x : fv) EXPECT_EQ(x, verts[i++]);  // winding order
    }
    std::list<int> ef;
    getEdgeFacesByMel("pSphere1", 0, ef);
    EXPECT_EQ(ef.size(), 2u);
    VertexList rings3;
    // Vertex 0 lies in the row next to one pole. The far pole and the opposite side are each three
    // face steps away, so the third ring completes the sphere.
    getVertexRingsByMel("pSphere1", 0, rings3, 3);
    EXPECT_EQ(rings3.size(), static_cast<size_t>(sphere.numVertices()));
}

TEST_F(MeshTopologyUtils, NamesThatDoNotResolveOrBreakTheRulesGiveNothing) {
    mesh("polyCube;", "pCube1");
    // Counted before the loop, because a polyCube run out of one of the names would show up as
    // extra nodes.
    size_t nodes = hostsim::scene::nodes().size();
    for (const char* name :
         {"noSuchMesh", "pCube1.vtx[0]`; polyCube; //", "pCube1; polyCube", "pCube 1", ""}) {
        // The outputs start with contents, so an empty result shows that the helper clears them
        // even when it gives up on the name.
        VertexList v{99};
        getFaceSharingNeighboursByMel(name, 0, v, true);
        EXPECT_TRUE(v.empty()) << name;
        MIntArray ring(3, 7);
        getTwoRingFacesByMel(name, 0, ring);
        EXPECT_EQ(ring.length(), 0u) << name;
        std::list<int> f{1};
        getVertexFacesByMel(name, 0, f);
        EXPECT_TRUE(f.empty());
        VertexList fv{1};
        getFaceVerticesByMel(name, 0, fv);
        EXPECT_TRUE(fv.empty());
        EXPECT_FALSE(isBorderVertexByMel(name, 0));
    }
    EXPECT_EQ(hostsim::scene::nodes().size(), nodes);  // nothing ran that makes nodes
    VertexList v;
    getFaceSharingNeighboursByMel("pCube1", 8, v, false);  // a vertex out of range
    EXPECT_TRUE(v.empty());
}

TEST_F(MeshTopologyUtils, ListTablesAndRegionBox) {
    ListPositionTable pos;
    // Value 4 stands at positions 0 and 2 and the later one is kept; the last argument is the
    // table's length.
    buildListPositionTable({4, 7, 4}, pos, 10);
    ASSERT_EQ(pos.size(), 10u);
    for (int v = 0; v < 10; ++v) {
        if (v == 4) {
            EXPECT_TRUE(pos[v].inList);
            EXPECT_EQ(pos[v].position, 2);
        } else if (v == 7) {
            EXPECT_EQ(pos[v].position, 1);
        } else {
            EXPECT_FALSE(pos[v].inList);
            EXPECT_EQ(pos[v].position, -1);
        }
    }
    VertexFlagTable flags;
    // Index 12 lies beyond the 6 entries and is dropped without growing the table.
    buildVertexFlagTable({2, 5, 12}, flags, 6);
    EXPECT_EQ(flags, (VertexFlagTable{false, false, true, false, false, true}));

    RegionBox box;
    EXPECT_FALSE(isInsideRegionBox(box, MPoint(0, 0, 0)));  // disabled
    box.enabled = true;
    // The u bounds are given in reverse and must still span -1 to 1. In the cases below u is
    // tested against x and v against y, points on the bounds count as inside, and z plays no part.
    box.uMin = 1;
    box.uMax = -1;
    box.vMin = 0;
    box.vMax = 2;
    struct Case {
        MPoint p;
        bool inside;
    };
    for (const Case& c : {Case{{0, 1, 0}, true}, Case{{-1, 0, 5}, true}, Case{{1, 2, 0}, true},
                          Case{{1.01, 1, 0}, false}, Case{{0, -0.01, 0}, false}})
        EXPECT_EQ(isInsideRegionBox(box, c.p), c.inside) << c.p.x << " " << c.p.y;
}

}  // namespace
