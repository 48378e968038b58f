/*
 * Routes a shape's geometry through a deformer, undoes that, and walks the resulting chains in
 * both directions. One index k ties a deformer's input[k] to its outputGeometry[k], and the walks
 * rely on that pairing to step from one deformer to the next. wireDeformer notes what it changed
 * in a WiringRecord, by full path names and not pointers, and unwireDeformer looks the nodes up
 * again from it, so nodes removed in between are skipped.
 */
#include "geometry/DeformerWiring.h"

#include <maya/MFnDagNode.h>
#include <maya/MPxDeformerNode.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"

namespace hostsim::geometry {
namespace {

// Deformers are found by their attributes, so that nodes declaring the deformer attributes
// themselves (the host's skinCluster) wire as the deformer base's do.
dg::Path inputGeometryPath(const dg::NodeImpl* n, int k) {
    return {{n->findAttrPtr("input"), k}, {n->findAttrPtr("inputGeometry"), -1}};
}
dg::Path outputGeometryPath(const dg::NodeImpl* n, int k) { return {{n->findAttrPtr("outputGeometry"), k}}; }

bool isDeformer(const dg::NodeImpl* n) {
    return n && (n->type->desc.kind == dg::NodeKind::Deformer ||
                 (n->findAttr("input") && n->findAttr("inputGeometry") && n->findAttr("outputGeometry")));
}

// Finds an intermediate shape of the same type under the same transform. Together with a connected
// input, it tells wireDeformer that the shape is already deformed.
dg::NodeImpl* intermediateSibling(dg::NodeImpl* shape) {
    if (!shape->parent) return nullptr;
    for (dg::NodeImpl* c : shape->parent->children)
        if (c != shape && c->isShape() && c->isIntermediate() && c->type == shape->type) return c;
    return nullptr;
}

// Gives the lowest k unused on both sides, since an index wired only at its input or only at its
// output still belongs to another shape. With input[0] connected and outputGeometry[1] connected,
// the result is 2.
int freeInputIndex(dg::NodeImpl* deformer) {
    for (int k = 0;; ++k) {
        bool used = false;
        for (const auto& c : deformer->incoming)
            if (dg::pathIsPrefix(dg::Path{{deformer->findAttrPtr("input"), k}}, c->dst)) used = true;
        for (const auto& c : deformer->outgoing)
            if (dg::pathIsPrefix(outputGeometryPath(deformer, k), c->src)) used = true;
        if (!used) return k;
    }
}

}  // namespace

int wireDeformer(dg::NodeImpl* deformer, dg::NodeImpl* shape, std::string* error, WiringRecord* record) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return -1;
    };
    if (!isDeformer(deformer))
        return fail("'" + (deformer ? deformer->name : std::string()) + "' is not a deformer.");
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape);
    if (!sa || !shape->parent)
        return fail("'" + (shape ? shape->name : std::string()) + "' is not deformable geometry.");
    int k = freeInputIndex(deformer);
    MPlug shapeIn = dg::makePlug(shape, dg::pathOfAttr(sa->in));
    MPlug defIn = dg::makePlug(deformer, inputGeometryPath(deformer, k));
    MPlug defOut = dg::makePlug(deformer, outputGeometryPath(deformer, k));
    // Read before anything is disconnected, because afterwards the shape's input no longer tells
    // what fed it.
    MPlug upstream = dg::sourceOf(shapeIn);
    std::string err;
    WiringRecord rec;
    rec.shape = dg::fullPathName(shape);
    if (const dg::PlugImpl* u = dg::plugOf(upstream)) {
        rec.upstreamNode = dg::fullPathName(u->node.get());
        rec.upstreamPath = u->path;
    }
    // A connected input alone is not enough: it may come from a creator node, and then an original
    // shape still has to be made.
    if (!upstream.isNull() && intermediateSibling(shape)) {
        // Already deformed: the new deformer goes between the upstream geometry and the shape.
        dg::disconnect(upstream, shapeIn);
        if (!dg::connect(upstream, defIn, false, &err) || !dg::connect(defOut, shapeIn, false, &err)) {
            dg::connect(upstream, shapeIn, true);
            return fail(err);
        }
        if (record) *record = rec;
        return k;
    }
    // Cloned before the wiring changes what the shape shows. The copy seeds the original shape
    // when nothing feeds the input, and is kept in the record.
    MObject current = dg::cloneData(dg::shapeGeometry(shape, false));
    MStatus st;
    dg::NodePtr orig = dg::createNode(shape->type->desc.name, shape->name + "Orig", shape->parent, &st, &err);
    if (!orig) return fail(err);
    // The flag lets intermediateSibling find this shape when another deformer is added, and makes
    // shapeOfType pass over it when it looks for the visible one.
    MFnDagNode(orig->object()).setIntermediateObject(true);
    const dg::ShapeAttrs* oa = dg::shapeAttrs(orig.get());
    // Existing history moves to the original shape's input, so changes upstream still reach the
    // deformer through it. Without history the original holds the copied geometry itself.
    if (!upstream.isNull()) {
        dg::disconnect(upstream, shapeIn);
        dg::connect(upstream, dg::makePlug(orig.get(), dg::pathOfAttr(oa->in)), false);
    } else {
        dg::setData(dg::makePlug(orig.get(), dg::pathOfAttr(oa->out)), current);
    }
    if (!dg::connect(dg::makePlug(orig.get(), dg::pathOfAttr(oa->out)), defIn, false, &err) ||
        !dg::connect(defOut, shapeIn, true, &err)) {
        dg::deleteNode(orig.get());
        if (!upstream.isNull()) dg::connect(upstream, shapeIn, true);
        return fail(err);
    }
    // Filled only when an original was made here, so unwireDeformer leaves alone one that was
    // there before.
    rec.orig = dg::fullPathName(orig.get());
    rec.ownData = current;
    if (record) *record = rec;
    return k;
}

