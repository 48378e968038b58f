// Numeric tests of the plug-in's utilities, as one table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "util/NumberUtils.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

// Every result is carried as a double, so a row about a yes-or-no helper casts it and expects 1 or
// 0.
struct NumberCase {
    const char* what;
    std::function<double()> run;
    double expected;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

// The comparison is exact, with no tolerance, so an expected value must be the very double the
// helper computes. NaN equals nothing, so it can be an input but not an expected value.
TEST_P(Numbers, GiveTheirResult) { EXPECT_EQ(GetParam().run(), GetParam().expected) << GetParam().what; }

// Plane distances are normal · (point - origin) without normalising: (0,2,0) with heights 2 and 1
// gives 2 * (1 - 2) = -2. The projected ratio divides the length of the part lying in the plane of
// b and c by the vector's own length: (0,3,4) keeps 3 of 5, which is 0.6. With b = (2,0,0), b's
// length enters twice, so (1,0,0) gives 4. A zero vector gives 0 instead of 0/0.
const NumberCase kNumbers[] = {
    {"nearly equal below the tolerance", [] { return double(isNearlyEqual(1.0, 1.0 + 1e-12)); }, 1},
    {"the tolerance itself is not below it", [] { return double(isNearlyEqual(0.0, 1e-11)); }, 0},
    {"NaN is never nearly equal", [] { return double(isNearlyEqual(kNan, kNan)); }, 0},
    {"within a tolerance", [] { return double(isNearlyEqualWithin(1.0, 1.4, 0.5)); }, 1},
    {"within: strict", [] { return double(isNearlyEqualWithin(1.0, 1.5, 0.5)); }, 0},
    {"sign of negative zero", [] { return double(getSign(-0.0)); }, 0},
    {"sign of a negative", [] { return double(getSign(-3e-300)); }, -1},
    {"sign of a positive", [] { return double(getSign(2.0)); }, 1},
    {"sign of NaN", [] { return double(getSign(kNan)); }, 1},
    {"above the plane", [] { return getPlaneDistance(MVector(0, 1, 0), MPoint(0, 2, 0), MPoint(5, 5, 5)); },
     3},
    {"below, scaled by the normal's length",
     [] { return getPlaneDistance(MVector(0, 2, 0), MPoint(0, 2, 0), MPoint(0, 1, 0)); }, -2},
    {"the points' w is not used",
     [] { return getPlaneDistance(MVector(1, 0, 0), MPoint(1, 0, 0, 2), MPoint(3, 0, 0, 5)); }, 2},
    {"projected length of a zero vector",
     [] { return projectedLengthRatio(MVector(0, 0, 0), MVector(1, 0, 0), MVector(0, 1, 0)); }, 0},
    {"projected onto a plane it lies in",
     [] { return projectedLengthRatio(MVector(3, 4, 0), MVector(1, 0, 0), MVector(0, 1, 0)); }, 1},
    {"projected, half out of the plane",
     [] { return projectedLengthRatio(MVector(0, 3, 4), MVector(0, 1, 0), MVector(1, 0, 0)); }, 0.6},
    {"b and c are not normalised",
     [] { return projectedLengthRatio(MVector(1, 0, 0), MVector(2, 0, 0), MVector(0, 1, 0)); }, 4},
    {"list holds the value",
     [] {
         return double(listContains(3, {1, 2, 3}));
     },
     1},
    {"list lacks the value",
     [] {
         return double(listContains(4, {1, 2, 3}));
     },
     0},
    {"empty list", [] { return double(listContains(0, {})); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Util, Numbers, testing::ValuesIn(kNumbers));

}  // namespace
