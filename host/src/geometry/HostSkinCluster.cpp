/*
 * Implements the skinning deformer node and the functions that bind it and read, write and
 * normalise its weights. Evaluation clones the input geometry into the matching output element,
 * then blends the points of element 0 by the influence matrices. bind wires a cluster to a shape,
 * connects the influences and stores the first weights. Weight vectors run parallel to the list
 * from influences(), so a position in one is not a matrix[] index; the list holds that index as
 * `logical`. Everything finds the attributes through attrs(), which initialize has to fill first.
 */
#include "geometry/HostSkinCluster.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MItGeometry.h>
#include <maya/MNodeMessage.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>

#include <algorithm>
#include <cmath>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/NodeTypes.h"
#include "dg/Notify.h"
#include "dg/Scene.h"
#include "dg/StockAttributes.h"
#include "dg/StockShapes.h"
#include "geometry/DeformerWiring.h"
#include "geometry/GeometryObjects.h"

namespace hostsim::geometry::skin {
namespace {

// The node's attributes. Its weights are doubles (the base deformer's are floats), so it declares
// the deformer attributes itself under the same names.
struct Attrs {
    dg::AttrPtr input, inputGeometry, outputGeometry, envelope, weightList, weights, matrix, bindPreMatrix;
};
Attrs& attrs() {
    // Allocated once and never deleted, so the attribute handles outlive other statics at exit.
    static auto* a = new Attrs();
    return *a;
}
dg::AttrPtr& matrixAttr() { return attrs().matrix; }
dg::AttrPtr& bindPreAttr() { return attrs().bindPreMatrix; }

class HostSkinCluster : public MPxNode {
public:
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        const dg::PlugImpl* p = dg::plugOf(plug);
        dg::NodeImpl* node = hostNode();
        const Attrs& a = attrs();
        // Only outputGeometry or one of its elements is computed; a deeper path or another
        // attribute gets kUnknownParameter.
        if (!p || !node || p->path.size() != 1 || p->path[0].attr != a.outputGeometry)
            return MS::kUnknownParameter;
        std::vector<int> indices;
        // A negative index means the whole array, so one output is made per existing input
        // element. With inputs at 0 and 3 the list becomes {0, 3}: logical indices, not positions.
        if (p->path[0].index >= 0) {
            indices.push_back(p->path[0].index);
        } else {
            MArrayDataHandle in = block.inputArrayValue(dg::objectOf(a.input));
            for (unsigned i = 0, n = in.elementCount(); i < n; ++i, in.next())
                indices.push_back(static_cast<int>(in.elementIndex()));
        }
        for (int k : indices) {
            dg::Path ig{{a.input, k}, {a.inputGeometry, -1}};
            MObject data;
            // The element is looked up before it is read, so an output index with no input element
            // leaves `data` a null object.
            if (dg::findSlot(node, dg::Path{ig[0]})) data = dg::readSlot(node, ig)->data;
            dg::Path og{{a.outputGeometry, k}};
            dg::SlotPtr out = dg::ensureSlot(node, og);
            std::shared_ptr<dg::GeometryData> copy;
            // The blend moves points in place, so it has to work on a clone; editing the input's
            // own object would change the value the node was given.
            if (dg::DataImpl* d = dg::dataOf(data))
                copy = std::dynamic_pointer_cast<dg::GeometryData>(d->clone());
            out->data = copy ? MObject(copy) : dg::cloneData(data);
            dg::markClean(node, og);
            // The output already holds this same object, so moving its points here changes the
            // stored result. Elements other than 0 pass through undeformed, in line with
            // geometryOf and pointCount, which look at element 0.
            if (copy && k == 0) deform(block, *copy, inputWorldMatrix(node, k));
        }
        return MS::kSuccess;
    }

private:
    // Takes the matrix from the DAG node connected to the input geometry. The prefix test also
    // accepts a connection made to input[k] as a whole. With no DAG source the identity comes
    // back, and deform then treats the points as world-space ones.
    static MMatrix inputWorldMatrix(dg::NodeImpl* node, int k) {
        dg::Path p{{attrs().input, k}, {attrs().inputGeometry, -1}};
        for (const auto& c : node->incoming) {
            if (!dg::pathIsPrefix(c->dst, p) || !c->srcNode->isDag()) continue;
            MDagPath path;
            MDagPath::getAPathTo(c->srcNode->object(), path);
            return path.inclusiveMatrix();
        }
        return MMatrix();
    }

