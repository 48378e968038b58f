/*
 * Turns a handle's stored slot into typed values and writes typed values back. Numbers are held as
 * doubles in the slot: the numeric getters read them through num and the numeric setters write
 * them through setNums, and for a compound both work on the slots of its children. Matrices,
 * strings and geometry sit in the slot's data object instead and are recognised by their dynamic
 * type. A handle with no slot reads as zero, identity or empty, and writes to it do nothing or
 * return an error. Taking a child handle can evaluate the node first, so child may run a compute.
 */
#include <maya/MDataHandle.h>
#include <maya/MFloatVector.h>

#include "dg/Data.h"
#include "dg/Graph.h"

using namespace hostsim::dg;

namespace {

// Looks first at the slot's own numbers, then at child i of a compound, then at that child's
// default, and ends at 0.0. With nothing stored for child 1 and a default of 2, num(h, 1) gives 2.
double num(const std::shared_ptr<HandleImpl>& h, unsigned i = 0) {
    if (!h || !h->slot) return 0.0;
    const Slot& s = *h->slot;
    if (i < s.nums.size()) return s.nums[i];
    // A numeric compound: its children's values.
    if (h->attr && h->attr->kind == AttrKind::Compound && i < h->attr->children.size()) {
        // A child without stored numbers is normal here: its default stands in.
        SlotPtr c = findChildSlot(s, *h->attr->children[i]);
        if (c && !c->nums.empty()) return c->nums[0];
        const auto& d = h->attr->children[i]->defaults;
        return d.empty() ? 0.0 : d[0];
    }
    return 0.0;
}

// Values beyond what the attribute holds are dropped, so three values set on a compound of two
// children store the first two. A handle without a slot or attribute is left alone without an
// error.
void setNums(const std::shared_ptr<HandleImpl>& h, std::initializer_list<double> values) {
    if (!h || !h->slot || !h->attr) return;
    Slot& s = *h->slot;
    const AttrImpl& a = *h->attr;
    if (a.kind == AttrKind::Compound) {
        size_t i = 0;
        for (double v : values) {
            if (i >= a.children.size()) break;
            const AttrImpl& c = *a.children[i++];
            SlotPtr cs = childSlot(s, c);
            // Each child keeps exactly one number, the one num later reads as nums[0].
            cs->nums.assign(1, c.normalise(v));
        }
        return;
    }
    unsigned n = a.valueCount();
    if (n == 0) return;
    // Components that the list does not reach keep their old value: with 4, 5, 6 stored, one new
    // value replaces the 4 and leaves 5 and 6.
    s.nums.resize(n, 0.0);
    size_t i = 0;
    for (double v : values) {
        if (i >= n) break;
        s.nums[i++] = a.normalise(v);
    }
}

// A single shared instance, because asMatrix returns a reference that must outlive the call.
const MMatrix& identityMatrix() {
    static const MMatrix m;
    return m;
}

}  // namespace

// Only the slot counts; a handle can be null here and still report its attribute.
bool MDataHandle::isNull() const { return !impl_ || !impl_->slot; }
MObject MDataHandle::attribute() { return impl_ && impl_->attr ? objectOf(impl_->attr) : MObject(); }

bool MDataHandle::asBool() const { return num(impl_) != 0.0; }
char MDataHandle::asChar() const { return static_cast<char>(static_cast<int>(num(impl_))); }
// Going through int makes values above 255 wrap (300.0 becomes 44), where a direct conversion from
// double would be undefined.
unsigned char MDataHandle::asUChar() const {
    return static_cast<unsigned char>(static_cast<int>(num(impl_)));
}
short MDataHandle::asShort() const { return static_cast<short>(num(impl_)); }
int MDataHandle::asInt() const { return static_cast<int>(num(impl_)); }
float MDataHandle::asFloat() const { return static_cast<float>(num(impl_)); }
double MDataHandle::asDouble() const { return num(impl_); }
MDistance MDataHandle::asDistance() const { return MDistance(num(impl_), MDistance::internalUnit()); }
MAngle MDataHandle::asAngle() const { return MAngle(num(impl_), MAngle::internalUnit()); }

