/*
 * Defines node types that log what the graph asks of them, helpers that turn point lists into mesh
 * data and back, and the registration the test fixture relies on. Each initialize fills static
 * attribute objects, and compute later matches plugs against them, so the types must be registered
 * before a node is created. The overrides write counters and names into public fields of the node,
 * which tests read through its user pointer. Apart from that recording they do little arithmetic
 * of their own, so a wrong count or value points at the graph.
 */
#include "TestNodes.h"

#include <maya/MFnMatrixAttribute.h>
#include <maya/MItGeometry.h>

namespace dgtest {

MTypeId CountingNode::id(0x5000, 1);
MTypeId OffsetDeformer::id(0x5000, 2);
MTypeId LimitedTransform::id(0x5000, 3);
MObject CountingNode::inA, CountingNode::inB, CountingNode::sum, CountingNode::pair, CountingNode::pairX,
    CountingNode::pairY, CountingNode::values, CountingNode::weightList, CountingNode::weights,
    CountingNode::held, CountingNode::relay, CountingNode::echo;
MObject LimitedTransform::offset;
// Static because a counter held by the node would vanish with the node whose destruction it
// counts.
int CountingNode::destroyed = 0;

MStatus CountingNode::initialize() {
    MFnNumericAttribute n;
    MFnCompoundAttribute c;
    inA = n.create("inA", "ia", MFnNumericData::kDouble, 0.0);
    addAttribute(inA);
    inB = n.create("inB", "ib", MFnNumericData::kDouble, 0.0);
    addAttribute(inB);
    sum = n.create("sum", "sm", MFnNumericData::kDouble, 0.0);
    n.setWritable(false);
    n.setStorable(false);
    addAttribute(sum);
    pairX = n.create("pairX", "px", MFnNumericData::kDouble, 0.0);
    pairY = n.create("pairY", "py", MFnNumericData::kDouble, 0.0);
    // The function set moves on to the attribute it created last, so the setWritable below applies
    // to the compound and not to pairX or pairY.
    pair = n.create("pair", "pr", pairX, pairY);
    n.setWritable(false);
    addAttribute(pair);
    values = n.create("values", "vs", MFnNumericData::kDouble, 0.0);
    n.setArray(true);
    addAttribute(values);
    weights = n.create("weights", "ws", MFnNumericData::kDouble, 0.0);
    n.setArray(true);
    weightList = c.create("weightList", "wl");
    c.addChild(weights);
    c.setArray(true);
    addAttribute(weights);  // the child before its compound, as plug-ins do
    addAttribute(weightList);
    held = n.create("held", "hd", MFnNumericData::kDouble, 0.0);
    n.setInternal(true);
    addAttribute(held);
    relay = n.create("relay", "rl", MFnNumericData::kDouble, 0.0);
    n.setInternal(true);
    addAttribute(relay);
    echo = n.create("echo", "ec", MFnNumericData::kDouble, 0.0);
    addAttribute(echo);
    attributeAffects(inA, sum);
    attributeAffects(inB, sum);
    attributeAffects(inA, pair);
    attributeAffects(inB, pair);
    return MS::kSuccess;
}

MStatus CountingNode::compute(const MPlug& plug, MDataBlock& block) {
    // Recorded before any branch, so refused requests show up too. The last flag asks for long
    // names: a request for px is logged as "pairX", without the node name.
    computeRequests.push_back(plug.partialName(false, false, false, false, false, true).asChar());
    if (plug == sum) {
        ++sumComputes;
        double v = block.inputValue(inA).asDouble() + block.inputValue(inB).asDouble();
        block.outputValue(sum).set(v);
        return MS::kSuccess;
    }
    // With inA = 2 and inB = 3 one call fills both children, pairX = 2 and pairY = 3. A request
    // for pairX alone matches neither branch, raises no counter and ends in kUnknownParameter.
    if (plug == pair && !plug.isChild()) {
        ++pairComputes;
        MDataHandle out = block.outputValue(pair);
        out.child(pairX).set(block.inputValue(inA).asDouble());
        out.child(pairY).set(block.inputValue(inB).asDouble());
        return MS::kSuccess;
    }
    return MS::kUnknownParameter;
}

bool CountingNode::setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext&) {
    internalValues.push_back(handle.asDouble());
    // Setting relay to 3 sets echo to 6 while the set of relay is still running. echo is not
    // internal, so this nested set does not come back into this method.
    if (plug == relay) MPlug(thisMObject(), echo).setValue(handle.asDouble() * 2);
    return storeInternally;
}