    // Points are row vectors, so matrix products apply from left to right: to world, through the
    // bind-pre matrix, through the influence's current matrix, back to local. While an influence
    // stands where it was bound, the two middle matrices cancel and it leaves the point in place.
    void deform(MDataBlock& block, dg::GeometryData& geometry, const MMatrix& localToWorld) {
        const Attrs& a = attrs();
        double envelope = block.inputValue(dg::objectOf(a.envelope)).asFloat();
        MArrayDataHandle mats = block.inputArrayValue(dg::objectOf(a.matrix));
        MArrayDataHandle pres = block.inputArrayValue(dg::objectOf(a.bindPreMatrix));
        // Per influence: L bindPre matrix L^-1, by logical index.
        std::vector<std::pair<unsigned, MMatrix>> blend;
        MMatrix toLocal = localToWorld.inverse();
        for (unsigned i = 0, n = mats.elementCount(); i < n; ++i, mats.next()) {
            unsigned logical = mats.elementIndex();
            MMatrix pre;
            // Elements are matched by logical index, because the two arrays may be filled
            // differently. An influence without a bindPreMatrix element uses the identity.
            if (pres.jumpToElement(logical)) pre = pres.inputValue().asMatrix();
            blend.push_back({logical, localToWorld * pre * mats.inputValue().asMatrix() * toLocal});
        }
        MArrayDataHandle wl = block.inputArrayValue(dg::objectOf(a.weightList));
        for (unsigned v = 0, n = geometry.pointCount(); v < n; ++v) {
            // The weight arrays are sparse: a point with no weightList element keeps its position,
            // and an influence with no weights element adds nothing.
            if (!wl.jumpToElement(v)) continue;
            MArrayDataHandle w(wl.inputValue().child(dg::objectOf(a.weights)));
            MPoint p = geometry.point(v), out(0, 0, 0);
            double sum = 0;
            for (const auto& [logical, m] : blend) {
                if (!w.jumpToElement(logical)) continue;
                double wt = w.inputValue().asDouble();
                if (wt == 0) continue;
                MPoint q = p * m;
                out.x += wt * q.x;
                out.y += wt * q.y;
                out.z += wt * q.z;
                sum += wt;
            }
            // The sum is only tested, never divided by, so whoever writes the weights has to keep
            // it at 1. A smaller sum would pull the point towards the local origin.
            if (sum == 0) continue;
            // The envelope goes linearly from the input point to the blended one: with envelope
            // 0.5, an x of 2 blended to 6 is stored as 4.
            geometry.setPoint(v, MPoint(p.x + envelope * (out.x - p.x), p.y + envelope * (out.y - p.y),
                                        p.z + envelope * (out.z - p.z)));
        }
    }
};

void* creator() { return new HostSkinCluster(); }

MStatus initialize() {
    Attrs& a = attrs();
    a.inputGeometry = dg::makeTypedAttr("inputGeometry", "ig", MFnData::kAny);
    a.inputGeometry->storable = false;
    a.input = dg::makeCompoundAttr("input", "ip", {a.inputGeometry});
    a.input->array = true;
    a.outputGeometry = dg::asOutput(dg::makeTypedAttr("outputGeometry", "og", MFnData::kAny));
    a.outputGeometry->array = true;
    a.envelope = dg::makeNumericAttr("envelope", "en", MFnNumericData::kFloat, 1);
    a.weights = dg::makeNumericAttr("weights", "w", MFnNumericData::kDouble, 0);
    a.weights->array = true;
    a.weightList = dg::makeCompoundAttr("weightList", "wl", {a.weights});
    a.weightList->array = true;
    a.matrix = dg::makeMatrixAttr("matrix", "ma");
    a.matrix->array = true;
    a.bindPreMatrix = dg::makeMatrixAttr("bindPreMatrix", "pm");
    a.bindPreMatrix->array = true;
    auto nw = dg::makeNumericAttr("normalizeWeights", "nw", MFnNumericData::kInt, 1);
    for (const auto& x : {a.input, a.outputGeometry, a.envelope, a.weightList, a.matrix, a.bindPreMatrix, nw})
        MPxNode::addAttribute(dg::objectOf(x));
    // These are the attributes compute and deform read. One left out of this list would not make
    // the output dirty when it changes.
    for (const auto& x : {a.input, a.envelope, a.weightList, a.matrix, a.bindPreMatrix})
        MPxNode::attributeAffects(dg::objectOf(x), dg::objectOf(a.outputGeometry));
    return MS::kSuccess;
}

// The point comes first, then the influence's logical index; both are plain ints, so swapped
// arguments would compile.
dg::Path weightPath(int point, int logical) {
    return {{attrs().weightList, point}, {attrs().weights, logical}};
}

}  // namespace

