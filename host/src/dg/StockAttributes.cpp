/*
 * Builds the attributes that node types inherit and the affects relations between them, and
 * computes the matrix outputs of DAG nodes. ensureBaseAttributes fills the static MObjects of the
 * MPx classes once; the add functions then attach those same objects to a type, so it has to run
 * before them. Since all types share these attribute objects, isDagMatrixAttr and
 * isTransformChannelAttr can recognise one by comparing pointers. writeDagMatrices reads the
 * parent matrix from its slot and writes the derived matrices straight into theirs.
 */
#include "dg/StockAttributes.h"

#include <maya/MPxDeformerNode.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Registry.h"

namespace hostsim::dg {

AttrPtr makeNumericAttr(const std::string& l, const std::string& s, MFnNumericData::Type t, double def) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Numeric, l, s);
    a->numericType = t;
    // One default per component: a three-number type with def 1 gets {1, 1, 1}.
    a->defaults.assign(MFnNumericData::valueCount(t), def);
    return a;
}

AttrPtr makeUnitAttr(const std::string& l, const std::string& s, UnitKind unit, double def) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Unit, l, s);
    a->unit = unit;
    // Unit values are held as one double, whatever the unit.
    a->numericType = MFnNumericData::kDouble;
    a->defaults = {def};
    return a;
}

AttrPtr makeTypedAttr(const std::string& l, const std::string& s, MFnData::Type t) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Typed, l, s);
    a->dataType = t;
    a->defaultData = makeDefaultData(t);
    return a;
}

AttrPtr makeMatrixAttr(const std::string& l, const std::string& s) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Matrix, l, s);
    a->defaultData = makeDefaultData(MFnData::kMatrix);
    return a;
}

AttrPtr makeMessageAttr(const std::string& l, const std::string& s) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Message, l, s);
    // A message attribute carries no value, so there is nothing to save.
    a->storable = false;
    return a;
}

AttrPtr makeCompoundAttr(const std::string& l, const std::string& s, const std::vector<AttrPtr>& children) {
    auto a = std::make_shared<AttrImpl>(AttrKind::Compound, l, s);
    for (const auto& c : children) {
        a->children.push_back(c);
        // The link is set both ways here; a child passed to a second compound would have its
        // parent replaced.
        c->parent = a;
    }
    return a;
}

// Changes the attribute in place and returns the same pointer, so it can wrap a make call or an
// attribute already in use.
AttrPtr asOutput(AttrPtr attr) {
    attr->writable = false;
    attr->storable = false;
    return attr;
}

namespace {

AttrPtr P(const MObject& o) { return attrPtrOf(o); }

// Builds a compound with X, Y and Z children and hands the children back through x, y and z. Names
// come from the suffix: "translate" and "t" give "translateX" and "tx". With UnitKind::None the
// children are numeric attributes of type t; otherwise they are unit attributes and t is not used.
AttrPtr triple(const std::string& l, const std::string& s, UnitKind unit, MFnNumericData::Type t, double def,
               MObject& x, MObject& y, MObject& z) {
    auto mk = [&](const char* suffix) {
        AttrPtr c = unit == UnitKind::None
                        ? makeNumericAttr(l + suffix, s + char(std::tolower(suffix[0])), t, def)
                        : makeUnitAttr(l + suffix, s + char(std::tolower(suffix[0])), unit, def);
        c->keyable = true;
        return c;
    };
    AttrPtr ax = mk("X"), ay = mk("Y"), az = mk("Z");
    x = objectOf(ax);
    y = objectOf(ay);
    z = objectOf(az);
    AttrPtr c = makeCompoundAttr(l, s, {ax, ay, az});
    // Gives the compound a numeric type of its own, which getData uses as the type of the data it
    // returns for the whole triple.
    c->numericType = MFnNumericData::k3Double;
    c->keyable = true;
    return c;
}

}  // namespace

