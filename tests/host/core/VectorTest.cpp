/*
 * Pins the arithmetic, comparison and bounds rules of vectors, points in both precisions, point
 * arrays and type ids. Points carry a fourth component w that takes part in exact equality but is
 * divided out when positions are compared with a tolerance. Indexing past the end throws
 * std::out_of_range throughout.
 */
#include <gtest/gtest.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

TEST(MVectorTest, Arithmetic) {
    EXPECT_EQ(MVector::xAxis ^ MVector::yAxis, MVector::zAxis);
    EXPECT_EQ(MVector::yAxis ^ MVector::xAxis, MVector::zNegAxis);
    // Between two vectors * is the dot product, 4 + 10 + 18 = 32, while ^ above is the cross
    // product.
    EXPECT_EQ(MVector(1, 2, 3) * MVector(4, 5, 6), 32.0);
    EXPECT_EQ(2.0 * MVector(1, 2, 3) - MVector(1, 1, 1) / 2.0, MVector(1.5, 3.5, 5.5));
    EXPECT_EQ(-MVector::yAxis, MVector::yNegAxis);
    EXPECT_EQ(MVector(3, 4, 0).length(), 5.0);
    EXPECT_EQ(MVector(3, 4, 0).normal(), MVector(0.6, 0.8, 0));
    MVector zero;
    // A zero vector has no direction; normalizing it still succeeds and leaves it zero instead of
    // filling it with NaN.
    EXPECT_TRUE(zero.normalize());
    EXPECT_EQ(zero, MVector::zero);
    EXPECT_DOUBLE_EQ(MVector::xAxis.angle(MVector(-1, 1, 0)), 3 * M_PI / 4);
    MVector v(1, 2, 3);
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0);
    EXPECT_THROW(v[3], std::out_of_range);
    // The default tolerance lies between these two differences, 1e-12 and 1e-6.
    EXPECT_TRUE(MVector(1, 1, 1).isEquivalent(MVector(1 + 1e-12, 1, 1)));
    EXPECT_FALSE(MVector(1, 1, 1).isEquivalent(MVector(1 + 1e-6, 1, 1)));
}

TEST(MPointTest, PointsAndVectors) {
    MPoint a(1, 2, 3), b(4, 6, 3);
    MVector d = b - a;
    EXPECT_EQ(d, MVector(3, 4, 0));
    EXPECT_EQ(a.distanceTo(b), 5.0);
    EXPECT_EQ(a + d, b);
    EXPECT_EQ(b - d, a);
    EXPECT_EQ(a * 0.5 + b * 0.5, MPoint(2.5, 4, 3, 1));
    EXPECT_EQ(MPoint(), MPoint::origin);
    EXPECT_EQ(MPoint().w, 1.0);
    EXPECT_EQ(MPoint(MVector(1, 2, 3)), MPoint(1, 2, 3, 1));
    EXPECT_NE(MPoint(1, 2, 3, 1), MPoint(1, 2, 3, 2));
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(MPoint(nan, 0, 0), MPoint(nan, 0, 0));
    EXPECT_EQ(a[3], 1.0);
    EXPECT_THROW(a[4], std::out_of_range);
    MPoint h(2, 4, 6, 2);
    // Each call works on a copy, so h keeps w = 2 for the last check. cartesianize divides by w
    // and sets it to 1, rationalize divides but keeps w, and homogenize multiplies x, y and z by
    // w.
    EXPECT_EQ(MPoint(h).cartesianize(), MPoint(1, 2, 3, 1));
    EXPECT_EQ(MPoint(h).rationalize(), MPoint(1, 2, 3, 2));
    EXPECT_EQ(MPoint(1, 2, 3, 2).homogenize(), MPoint(2, 4, 6, 2));
    EXPECT_TRUE(h.isEquivalent(MPoint(1, 2, 3)));
}

TEST(MPointTest, SinglePrecision) {
    MFloatPoint f(MPoint(0.1, 2, 3));
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.w, 1.0f);
    // Widening back to double keeps the rounded float value; the lost digits of 0.1 do not return.
    EXPECT_EQ(MPoint(f).x, static_cast<double>(0.1f));
    MFloatVector v(MVector(0, 3, 4));
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(MVector(v), MVector(0, 3, 4));
    MPointArray points(2, MPoint(1, 1, 1));
    points.setLength(3);
    // An element added by growing the array is the origin with w = 1, not a copy of the fill
    // value.
    EXPECT_EQ(points[2], MPoint::origin);
    EXPECT_THROW(points[3], std::out_of_range);
}

TEST(MTypeIdTest, PairsAreDistinct) {
    MTypeId a(0x111B40, 1), b(0x111B41, 1), c(0x111B40, 2), single(0x111B40);
    EXPECT_EQ(a, MTypeId(0x111B40, 1));
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, single);
    EXPECT_NE(a, MTypeId());
    // id() returns the first number alone, although the second one counts in the comparisons
    // above.
    EXPECT_EQ(a.id(), 0x111B40u);
}

}  // namespace
