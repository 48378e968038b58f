// Small numeric tests shared by the nodes and commands.
#pragma once

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <list>

// |a - b| < 1e-11 (strict); false when either is NaN.
bool isNearlyEqual(double a, double b);
// -1, 0 (negative zero included) or 1 (NaN included).
int getSign(double value);
// normal . point - normal . planePoint over x, y and z: the signed distance scaled by the normal's
// length, positive on the side the normal points to.
double getPlaneDistance(const MVector& normal, const MPoint& planePoint, const MPoint& point);

// Without caller.
bool isNearlyEqualWithin(double a, double b, double tolerance);
// |(a.b) b + (a.c) c| / |a|, 0 for a zero a.
double projectedLengthRatio(const MVector& a, const MVector& b, const MVector& c);
bool listContains(int value, const std::list<int>& values);