// With two or more numbers stored, the reference points straight into the slot, so a write through
// it changes the stored values and skips normalise. Otherwise the values are gathered into buf,
// which belongs to the handle and is filled again by later calls, asDouble3 included.
double2& MDataHandle::asDouble2() {
    static double dummy[4] = {0, 0, 0, 0};
    if (!impl_) return *reinterpret_cast<double2*>(dummy);
    if (impl_->slot && impl_->slot->nums.size() >= 2)
        return *reinterpret_cast<double2*>(impl_->slot->nums.data());
    impl_->buf[0] = num(impl_, 0);
    impl_->buf[1] = num(impl_, 1);
    return *reinterpret_cast<double2*>(impl_->buf);
}
double3& MDataHandle::asDouble3() {
    static double dummy[4] = {0, 0, 0, 0};
    if (!impl_) return *reinterpret_cast<double3*>(dummy);
    if (impl_->slot && impl_->slot->nums.size() >= 3)
        return *reinterpret_cast<double3*>(impl_->slot->nums.data());
    for (unsigned i = 0; i < 3; ++i) impl_->buf[i] = num(impl_, i);
    return *reinterpret_cast<double3*>(impl_->buf);
}
// Storage is double, so the result is always a converted copy in the handle's own buffer; the same
// holds for asInt3. Writing to it does not change the slot.
float3& MDataHandle::asFloat3() {
    static float dummy[3] = {0, 0, 0};
    if (!impl_) return dummy;
    for (unsigned i = 0; i < 3; ++i) impl_->fbuf[i] = static_cast<float>(num(impl_, i));
    return impl_->fbuf;
}
int3& MDataHandle::asInt3() {
    static int dummy[3] = {0, 0, 0};
    if (!impl_) return dummy;
    for (unsigned i = 0; i < 3; ++i) impl_->ibuf[i] = static_cast<int>(num(impl_, i));
    return impl_->ibuf;
}
MVector MDataHandle::asVector() const { return MVector(num(impl_, 0), num(impl_, 1), num(impl_, 2)); }
MFloatVector MDataHandle::asFloatVector() const {
    return MFloatVector(static_cast<float>(num(impl_, 0)), static_cast<float>(num(impl_, 1)),
                        static_cast<float>(num(impl_, 2)));
}

// The reference points into the slot's data object, so it must not be kept once a set has replaced
// that object.
const MMatrix& MDataHandle::asMatrix() const {
    if (impl_ && impl_->slot)
        if (auto* m = dynamic_cast<MatrixData*>(dataOf(impl_->slot->data))) return m->matrix;
    return identityMatrix();
}

MString MDataHandle::asString() const {
    if (impl_ && impl_->slot)
        if (auto* s = dynamic_cast<StringData*>(dataOf(impl_->slot->data))) return s->value;
    return MString();
}

MObject MDataHandle::data() { return impl_ && impl_->slot ? impl_->slot->data : MObject(); }

namespace {
// Data of another type gives a null object, so a caller asking for a mesh never receives a curve.
MObject geometryOf(const std::shared_ptr<HandleImpl>& h, MFn::Type type) {
    if (!h || !h->slot) return MObject();
    const MObject& d = h->slot->data;
    return d.hasFn(type) ? d : MObject();
}
}  // namespace

MObject MDataHandle::asMesh() const { return geometryOf(impl_, MFn::kMeshData); }
MObject MDataHandle::asNurbsCurve() const { return geometryOf(impl_, MFn::kNurbsCurveData); }
MObject MDataHandle::asNurbsSurface() const { return geometryOf(impl_, MFn::kNurbsSurfaceData); }
MObject MDataHandle::asMeshTransformed() const { return asMesh(); }
MObject MDataHandle::asNurbsCurveTransformed() const { return asNurbsCurve(); }
MObject MDataHandle::asNurbsSurfaceTransformed() const { return asNurbsSurface(); }

