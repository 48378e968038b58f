/*
 * Declares the attributes of a Maya deformer node that binds vertices to curve, surface and other
 * influences, and mirrors their values in plain C++ members. Values set on internal attributes
 * arrive in setInternalValueInContext, which updates the weight table and the per-influence tables
 * and then lets Maya store them as well. Dirty propagation goes through setDependentsDirty, which
 * only flags what has to be sampled again and does no sampling itself. initialize must have run
 * before a node exists, and postConstructor sets the starting state and registers the first
 * callback. Callbacks carry a raw pointer to the node, so their ids are kept until they are
 * removed.
 */
#include "skin/kvSkinCluster.h"

#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MMessage.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

// Binary scene files identify the node type by this id, so a changed value would leave nodes in
// saved scenes unrecognised. The copy and mirror commands also compare against it to tell this
// deformer from other nodes.
MTypeId kvSkinCluster::id(0x111B45, 1);

// These handles are null until initialize fills them. They are shared by the whole node type: a
// node's own value is reached by pairing the handle with that node in an MPlug.
MObject kvSkinCluster::paintWeights;
MObject kvSkinCluster::lockWeights;
MObject kvSkinCluster::paintTrans;
MObject kvSkinCluster::paintArrDirty;
MObject kvSkinCluster::userWeights;
MObject kvSkinCluster::userWeightList;
MObject kvSkinCluster::defaultWeights;
MObject kvSkinCluster::defaultWeightList;
MObject kvSkinCluster::influenceType;
MObject kvSkinCluster::sampleU;
MObject kvSkinCluster::sampleV;
MObject kvSkinCluster::curveData;
MObject kvSkinCluster::baseCurveData;
MObject kvSkinCluster::surfaceData;
MObject kvSkinCluster::baseSurfaceData;
MObject kvSkinCluster::baseInvWorldMatrix;
MObject kvSkinCluster::otherData;
MObject kvSkinCluster::offsetMatrix;
MObject kvSkinCluster::influences;
MObject kvSkinCluster::evaluate;
MObject kvSkinCluster::normalizeWeights;

// With nothrow, running out of memory gives a null pointer instead of an exception thrown into the
// host.
void* kvSkinCluster::creator() { return new (std::nothrow) kvSkinCluster(); }

