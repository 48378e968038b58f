/*
 * Pins down the host's matrix conventions: points and vectors are rows multiplied from the left,
 * so in a * b the matrix a acts first and a translation sits in the last row. The tests build
 * matrices from plain lists of numbers and compare products, inverses and determinants with
 * results worked out by hand. Comparison is exact where the arithmetic allows it and within 1e-15
 * elsewhere.
 */
#include <gtest/gtest.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <stdexcept>

namespace {

// Fills the matrix row by row. The list must hold sixteen values: the length is not checked, and a
// shorter one would be read past its end.
MMatrix make(std::initializer_list<double> values) {
    double m[4][4];
    auto it = values.begin();
    for (auto& row : m)
        for (double& v : row) v = *it++;
    return MMatrix(m);
}

MMatrix translation(double x, double y, double z) {
    MMatrix m;
    m[3][0] = x, m[3][1] = y, m[3][2] = z;
    return m;
}

// The third case has no symmetry to hide a swapped order: its first entry is 1 * 1 + 2 * 3 = 7,
// while the product the other way round would have 1 there.
TEST(MMatrixTest, ProductsFollowRowVectors) {
    struct Case {
        MMatrix a, b, product;
    };
    const MMatrix scale2 = make({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    const Case cases[] = {
        // Translate then scale: the translation is scaled too.
        {translation(1, 2, 3), scale2, make({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1})},
        {scale2, translation(1, 2, 3), make({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})},
        {make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         make({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         make({7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a * c.b, c.product);
        // The in-place product must agree with the operator, so it works on a copy and leaves the
        // case's own matrix alone.
        MMatrix m = c.a;
        m *= c.b;
        EXPECT_EQ(m, c.product);
    }
    EXPECT_EQ(MMatrix(), MMatrix::identity);
    // Equality has no tolerance: even an offset of 1e-300 counts as different.
    EXPECT_NE(translation(0, 0, 1e-300), MMatrix::identity);
}

// Compared with ==, so the inverse has to give back each offset exactly negated, even for 0.1 or
// for 1e8 beside 1e-8.
TEST(MMatrixTest, InverseOfTranslationIsExact) {
    const double offsets[][3] = {{10, 0, 0}, {0.1, -0.7, 3.3}, {1e8, 1e-8, -2.5}};
    for (const auto& t : offsets) {
        MMatrix m = translation(t[0], t[1], t[2]);
        EXPECT_EQ(m.inverse(), translation(-t[0], -t[1], -t[2]));
        EXPECT_EQ(m * m.inverse(), MMatrix::identity);
    }
    MPoint p(1, 2, 3);
    // Evaluated from the left: the point moves to (11, 2, 3) and then back.
    EXPECT_EQ(p * translation(10, 0, 0) * translation(10, 0, 0).inverse(), p);
}

TEST(MMatrixTest, InverseOfAffineAndProjective) {
    // S(2, 4, 0.5) * Rz(90 degrees) * T(1, 2, 3), and its inverse T(-1,-2,-3) * Rz(-90) * S(0.5, 0.25, 2).
    MMatrix s = make({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1});
    MMatrix rz = make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    MMatrix m = s * rz * translation(1, 2, 3);
    MMatrix expected = translation(-1, -2, -3) * rz.transpose() *
                       make({0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    EXPECT_TRUE(m.inverse().isEquivalent(expected, 1e-15));
    // The scales multiply to 2 * 4 * 0.5 = 4; the rotation and the translation do not change the
    // determinant. The 3 x 3 value is the same because the last column is 0, 0, 0, 1.
    EXPECT_DOUBLE_EQ(m.det4x4(), 4.0);
    EXPECT_DOUBLE_EQ(m.det3x3(), 4.0);

    struct Case {
        MMatrix m, inverse;
    };
    // These have a last column other than 0, 0, 0, 1, so an inverse that handled only affine
    // matrices would get them wrong. The third swaps rows in pairs and is its own inverse.
    const Case projective[] = {
        {make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1}),
         make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1})},
        {make({2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         make({0.5, 0, 0, -0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {make({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}),
         make({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0})},
    };
    for (const auto& c : projective) {
        EXPECT_TRUE(c.m.inverse().isEquivalent(c.inverse, 1e-15));
        EXPECT_TRUE((c.m * c.m.inverse()).isEquivalent(MMatrix::identity, 1e-15));
    }
    // The second row is twice the first. The inverse of a singular matrix is the identity, so a
    // caller who needs to know must ask isSingular.
    MMatrix singular = make({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_TRUE(singular.isSingular());
    EXPECT_EQ(singular.inverse(), MMatrix::identity);
}

TEST(MMatrixTest, PointsAndVectorsAreRows) {
    MMatrix m = make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 1, 10, 20, 30, 1});
    // x' = x*m00 + y*m10 + z*m20 + m30 ...; w' = z*m23 + w*m33.
    EXPECT_EQ(MPoint(1, 2, 3) * m, MPoint(8, 21, 36, 4));
    // A vector takes no part in the translation: the same numbers give (-2, 1, 6), without the 10,
    // 20, 30 added to the point.
    EXPECT_EQ(MVector(1, 2, 3) * m, MVector(-2, 1, 6));
    MPoint q(1, 2, 3);
    q *= m;
    // Divides by w: (8, 21, 36, 4) becomes (2, 5.25, 9, 1).
    q.cartesianize();
    EXPECT_EQ(q, MPoint(2, 5.25, 9, 1));
    EXPECT_THROW(m[4], std::out_of_range);
    EXPECT_THROW(m(0, 4), std::out_of_range);
    EXPECT_EQ(m(3, 1), 20.0);
}

}  // namespace
