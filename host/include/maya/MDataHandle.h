#pragma once

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>

namespace hostsim::dg {
struct HandleImpl;
}

// A handle onto one value in a node's data block (or onto a value on its way into the block). Writes
// change the block directly; they do not propagate dirt or send messages.
class MDataHandle {
public:
    MDataHandle() = default;
    MDataHandle(const MDataHandle&) = default;
    MDataHandle& operator=(const MDataHandle&) = default;

    bool isNull() const;
    MObject attribute();

    bool asBool() const;
    char asChar() const;
    unsigned char asUChar() const;
    short asShort() const;
    int asInt() const;
    long asLong() const { return asInt(); }
    float asFloat() const;
    double asDouble() const;
    MDistance asDistance() const;
    MAngle asAngle() const;
    // Two or three numbers of a multi-number attribute or of a numeric compound.
    double2& asDouble2();
    double3& asDouble3();
    float3& asFloat3();
    int3& asInt3();
    MVector asVector() const;
    MFloatVector asFloatVector() const;
    const MMatrix& asMatrix() const;
    MString asString() const;
    // The data object held (null when none): mesh, curve, surface and any other data.
    MObject data();
    MObject asMesh() const;
    MObject asNurbsCurve() const;
    MObject asNurbsSurface() const;
    MObject asMeshTransformed() const;
    MObject asNurbsCurveTransformed() const;
    MObject asNurbsSurfaceTransformed() const;

    void set(bool value);
    void set(char value);
    void set(short value);
    void set(int value);
    void set(float value);
    void set(double value);
    void set(const MMatrix& value);
    void set(const MVector& value);
    void set(const MFloatVector& value);
    void set(double v0, double v1, double v2);
    void set(float v0, float v1, float v2);
    void set(int v0, int v1, int v2);
    void set(const MDistance& value);
    void set(const MAngle& value);
    void set(const MString& value);
    MStatus set(const MObject& data);
    MStatus setMObject(const MObject& data) { return set(data); }
    void setBool(bool v) { set(v); }
    void setChar(char v) { set(v); }
    void setShort(short v) { set(v); }
    void setInt(int v) { set(v); }
    void setFloat(float v) { set(v); }
    void setDouble(double v) { set(v); }
    void setMMatrix(const MMatrix& v) { set(v); }
    void setMVector(const MVector& v) { set(v); }
    void setMDistance(const MDistance& v) { set(v); }
    void setMAngle(const MAngle& v) { set(v); }
    void setString(const MString& v) { set(v); }

    // A child of a compound value.
    MDataHandle child(const MObject& attribute);
    void setClean();
    // Copies the value of another handle (of a compatible attribute) into this one.
    MStatus copy(const MDataHandle& source);
    MStatus copyWritable(const MDataHandle& source) { return copy(source); }

    // Stand-in internals: not part of the host's API.
    explicit MDataHandle(std::shared_ptr<hostsim::dg::HandleImpl> impl) : impl_(std::move(impl)) {}
    const std::shared_ptr<hostsim::dg::HandleImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<hostsim::dg::HandleImpl> impl_;
};
