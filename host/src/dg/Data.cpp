/*
 * Copies data objects, creates them and names their types. Array, matrix and string data are built
 * directly by makeDefaultData, while geometry comes from factories that must be registered with
 * setGeometryFactory before makeGeometry can return anything. All lookups answer with null instead
 * of failing when the object or type isn't one they handle.
 */
#include "dg/Data.h"

#include <map>

namespace hostsim::dg {

DataImpl* dataOf(const MObject& object) {
    if (object.isNull()) return nullptr;
    return dynamic_cast<DataImpl*>(object.impl().get());
}

// An object that isn't data gives a null object, just as a null one does.
MObject cloneData(const MObject& object) {
    DataImpl* d = dataOf(object);
    if (!d) return MObject();
    return MObject(d->clone());
}

// Rewrites each point in place and touches nothing else the geometry may hold.
void GeometryData::transform(const MMatrix& matrix) {
    for (unsigned i = 0, n = pointCount(); i < n; ++i) setPoint(i, point(i) * matrix);
}

namespace {
std::map<int, GeometryFactory>& factories() {
    // Never deleted, so factories can still be used during static destruction.
    static auto* f = new std::map<int, GeometryFactory>();
    return *f;
}
}  // namespace

void setGeometryFactory(MFnData::Type type, GeometryFactory factory) {
    // A second registration for the same type replaces the first.
    factories()[type] = std::move(factory);
}

std::shared_ptr<GeometryData> makeGeometry(MFnData::Type type) {
    auto it = factories().find(type);
    // An empty function may have been registered, and calling one would throw.
    if (it == factories().end() || !it->second) return nullptr;
    return it->second();
}

MObject makeDefaultData(MFnData::Type type) {
    switch (type) {
        case MFnData::kDoubleArray:
            return MObject(std::make_shared<DoubleArrayData>());
        case MFnData::kIntArray:
            return MObject(std::make_shared<IntArrayData>());
        case MFnData::kPointArray:
            return MObject(std::make_shared<PointArrayData>());
        case MFnData::kMatrix:
            return MObject(std::make_shared<MatrixData>());
        case MFnData::kString:
            return MObject(std::make_shared<StringData>());
        // Types without a case above, such as meshes and string arrays, give a null object.
        default:
            return MObject();
    }
}

const char* dataTypeName(MFnData::Type type) {
    switch (type) {
        case MFnData::kDoubleArray:
            return "doubleArray";
        case MFnData::kIntArray:
            return "Int32Array";
        case MFnData::kPointArray:
            return "pointArray";
        case MFnData::kMatrix:
            return "matrix";
        case MFnData::kString:
            return "string";
        case MFnData::kMesh:
            return "mesh";
        case MFnData::kNurbsCurve:
            return "nurbsCurve";
        case MFnData::kNurbsSurface:
            return "nurbsSurface";
        case MFnData::kStringArray:
            return "stringArray";
        case MFnData::kVectorArray:
            return "vectorArray";
        case MFnData::kAny:
            return "geometry";
        default:
            return "data";
    }
}

}  // namespace hostsim::dg