void ensureBaseAttributes() {
    // Later calls must not build the attributes again: types already registered hold the first
    // objects, and pointer comparisons against new ones would fail.
    static bool done = false;
    if (done) return;
    done = true;

    MPxNode::message = objectOf(makeMessageAttr("message", "msg"));
    {
        auto st = std::make_shared<AttrImpl>(AttrKind::Enum, "nodeState", "nds");
        st->numericType = MFnNumericData::kShort;
        st->defaults = {0};
        // The number beside each name is the value held, not its position: "Waiting-Normal" is
        // fourth in the list but is 8.
        st->enumFields = {{"Normal", 0},         {"HasNoEffect", 1},         {"Blocking", 2},
                          {"Waiting-Normal", 8}, {"Waiting-HasNoEffect", 9}, {"Waiting-Blocking", 10}};
        st->keyable = true;
        MPxNode::state = objectOf(st);
    }
    {
        auto hi = makeNumericAttr("isHistoricallyInteresting", "ihi", MFnNumericData::kByte, 2);
        MPxNode::isHistoricallyInteresting = objectOf(hi);
        MPxNode::caching = objectOf(makeNumericAttr("caching", "cch", MFnNumericData::kBoolean, 0));
    }

    MPxTransform::matrix = objectOf(asOutput(makeMatrixAttr("matrix", "m")));
    MPxTransform::inverseMatrix = objectOf(asOutput(makeMatrixAttr("inverseMatrix", "im")));
    // Makes an attribute an array. The world and parent matrices are arrays, of which
    // writeDagMatrices uses element 0.
    auto arr = [](AttrPtr a) {
        a->array = true;
        return a;
    };
    MPxTransform::worldMatrix = objectOf(arr(asOutput(makeMatrixAttr("worldMatrix", "wm"))));
    MPxTransform::worldInverseMatrix = objectOf(arr(asOutput(makeMatrixAttr("worldInverseMatrix", "wim"))));
    MPxTransform::parentMatrix = objectOf(arr(asOutput(makeMatrixAttr("parentMatrix", "pm"))));
    MPxTransform::parentInverseMatrix = objectOf(arr(asOutput(makeMatrixAttr("parentInverseMatrix", "pim"))));
    {
        auto v = makeNumericAttr("visibility", "v", MFnNumericData::kBoolean, 1);
        v->keyable = true;
        MPxTransform::visibility = objectOf(v);
        MPxTransform::intermediateObject =
            objectOf(makeNumericAttr("intermediateObject", "io", MFnNumericData::kBoolean, 0));
    }
    MPxTransform::translate =
        objectOf(triple("translate", "t", UnitKind::Distance, MFnNumericData::kDouble, 0,
                        MPxTransform::translateX, MPxTransform::translateY, MPxTransform::translateZ));
    MPxTransform::rotate =
        objectOf(triple("rotate", "r", UnitKind::Angle, MFnNumericData::kDouble, 0, MPxTransform::rotateX,
                        MPxTransform::rotateY, MPxTransform::rotateZ));
    MPxTransform::scale = objectOf(triple("scale", "s", UnitKind::None, MFnNumericData::kDouble, 1,
                                          MPxTransform::scaleX, MPxTransform::scaleY, MPxTransform::scaleZ));
    {
        auto ro = std::make_shared<AttrImpl>(AttrKind::Enum, "rotateOrder", "ro");
        ro->numericType = MFnNumericData::kShort;
        ro->defaults = {0};
        ro->enumFields = {{"xyz", 0}, {"yzx", 1}, {"zxy", 2}, {"xzy", 3}, {"yxz", 4}, {"zyx", 5}};
        MPxTransform::rotateOrder = objectOf(ro);
    }

    {
        // kAny lets one attribute take a mesh, a curve or a surface; setData checks for these
        // kinds.
        auto ig = makeTypedAttr("inputGeometry", "ig", MFnData::kAny);
        ig->storable = false;
        auto gi = makeNumericAttr("groupId", "gi", MFnNumericData::kLong, 0);
        auto in = makeCompoundAttr("input", "ip", {ig, gi});
        // The array flag sits on the compound, so geometry and group id come in pairs, as in
        // input[0].inputGeometry and input[0].groupId.
        in->array = true;
        MPxDeformerNode::inputGeom = objectOf(ig);
        MPxDeformerNode::groupId = objectOf(gi);
        MPxDeformerNode::input = objectOf(in);
        auto og = makeTypedAttr("outputGeometry", "og", MFnData::kAny);
        og->array = true;
        og->storable = false;
        MPxDeformerNode::outputGeom = objectOf(og);
        auto en = makeNumericAttr("envelope", "en", MFnNumericData::kFloat, 1);
        en->keyable = true;
        MPxDeformerNode::envelope = objectOf(en);
        // Both levels are arrays, so a weight is addressed as weightList[i].weights[j]; a weight
        // that was never set reads from the default of 1.
        auto w = makeNumericAttr("weights", "w", MFnNumericData::kFloat, 1);
        w->array = true;
        auto wl = makeCompoundAttr("weightList", "wl", {w});
        wl->array = true;
        MPxDeformerNode::weights = objectOf(w);
        MPxDeformerNode::weightList = objectOf(wl);
    }
}

// Attaches the shared attributes themselves, not copies, so the statics must already be filled by
// ensureBaseAttributes.
void addDependBase(TypeInfo& t) {
    addTypeAttribute(t, P(MPxNode::message));
    addTypeAttribute(t, P(MPxNode::caching));
    addTypeAttribute(t, P(MPxNode::isHistoricallyInteresting));
    addTypeAttribute(t, P(MPxNode::state));
}