// The function sets are reused: create() rebinds one to the new attribute, so the setters after it
// apply to the attribute created last. A setter moved below the next create() would silently
// change a different attribute. Children have to be created before the compound that adds them.
MStatus kvSkinCluster::initialize() {
    MFnTypedAttribute tAttr;
    MFnNumericAttribute nAttr;
    MFnMessageAttribute msgAttr;
    MFnCompoundAttribute cAttr;
    MFnMatrixAttribute mAttr;

    // The empty array serves as the default value, so reading paintWeights before anything has
    // been painted gives an array of length 0 rather than null data.
    MFnDoubleArrayData emptyArray;
    MObject emptyArrayData = emptyArray.create(MDoubleArray());
    paintWeights = tAttr.create("paintWeights", "ptw", MFnData::kDoubleArray, emptyArrayData);
    tAttr.setReadable(true);
    tAttr.setKeyable(false);
    tAttr.setConnectable(true);
    addAttribute(paintWeights);

    lockWeights = nAttr.create("lockWeights", "lw", MFnNumericData::kBoolean, 0);
    nAttr.setArray(true);
    nAttr.setReadable(false);
    nAttr.setKeyable(false);
    nAttr.setConnectable(true);
    addAttribute(lockWeights);

    paintTrans = msgAttr.create("paintTrans", "ptt");
    msgAttr.setReadable(false);
    addAttribute(paintTrans);

    paintArrDirty = msgAttr.create("paintArrDirty", "pad");
    msgAttr.setReadable(true);
    addAttribute(paintArrDirty);

    userWeights = nAttr.create("userWeights", "ow", MFnNumericData::kDouble, 0.0);
    nAttr.setReadable(true);
    nAttr.setWritable(true);
    nAttr.setKeyable(true);
    nAttr.setConnectable(true);
    nAttr.setArray(true);
    nAttr.setStorable(true);
    // setInternal is what routes a set value through setInternalValueInContext. An attribute
    // marked internal needs a branch there, and a branch there does nothing for an attribute that
    // is not marked.
    nAttr.setInternal(true);
    nAttr.setUsesArrayDataBuilder(true);
    // The layout is vertex first, then influence: userWeightList[12].userWeights[3] is the weight
    // of influence 3 on vertex 12. setInternalValueInContext relies on this nesting to find both
    // indices.
    userWeightList = cAttr.create("userWeightList", "owl");
    cAttr.setArray(true);
    cAttr.setReadable(true);
    cAttr.setWritable(true);
    cAttr.setConnectable(true);
    cAttr.setStorable(true);
    cAttr.addChild(userWeights);
    addAttribute(userWeights);
    addAttribute(userWeightList);

    defaultWeights = nAttr.create("defaultWeights", "dw", MFnNumericData::kDouble, 0.0);
    nAttr.setReadable(true);
    nAttr.setWritable(true);
    nAttr.setKeyable(false);
    nAttr.setArray(true);
    nAttr.setStorable(true);
    defaultWeightList = cAttr.create("defaultWeightList", "dwl");
    cAttr.setArray(true);
    cAttr.setReadable(true);
    cAttr.setWritable(true);
    cAttr.setStorable(true);
    cAttr.addChild(defaultWeights);
    addAttribute(defaultWeights);
    addAttribute(defaultWeightList);

    // The kind decides which data child carries the connection: 1 curveData, 2 surfaceData, 3
    // otherData. The default 0 names no kind, so an element whose type was not set is passed over
    // in lookups.
    influenceType = nAttr.create("influenceType", "it", MFnNumericData::kByte, 0);
    nAttr.setInternal(true);
    addAttribute(influenceType);

    sampleU = nAttr.create("sampleU", "su", MFnNumericData::kShort, 0);
    nAttr.setInternal(true);
    addAttribute(sampleU);

    sampleV = nAttr.create("sampleV", "sv", MFnNumericData::kShort, 0);
    nAttr.setInternal(true);
    addAttribute(sampleV);

    // Geometry comes in through connections, so it is not stored in the scene. The same holds for
    // the other three geometry children.
    curveData = tAttr.create("curveData", "cd", MFnData::kNurbsCurve);
    tAttr.setStorable(false);
    addAttribute(curveData);

    baseCurveData = tAttr.create("baseCurveData", "bcd", MFnData::kNurbsCurve);
    tAttr.setStorable(false);
    addAttribute(baseCurveData);

    surfaceData = tAttr.create("surfaceData", "sd", MFnData::kNurbsSurface);
    tAttr.setStorable(false);
    addAttribute(surfaceData);

    baseSurfaceData = tAttr.create("baseSurfaceData", "bsd", MFnData::kNurbsSurface);
    tAttr.setStorable(false);
    addAttribute(baseSurfaceData);

    baseInvWorldMatrix = mAttr.create("baseInvWorldMatrix", "biwm", MFnMatrixAttribute::kDouble);
    mAttr.setInternal(true);
    mAttr.setStorable(true);
    addAttribute(baseInvWorldMatrix);

    otherData = msgAttr.create("otherData", "od");
    addAttribute(otherData);

    offsetMatrix = mAttr.create("offsetMatrix", "om", MFnMatrixAttribute::kDouble);
    // The identity default matches the identity that postConstructor gives the cached matrix and
    // its inverse, so the two agree before a value has been set.
    mAttr.setDefault(MMatrix::identity);
    mAttr.setInternal(true);
    mAttr.setStorable(true);
    addAttribute(offsetMatrix);

    influences = cAttr.create("influences", "inf");
    cAttr.setArray(true);
    cAttr.addChild(influenceType);
    cAttr.addChild(sampleU);
    cAttr.addChild(sampleV);
    cAttr.addChild(curveData);
    cAttr.addChild(surfaceData);
    cAttr.addChild(baseCurveData);
    cAttr.addChild(baseSurfaceData);
    cAttr.addChild(baseInvWorldMatrix);
    cAttr.addChild(otherData);
    addAttribute(influences);

    evaluate = nAttr.create("evaluate", "evaluate", MFnNumericData::kBoolean, 0);
    nAttr.setStorable(true);
    nAttr.setConnectable(false);
    nAttr.setChannelBox(true);
    nAttr.setKeyable(false);
    nAttr.setWritable(true);
    nAttr.setReadable(true);
    addAttribute(evaluate);

    normalizeWeights = nAttr.create("normalizeWeights", "nw", MFnNumericData::kBoolean, 1);
    nAttr.setStorable(true);
    nAttr.setConnectable(false);
    nAttr.setChannelBox(true);
    nAttr.setKeyable(false);
    nAttr.setWritable(true);
    nAttr.setReadable(true);
    nAttr.setInternal(true);
    addAttribute(normalizeWeights);

    // Maya recomputes outputGeom only for inputs declared here, and both attributes must have been
    // added to the node type before they are paired. normalizeWeights has no entry, so switching
    // it does not by itself call for a new deformation.
    attributeAffects(paintWeights, outputGeom);
    attributeAffects(paintTrans, outputGeom);
    attributeAffects(lockWeights, outputGeom);
    attributeAffects(influences, outputGeom);
    attributeAffects(influenceType, outputGeom);
    attributeAffects(sampleU, outputGeom);
    attributeAffects(sampleV, outputGeom);
    attributeAffects(curveData, outputGeom);
    attributeAffects(surfaceData, outputGeom);
    attributeAffects(baseCurveData, outputGeom);
    attributeAffects(baseSurfaceData, outputGeom);
    attributeAffects(otherData, outputGeom);
    attributeAffects(evaluate, outputGeom);
    attributeAffects(offsetMatrix, outputGeom);
    attributeAffects(userWeightList, outputGeom);
    attributeAffects(userWeights, outputGeom);
    return MStatus::kSuccess;
}