void unwireDeformer(const std::string& deformerName, const WiringRecord& record) {
    // Removes the whole node, including what it does for other shapes at other indices.
    if (dg::NodeImpl* d = dg::findNode(deformerName)) dg::deleteNode(d);
    if (dg::NodeImpl* o = record.orig.empty() ? nullptr : dg::findNode(record.orig)) dg::deleteNode(o);
    dg::NodeImpl* shape = dg::findNode(record.shape);
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape);
    // With the shape gone there is nothing to restore, but the deformer and the original have been
    // deleted by then.
    if (!sa) return;
    dg::NodeImpl* up = record.upstreamNode.empty() ? nullptr : dg::findNode(record.upstreamNode);
    // A source that still exists wins over the stored copy, since it brings the live history back.
    // The copy is used when there was no source or its node is gone.
    if (up)
        dg::connect(dg::makePlug(up, record.upstreamPath), dg::makePlug(shape, dg::pathOfAttr(sa->in)), true);
    else if (!record.ownData.isNull())
        dg::setData(dg::makePlug(shape, dg::pathOfAttr(sa->out)), dg::cloneData(record.ownData));
}

dg::NodeImpl* deformedShape(dg::NodeImpl* deformer, unsigned index) {
    dg::Path out = outputGeometryPath(deformer, static_cast<int>(index));
    // The limit ends the walk if the deformers are connected in a loop; deformersOf has the same
    // one.
    for (int guard = 0; deformer && guard < 1000; ++guard) {
        dg::NodeImpl* next = nullptr;
        int nextIndex = -1;
        for (const auto& c : deformer->outgoing) {
            // Tests both directions so that a connection from the whole outputGeometry, or from
            // below the element, counts too.
            if (!dg::pathIsPrefix(out, c->src) && !dg::pathIsPrefix(c->src, out)) continue;
            // A shape ends the search at once, while a deformer is only remembered and followed
            // when no shape is found among these connections.
            if (dg::shapeAttrs(c->dstNode)) return c->dstNode;
            if (isDeformer(c->dstNode) && !c->dst.empty()) {
                next = c->dstNode;
                // The index on the next deformer's input is also its output index. If this output
                // feeds input[2] there, the walk goes on from outputGeometry[2].
                nextIndex = c->dst.front().index;
            }
        }
        if (!next) return nullptr;
        deformer = next;
        out = outputGeometryPath(deformer, nextIndex);
    }
    return nullptr;
}

std::vector<dg::NodeImpl*> deformersOf(dg::NodeImpl* shape) {
    std::vector<dg::NodeImpl*> out;
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape);
    if (!sa) return out;
    MPlug src = dg::sourceOf(dg::makePlug(shape, dg::pathOfAttr(sa->in)));
    for (int guard = 0; !src.isNull() && guard < 1000; ++guard) {
        const dg::PlugImpl* p = dg::plugOf(src);
        // Stops at the first source that is not a deformer, such as the original shape.
        if (!isDeformer(p->node.get())) break;
        out.push_back(p->node.get());
        int k = p->path.front().index;
        src = dg::sourceOf(dg::makePlug(p->node.get(), inputGeometryPath(p->node.get(), k)));
    }
    return out;
}

}  // namespace hostsim::geometry