void registerSkinClusterType() {
    dg::NodeTypeDesc d;
    d.name = "skinCluster";
    d.id = MTypeId(0x7F000110u, 0);
    d.creator = creator;
    d.initialize = initialize;
    d.kind = dg::NodeKind::Depend;
    d.apiType = MFn::kSkinClusterFilter;
    d.stock = true;
    dg::registerNodeType(d);
}

// A null node, or one no longer alive, gives false, which lets influences and geometryOf take
// either without a check of their own.
bool isSkinCluster(const dg::NodeImpl* node) {
    return node && node->alive && node->type->desc.name == "skinCluster";
}

std::vector<Influence> influences(dg::NodeImpl* cluster) {
    std::vector<Influence> out;
    if (!isSkinCluster(cluster)) return out;
    for (const auto& c : cluster->incoming) {
        // Only a connection to a single matrix[] element counts, since its index is what pairs an
        // influence with its weights.
        if (c->dst.size() != 1 || c->dst[0].attr != matrixAttr() || c->dst[0].index < 0) continue;
        if (!c->srcNode->isDag()) continue;
        out.push_back({c->dst[0].index, c->srcNode});
    }
    // The order must not depend on how the connections are listed, as every weight vector follows
    // it. Connections at 4, 0 and 2 come out as 0, 2, 4, so position 1 stands for matrix[2].
    std::sort(out.begin(), out.end(),
              [](const Influence& a, const Influence& b) { return a.logical < b.logical; });
    return out;
}

// A missing attribute or an unreadable value counts as unlocked. The influence pointer itself must
// not be null.
bool isLocked(dg::NodeImpl* influence) {
    dg::AttrPtr a = influence->findAttrPtr("lockInfluenceWeights");
    if (!a) return false;
    std::vector<double> v;
    if (!dg::getNumbers(dg::makePlug(influence, dg::pathOfAttr(a)), v) || v.empty()) return false;
    return v[0] != 0;
}

dg::NodeImpl* geometryOf(dg::NodeImpl* cluster) {
    return isSkinCluster(cluster) ? deformedShape(cluster, 0) : nullptr;
}

int pointCount(dg::NodeImpl* cluster) {
    dg::NodeImpl* shape = geometryOf(cluster);
    if (!shape) return 0;
    // Deforming keeps the count: the input geometry gives it without running the deformation.
    dg::Path ig{{attrs().input, 0}, {attrs().inputGeometry, -1}};
    if (dg::findSlot(cluster, dg::Path{ig[0]}))
        if (auto* in = dynamic_cast<dg::GeometryData*>(dg::dataOf(dg::readSlot(cluster, ig)->data)))
            return static_cast<int>(in->pointCount());
    // Reached when input[0] does not exist or holds no geometry; the shape's own geometry then
    // gives the count, or 0 if it has none.
    auto* g = dynamic_cast<dg::GeometryData*>(dg::dataOf(dg::shapeGeometry(shape, false)));
    return g ? static_cast<int>(g->pointCount()) : 0;
}