// The Maya object behind the node does not exist yet at this point, so set-up that needs
// thisMObject() waits for postConstructor.
kvSkinCluster::kvSkinCluster() = default;

// The registered callbacks hold this object's address; one left behind would be called with a
// dangling pointer.
kvSkinCluster::~kvSkinCluster() {
    freeSampleStates();
    removeNodeCallbacks();
}

void kvSkinCluster::postConstructor() {
    MPxDeformerNode::postConstructor();
    MObject self = thisMObject();
    // The id is kept because it is the only way to unregister the callback later.
    attributeChangedCallbackId = MNodeMessage::addAttributeChangedCallback(self, onAttributeChanged, this);
    bindingsValid = false;
    vertexCount = 0;
    influenceCount = 0;
    offsetMatrixValue = MMatrix::identity;
    inverseOffsetMatrix = MMatrix::identity;
    weights = WeightTable();
    suppressPaintEcho = false;
    savedUserWeightListSource = MString();
    savedDefaultWeightListSource = MString();
    // An id of 0 means that no callback is registered; removal and arming both test for it.
    for (MCallbackId& spare : spareCallbackIds) spare = 0;
    commandCallbackId = 0;
    editedThisCommand.clear();
    dirtyVertices.clear();
    changedSinceSnapshot.clear();
    hasDeformed = false;
    inOwnWrite = false;
    undoing = false;
}

