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

// Iterates the vertices of a mesh (a shape, its transform, or mesh data), all of them or those of a
// vertex component, in the component's order. Neighbour lists ascend by edge or face id.
class MItMeshVertex {
public:
    MItMeshVertex(const MObject& meshOrData, MStatus* returnStatus = nullptr);
    MItMeshVertex(const MDagPath& path, const MObject& component = MObject::kNullObj,
                  MStatus* returnStatus = nullptr);
    ~MItMeshVertex();

    bool isDone(MStatus* returnStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    int count(MStatus* returnStatus = nullptr) const;
    int index(MStatus* returnStatus = nullptr) const;
    // Jumps to a vertex of the mesh (not only of the component); prevIndex receives the one before.
    MStatus setIndex(int index, int& prevIndex);
    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* returnStatus = nullptr) const;
    MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject) const;
    MStatus getConnectedVertices(MIntArray& vertices) const;
    MStatus getConnectedEdges(MIntArray& edges) const;
    MStatus getConnectedFaces(MIntArray& faces) const;
    MStatus numConnectedEdges(int& count) const;
    MStatus numConnectedFaces(int& count) const;
    // On a border: more edges than faces around it.
    bool onBoundary(MStatus* returnStatus = nullptr) const;
    MObject currentItem(MStatus* returnStatus = nullptr) const;

private:
    MItMeshVertex(const MItMeshVertex&) = delete;
    MItMeshVertex& operator=(const MItMeshVertex&) = delete;
    std::shared_ptr<hostsim::geometry::FnState> state_;
    std::vector<int> indices_;
    unsigned position_ = 0;
    int current_ = -1;
};