MStatus CountingNode::setDependentsDirty(const MPlug& plug, MPlugArray&) {
    // The affected array is left alone, so dirtiness spreads only along the attributeAffects pairs
    // declared in initialize.
    dirtied.push_back(plug.partialName(false, false, false, false, false, true).asChar());
    return MS::kSuccess;
}

MStatus CountingNode::connectionMade(const MPlug& plug, const MPlug& other, bool asSrc) {
    // The node's own plug comes first, whichever end it is: for c.sum into d.echo the source side
    // writes "made src c.sum d.echo" and the destination side "made dst d.echo c.sum".
    connections.push_back(std::string(asSrc ? "made src " : "made dst ") + plug.name().asChar() + " " +
                          other.name().asChar());
    return MPxNode::connectionMade(plug, other, asSrc);
}

MStatus CountingNode::connectionBroken(const MPlug& plug, const MPlug& other, bool asSrc) {
    connections.push_back(std::string(asSrc ? "broken src " : "broken dst ") + plug.name().asChar() + " " +
                          other.name().asChar());
    return MPxNode::connectionBroken(plug, other, asSrc);
}

MStatus OffsetDeformer::deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned multiIndex) {
    calls.push_back(multiIndex);
    // The envelope is only recorded; the shift below does not scale with it.
    envelopes.push_back(block.inputValue(envelope).asFloat());
    for (iter.reset(); !iter.isDone(); iter.next()) {
        MPoint p = iter.position();
        // The weight is looked up by the point's own index, not by the loop count, so it still
        // matches when the iterator visits only some of the points.
        p.y += weightValue(block, multiIndex, static_cast<unsigned>(iter.index()));
        iter.setPosition(p);
    }
    return MS::kSuccess;
}

MStatus LimitedTransform::initialize() {
    MFnNumericAttribute n;
    offset = n.create("offset", "ofs", MFnNumericData::kDouble, 0.0);
    addAttribute(offset);
    // Opts offset in to validateAndSetValue, which a plain added attribute would not reach.
    mustCallValidateAndSet(offset);
    attributeAffects(offset, matrix);
    return MS::kSuccess;
}

MVector LimitedTransform::applyTranslationLimits(const MVector& t, MDataBlock& block, MStatus* st) {
    ++limitCalls;
    // The base class limits run first and the cap works on their result. Only x has a cap, and
    // only upwards: 5 becomes 1, while -5 passes.
    MVector v = MPxTransform::applyTranslationLimits(t, block, st);
    if (v.x > 1.0) v.x = 1.0;
    return v;
}

MStatus LimitedTransform::validateAndSetValue(const MPlug& plug, const MDataHandle& handle,
                                              const MDGContext& ctx) {
    ++validateCalls;
    validatedPlug = plug.name().asChar();
    return MPxTransform::validateAndSetValue(plug, handle, ctx);
}

MObject makePoints(std::vector<MPoint> points) {
    auto d = std::make_shared<PointsData>();
    d->points = std::move(points);
    return MObject(d);
}

// Data of another type gives an empty list, the same answer as a PointsData without points.
std::vector<MPoint> pointsOf(const MObject& data) {
    auto* d = dynamic_cast<PointsData*>(hostsim::dg::dataOf(data));
    return d ? d->points : std::vector<MPoint>();
}

void registerTestTypes() {
    // The fixture calls this before each test, but the types are registered once per process. The
    // flag is set before the work, so a failed registration is not tried again.
    static bool done = false;
    if (done) return;
    done = true;
    auto reg = [](const char* name, MTypeId id, MCreatorFunction creator, MInitializeFunction init,
                  hostsim::dg::NodeKind kind) {
        hostsim::dg::NodeTypeDesc d;
        d.name = name;
        d.id = id;
        d.creator = creator;
        d.initialize = init;
        d.kind = kind;
        d.owner = "dgTests";
        // The assertion returns from the lambda only, so the remaining types are still registered
        // after a failure.
        ASSERT_TRUE(hostsim::dg::registerNodeType(d)) << name;
    };
    reg("countingNode", CountingNode::id, CountingNode::creator, CountingNode::initialize,
        hostsim::dg::NodeKind::Depend);
    reg("offsetDeformer", OffsetDeformer::id, OffsetDeformer::creator, OffsetDeformer::initialize,
        hostsim::dg::NodeKind::Deformer);
    reg("limitedTransform", LimitedTransform::id, LimitedTransform::creator, LimitedTransform::initialize,
        hostsim::dg::NodeKind::Transform);
}

}  // namespace dgtest