// Ids are set back to 0 after removal, so a second call does not remove the same callback twice.
void kvSkinCluster::removeNodeCallbacks() {
    if (attributeChangedCallbackId != 0) {
        MMessage::removeCallback(attributeChangedCallbackId);
        attributeChangedCallbackId = 0;
    }
    // A non-zero id is not enough here: the armed flag must be set too, otherwise the id is left
    // as it is.
    if (idleCallbackId != 0 && idleCallbackArmed) {
        MMessage::removeCallback(idleCallbackId);
        idleCallbackId = 0;
    }
    if (commandCallbackId != 0) {
        MMessage::removeCallback(commandCallbackId);
        commandCallbackId = 0;
    }
    for (MCallbackId& spare : spareCallbackIds) {
        if (spare != 0) {
            MMessage::removeCallback(spare);
            spare = 0;
        }
    }
}

// Tables only grow, and entries already set keep their values. Each length is tested on its own
// because the sample count and matrix branches of setInternalValueInContext extend just their own
// table. New entries start with type 0, one sample each way, an identity matrix and the dirty flag
// set, so a new influence counts as changed.
void kvSkinCluster::growInfluenceTables(uint32_t count) {
    if (influenceTypes.size() < count) influenceTypes.resize(count, 0);
    if (sampleCountsU.size() < count) sampleCountsU.resize(count, 1);
    if (sampleCountsV.size() < count) sampleCountsV.resize(count, 1);
    if (baseInverseMatrices.size() < count) baseInverseMatrices.resize(count, MMatrix::identity);
    if (influenceDirty.size() < count) influenceDirty.resize(count, 1);
}

// May be called repeatedly: registering again would overwrite the first id, and that callback
// could then no longer be removed.
void kvSkinCluster::armCommandCallback() {
    if (commandCallbackId == 0)
        commandCallbackId = MCommandMessage::addCommandCallback(onWeightCommand, this);
}

// Returning false tells Maya to store the value in the data block in its usual way, so the members
// updated here are a second copy. Returning true would leave the plug without the new value.
bool kvSkinCluster::setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext&) {
    if (plug == userWeights) {
        // Only an element carries a weight; the array plug itself has no vertex and influence.
        if (!plug.isElement()) return false;
        MStatus status;
        // Climbs from the weight element to its array and from there to the list element that owns
        // it. For userWeightList[12].userWeights[3] the vertex is 12, and the plug's own logical
        // index gives influence 3.
        MPlug listElement = plug.array(&status).parent(&status);
        if (!status) return false;
        uint32_t vertex = listElement.logicalIndex(&status);
        if (!status) return false;
        recordWeightEdit(plug.logicalIndex(), vertex, handle.asDouble());
        return false;
    }
    if (plug == influenceType || plug == sampleU || plug == sampleV || plug == baseInvWorldMatrix) {
        MStatus status;
        uint32_t i = plug.parent(&status).logicalIndex(&status);
        if (!status) return false;
        // The index sizes the tables below, so the limit keeps one huge index from forcing an
        // enormous allocation. The value still reaches the data block; only the tables ignore it.
        if (i >= kMaxInfluenceIndex) {
            MGlobal::displayWarning(MString("kvSkinCluster: influence ") + static_cast<double>(i) +
                                    " is beyond the indices the deformer supports and is ignored.");
            return false;
        }
        if (plug == influenceType) {
            // The count is the highest index seen plus one, not the number of elements: with a
            // count of 2, setting the type of influence 4 makes it 5, and slots 2 and 3 hold
            // defaults. Bindings made for the smaller count no longer fit, so they are
            // invalidated.
            if (influenceCount <= i) {
                influenceCount = i + 1;
                bindingsValid = false;
            }
            growInfluenceTables(i + 1);
            uint8_t type = static_cast<uint8_t>(handle.asChar());
            influenceDirty[i] = 1;
            influenceTypes[i] = type;
            if (type == 3) weights.clearSetsHoldingOnly(static_cast<int32_t>(i));
        } else if (plug == sampleU || plug == sampleV) {
            std::vector<int16_t>& counts = plug == sampleU ? sampleCountsU : sampleCountsV;
            // Sample counts and matrices may be set before the type, so these branches extend
            // their own table instead of relying on growInfluenceTables having run.
            if (counts.size() < i + 1) counts.resize(i + 1, 1);
            int16_t value = handle.asShort();
            counts[i] = value;
        } else {
            if (baseInverseMatrices.size() < i + 1) baseInverseMatrices.resize(i + 1, MMatrix::identity);
            baseInverseMatrices[i] = handle.asMatrix();
        }
        return false;
    }
    if (plug == offsetMatrix) {
        MMatrix value = handle.asMatrix();
        // Setting the same matrix again does not mark the outputs stale. The inverse is refreshed
        // together with the matrix so that the pair stays consistent.
        if (!(value == offsetMatrixValue)) outputsStale = true;
        offsetMatrixValue = value;
        inverseOffsetMatrix = offsetMatrixValue.inverse();
        return false;
    }
    if (plug == normalizeWeights) {
        normalizeWeightsValue = handle.asBool();
        // Switching normalisation off does not remove the callback, and switching it on again
        // finds it already registered.
        if (normalizeWeightsValue) armCommandCallback();
        return false;
    }
    return false;
}

