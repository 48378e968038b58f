// The data function sets.
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnNurbsCurveData.h>
#include <maya/MFnNurbsSurfaceData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnStringData.h>

#include "dg/Data.h"

using namespace hostsim::dg;

namespace {
void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// Gives null when the object has no data or data of another class, so one test covers both cases
// in the methods below.
template <typename D>
D* as(const MObject& o) {
    return dynamic_cast<D*>(dataOf(o));
}
}  // namespace

MFnData::MFnData(const MObject& object, MStatus* st) { setStatus(st, setObject(object)); }

// ---- Numeric data

MFnNumericData::MFnNumericData(const MObject& object, MStatus* st) {
    // The concrete class is checked before attaching, because the methods below work on
    // NumericData. On a mismatch setObject is not called and the function set stays unattached.
    MStatus s = as<NumericData>(object) ? setObject(object) : MStatus(MS::kInvalidParameter);
    setStatus(st, s);
}

MObject MFnNumericData::create(Type type, MStatus* st) {
    // A type that holds no values cannot be created. The function set then keeps the object it
    // had, unlike the geometry create methods, which clear it.
    if (valueCount(type) == 0) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    auto d = std::make_shared<NumericData>();
    d->numericType = type;
    // The number of values is fixed here from the type; getN and setN later check against it.
    d->values.assign(valueCount(type), 0.0);
    object_ = MObject(d);
    setStatus(st, MS::kSuccess);
    return object_;
}

MFnNumericData::Type MFnNumericData::numericType(MStatus* st) const {
    auto* d = as<NumericData>(object_);
    setStatus(st, d ? MS::kSuccess : MS::kInvalidParameter);
    return d ? d->numericType : kInvalid;
}

namespace {
template <typename T>
MStatus getN(const MObject& o, std::initializer_list<T*> out) {
    auto* d = as<NumericData>(o);
    // Asking for fewer values than are stored is allowed, asking for more is not: two can be read
    // from a triple, but three cannot be read from a pair. On failure the outputs are untouched.
    if (!d || d->values.size() < out.size()) return MS::kInvalidParameter;
    size_t i = 0;
    // Reading as int cuts off the fraction, so a stored 2.7 comes out as 2.
    for (T* p : out) *p = static_cast<T>(d->values[i++]);
    return MS::kSuccess;
}
// Writes into the existing data object, so others sharing it see the change. Values past the end
// of the list stay: with 1, 2, 3 stored, setting 8 and 9 leaves 8, 9, 3. The size is checked
// first, so a failed call changes nothing.
MStatus setN(const MObject& o, std::initializer_list<double> in) {
    auto* d = as<NumericData>(o);
    if (!d || d->values.size() < in.size()) return MS::kInvalidParameter;
    size_t i = 0;
    for (double v : in) d->values[i++] = v;
    return MS::kSuccess;
}
}  // namespace

MStatus MFnNumericData::getData(double& a, double& b) const { return getN<double>(object_, {&a, &b}); }
MStatus MFnNumericData::getData(double& a, double& b, double& c) const {
    return getN<double>(object_, {&a, &b, &c});
}
MStatus MFnNumericData::getData(int& a, int& b, int& c) const { return getN<int>(object_, {&a, &b, &c}); }
MStatus MFnNumericData::getData(float& a, float& b, float& c) const {
    return getN<float>(object_, {&a, &b, &c});
}
MStatus MFnNumericData::setData(double a, double b) { return setN(object_, {a, b}); }
MStatus MFnNumericData::setData(double a, double b, double c) { return setN(object_, {a, b, c}); }
MStatus MFnNumericData::setData(int a, int b, int c) {
    // The casts are required: going from int to double inside braces is a narrowing conversion and
    // does not compile. The float overload needs none, because float to double is not narrowing.
    return setN(object_, {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)});
}
MStatus MFnNumericData::setData(float a, float b, float c) { return setN(object_, {a, b, c}); }

// ---- Arrays, matrix, string

#define KV_VALUE_DATA(Fn, Impl, ValueT)                                                    \
    Fn::Fn(const MObject& object, MStatus* st) {                                           \
        MStatus s = as<Impl>(object) ? setObject(object) : MStatus(MS::kInvalidParameter); \
        setStatus(st, s);                                                                  \
    }                                                                                      \
    MObject Fn::create(MStatus* st) { return create(ValueT(), st); }                       \
    MStatus Fn::set(const ValueT& value) {                                                 \
        auto* d = as<Impl>(object_);                                                       \
        if (!d) return MS::kInvalidParameter;                                              \
        d->KV_FIELD = value;                                                               \
        return MS::kSuccess;                                                               \
    }                                                                                      \
    MStatus Fn::copyTo(ValueT& value) const {                                              \
        auto* d = as<Impl>(object_);                                                       \
        if (!d) return MS::kInvalidParameter;                                              \
        value = d->KV_FIELD;                                                               \
        return MS::kSuccess;                                                               \
    }                                                                                      \
    MObject Fn::create(const ValueT& value, MStatus* st) {                                 \
        auto d = std::make_shared<Impl>();                                                 \
        d->KV_FIELD = value;                                                               \
        object_ = MObject(d);                                                              \
        setStatus(st, MS::kSuccess);                                                       \
        return object_;                                                                    \
    }

