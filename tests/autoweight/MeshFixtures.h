// Small meshes for the weighting routines' tests, made through the mesh function set or MEL.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include <string>
#include <vector>

#include "SlitGrid.h"
#include "util/MeshTopology.h"

namespace awtest {

// A mesh with its world positions and topology tables, as kvWeightLid reads them.
struct MeshUnderTest {
    std::string name;
    MDagPath path;
    MFnMesh fn;
    MPointArray positions;
    // Both tables are built once by load; a test that changes the mesh's topology afterwards must
    // call load again.
    VertexFaceSets faceSets;
    EdgeNeighbourLists edgeNeighbours;

    // The function set is attached to the DAG path, not to the bare node, because world-space
    // points need the path's transform. The tables are then built from that same function set.
    void load(const std::string& transformName) {
        name = transformName;
        MDagPath::getAPathTo(hostsim::scene::findNode(transformName), path);
        fn.setObject(path);
        fn.getPoints(positions, MSpace::kWorld);
        buildVertexFaceSets(fn, faceSets);
        buildEdgeNeighbourLists(fn, edgeNeighbours);
    }
};

// The text must create a transform called transformName, since load looks it up by that name. A
// failing script is recorded as a test failure, but the function still goes on to load.
inline MeshUnderTest byMel(const std::string& text, const std::string& transformName) {
    EXPECT_TRUE(hostsim::script::runAsApi(text)) << text;
    MeshUnderTest m;
    m.load(transformName);
    return m;
}

// The first two sizes count grid steps on each side of the centre, so 5 and 4 give 11 x 9 grid
// points.
inline MeshUnderTest slitGrid(int halfWidth, int halfHeight, int slit) {
    slitgrid::make("lips", halfWidth, halfHeight, slit);
    MeshUnderTest m;
    m.load("lips");
    return m;
}

// Polygons given by their corners.
inline MeshUnderTest polygons(const std::string& transformName, const std::vector<MPoint>& points,
                              const std::vector<std::vector<int>>& faces) {
    MPointArray p;
    for (const MPoint& x : points) p.append(x);
    // Faces are flattened into a corner count per face and one running list of vertex indices: {0,
    // 1, 2} and {2, 1, 3} give counts 3, 3 and connects 0, 1, 2, 2, 1, 3.
    MIntArray counts, connects;
    for (const auto& f : faces) {
        counts.append(static_cast<int>(f.size()));
        for (int v : f) connects.append(v);
    }
    MFnMesh fn;
    // Without a parent argument, create returns the new transform rather than the shape, so the
    // name set below is the one load can find.
    MObject t =
        fn.create(static_cast<int>(p.length()), static_cast<int>(counts.length()), p, counts, connects);
    MFnDependencyNode(t).setName(transformName.c_str());
    MeshUnderTest m;
    m.load(transformName);
    return m;
}

inline RegionBox box(double halfU, double halfV, MVector axisU, MVector axisV) {
    RegionBox b;
    b.uMin = -halfU;
    b.uMax = halfU;
    b.vMin = -halfV;
    b.vMax = halfV;
    b.axisU = axisU;
    b.axisV = axisV;
    b.enabled = true;
    return b;
}

// Resetting on both sides keeps a test independent of what ran before it and leaves nothing to the
// next. A derived SetUp must call this one before it creates nodes, or the reset would remove
// them.
class FreshScene : public ::testing::Test {
protected:
    void SetUp() override { hostsim::Session::reset(); }
    void TearDown() override { hostsim::Session::reset(); }
};

}  // namespace awtest