// Runs during dirty propagation, where evaluating plugs could recurse, so it touches only flags
// and counters. An index beyond influenceDirty needs no flag, since growInfluenceTables adds
// entries already marked dirty.
MStatus kvSkinCluster::setDependentsDirty(const MPlug& plug, MPlugArray&) {
    if (plug == curveData || plug == surfaceData) {
        MStatus status;
        uint32_t i = plug.parent(&status).logicalIndex(&status);
        if (status && i < influenceDirty.size()) influenceDirty[i] = 1;
    } else if (plug == baseCurveData || plug == baseSurfaceData) {
        // The rest geometry is not kept with the samples made from it: the next pass samples it again.
        MStatus status;
        uint32_t i = plug.parent(&status).logicalIndex(&status);
        if (status && i < kMaxInfluenceIndex) {
            // A counter rather than a flag, so that several changes between two passes still show
            // as a different number. For influence 3 and an empty table, the table grows to 4
            // entries and entry 3 goes from 0 to 1.
            if (restGenerations.size() <= i) restGenerations.resize(i + 1, 0);
            ++restGenerations[i];
        }
    } else if (plug == influences) {
        // A whole element (or the whole array) changed: its rest and live geometry with it.
        MStatus status;
        if (plug.isElement()) {
            uint32_t i = plug.logicalIndex(&status);
            if (status && i < kMaxInfluenceIndex) {
                if (restGenerations.size() <= i) restGenerations.resize(i + 1, 0);
                ++restGenerations[i];
                if (i < influenceDirty.size()) influenceDirty[i] = 1;
            }
        } else {
            for (uint32_t& g : restGenerations) ++g;
            std::fill(influenceDirty.begin(), influenceDirty.end(), 1);
        }
    }
    return MStatus::kSuccess;
}

MStatus kvSkinCluster::connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) {
    MStatus result = MPxDeformerNode::connectionMade(plug, otherPlug, asSrc);
    // Only an incoming connection to paintTrans selects an influence to paint. The connected node
    // is looked up among the influences, and its current weights are then loaded into paintWeights
    // for the brush to start from.
    if (asSrc || plug != paintTrans) return result;
    int32_t i = influenceIndexOfNode(otherPlug.node());
    if (i == -1) return result;
    getInfluenceWeights(static_cast<uint32_t>(i), paintCache);
    MFnDoubleArrayData arrayData;
    MStatus status;
    MObject data = arrayData.create(paintCache, &status);
    if (status) {
        // Raised before setValue because the attribute-changed callback can run inside that call;
        // set afterwards, it would come too late to mark this write as the node's own.
        suppressPaintEcho = true;
        MPlug(thisMObject(), paintWeights).setValue(data);
    }
    return result;
}