// The result always has one entry per influence, and whatever is not found keeps its 0. With
// logical indices 0, 2, 4 and only weights[2] = 0.7 and weights[4] = 0.3 stored, it is {0, 0.7,
// 0.3}.
std::vector<double> weightsOf(dg::NodeImpl* cluster, const std::vector<Influence>& infl, int point) {
    std::vector<double> out(infl.size(), 0.0);
    // The slots as findSlot reaches them (both levels are arrays, so nothing is made), walked once for
    // the point rather than once per weight.
    if (!cluster || point < 0) return out;
    const Attrs& a = attrs();
    auto list = cluster->root.children.find(a.weightList.get());
    if (list == cluster->root.children.end()) return out;
    auto row = list->second->elements.find(static_cast<unsigned>(point));
    if (row == list->second->elements.end()) return out;
    auto cells = row->second->children.find(a.weights.get());
    if (cells == row->second->children.end()) return out;
    const auto& elements = cells->second->elements;
    for (size_t j = 0; j < infl.size(); ++j) {
        // A negative index would turn into a huge unsigned key in the cast below.
        if (infl[j].logical < 0) continue;
        auto cell = elements.find(static_cast<unsigned>(infl[j].logical));
        if (cell != elements.end() && !cell->second->nums.empty()) out[j] = cell->second->nums[0];
    }
    return out;
}

// `weights` needs an entry for every influence, while `old` may be shorter: entries it lacks are
// always written, so an empty one writes everything. The first failure ends the call, and weights
// written before it stay.
MStatus writeWeights(dg::NodeImpl* cluster, const std::vector<Influence>& infl, int point,
                     const std::vector<double>& weights, const std::vector<double>& old) {
    for (size_t j = 0; j < infl.size(); ++j) {
        if (j < old.size() && weights[j] == old[j]) continue;
        MStatus st = dg::setNumbers(dg::makePlug(cluster, weightPath(point, infl[j].logical)), {weights[j]});
        if (!st) return st;
    }
    return MS::kSuccess;
}

// Chooses between the plain path and the direct one once, for the writer's whole life. Connections
// made to the weights later are not noticed, so a writer should not be kept across such changes.
WeightWriter::WeightWriter(dg::NodeImpl* cluster) : cluster_(cluster) {
    const Attrs& a = attrs();
    dg::Path weights{{a.weightList, -1}};
    for (const auto& c : cluster->incoming)
        if (dg::pathsOverlap(c->dst, weights)) plain_ = true;
    for (const auto& c : cluster->outgoing)
        if (dg::pathsOverlap(c->src, weights)) plain_ = true;
    // Direct slot writes go past the writable flag, internal attributes and the validateAndSet
    // entries, so any of these forces the plain path.
    if (!a.weights->writable || a.weights->internal || a.weightList->internal ||
        cluster->type->validateAndSet.count(a.weights.get()) ||
        cluster->type->validateAndSet.count(a.weightList.get()))
        plain_ = true;
}

// A clean output means something was evaluated after the last push, so dirt has to be pushed
// again. The array's own flag counts only while it has no elements; otherwise one clean element is
// enough, even beside dirty ones. No slot at all means there is nothing to make dirty.
bool WeightWriter::outputClean() const {
    dg::SlotPtr out = dg::findSlot(cluster_, dg::pathOfAttr(attrs().outputGeometry));
    if (!out) return false;
    if (!out->dirty && out->elements.empty()) return true;
    for (const auto& [index, element] : out->elements)
        if (!element->dirty) return true;
    return false;
}

