/*
 * Runs a deformer: for each requested output index, compute() copies the input geometry into the
 * output slot and lets deform() move the points of that copy through a geometry iterator. The
 * input is left as it was, and a deform() that does nothing passes the shape through unchanged.
 * weightValue() gives deform() the painted weight of a point, with 1 where none is stored.
 */
#include <maya/MDagPath.h>
#include <maya/MPxDeformerNode.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

// Static, so all deformer nodes share these handles; the paths below are built from them plus an
// element index.
MObject MPxDeformerNode::input;
MObject MPxDeformerNode::inputGeom;
MObject MPxDeformerNode::groupId;
MObject MPxDeformerNode::outputGeom;
MObject MPxDeformerNode::envelope;
MObject MPxDeformerNode::weightList;
MObject MPxDeformerNode::weights;

MPxDeformerNode::MPxDeformerNode() = default;
MPxDeformerNode::~MPxDeformerNode() = default;

MStatus MPxDeformerNode::deform(MDataBlock&, MItGeometry&, const MMatrix&, unsigned int) {
    return MS::kSuccess;
}

namespace {

// The world matrix of the shape whose geometry arrives at input[index].inputGeometry (identity when the
// geometry does not come from a DAG node).
MMatrix inputWorldMatrix(NodeImpl* node, unsigned index) {
    Path p{{attrPtrOf(MPxDeformerNode::input), static_cast<int>(index)},
           {attrPtrOf(MPxDeformerNode::inputGeom), -1}};
    // The destination may be the geometry plug itself or something above it, such as the whole
    // input[index] element. The first connection that fits decides the result.
    for (const auto& c : node->incoming) {
        if (!pathIsPrefix(c->dst, p)) continue;
        // A source outside the DAG has no place in the world, so the identity below is used.
        if (!c->srcNode->isDag()) break;
        MDagPath path;
        MDagPath::getAPathTo(c->srcNode->object(), path);
        return path.inclusiveMatrix();
    }
    return MMatrix();
}

}  // namespace

MStatus MPxDeformerNode::compute(const MPlug& plug, MDataBlock& block) {
    const PlugImpl* p = plugOf(plug);
    NodeImpl* node = hostNode();
    // Takes the output array or one of its elements and declines other plugs. The path length is
    // tested because the comparison with outputGeom looks at the last attribute alone.
    if (!p || !node || p->path.size() != 1 || !(plug == outputGeom)) return MS::kUnknownParameter;

    std::vector<unsigned> indices;
    // A request for an element computes just that one. A request for the whole array follows the
    // input's existing elements, which may be sparse: inputs 0 and 3 produce outputs 0 and 3.
    if (p->path[0].index >= 0) {
        indices.push_back(static_cast<unsigned>(p->path[0].index));
    } else {
        MArrayDataHandle in = block.inputArrayValue(input);
        for (unsigned i = 0, n = in.elementCount(); i < n; ++i, in.next())
            indices.push_back(in.elementIndex());
    }
    MStatus result = MS::kSuccess;
    for (unsigned index : indices) {
        MObject data;
        Path ig{{attrPtrOf(input), static_cast<int>(index)}, {attrPtrOf(inputGeom), -1}};
        // An output can be asked for with no input at that index. The check skips the read, data
        // stays null and the loop moves on without calling deform().
        if (findSlot(node, Path{ig[0]})) {
            SlotPtr s = readSlot(node, ig);
            data = s->data;
        }
        Path og{{attrPtrOf(outputGeom), static_cast<int>(index)}};
        SlotPtr out = ensureSlot(node, og);
        std::shared_ptr<GeometryData> copy;
        // The clone is what keeps deform() from moving the points of the input geometry.
        if (DataImpl* d = dataOf(data)) copy = std::dynamic_pointer_cast<GeometryData>(d->clone());
        // Data that is not geometry is passed on as a copy, without deforming.
        out->data = copy ? MObject(copy) : cloneData(data);
        // The slot is filled and marked clean before deform() gets control, so it already holds
        // the undeformed copy while that code runs.
        markClean(node, og);
        if (!copy) continue;
        // An iterator built from data shares the object, so each setPosition() lands straight in
        // the output slot and nothing has to be copied back.
        MItGeometry iter(out->data);
        MStatus st = deform(block, iter, inputWorldMatrix(node, index), index);
        // deform() can end up deleting this node; stop before touching its slots again.
        if (!node->alive) return MS::kSuccess;
        if (!st) result = st;
    }
    // The output is what deform left, whatever it answered.
    (void)result;
    return MS::kSuccess;
}

// Full weight is the default: if just point 4 has a stored weight of 0.25, point 4 gives 0.25 and
// point 5 gives 1.
float MPxDeformerNode::weightValue(MDataBlock&, unsigned multiIndex, unsigned wtIndex) {
    NodeImpl* node = hostNode();
    if (!node) return 1.0f;
    Path p{{attrPtrOf(weightList), static_cast<int>(multiIndex)},
           {attrPtrOf(weights), static_cast<int>(wtIndex)}};
    // Brings the weight up to date first; the lookup after it reads the slot without creating one
    // for an unpainted point.
    evaluate(node, p);
    SlotPtr s = findSlot(node, p);
    if (!s || s->nums.empty()) return 1.0f;
    return static_cast<float>(s->nums[0]);
}