MStatus kvSkinCluster::shouldSave(const MPlug& plug, bool& isSaving) {
    // Zeros are saved too: an absent element would read back as 0 but would not reach the weight table.
    if (plug == userWeights || plug == defaultWeights) {
        isSaving = true;
        return MStatus::kSuccess;
    }
    return MPxDeformerNode::shouldSave(plug, isSaving);
}

namespace {

// The child that carries an influence's connection, by kind; null for kinds without one.
MObject dataChildOfType(int type) {
    switch (type) {
        case 1:
            return kvSkinCluster::curveData;
        case 2:
            return kvSkinCluster::surfaceData;
        case 3:
            return kvSkinCluster::otherData;
        default:
            return MObject();
    }
}

}  // namespace

// Walks by physical index because logical indices can have gaps, but returns the logical index,
// which the weights use. With elements 0 and 5, a match on the second gives 5. The first match
// wins, and -1 means that no influence uses the node.
int32_t kvSkinCluster::influenceIndexOfNode(const MObject& node) {
    MPlug array(thisMObject(), influences);
    for (unsigned p = 0; p < array.numElements(); ++p) {
        MStatus status;
        MPlug element = array.elementByPhysicalIndex(p, &status);
        if (!status) continue;
        MPlug typePlug = element.child(influenceType, &status);
        if (!status) continue;
        short type = 0;
        if (!typePlug.getValue(type)) continue;
        if (type < 1 || type > 3) continue;  // 0 and 5 up are invalid; 4 has no data child
        MPlug dataPlug = element.child(dataChildOfType(type), &status);
        if (!status) continue;
        MPlugArray sources;
        dataPlug.connectedTo(sources, true, false);
        if (sources.length() != 1) continue;
        MObject source = sources[0].node();
        if (source == node) return static_cast<int32_t>(element.logicalIndex());
        // Curves and surfaces are connected from their shape, while the caller may hold the
        // transform above it, so the source's first parent is accepted as well.
        MFnDagNode dag(source, &status);
        if (status) {
            MObject parent = dag.parent(0, &status);
            if (status && parent == node) return static_cast<int32_t>(element.logicalIndex());
        }
    }
    return -1;
}

MStatus kvSkinCluster::getObjectForUserInfluenceIndex(MObject skinNode, unsigned index, MObject& node) {
    // Cleared first, so a caller that ignores the status gets a null object on failure and not a
    // leftover from an earlier call.
    node = MObject();
    MStatus status;
    MPlug element = MPlug(skinNode, influences).elementByLogicalIndex(index, &status);
    if (!status)
        return reportInternalError("getObjectForUserInfluenceIndex: Couldn't get plug for influences",
                                   status);
    MPlug typePlug = element.child(influenceType, &status);
    if (!status)
        return reportInternalError("getObjectForUserInfluenceIndex: Couldn't get plug for influenceTypes",
                                   status);
    int type = 0;
    status = typePlug.getValue(type);
    if (!status)
        return reportInternalError("getObjectForUserInfluenceIndex: Couldn't get value for influenceTypes",
                                   status);
    // An unknown kind fails without a message, unlike the other failures. Kind 4 passes this test
    // but has no data child, so its source list stays empty and it ends in the connection count
    // error below.
    if (type < 1 || type > 4) return MStatus::kFailure;

    MPlugArray sources;
    if (type != 4) {
        static const char* const kDataMessages[] = {
            "getObjectForUserInfluenceIndex: Couldn't get curve data for influence",
            "getObjectForUserInfluenceIndex: Couldn't get surface data for influence",
            "getObjectForUserInfluenceIndex: Couldn't get other data for influence"};
        MPlug dataPlug = element.child(dataChildOfType(type), &status);
        // The type is 1 to 3 in this branch, so type - 1 stays within the three messages.
        if (!status) return reportInternalError(kDataMessages[type - 1], status);
        dataPlug.connectedTo(sources, true, false);
    }
    if (sources.length() != 1) {
        return reportInternalError(
            "getObjectForUserInfluenceIndex: Unexpected number of source connections to geometry data for "
            "influence.  It shouldn't be possible to see this error message, by the way.",
            MStatus::kFailure);
    }
    node = sources[0].node();
    return MStatus::kSuccess;
}

