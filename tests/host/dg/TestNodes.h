// Small node types for the graph's tests, registered once per test program.
#pragma once

#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/NodeTypes.h"
#include "dg/Notify.h"

namespace dgtest {

// Inputs inA and inB; outputs sum = inA + inB and the compound pair {pairX = inA, pairY = inB}, which
// answers only for the compound so that child reads go through the parent retry. A sparse array
// `values`, a nested weight list, and internal attributes (`held`, `relay` which writes `echo` from
// inside its own set).
class CountingNode : public MPxNode {
public:
    static MTypeId id;
    static MObject inA, inB, sum, pair, pairX, pairY, values, weightList, weights, held, relay, echo;
    static void* creator() { return new CountingNode(); }
    static MStatus initialize();

    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext& ctx) override;
    MStatus setDependentsDirty(const MPlug& plug, MPlugArray& affected) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& other, bool asSrc) override;
    MStatus connectionBroken(const MPlug& plug, const MPlug& other, bool asSrc) override;
    ~CountingNode() override { ++destroyed; }

    int sumComputes = 0;
    int pairComputes = 0;
    std::vector<std::string> computeRequests;
    std::vector<std::string> dirtied;
    std::vector<std::string> connections;
    std::vector<double> internalValues;
    bool storeInternally = false;  // answer true: the node keeps the value itself
    static int destroyed;
};

// Moves every point by (0, weight, 0) and records its calls.
class OffsetDeformer : public MPxDeformerNode {
public:
    static MTypeId id;
    static void* creator() { return new OffsetDeformer(); }
    static MStatus initialize() { return MS::kSuccess; }
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned multiIndex) override;
    std::vector<unsigned> calls;
    std::vector<float> envelopes;
};

// A transform whose translateX is limited to at most 1, counting the limit calls; `offset` goes
// through validateAndSetValue.
class LimitedTransform : public MPxTransform {
public:
    static MTypeId id;
    static MObject offset;
    static void* creator() { return new LimitedTransform(); }
    static MStatus initialize();
    MVector applyTranslationLimits(const MVector& t, MDataBlock& block, MStatus* st) override;
    MStatus validateAndSetValue(const MPlug& plug, const MDataHandle& handle, const MDGContext& ctx) override;
    int limitCalls = 0;
    int validateCalls = 0;
    std::string validatedPlug;  // the plug of the last validateAndSetValue
};

// Plain points as geometry data of mesh type.
class PointsData : public hostsim::dg::GeometryData {
public:
    MFn::Type apiType() const override { return MFn::kMeshData; }
    MFnData::Type dataType() const override { return MFnData::kMesh; }
    hostsim::dg::DataPtr clone() const override { return std::make_shared<PointsData>(*this); }
    unsigned pointCount() const override { return static_cast<unsigned>(points.size()); }
    MPoint point(unsigned i) const override { return points.at(i); }
    void setPoint(unsigned i, const MPoint& p) override { points.at(i) = p; }
    std::vector<MPoint> points;
};

MObject makePoints(std::vector<MPoint> points);
std::vector<MPoint> pointsOf(const MObject& data);

void registerTestTypes();

// Installs a graph hook until the end of the scope, then puts back the one it replaced: the events layer
// installs its own once per program, and the tests after this one rely on the node messages it sends.
template <typename Hook>
class ScopedHook {
public:
    using Setter = Hook (*)(Hook);
    ScopedHook(Setter set, Hook hook) : set_(set), previous_(set(std::move(hook))) {}
    ~ScopedHook() { set_(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Setter set_;
    Hook previous_;
};

template <typename T>
T* user(const MObject& node) {
    return dynamic_cast<T*>(MFnDependencyNode(node).userNode());
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        hostsim::Session::reset();
    }
    void TearDown() override { hostsim::Session::reset(); }
    static MObject make(const std::string& type, const std::string& name = "",
                        const MObject& parent = MObject()) {
        MStatus st;
        std::string err;
        MObject n = hostsim::scene::createNode(type, name, parent, &st, &err);
        EXPECT_TRUE(st) << err;
        return n;
    }
    static MPlug plug(const std::string& name) {
        std::string err;
        MPlug p = hostsim::scene::findPlug(name, &err);
        EXPECT_FALSE(p.isNull()) << err;
        return p;
    }
};

}  // namespace dgtest