MStatus WeightWriter::write(const std::vector<Influence>& infl, int point, const std::vector<double>& weights,
                            const std::vector<double>& old) {
    if (plain_) return writeWeights(cluster_, infl, point, weights, old);
    const dg::AttrImpl& attr = *attrs().weights;
    for (size_t j = 0; j < infl.size(); ++j) {
        if (j < old.size() && weights[j] == old[j]) continue;
        dg::Path path = weightPath(point, infl[j].logical);
        dg::SlotPtr row = dg::findSlot(cluster_, dg::Path{path[0]});
        dg::SlotPtr cell = dg::findSlot(cluster_, path);
        if (!cluster_->alive || (row && row->locked) || (cell && cell->locked)) {
            // The set path refuses it with its own status.
            MStatus st = dg::setNumbers(dg::makePlug(cluster_, path), {weights[j]});
            // If the set goes through after all, setNumbers has done the whole job, so the direct
            // store below is skipped.
            if (!st) return st;
            continue;
        }
        dg::SlotPtr slot = dg::ensureSlot(cluster_, path);
        if (!slot) return MS::kInvalidParameter;
        // The slot is complete before dirt is pushed or a message is sent, so a callback that
        // reads the weight finds the new value.
        slot->nums.assign(1, attr.normalise(attr.normalise(weights[j], 0), 0));
        slot->data = MObject();
        slot->dirty = false;
        MPlug plug = dg::makePlug(cluster_, path);
        // Changing 4 weights on each of 1000 points pushes dirt once, not 4000 times, if nothing
        // evaluates the output in between. If a callback does evaluate it, the next weight pushes
        // again.
        if (!dirtied_ || outputClean()) {
            dg::propagateDirty(cluster_, path, true, false);
            dirtied_ = true;
        }
        // The cluster may be gone once dirt has been pushed; the remaining weights are then
        // dropped and the call still reports success.
        if (!cluster_->alive) return MS::kSuccess;
        dg::notifyAttributeChanged(cluster_->object(), MNodeMessage::kAttributeSet, plug, MPlug());
    }
    return MS::kSuccess;
}

// The three vectors must have the same length. A target that is also locked is treated as a
// target. For {0.6, 0.3, 0.3} with the first a target and the second locked, the rest is 0.1,
// which the third takes: {0.6, 0.3, 0.1}.
void normalizeKeepingLocked(std::vector<double>& w, const std::vector<bool>& targets,
                            const std::vector<bool>& locked) {
    double lockedSum = 0, targetSum = 0, freeSum = 0;
    size_t freeCount = 0;
    for (size_t j = 0; j < w.size(); ++j) {
        if (targets[j]) {
            w[j] = std::min(1.0, std::max(0.0, w[j]));
            targetSum += w[j];
        } else if (locked[j]) {
            lockedSum += w[j];
        } else {
            freeSum += w[j];
            ++freeCount;
        }
    }
    double rest = 1.0 - lockedSum - targetSum;
    // A negative rest means targets and locked weights already pass 1. With target 0.9, locked 0.4
    // and free 0.2 the rest is -0.3, so the free weight becomes 0 and the target is scaled to 0.6.
    if (freeCount > 0 && rest >= 0) {
        for (size_t j = 0; j < w.size(); ++j) {
            if (targets[j] || locked[j]) continue;
            w[j] = freeSum > 0 ? w[j] * (rest / freeSum) : rest / static_cast<double>(freeCount);
        }
        return;
    }
    // Nothing free to take the rest (or the targets ask for too much): the targets make up the sum.
    for (size_t j = 0; j < w.size(); ++j)
        if (!targets[j] && !locked[j]) w[j] = 0;
    // Locked weights above 1 leave nothing for the targets, and the total then stays above 1.
    double want = std::max(0.0, 1.0 - lockedSum);
    size_t targetCount = static_cast<size_t>(std::count(targets.begin(), targets.end(), true));
    for (size_t j = 0; j < w.size(); ++j) {
        if (!targets[j]) continue;
        // Targets that are all 0 share evenly. The count cannot be 0 here, because only a target
        // reaches this line.
        w[j] = targetSum > 0 ? w[j] * (want / targetSum) : want / static_cast<double>(targetCount);
    }
}

// With 0.4 locked and 0.3 and 0.9 free, the scale is 0.6 / 1.2 = 0.5, giving 0.15 and 0.45. Locked
// weights of 1 or more scale the free ones to 0.
void normalizeUnlocked(std::vector<double>& w, const std::vector<bool>& locked) {
    double lockedSum = 0, freeSum = 0;
    for (size_t j = 0; j < w.size(); ++j) (locked[j] ? lockedSum : freeSum) += w[j];
    // Also keeps the division below from dividing by zero.
    if (freeSum <= 0) return;
    double scale = std::max(0.0, 1.0 - lockedSum) / freeSum;
    for (size_t j = 0; j < w.size(); ++j)
        if (!locked[j]) w[j] *= scale;
}

