#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>
#include <vector>

namespace hostsim::geometry {
struct FnState;
}

// Iterates the polygons of a mesh (a shape, its transform, or mesh data), all of them or those of a
// face component, in the component's order.
class MItMeshPolygon {
public:
    MItMeshPolygon(const MObject& meshOrData, MStatus* returnStatus = nullptr);
    MItMeshPolygon(const MDagPath& path, const MObject& component = MObject::kNullObj,
                   MStatus* returnStatus = nullptr);
    ~MItMeshPolygon();

    bool isDone(MStatus* returnStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    int count(MStatus* returnStatus = nullptr) const;
    int index(MStatus* returnStatus = nullptr) const;
    MStatus setIndex(int index, int& prevIndex);
    unsigned polygonVertexCount(MStatus* returnStatus = nullptr) const;
    // Face-vertex order.
    MStatus getVertices(MIntArray& vertices) const;
    int vertexIndex(int localIndex, MStatus* returnStatus = nullptr) const;
    // Side order: edge k joins vertices k and k + 1.
    MStatus getEdges(MIntArray& edges) const;
    // The polygons sharing an edge with this one, ascending.
    MStatus getConnectedFaces(MIntArray& faces) const;
    MStatus numTriangles(int& triangles) const;
    // The average of the polygon's vertices.
    MPoint center(MSpace::Space space = MSpace::kObject, MStatus* returnStatus = nullptr) const;
    MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject) const;
    bool onBoundary(MStatus* returnStatus = nullptr) const;
    MObject currentItem(MStatus* returnStatus = nullptr) const;

private:
    MItMeshPolygon(const MItMeshPolygon&) = delete;
    MItMeshPolygon& operator=(const MItMeshPolygon&) = delete;
    std::shared_ptr<hostsim::geometry::FnState> state_;
    std::vector<int> indices_;
    unsigned position_ = 0;
    int current_ = -1;
};
