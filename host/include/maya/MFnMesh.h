#pragma once

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>

class MDGModifier;

namespace hostsim::geometry {
struct FnState;
}

// Function set on a polygon mesh: a mesh shape (a transform's path or node works on its first
// non-intermediate mesh shape) or mesh data (object space only). On a deformed shape every query sees
// the deformed points, evaluating the deformer when it is dirty. Edges are numbered in order of first
// appearance walking the polygons and their sides; polygons triangulate as a fan from their first
// vertex. Ids out of range fail with kInvalidParameter; a set attached to nothing fails every query.
class MFnMesh : public MFnDagNode {
public:
    MFnMesh();
    MFnMesh(const MObject& object, MStatus* returnStatus = nullptr);
    MFnMesh(const MDagPath& path, MStatus* returnStatus = nullptr);
    ~MFnMesh() override;
    MFn::Type type() const override { return MFn::kMesh; }
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    // A new mesh: into mesh data given as the owner (returns it), as a shape under a given transform
    // (returns the shape) or under a new transform (returns the transform). Bad data fails with
    // kInvalidParameter and makes nothing.
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                   const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                   const MObject& parentOrOwner = MObject::kNullObj, MStatus* returnStatus = nullptr);

    int numVertices(MStatus* returnStatus = nullptr) const;
    int numEdges(MStatus* returnStatus = nullptr) const;
    int numPolygons(MStatus* returnStatus = nullptr) const;
    int numFaceVertices(MStatus* returnStatus = nullptr) const;

    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    // Same count as the mesh's vertices, else kInvalidParameter and nothing changes.
    MStatus setPoints(const MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoint(int vertexId, const MPoint& pos, MSpace::Space space = MSpace::kObject);

    MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
    int polygonVertexCount(int polygonId, MStatus* returnStatus = nullptr) const;
    MStatus getEdgeVertices(int edgeId, int2& vertexList) const;
    // Fan triangle t of the polygon: (v0, v_t+1, v_t+2); a polygon of n vertices has n - 2.
    MStatus getPolygonTriangleVertices(int polygonId, int triangleId, int vertexList[3]) const;

    // The normalised average of the unit normals of the polygons using the vertex (no angle weighting).
    MStatus getVertexNormal(int vertexId, MVector& normal, MSpace::Space space = MSpace::kObject) const;
    // angleWeighted true is not implemented (kNotImplemented).
    MStatus getVertexNormal(int vertexId, bool angleWeighted, MVector& normal,
                            MSpace::Space space = MSpace::kObject) const;
    // The polygon's unit Newell normal.
    MStatus getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space = MSpace::kObject) const;

    // The exact closest point over every triangle; ties keep the lowest polygon. The normal given is the
    // closest polygon's unit normal.
    MStatus getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint,
                            MSpace::Space space = MSpace::kObject, int* closestPolygon = nullptr,
                            MMeshIsectAccelParams* accelParams = nullptr) const;
    MStatus getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint, MVector& theNormal,
                                     MSpace::Space space = MSpace::kObject, int* closestPolygon = nullptr,
                                     MMeshIsectAccelParams* accelParams = nullptr) const;

    // Ray casts in single precision. A hit is hitPoint = b1 P(t0) + b2 P(t1) + (1 - b1 - b2) P(t2) for
    // (t0, t1, t2) = getPolygonTriangleVertices(hitFace, hitTriangle). `tolerance` admits a ray starting
    // on a face. False when nothing is hit (and on failure, with the status set).
    bool closestIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                             const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                             MSpace::Space space, float maxParam, bool testBothDirections,
                             MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint, float* hitRayParam,
                             int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                             float tolerance = 1e-6f, MStatus* returnStatus = nullptr) const;
    bool anyIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                         const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                         MSpace::Space space, float maxParam, bool testBothDirections,
                         MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint, float* hitRayParam,
                         int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                         float tolerance = 1e-6f, MStatus* returnStatus = nullptr) const;
    bool allIntersections(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                          const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                          MSpace::Space space, float maxParam, bool testBothDirections,
                          MMeshIsectAccelParams* accelParams, bool sortHits, MFloatPointArray& hitPoints,
                          MFloatArray* hitRayParams, MIntArray* hitFaces, MIntArray* hitTriangles,
                          MFloatArray* hitBary1s, MFloatArray* hitBary2s, float tolerance = 1e-6f,
                          MStatus* returnStatus = nullptr) const;
    static MMeshIsectAccelParams autoUniformGridParams();
    static MMeshIsectAccelParams uniformGridParams(int xDiv, int yDiv, int zDiv);

    // Colour sets: a new set becomes current; making a missing set current fails and changes nothing.
    MStatus createColorSet(const MString& colorSetName, MDGModifier* modifier = nullptr,
                           const MIntArray* instances = nullptr);
    MString createColorSetWithName(const MString& colorSetName, MDGModifier* modifier = nullptr,
                                   MIntArray* instances = nullptr, MStatus* returnStatus = nullptr);
    MStatus deleteColorSet(const MString& colorSetName, MDGModifier* modifier = nullptr,
                           MIntArray* instances = nullptr);
    int numColorSets(MStatus* returnStatus = nullptr) const;
    MStatus getColorSetNames(MStringArray& setNames) const;
    MString currentColorSetName(int instance = -1, MStatus* returnStatus = nullptr) const;
    MStatus setCurrentColorSetName(const MString& colorSet, MDGModifier* modifier = nullptr,
                                   MIntArray* instances = nullptr);

private:
    std::shared_ptr<hostsim::geometry::FnState> state_;
};
