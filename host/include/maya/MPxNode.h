#pragma once

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

namespace hostsim::dg {
class NodeImpl;
}

// The base of plug-in nodes. The host creates a node through the type's creator, gives it its object,
// calls postConstructor, and deletes it when the node is deleted or the scene is cleared.
class MPxNode {
public:
    enum Type {
        kDependNode,
        kLocatorNode,
        kDeformerNode,
        kManipContainer,
        kSurfaceShape,
        kFieldNode,
        kEmitterNode,
        kSpringNode,
        kIkSolverNode,
        kHardwareShader,
        kHwShaderNode,
        kTransformNode,
        kObjectSet,
        kFluidEmitterNode,
        kImagePlaneNode,
        kParticleAttributeMapperNode,
        kCameraSetNode,
        kConstraintNode,
        kManipulatorNode,
        kMotionPathNode,
        kClientDeviceNode,
        kThreadedDeviceNode,
        kAssembly,
        kSkinCluster,
        kGeometryFilter,
        kBlendShape,
        kLast
    };

    MPxNode();
    virtual ~MPxNode();

    virtual void postConstructor();
    // Called for a dirty plug that is read. kUnknownParameter means "not mine": the host then asks again
    // with the parent (of a child) or the array (of an element).
    virtual MStatus compute(const MPlug& plug, MDataBlock& dataBlock);
    // True when the node answered the read itself (into `dataHandle`); the base answers false.
    virtual bool getInternalValueInContext(const MPlug& plug, MDataHandle& dataHandle, MDGContext& ctx);
    // Called for every value set on an internal attribute; false means the host stores the value too.
    virtual bool setInternalValueInContext(const MPlug& plug, const MDataHandle& dataHandle, MDGContext& ctx);
    // Called for each plug of the node that becomes dirty by a set or through a connection, before the
    // host dirties what the node affects; plugs appended are dirtied as well.
    virtual MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs);
    virtual MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    // Asked per plug when a scene is saved. The base decides as the host does: storable values that
    // differ from their default, and every existing element of a storable array.
    virtual MStatus shouldSave(const MPlug& plug, bool& isSaving);
    virtual Type type() const;
    virtual bool isAbstractClass() const { return false; }

    MObject thisMObject() const;
    MString name() const;
    MTypeId typeId() const;
    MString typeName() const;
    MDataBlock forceCache(MDGContext& ctx = MDGContext::fsNormal);
    MStatus setExistWithoutInConnections(bool) { return MS::kSuccess; }
    MStatus setExistWithoutOutConnections(bool) { return MS::kSuccess; }

    // During a type's initialiser: adds the attribute (and its children not yet added) to the type.
    static MStatus addAttribute(const MObject& attribute);
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);
    static MStatus inheritAttributesFrom(const MString& parentClassName);

    static MObject message;
    // The node state, an enum whose 0 is normal ("nodeState", "nds").
    static MObject state;
    static MObject isHistoricallyInteresting;
    static MObject caching;

    // Stand-in internals: not part of the host's API.
    hostsim::dg::NodeImpl* hostNode() const { return node_; }
    void setHostNode(hostsim::dg::NodeImpl* node) { node_ = node; }

private:
    hostsim::dg::NodeImpl* node_ = nullptr;
};
