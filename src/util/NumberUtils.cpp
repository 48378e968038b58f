/*
 * Stateless arithmetic on doubles and host vectors, with exact comparisons against zero and strict
 * ones against a tolerance.
 */
#include "util/NumberUtils.h"

#include <cmath>

bool isNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-11; }

int getSign(double value) {
    if (value == 0.0) return 0;
    if (value < 0.0) return -1;
    return 1;
}

double getPlaneDistance(const MVector& normal, const MPoint& planePoint, const MPoint& point) {
    double onPoint = normal.x * point.x + normal.y * point.y + normal.z * point.z;
    double onPlane = normal.x * planePoint.x + normal.y * planePoint.y + normal.z * planePoint.z;
    return onPoint - onPlane;
}

bool isNearlyEqualWithin(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// The ratio is the share of a lying in the plane of b and c only when these are perpendicular unit
// vectors: a = (3, 0, 4) with the x and y axes gives 3 / 5 = 0.6.
double projectedLengthRatio(const MVector& a, const MVector& b, const MVector& c) {
    double length = a.length();
    if (length == 0.0) return 0.0;
    MVector projected = (a * b) * b + (a * c) * c;
    return projected.length() / length;
}

bool listContains(int value, const std::list<int>& values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}
