// The stock node types.
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>

#include <functional>
#include <map>
#include <vector>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Registry.h"
#include "dg/StockAttributes.h"
#include "dg/StockShapes.h"

namespace hostsim::dg {

namespace {

// Keyed by node type name and filled by initShape. Entries are never erased and a std::map does
// not move its entries, so the pointers that shapeAttrs returns stay valid.
std::map<std::string, ShapeAttrs>& shapeTable() {
    static auto* t = new std::map<std::string, ShapeAttrs>();
    return *t;
}

class StockTransform : public MPxTransform {};

// Overlap is tested instead of equality, so a connection into a path that overlaps the attribute's
// own path counts as well.
bool connectedDestination(NodeImpl* node, const AttrPtr& attr) {
    Path p = pathOfAttr(attr);
    for (const auto& c : node->incoming)
        if (pathsOverlap(c->dst, p)) return true;
    return false;
}

// A shape: its matrix outputs (an identity local matrix under its transform) and, for geometry shapes,
// the output that passes the input through when connected (else keeps its own data) and the world
// space copy of it.
class StockShape : public MPxNode {
public:
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        NodeImpl* node = hostNode();
        const PlugImpl* p = plugOf(plug);
        if (!node || !p) return MS::kUnknownParameter;
        const AttrImpl* a = p->path.front().attr.get();
        // The matrix outputs come first because they need no geometry: a camera has no ShapeAttrs
        // and would be refused by the check below.
        if (isDagMatrixAttr(a)) {
            writeDagMatrices(node, MMatrix());
            return MS::kSuccess;
        }
        const ShapeAttrs* s = shapeAttrs(node);
        if (!s) return MS::kUnknownParameter;
        if (a == s->out.get()) {
            // Without a connection nothing is written and success is returned, so data set
            // directly on the output survives the compute.
            if (connectedDestination(node, s->in)) {
                MObject data = block.inputValue(objectOf(s->in)).data();
                block.outputValue(objectOf(s->out)).set(data);
            }
            return MS::kSuccess;
        }
        if (a == s->world.get()) {
            // Reading the output instead of the input brings the output up to date first, and
            // works for a shape that has no input connection.
            MObject local = block.inputValue(objectOf(s->out)).data();
            SlotPtr wm = readSlot(node, Path{{attrPtrOf(MPxTransform::worldMatrix), 0}});
            MMatrix m;
            // A slot without matrix data leaves m as the identity, so the world copy then equals
            // the local geometry.
            if (auto* md = dynamic_cast<MatrixData*>(dataOf(wm->data))) m = md->matrix;
            MObject world;
            if (DataImpl* d = dataOf(local)) {
                // The output's data object is shared by handle. Transforming it in place would
                // move the object-space geometry too, so the matrix is applied to a clone. Null
                // local data skips this and stores a null world object.
                DataPtr copy = d->clone();
                if (auto* g = dynamic_cast<GeometryData*>(copy.get())) g->transform(m);
                world = MObject(copy);
            }
            // Only element 0 is computed, whichever element the plug names. The element and the
            // array level (index -1) are then marked clean separately.
            Path el{{s->world, 0}};
            SlotPtr out = ensureSlot(node, el);
            out->data = world;
            markClean(node, el);
            markClean(node, Path{{s->world, -1}});
            return MS::kSuccess;
        }
        return MS::kUnknownParameter;
    }
};

class StockNode : public MPxNode {};

void* transformCreator() { return new StockTransform(); }
void* shapeCreator() { return new StockShape(); }
void* nodeCreator() { return new StockNode(); }

// Runs from a type's initialize function. The attributes are added before attributeAffects names
// them, as Maya requires.
MStatus initShape(const std::string& type, const char* inL, const char* inS, const char* outL,
                  const char* outS, const char* worldL, const char* worldS, MFnData::Type dataType) {
    ShapeAttrs s;
    s.dataType = dataType;
    s.in = makeTypedAttr(inL, inS, dataType);
    s.in->storable = false;
    s.out = makeTypedAttr(outL, outS, dataType);
    s.world = asOutput(makeTypedAttr(worldL, worldS, dataType));
    s.world->array = true;
    for (const auto& a : {s.in, s.out, s.world}) MPxNode::addAttribute(objectOf(a));
    MPxNode::attributeAffects(objectOf(s.in), objectOf(s.out));
    MPxNode::attributeAffects(objectOf(s.in), objectOf(s.world));
    MPxNode::attributeAffects(objectOf(s.out), objectOf(s.world));
    // The world copy depends on where the shape sits, so moving a transform above it must dirty
    // this output even though the geometry is unchanged.
    MPxNode::attributeAffects(MPxTransform::parentMatrix, objectOf(s.world));
    // This entry makes the type a geometry shape for shapeAttrs, and through it for compute and
    // shapeGeometry.
    shapeTable()[type] = s;
    return MS::kSuccess;
}

MStatus initMesh() {
    return initShape("mesh", "inMesh", "i", "outMesh", "o", "worldMesh", "w", MFnData::kMesh);
}
MStatus initCurve() {
    return initShape("nurbsCurve", "create", "cr", "local", "l", "worldSpace", "ws", MFnData::kNurbsCurve);
}
MStatus initSurface() {
    return initShape("nurbsSurface", "create", "cr", "local", "l", "worldSpace", "ws",
                     MFnData::kNurbsSurface);
}
// Makes no shapeTable entry, so shapeAttrs gives null for a camera and shapeGeometry returns a
// null object.
MStatus initCamera() {
    auto fl = makeNumericAttr("focalLength", "fl", MFnNumericData::kDouble, 35.0);
    auto ortho = makeNumericAttr("orthographic", "o", MFnNumericData::kBoolean, 0);
    MPxNode::addAttribute(objectOf(fl));
    MPxNode::addAttribute(objectOf(ortho));
    return MS::kSuccess;
}

// The scene's time: time1 of every new scene. Nothing is animated, so nothing reads it.
MStatus initTime() {
    auto outTime = makeNumericAttr("outTime", "o", MFnNumericData::kDouble, 1.0);
    MPxNode::addAttribute(objectOf(outTime));
    return MS::kSuccess;
}

// The ids passed in must differ, as each is added to a common base: mesh, with 3, gets 0x7F000003.
// A null init means the type adds no attributes of its own here.
void registerStock(const char* name, unsigned id, NodeKind kind, MFn::Type api, MCreatorFunction creator,
                   MInitializeFunction init) {
    NodeTypeDesc d;
    d.name = name;
    d.id = MTypeId(0x7F000000u + id, 0);
    d.creator = creator;
    d.initialize = init;
    d.kind = kind;
    d.apiType = api;
    d.stock = true;
    registerNodeType(d);
}

}  // namespace

