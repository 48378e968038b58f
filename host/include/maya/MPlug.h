#pragma once

#include <maya/MAngle.h>
#include <maya/MDGContext.h>
#include <maya/MDistance.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MPlugArray;
class MIntArray;

namespace hostsim::dg {
struct PlugImpl;
}

// A handle onto one value of one node: an attribute, with the logical indices of its array ancestors.
// Reads evaluate (connections are pulled, dirty outputs computed); writes go through the host's one set
// path (internal values, validation, dirty propagation, attribute-changed messages).
class MPlug {
public:
    MPlug() = default;
    // For an array attribute this is the array plug; an array ancestor's index stays unset until
    // selectAncestorLogicalIndex chooses it.
    MPlug(const MObject& node, const MObject& attribute);
    MPlug(const MPlug&) = default;
    MPlug& operator=(const MPlug&) = default;

    bool isNull(MStatus* returnStatus = nullptr) const;
    MObject attribute(MStatus* returnStatus = nullptr) const;
    MObject node(MStatus* returnStatus = nullptr) const;
    // "node.attr[3].child[5]" with long names.
    MString name(MStatus* returnStatus = nullptr) const;
    // Short names unless `useLongNames`; without the node name unless `includeNodeName`;
    // `useFullAttributePath` writes the parents of a child ("in[3].inX"; otherwise "inX" alone where the
    // parents carry no index).
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false,
                        bool useFullAttributePath = false, bool useLongNames = false,
                        MStatus* returnStatus = nullptr) const;
    MString info(MStatus* returnStatus = nullptr) const { return name(returnStatus); }

    bool isArray(MStatus* returnStatus = nullptr) const;
    bool isElement(MStatus* returnStatus = nullptr) const;
    bool isCompound(MStatus* returnStatus = nullptr) const;
    bool isChild(MStatus* returnStatus = nullptr) const;
    bool isDynamic(MStatus* returnStatus = nullptr) const;
    bool isNetworked(MStatus* returnStatus = nullptr) const;
    bool isKeyable(MStatus* returnStatus = nullptr) const;
    bool isConnected(MStatus* returnStatus = nullptr) const;
    bool isDestination(MStatus* returnStatus = nullptr) const;
    bool isSource(MStatus* returnStatus = nullptr) const;
    bool isLocked(MStatus* returnStatus = nullptr) const;
    MStatus setLocked(bool locked);
    bool isFreeToChange(bool checkParents = true, bool checkChildren = true,
                        MStatus* returnStatus = nullptr) const;

    // Arrays, sparse by logical index; physical order is ascending logical order.
    unsigned numElements(MStatus* returnStatus = nullptr) const;
    unsigned evaluateNumElements(MStatus* returnStatus = nullptr) const;
    MPlug elementByLogicalIndex(unsigned logicalIndex, MStatus* returnStatus = nullptr) const;
    MPlug elementByPhysicalIndex(unsigned physicalIndex, MStatus* returnStatus = nullptr) const;
    MPlug operator[](unsigned logicalIndex) const { return elementByLogicalIndex(logicalIndex); }
    unsigned logicalIndex(MStatus* returnStatus = nullptr) const;
    int getExistingArrayAttributeIndices(MIntArray& indices, MStatus* returnStatus = nullptr) const;
    MPlug array(MStatus* returnStatus = nullptr) const;
    MStatus selectAncestorLogicalIndex(unsigned index, const MObject& attribute = MObject::kNullObj);

    unsigned numChildren(MStatus* returnStatus = nullptr) const;
    MPlug child(const MObject& attribute, MStatus* returnStatus = nullptr) const;
    MPlug child(unsigned index, MStatus* returnStatus = nullptr) const;
    MPlug parent(MStatus* returnStatus = nullptr) const;

    bool connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* returnStatus = nullptr) const;
    MPlug source(MStatus* returnStatus = nullptr) const;
    bool destinations(MPlugArray& plugs, MStatus* returnStatus = nullptr) const;
    unsigned numConnectedElements(MStatus* returnStatus = nullptr) const;

    // Reads; a failure leaves the value unchanged. They work on non-readable attributes too.
    MStatus getValue(bool& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(char& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(short& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(int& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(float& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(double& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(MString& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(MObject& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(MDistance& value, MDGContext& ctx = MDGContext::fsNormal) const;
    MStatus getValue(MAngle& value, MDGContext& ctx = MDGContext::fsNormal) const;

    bool asBool(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    char asChar(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    short asShort(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    int asInt(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    float asFloat(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    double asDouble(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    MString asString(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    MObject asMObject(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    MDistance asMDistance(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;
    MAngle asMAngle(MDGContext& ctx = MDGContext::fsNormal, MStatus* returnStatus = nullptr) const;

    MStatus setValue(bool value);
    MStatus setValue(char value);
    MStatus setValue(short value);
    MStatus setValue(int value);
    MStatus setValue(float value);
    MStatus setValue(double value);
    MStatus setValue(const MString& value);
    MStatus setValue(const char* value);
    MStatus setValue(const MObject& data);
    MStatus setValue(const MDistance& value);
    MStatus setValue(const MAngle& value);
    MStatus setBool(bool value) { return setValue(value); }
    MStatus setInt(int value) { return setValue(value); }
    MStatus setShort(short value) { return setValue(value); }
    MStatus setFloat(float value) { return setValue(value); }
    MStatus setDouble(double value) { return setValue(value); }
    MStatus setString(const MString& value) { return setValue(value); }
    MStatus setMObject(const MObject& value) { return setValue(value); }

    // The same node and path.
    bool operator==(const MPlug& other) const;
    bool operator!=(const MPlug& other) const { return !(*this == other); }
    // Whether this plug is of that attribute, whatever its indices.
    bool operator==(const MObject& attribute) const;
    bool operator!=(const MObject& attribute) const { return !(*this == attribute); }
    operator MObject() const { return attribute(); }

    // Stand-in internals: not part of the host's API.
    explicit MPlug(std::shared_ptr<const hostsim::dg::PlugImpl> impl) : impl_(std::move(impl)) {}
    const std::shared_ptr<const hostsim::dg::PlugImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<const hostsim::dg::PlugImpl> impl_;
};
