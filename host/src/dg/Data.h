// Data objects: the values of typed and matrix attributes that travel through connections and data
// handles. Geometry data derives from GeometryData; the geometry module supplies the mesh, curve and
// surface classes through the factories below.
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectImpl.h"

namespace hostsim::dg {

class DataImpl : public ObjectImpl {
public:
    virtual MFnData::Type dataType() const = 0;
    // A deep copy: the copy shares nothing that later edits of either could change.
    virtual std::shared_ptr<DataImpl> clone() const = 0;
    bool hasFn(MFn::Type type) const override {
        return type == MFn::kBase || type == MFn::kData || type == apiType();
    }
};

using DataPtr = std::shared_ptr<DataImpl>;

DataImpl* dataOf(const MObject& object);
// A copy of a data object (null for null).
MObject cloneData(const MObject& object);

class DoubleArrayData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kDoubleArrayData; }
    MFnData::Type dataType() const override { return MFnData::kDoubleArray; }
    DataPtr clone() const override { return std::make_shared<DoubleArrayData>(*this); }
    MDoubleArray values;
};

class IntArrayData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kIntArrayData; }
    MFnData::Type dataType() const override { return MFnData::kIntArray; }
    DataPtr clone() const override { return std::make_shared<IntArrayData>(*this); }
    MIntArray values;
};

class PointArrayData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kPointArrayData; }
    MFnData::Type dataType() const override { return MFnData::kPointArray; }
    DataPtr clone() const override { return std::make_shared<PointArrayData>(*this); }
    MPointArray values;
};

class MatrixData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kMatrixData; }
    MFnData::Type dataType() const override { return MFnData::kMatrix; }
    DataPtr clone() const override { return std::make_shared<MatrixData>(*this); }
    MMatrix matrix;
};

class StringData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kStringData; }
    MFnData::Type dataType() const override { return MFnData::kString; }
    DataPtr clone() const override { return std::make_shared<StringData>(*this); }
    MString value;
};

class NumericData : public DataImpl {
public:
    MFn::Type apiType() const override { return MFn::kData; }
    MFnData::Type dataType() const override { return MFnData::kNumeric; }
    DataPtr clone() const override { return std::make_shared<NumericData>(*this); }
    MFnNumericData::Type numericType = MFnNumericData::kInvalid;
    std::vector<double> values;
};

// Geometry: a set of points that deformers move (mesh vertices, curve and surface CVs, flat-indexed).
// The geometry module derives its mesh, curve and surface data from this class.
class GeometryData : public DataImpl {
public:
    virtual unsigned pointCount() const = 0;
    virtual MPoint point(unsigned index) const = 0;
    virtual void setPoint(unsigned index, const MPoint& point) = 0;
    // Carries the geometry by `matrix` (p * matrix); shapes use it for their world-space outputs.
    // Derived classes that hold more than points (normals) override it.
    virtual void transform(const MMatrix& matrix);
};

// Factories for empty geometry data of kMesh, kNurbsCurve and kNurbsSurface, installed by the geometry
// module. Without one, creating such data fails.
using GeometryFactory = std::function<std::shared_ptr<GeometryData>()>;
void setGeometryFactory(MFnData::Type type, GeometryFactory factory);
std::shared_ptr<GeometryData> makeGeometry(MFnData::Type type);

// Data of attribute type `type` with its neutral value (empty array, identity, empty text); null for
// geometry when no factory is installed and for types the stand-in does not hold.
MObject makeDefaultData(MFnData::Type type);
const char* dataTypeName(MFnData::Type type);

}  // namespace hostsim::dg