// KV_VALUE_DATA mentions KV_FIELD in its body, and the preprocessor fills it in where the macro is
// used. Redefining it between groups therefore selects the member: values for arrays, matrix for
// matrices, value for strings. Each use must stand between the right define and its undef.
#define KV_FIELD values
// In the generated methods, create makes a new data object and attaches to it, while set
// overwrites the attached object in place, so others sharing that object see the new value. The
// create without a value passes a default-constructed one, which gives an empty array or string,
// or an identity matrix. A set or copyTo on data of another class returns kInvalidParameter and
// changes nothing.
KV_VALUE_DATA(MFnDoubleArrayData, DoubleArrayData, MDoubleArray)
KV_VALUE_DATA(MFnIntArrayData, IntArrayData, MIntArray)
KV_VALUE_DATA(MFnPointArrayData, PointArrayData, MPointArray)
#undef KV_FIELD
#define KV_FIELD matrix
KV_VALUE_DATA(MFnMatrixData, MatrixData, MMatrix)
#undef KV_FIELD
#define KV_FIELD value
KV_VALUE_DATA(MFnStringData, StringData, MString)
#undef KV_FIELD
#undef KV_VALUE_DATA

#define KV_ARRAY_READS(Fn, Impl, ValueT, ElemT)                  \
    ValueT Fn::array(MStatus* st) const {                        \
        auto* d = as<Impl>(object_);                             \
        setStatus(st, d ? MS::kSuccess : MS::kInvalidParameter); \
        return d ? d->values : ValueT();                         \
    }                                                            \
    unsigned Fn::length(MStatus* st) const {                     \
        auto* d = as<Impl>(object_);                             \
        setStatus(st, d ? MS::kSuccess : MS::kInvalidParameter); \
        return d ? d->values.length() : 0;                       \
    }                                                            \
    ElemT Fn::operator[](unsigned i) const {                     \
        auto* d = as<Impl>(object_);                             \
        if (!d) throw std::out_of_range(#Fn " on no data");      \
        return d->values[i];                                     \
    }
KV_ARRAY_READS(MFnDoubleArrayData, DoubleArrayData, MDoubleArray, double)
KV_ARRAY_READS(MFnIntArrayData, IntArrayData, MIntArray, int)
KV_ARRAY_READS(MFnPointArrayData, PointArrayData, MPointArray, MPoint)
#undef KV_ARRAY_READS

const MMatrix& MFnMatrixData::matrix(MStatus* st) const {
    // Static because the method returns a reference, which needs something that outlives the call
    // when no matrix data is attached.
    static const MMatrix identity;
    auto* d = as<MatrixData>(object_);
    setStatus(st, d ? MS::kSuccess : MS::kInvalidParameter);
    // On success this refers to the matrix inside the data object, so a later set on the same data
    // shows through it. Copy the matrix to keep the present value.
    return d ? d->matrix : identity;
}

MTransformationMatrix MFnMatrixData::transformation(MStatus* st) const {
    // The status comes from matrix, so without matrix data the caller gets the transformation of
    // identity together with an error.
    return MTransformationMatrix(matrix(st));
}

MString MFnStringData::string(MStatus* st) const {
    auto* d = as<StringData>(object_);
    setStatus(st, d ? MS::kSuccess : MS::kInvalidParameter);
    return d ? d->value : MString();
}

// ---- Geometry data shells

#define KV_GEOMETRY_DATA(Fn, ApiType, DataType)                                                      \
    Fn::Fn(const MObject& object, MStatus* st) {                                                     \
        MStatus s = object.hasFn(MFn::ApiType) ? setObject(object) : MStatus(MS::kInvalidParameter); \
        setStatus(st, s);                                                                            \
    }                                                                                                \
    MObject Fn::create(MStatus* st) {                                                                \
        auto g = makeGeometry(MFnData::DataType);                                                    \
        if (!g) {                                                                                    \
            setStatus(st, MS::kNotImplemented);                                                      \
            object_ = MObject();                                                                     \
            return MObject();                                                                        \
        }                                                                                            \
        object_ = MObject(g);                                                                        \
        setStatus(st, MS::kSuccess);                                                                 \
        return object_;                                                                              \
    }
// These shells test the API type with hasFn instead of a concrete class, so they need to know
// nothing about how the geometry is stored. Creation goes through makeGeometry, which may return
// nothing; create then reports kNotImplemented and clears the attached object, so that later calls
// do not work on older geometry. The API type and the data type passed here must belong together,
// or the constructor would refuse what create made.
KV_GEOMETRY_DATA(MFnMeshData, kMeshData, kMesh)
KV_GEOMETRY_DATA(MFnNurbsCurveData, kNurbsCurveData, kNurbsCurve)
KV_GEOMETRY_DATA(MFnNurbsSurfaceData, kNurbsSurfaceData, kNurbsSurface)
#undef KV_GEOMETRY_DATA
