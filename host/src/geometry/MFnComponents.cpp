// The component function sets.
#include <maya/MFnComponent.h>
#include <maya/MFnDoubleIndexedComponent.h>
#include <maya/MFnSingleIndexedComponent.h>

#include "dg/Component.h"
#include "geometry/FnState.h"

using hostsim::dg::ComponentImpl;
using hostsim::dg::componentOf;
using hostsim::geometry::setStatus;

namespace {

// The types a single-indexed component can be created with. Surface CVs are among them, as flat
// indices.
bool isComponentType(MFn::Type t) {
    return t == MFn::kMeshVertComponent || t == MFn::kMeshEdgeComponent || t == MFn::kMeshPolygonComponent ||
           t == MFn::kCurveCVComponent || t == MFn::kSurfaceCVComponent;
}

}  // namespace

MFnComponent::MFnComponent(const MObject& component, MStatus* st) { setStatus(st, setObject(component)); }

// An object that is not a component yields 0 and a failing status, so the status is what tells it
// from an empty component.
int MFnComponent::elementCount(MStatus* st) const {
    ComponentImpl* c = componentOf(object_);
    setStatus(st, c ? MS::kSuccess : MS::kInvalidParameter);
    return c ? static_cast<int>(c->indices.size()) : 0;
}

MFn::Type MFnComponent::componentType(MStatus* st) const {
    ComponentImpl* c = componentOf(object_);
    setStatus(st, c ? MS::kSuccess : MS::kInvalidParameter);
    return c ? c->type : MFn::kInvalid;
}

bool MFnComponent::isComplete(MStatus* st) const {
    ComponentImpl* c = componentOf(object_);
    setStatus(st, c ? MS::kSuccess : MS::kInvalidParameter);
    return c && c->complete;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject& component, MStatus* st) {
    setStatus(st, setObject(component));
}

// The function set keeps the object it returns, so later addElement calls fill the component the
// caller holds. A refused type leaves the previous object attached.
MObject MFnSingleIndexedComponent::create(MFn::Type t, MStatus* st) {
    if (!isComponentType(t)) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    object_ = hostsim::dg::makeComponent(t);
    setStatus(st, MS::kSuccess);
    return object_;
}

// Adding by hand drops the complete flag, even when the index lies in the range that
// setCompleteData filled.
MStatus MFnSingleIndexedComponent::addElement(int element) {
    ComponentImpl* c = componentOf(object_);
    if (!c || element < 0) return MS::kInvalidParameter;
    c->add(element);
    c->complete = false;
    return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::addElements(MIntArray& elements) {
    ComponentImpl* c = componentOf(object_);
    if (!c) return MS::kInvalidParameter;
    // The whole list is checked before the first add, so one negative index leaves the component
    // as it was. An empty list succeeds and keeps the complete flag.
    for (unsigned i = 0; i < elements.length(); ++i)
        if (elements[i] < 0) return MS::kInvalidParameter;
    for (unsigned i = 0; i < elements.length(); ++i) c->add(elements[i]);
    if (elements.length()) c->complete = false;
    return MS::kSuccess;
}

// index is a position in the stored list, not a vertex or CV number. Failure returns -1, which
// addElement would never have stored.
int MFnSingleIndexedComponent::element(int index, MStatus* st) const {
    ComponentImpl* c = componentOf(object_);
    if (!c || index < 0 || static_cast<size_t>(index) >= c->indices.size()) {
        setStatus(st, MS::kInvalidParameter);
        return -1;
    }
    setStatus(st, MS::kSuccess);
    return c->indices[static_cast<size_t>(index)];
}

MStatus MFnSingleIndexedComponent::getElements(MIntArray& elements) const {
    ComponentImpl* c = componentOf(object_);
    if (!c) return MS::kInvalidParameter;
    elements.clear();
    for (int i : c->indices) elements.append(i);
    return MS::kSuccess;
}

// Replaces whatever was stored with 0 to n - 1. The indices are written out in full, so element
// and getElements need no special case for complete components.
MStatus MFnSingleIndexedComponent::setCompleteData(int n) {
    ComponentImpl* c = componentOf(object_);
    if (!c || n < 0) return MS::kInvalidParameter;
    c->indices.clear();
    for (int i = 0; i < n; ++i) c->add(i);
    c->complete = true;
    return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::getCompleteData(int& n) const {
    ComponentImpl* c = componentOf(object_);
    if (!c) return MS::kInvalidParameter;
    // A component that is not complete reports 0 and still succeeds.
    n = c->complete ? static_cast<int>(c->indices.size()) : 0;
    return MS::kSuccess;
}

MFnDoubleIndexedComponent::MFnDoubleIndexedComponent(const MObject& component, MStatus* st) {
    setStatus(st, setObject(component));
}

MObject MFnDoubleIndexedComponent::create(MFn::Type t, MStatus* st) {
    if (t != MFn::kSurfaceCVComponent) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    object_ = hostsim::dg::makeComponent(t);
    setStatus(st, MS::kSuccess);
    return object_;
}

// Needs numV, which setCompleteData sets, because the pair is stored as one flat index. Only v has
// an upper bound: a v of numV or more would run into the next u row, while the number of rows is
// not stored.
MStatus MFnDoubleIndexedComponent::addElement(int u, int v) {
    ComponentImpl* c = componentOf(object_);
    if (!c || c->numV <= 0 || u < 0 || v < 0 || v >= c->numV) return MS::kInvalidParameter;
    // With numV 4, the pair (2, 3) is stored as 2 * 4 + 3 = 11.
    c->add(u * c->numV + v);
    c->complete = false;
    return MS::kSuccess;
}

MStatus MFnDoubleIndexedComponent::getElement(int index, int& u, int& v) const {
    ComponentImpl* c = componentOf(object_);
    if (!c || c->numV <= 0 || index < 0 || static_cast<size_t>(index) >= c->indices.size())
        return MS::kInvalidParameter;
    // Undoes the packing of addElement: with numV 4, index 11 gives u 2 and v 3.
    u = c->indices[static_cast<size_t>(index)] / c->numV;
    v = c->indices[static_cast<size_t>(index)] % c->numV;
    return MS::kSuccess;
}

MStatus MFnDoubleIndexedComponent::getElements(MIntArray& us, MIntArray& vs) const {
    ComponentImpl* c = componentOf(object_);
    if (!c || c->numV <= 0) return MS::kInvalidParameter;
    us.clear();
    vs.clear();
    for (int i : c->indices) {
        us.append(i / c->numV);
        vs.append(i % c->numV);
    }
    return MS::kSuccess;
}

// numV must be positive since later calls divide by it; numU may be 0, which gives an empty
// complete component.
MStatus MFnDoubleIndexedComponent::setCompleteData(int numU, int numV) {
    ComponentImpl* c = componentOf(object_);
    if (!c || numU < 0 || numV <= 0) return MS::kInvalidParameter;
    c->numV = numV;
    c->indices.clear();
    for (int i = 0; i < numU * numV; ++i) c->add(i);
    c->complete = true;
    return MS::kSuccess;
}

MStatus MFnDoubleIndexedComponent::getCompleteData(int& numU, int& numV) const {
    ComponentImpl* c = componentOf(object_);
    if (!c) return MS::kInvalidParameter;
    numV = c->numV;
    // numU is not stored but worked out from the count: 12 indices with numV 4 give 3. It is 0 for
    // an incomplete component, while numV is reported either way.
    numU = c->complete && c->numV > 0 ? static_cast<int>(c->indices.size()) / c->numV : 0;
    return MS::kSuccess;
}
