// A fresh host per test, and small builders of shapes through the function sets.
#pragma once

#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MDagPath.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MPlug.h>

#include <gtest/gtest.h>

#include <string>

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override { hostsim::Session::reset(); }
    void TearDown() override { hostsim::Session::reset(); }

    static MDagPath pathOf(const std::string& name) {
        MDagPath p;
        MDagPath::getAPathTo(hostsim::scene::findNode(name), p);
        return p;
    }
    static MPlug plug(const std::string& name) {
        std::string err;
        MPlug p = hostsim::scene::findPlug(name, &err);
        EXPECT_FALSE(p.isNull()) << err;
        return p;
    }
    // A degree-1 curve along x through (0,0,0) .. (n-1,0,0), under a new transform.
    static MObject lineCurve(int n, MStatus* st = nullptr) {
        MPointArray cvs;
        MDoubleArray knots;
        for (int i = 0; i < n; ++i) {
            cvs.append(MPoint(i, 0, 0));
            knots.append(i);
        }
        MFnNurbsCurve fn;
        return fn.create(cvs, knots, 1, MFnNurbsCurve::kOpen, false, false, MObject::kNullObj, st);
    }
    // A bilinear 4 x 3 grid over x in [0, 3], y in [0, 2]: S(u, v) = (u, v, 0).
    static MObject gridSurface(MStatus* st = nullptr) {
        MPointArray cvs;
        for (int u = 0; u < 4; ++u)
            for (int v = 0; v < 3; ++v) cvs.append(MPoint(u, v, 0));
        MDoubleArray ku, kv;
        for (double k : {0, 1, 2, 3}) ku.append(k);
        for (double k : {0, 1, 2}) kv.append(k);
        MFnNurbsSurface fn;
        return fn.create(cvs, ku, kv, 1, 1, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false,
                         MObject::kNullObj, st);
    }
};