namespace {
std::vector<std::function<void()>>& extraStockTypes() {
    // Built on first use, so a registrar can be added from a static initialiser in another source
    // file, whatever the initialisation order.
    static auto* v = new std::vector<std::function<void()>>();
    return *v;
}
bool& stockTypesDone() {
    static bool done = false;
    return done;
}
}  // namespace

// Before ensureStockTypes has run the registrar is queued; afterwards the queue is not read again,
// so it is called at once.
void addStockTypes(std::function<void()> registrar) {
    if (stockTypesDone()) {
        registrar();
        return;
    }
    extraStockTypes().push_back(std::move(registrar));
}

void ensureStockTypes() {
    if (stockTypesDone()) return;
    // Set before any registration, so a nested call returns at once. It also makes a registrar
    // that calls addStockTypes run the new one directly, instead of growing the vector while the
    // loop below walks it.
    stockTypesDone() = true;
    registerStock("transform", 1, NodeKind::Transform, MFn::kTransform, transformCreator, nullptr);
    registerStock("joint", 2, NodeKind::Transform, MFn::kJoint, transformCreator, nullptr);
    registerStock("mesh", 3, NodeKind::Shape, MFn::kMesh, shapeCreator, initMesh);
    registerStock("nurbsCurve", 4, NodeKind::Shape, MFn::kNurbsCurve, shapeCreator, initCurve);
    registerStock("nurbsSurface", 5, NodeKind::Shape, MFn::kNurbsSurface, shapeCreator, initSurface);
    registerStock("camera", 6, NodeKind::Shape, MFn::kCamera, shapeCreator, initCamera);
    registerStock("time", 7, NodeKind::Depend, MFn::kTime, nodeCreator, initTime);
    // The extra registrars run last, so they can count on the types above being registered.
    for (const auto& r : extraStockTypes()) r();
}

const ShapeAttrs* shapeAttrs(const NodeImpl* node) {
    if (!node || !node->isShape()) return nullptr;
    auto it = shapeTable().find(node->type->desc.name);
    return it == shapeTable().end() ? nullptr : &it->second;
}

// Reading through readSlot brings the slot up to date before its data is taken. The object
// returned is the slot's own handle, not a clone, so a change made through it would reach the
// stored value.
MObject shapeGeometry(NodeImpl* shape, bool world) {
    const ShapeAttrs* s = shapeAttrs(shape);
    if (!s) return MObject();
    Path p = world ? Path{{s->world, 0}} : pathOfAttr(s->out);
    return readSlot(shape, p)->data;
}

}  // namespace hostsim::dg