MStatus kvSkinCluster::getObjectForUserInfluenceIndex(unsigned index, MObject& node) {
    return getObjectForUserInfluenceIndex(thisMObject(), index, node);
}

// The file is opened and closed on each call, so a line is handed to the system before the
// function returns, even if the host crashes soon after. Returns 0 on success and EOF when the
// file cannot be opened or closed, not the number of characters written.
int kvSkinCluster::debugLog(const char* format, ...) {
    std::FILE* file = std::fopen("C:\\maya.log", "a");
    if (file == nullptr) return EOF;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    return std::fclose(file);
}

// Slot 0 of the spare ids belongs to this list and slot 1 to the default weight list. The callback
// is removed first, so it cannot run in response to the disconnection that follows.
void kvSkinCluster::disconnectUserWeightList() {
    if (spareCallbackIds[0] != 0) {
        MMessage::removeCallback(spareCallbackIds[0]);
        spareCallbackIds[0] = 0;
    }
    disconnectIncoming(userWeightList, savedUserWeightListSource);
}

void kvSkinCluster::disconnectDefaultWeightList() {
    if (spareCallbackIds[1] != 0) {
        MMessage::removeCallback(spareCallbackIds[1]);
        spareCallbackIds[1] = 0;
    }
    disconnectIncoming(defaultWeightList, savedDefaultWeightListSource);
}

void kvSkinCluster::disconnectIncoming(const MObject& attribute, MString& savedSource) {
    MString plugName = MPlug(thisMObject(), attribute).name();
    MStringArray sources;
    MGlobal::executeCommand("listConnections -p false " + plugName + ";", sources, false, false);
    // Has to be read before the disconnection, after which the query would no longer find it. With
    // -p false this is the node's name without the attribute, or an empty string when nothing is
    // connected.
    savedSource = sources.length() > 0 ? sources[0] : MString();
    // The plug-level name that disconnectAttr needs is queried again inside the script. Only the
    // first connection found is broken, and undo is off, so the step does not enter the undo
    // queue.
    MGlobal::executeCommand("string $plug = \"" + plugName + "\";" +
                                "string $connections[] = `listConnections -p true $plug`;" +
                                "if (size($connections) > 0) disconnectAttr $connections[0] $plug;",
                            false, false);
}

// Gives an index, not a count: for a deformer set holding vertices 2 and 7 the result is 7, so a
// table indexed by vertex needs 8 entries. Empty geometry gives 0, the same as vertex 0 alone. The
// iterator is reset so that the caller can walk it from the start.
int kvSkinCluster::maxGeometryIndex(MItGeometry& iter) {
    int largest = 0;
    for (; !iter.isDone(); iter.next()) {
        if (iter.index() > largest) largest = iter.index();
    }
    iter.reset();
    return largest;
}

// Uses capacity rather than size, so reserved but unused entries count too: a row with 3 slots in
// a block for 4 adds 4 * sizeof(BindingSlot).
size_t kvSkinCluster::memoryBytes() const {
    size_t bytes = weights.memoryBytes();
    bytes += bindings.capacity() * sizeof(BindingRow);
    for (const auto& row : bindings) bytes += row.slots.capacity() * sizeof(BindingSlot);
    bytes += outputCache.capacity() * sizeof(OutputCacheEntry);
    for (const auto& s : sampleStates) bytes += s.capacity() * sizeof(SampleState);
    for (const auto& s : restSamples) bytes += s.capacity() * sizeof(InfluenceSample);
    return bytes;
}