void addDagBase(TypeInfo& t) {
    for (const MObject* o :
         {&MPxTransform::visibility, &MPxTransform::intermediateObject, &MPxTransform::matrix,
          &MPxTransform::inverseMatrix, &MPxTransform::worldMatrix, &MPxTransform::worldInverseMatrix,
          &MPxTransform::parentMatrix, &MPxTransform::parentInverseMatrix})
        addTypeAttribute(t, P(*o));
    // A change of parent alters the world matrices and the parent inverse, but not matrix or
    // inverseMatrix, which are local to the node.
    AttrPtr pm = P(MPxTransform::parentMatrix);
    for (const MObject* o :
         {&MPxTransform::worldMatrix, &MPxTransform::worldInverseMatrix, &MPxTransform::parentInverseMatrix})
        addTypeAffects(t, pm, P(*o));
    // The local matrix in turn alters its inverse and the world pair; parentInverseMatrix is left
    // out because it depends on the parent alone.
    AttrPtr m = P(MPxTransform::matrix);
    for (const MObject* o :
         {&MPxTransform::inverseMatrix, &MPxTransform::worldMatrix, &MPxTransform::worldInverseMatrix})
        addTypeAffects(t, m, P(*o));
}

void addTransformBase(TypeInfo& t) {
    for (const MObject* o :
         {&MPxTransform::translate, &MPxTransform::rotate, &MPxTransform::scale, &MPxTransform::rotateOrder})
        addTypeAttribute(t, P(*o));
    // The channels are declared to affect only matrix; addDagBase declares what matrix affects in
    // turn.
    for (const MObject* o :
         {&MPxTransform::translate, &MPxTransform::rotate, &MPxTransform::scale, &MPxTransform::rotateOrder})
        addTypeAffects(t, P(*o), P(MPxTransform::matrix));
}

void addDeformerBase(TypeInfo& t) {
    for (const MObject* o : {&MPxDeformerNode::input, &MPxDeformerNode::outputGeom,
                             &MPxDeformerNode::envelope, &MPxDeformerNode::weightList})
        addTypeAttribute(t, P(*o));
    AttrPtr og = P(MPxDeformerNode::outputGeom);
    // nodeState is among the inputs, so a change of state also makes the output geometry stale.
    // The attribute itself is added by addDependBase.
    for (const MObject* o :
         {&MPxDeformerNode::input, &MPxDeformerNode::envelope, &MPxDeformerNode::weightList, &MPxNode::state})
        addTypeAffects(t, P(*o), og);
}

// True for the five attributes that writeDagMatrices writes. parentMatrix is not one of them,
// since it is the input the others are derived from.
bool isDagMatrixAttr(const AttrImpl* a) {
    for (const MObject* o : {&MPxTransform::matrix, &MPxTransform::inverseMatrix, &MPxTransform::worldMatrix,
                             &MPxTransform::worldInverseMatrix, &MPxTransform::parentInverseMatrix})
        if (attrOf(*o) == a) return true;
    return false;
}

// Both the compounds and their X, Y and Z children are listed, as a set may address either
// translate or translateX.
bool isTransformChannelAttr(const AttrImpl* a) {
    for (const MObject* o :
         {&MPxTransform::translate, &MPxTransform::translateX, &MPxTransform::translateY,
          &MPxTransform::translateZ, &MPxTransform::rotate, &MPxTransform::rotateX, &MPxTransform::rotateY,
          &MPxTransform::rotateZ, &MPxTransform::scale, &MPxTransform::scaleX, &MPxTransform::scaleY,
          &MPxTransform::scaleZ, &MPxTransform::rotateOrder})
        if (attrOf(*o) == a) return true;
    return false;
}

// Writes all five outputs together, whichever of them was asked for, so one compute leaves the
// whole set consistent and clean.
void writeDagMatrices(NodeImpl* node, const MMatrix& local) {
    // A default MMatrix is the identity, so a node whose parentMatrix holds no matrix data is
    // treated as having its parent at the origin.
    MMatrix parent;
    {
        Path pm{{P(MPxTransform::parentMatrix), 0}};
        SlotPtr s = readSlot(node, pm);
        if (auto* md = dynamic_cast<MatrixData*>(dataOf(s->data))) parent = md->matrix;
    }
    // Maya multiplies row vectors from the left, so the local matrix comes first. With a local
    // translation of 1 in X under a parent scaled by 2, the world translation is 2; the other
    // order would give 1.
    MMatrix world = local * parent;
    auto put = [&](const MObject& attr, int index, const MMatrix& m) {
        Path p{{P(attr), index}};
        SlotPtr s = ensureSlot(node, p);
        // A new data object is stored each time instead of changing the old one, because slots and
        // handles may share data and would see the change.
        auto md = std::make_shared<MatrixData>();
        md->matrix = m;
        s->data = MObject(md);
        markClean(node, p);
        // For an array attribute the array level has to be marked clean too, not just the element.
        // Index -1 means the attribute is not an array and has a single level.
        if (index >= 0) markClean(node, Path{{P(attr), -1}});
    };
    put(MPxTransform::matrix, -1, local);
    put(MPxTransform::inverseMatrix, -1, local.inverse());
    put(MPxTransform::worldMatrix, 0, world);
    put(MPxTransform::worldInverseMatrix, 0, world.inverse());
    put(MPxTransform::parentInverseMatrix, 0, parent.inverse());
}

}  // namespace hostsim::dg