MStatus bind(dg::NodeImpl* cluster, const std::vector<dg::NodeImpl*>& nodes, dg::NodeImpl* shape,
             double dropoff, std::string* error, WiringRecord* record) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return MStatus(MS::kInvalidParameter);
    };
    // The argument checks all come before wireDeformer, so a refusal by one of them leaves the
    // graph as it was.
    if (nodes.empty()) return fail("No influence given.");
    for (dg::NodeImpl* n : nodes)
        if (!n->isDag() || n->isShape())
            return fail("'" + n->name + "' cannot be an influence: it is not a transform.");
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (nodes[i] == nodes[j]) return fail("'" + nodes[i]->name + "' is given twice.");
    auto g = std::dynamic_pointer_cast<dg::GeometryData>(dg::shapeGeometry(shape, false).impl());
    if (!g || g->pointCount() == 0) return fail("'" + shape->name + "' has no geometry to bind.");
    MDagPath shapePath;
    MDagPath::getAPathTo(shape->object(), shapePath);
    MMatrix toWorld = shapePath.inclusiveMatrix();
    std::vector<MPoint> points;
    // World-space points are collected before wiring changes what feeds the shape, and in world
    // space they can be measured against the influence centres.
    for (unsigned i = 0; i < g->pointCount(); ++i) points.push_back(g->point(i) * toWorld);

    if (wireDeformer(cluster, shape, error, record) < 0) return MS::kFailure;
    std::vector<MPoint> centres;
    for (size_t j = 0; j < nodes.size(); ++j) {
        dg::NodeImpl* n = nodes[j];
        MDagPath p;
        MDagPath::getAPathTo(n->object(), p);
        MMatrix world = p.inclusiveMatrix();
        // With row vectors the translation is in the fourth row.
        centres.push_back(MPoint(world(3, 0), world(3, 1), world(3, 2)));
        dg::AttrPtr wm = n->findAttrPtr("worldMatrix");
        dg::connect(dg::makePlug(n, dg::Path{{wm, 0}}),
                    dg::makePlug(cluster, dg::Path{{matrixAttr(), static_cast<int>(j)}}), false);
        auto pre = std::make_shared<dg::MatrixData>();
        // Storing the inverse of the present world matrix makes the bind pose the rest pose: pre
        // times matrix is the identity until the influence moves.
        pre->matrix = world.inverse();
        dg::setData(dg::makePlug(cluster, dg::Path{{bindPreAttr(), static_cast<int>(j)}}), MObject(pre));
        // The attribute is on the transform, not the cluster, so one that already has it keeps its
        // lock state.
        if (!n->findAttr("lockInfluenceWeights")) {
            MFnNumericAttribute na;
            MObject a = na.create("lockInfluenceWeights", "liw", MFnNumericData::kBoolean, 0);
            MFnDependencyNode(n->object()).addAttribute(a);
        }
    }
    // Weights below are indexed by position in `nodes`, and this list by connected element. They
    // agree only if the cluster had no other influences connected before the call.
    std::vector<Influence> infl = influences(cluster);
    for (size_t v = 0; v < points.size(); ++v) {
        std::vector<double> w(nodes.size(), 0.0);
        size_t nearest = 0;
        double best = 1e300;
        for (size_t j = 0; j < nodes.size(); ++j) {
            double d = points[v].distanceTo(centres[j]);
            // The strict comparison gives a tie to the influence listed first.
            if (d < best) best = d, nearest = j;
        }
        // A point exactly on a centre would give an infinite power and then NaN weights, so it
        // takes the nearest branch. Otherwise, distances 1 and 2 with dropoff 2 give 1 and 0.25,
        // divided by 1.25: weights 0.8 and 0.2.
        if (dropoff > 0 && best > 0) {
            double sum = 0;
            for (size_t j = 0; j < nodes.size(); ++j)
                sum += w[j] = std::pow(points[v].distanceTo(centres[j]), -dropoff);
            for (double& x : w) x /= sum;
        } else {
            w[nearest] = 1.0;
        }
        writeWeights(cluster, infl, static_cast<int>(v), w, {});
    }
    return MS::kSuccess;
}

}  // namespace hostsim::geometry::skin