void MDataHandle::set(bool v) { setNums(impl_, {v ? 1.0 : 0.0}); }
void MDataHandle::set(char v) { setNums(impl_, {static_cast<double>(v)}); }
void MDataHandle::set(short v) { setNums(impl_, {static_cast<double>(v)}); }
void MDataHandle::set(int v) { setNums(impl_, {static_cast<double>(v)}); }
void MDataHandle::set(float v) { setNums(impl_, {static_cast<double>(v)}); }
void MDataHandle::set(double v) { setNums(impl_, {v}); }
void MDataHandle::set(const MVector& v) { setNums(impl_, {v.x, v.y, v.z}); }
void MDataHandle::set(const MFloatVector& v) { setNums(impl_, {v.x, v.y, v.z}); }
void MDataHandle::set(double a, double b, double c) { setNums(impl_, {a, b, c}); }
void MDataHandle::set(float a, float b, float c) { setNums(impl_, {a, b, c}); }
void MDataHandle::set(int a, int b, int c) {
    setNums(impl_, {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)});
}
// The number is stored without its unit, converted to centimetres or radians first: a distance of
// 1 inch is stored as 2.54.
void MDataHandle::set(const MDistance& v) { setNums(impl_, {v.asCentimeters()}); }
void MDataHandle::set(const MAngle& v) { setNums(impl_, {v.asRadians()}); }

void MDataHandle::set(const MMatrix& m) {
    if (!impl_ || !impl_->slot) return;
    // A new object is put in the slot instead of changing the old one, so others still holding the
    // old data keep their value.
    auto md = std::make_shared<MatrixData>();
    md->matrix = m;
    impl_->slot->data = MObject(md);
}

void MDataHandle::set(const MString& v) {
    if (!impl_ || !impl_->slot) return;
    auto sd = std::make_shared<StringData>();
    sd->value = v;
    impl_->slot->data = MObject(sd);
}

MStatus MDataHandle::set(const MObject& data) {
    if (!impl_ || !impl_->slot) return MS::kInvalidParameter;
    // Numeric data is unpacked into the slot's numbers, because the numeric getters do not look at
    // the data object. It is padded or cut to three values: 1, 2 becomes 1, 2, 0.
    if (auto* nd = dynamic_cast<NumericData*>(dataOf(data))) {
        std::vector<double> v = nd->values;
        v.resize(3, 0.0);
        setNums(impl_, {v[0], v[1], v[2]});
        return MS::kSuccess;
    }
    // A null object is accepted and clears the slot's data; an object that is not null must carry
    // data.
    if (!data.isNull() && !dataOf(data)) return MS::kInvalidParameter;
    impl_->slot->data = data;
    return MS::kSuccess;
}

MDataHandle MDataHandle::child(const MObject& attribute) {
    AttrPtr a = attrPtrOf(attribute);
    // A handle at array level stands for the whole array, so it has no direct children to give.
    if (!impl_ || !impl_->slot || !impl_->attr || !a || impl_->arrayLevel ||
        impl_->attr->childIndex(a.get()) < 0)
        return MDataHandle();
    SlotPtr c = childSlot(*impl_->slot, *a);
    Path p = impl_->path;
    // A handle without a path gives children without one, and those skip the evaluation below.
    if (!p.empty()) p.push_back({a, -1});
    // Reading a child inside a compute pulls its connections.
    if (impl_->node && !p.empty() && pathResolved(p)) {
        bool connected = false;
        for (const auto& conn : impl_->node->incoming) connected = connected || pathsOverlap(conn->dst, p);
        if (connected) {
            // Runs only when an incoming connection overlaps the child's path. The slot is looked
            // up again afterwards so that the handle refers to the evaluated one; if none is
            // found, the earlier slot is kept.
            evaluate(impl_->node, p);
            if (SlotPtr s = findSlot(impl_->node, p)) c = s;
        }
    }
    return makeHandle(c, a, a->array, impl_->node, p);
}

void MDataHandle::setClean() {
    if (impl_ && impl_->slot) markTree(*impl_->slot, false);
}

MStatus MDataHandle::copy(const MDataHandle& source) {
    if (!impl_ || !impl_->slot || !source.impl_ || !source.impl_->slot || !impl_->attr || !source.impl_->attr)
        return MS::kInvalidParameter;
    // Whole arrays are copied as such only when both handles are at array level.
    copySlot(*source.impl_->attr, *source.impl_->slot, *impl_->attr, *impl_->slot,
             impl_->arrayLevel && source.impl_->arrayLevel);
    return MS::kSuccess;
}
