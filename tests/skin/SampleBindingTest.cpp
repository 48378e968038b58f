// Binding a point to the samples of a curve or a surface, from where it lies along the geometry.
#include <gtest/gtest.h>

#include <vector>

#include "skin/SampleBinding.h"

namespace {

using namespace skinsampling;

// Index and weight at the same position belong together, so both lists must have equal length. Two
// empty lists mean that the binding must hold no samples.
struct Expected {
    std::vector<unsigned> indices;
    std::vector<double> weights;
};

void expectBinding(const VertexBinding& b, const Expected& e, const std::string& label) {
    // A count mismatch ends this helper before the loop can read past the end of the expected
    // lists. The caller still goes on to its next case.
    ASSERT_EQ(b.count, e.indices.size()) << label;
    for (unsigned j = 0; j < b.count; ++j) {
        EXPECT_EQ(b.index[j], e.indices[j]) << label << " sample " << j;
        // Indices must match exactly, but weights come from fractions such as 1/6 that a double
        // cannot hold, hence the tolerance.
        EXPECT_NEAR(b.weight[j], e.weights[j], 1e-12) << label << " sample " << j;
    }
}

struct CurveCase {
    const char* label;
    double t;
    int nu;
    Expected expected;
};

TEST(SampleBindingTest, CurveBindingsByPositionAlongTheCurve) {
    // The position is t * (nu - 1), with t clamped to [0, 1]. For t = 0.3125 and nu = 5 that is
    // 1.25, so samples 1 and 2 get 0.75 and 0.25. A point exactly on a sample binds to that one
    // alone, without a second entry of weight 0.
    const CurveCase cases[] = {
        {"start of the domain", 0.0, 5, {{0}, {1.0}}},
        {"end of the domain", 1.0, 5, {{4}, {1.0}}},
        {"before the start (clamped)", -0.3, 5, {{0}, {1.0}}},
        {"beyond the end (clamped)", 1.7, 5, {{4}, {1.0}}},
        {"between samples 0 and 1 of 3", 0.25, 3, {{0, 1}, {0.5, 0.5}}},
        {"exactly on sample 1 of 3", 0.5, 3, {{1}, {1.0}}},
        {"a quarter of the way from sample 1 to 2 of 5", 0.3125, 5, {{1, 2}, {0.75, 0.25}}},
        {"one sample only", 0.6, 1, {{0}, {1.0}}},
        {"no samples", 0.6, 0, {{}, {}}},
        {"negative sample count", 0.6, -4, {{}, {}}},
    };
    for (const CurveCase& c : cases) {
        VertexBinding b;
        bindCurve(b, c.t, c.nu);
        expectBinding(b, c.expected, c.label);
    }
}

struct SurfaceCase {
    const char* label;
    double tu, tv;
    int nu, nv;
    Expected expected;
};

TEST(SampleBindingTest, SurfaceBindingsByPositionOnTheSurface) {
    // Samples are numbered row by row, index = row * nu + column, so corner (0, 1) of a 4 by 3
    // grid is 2 * 4 + 0 = 8. Weights are products of the two directions: off centre, the column
    // position is 0.5 and the row position 0.25, which gives 0.5 * 0.75 = 0.375 in row 0 and 0.5 *
    // 0.25 = 0.125 in row 1.
    const SurfaceCase cases[] = {
        {"corner (0, 0)", 0.0, 0.0, 4, 3, {{0}, {1.0}}},
        {"corner (1, 0)", 1.0, 0.0, 4, 3, {{3}, {1.0}}},
        {"corner (0, 1)", 0.0, 1.0, 4, 3, {{8}, {1.0}}},
        {"corner (1, 1)", 1.0, 1.0, 4, 3, {{11}, {1.0}}},
        {"row 0 between columns 1 and 2", 0.5, 0.0, 4, 3, {{1, 2}, {0.5, 0.5}}},
        {"last row on column 2", 2.0 / 3.0, 1.0, 4, 3, {{10}, {1.0}}},
        {"column 3 between rows 0 and 1", 1.0, 0.25, 4, 3, {{3, 7}, {0.5, 0.5}}},
        {"column 0 three quarters to row 2", 0.0, 0.875, 4, 3, {{4, 8}, {0.25, 0.75}}},
        {"four samples, bilinear centre", 1.0 / 6.0, 0.25, 4, 3, {{0, 1, 4, 5}, {0.25, 0.25, 0.25, 0.25}}},
        {"four samples, off centre", 0.25, 0.125, 3, 3, {{0, 1, 3, 4}, {0.375, 0.375, 0.125, 0.125}}},
        {"exactly on an inner sample", 1.0 / 3.0, 0.5, 4, 3, {{5}, {1.0}}},
        {"on an inner column between rows", 1.0 / 3.0, 0.25, 4, 3, {{1, 5}, {0.5, 0.5}}},
        {"on an inner row between columns", 0.5, 0.5, 4, 3, {{5, 6}, {0.5, 0.5}}},
        {"one column: along v only", 0.7, 0.25, 1, 3, {{0, 1}, {0.5, 0.5}}},
        {"one row: along u only", 0.5, 0.9, 3, 1, {{1}, {1.0}}},
        {"one sample", 0.4, 0.4, 1, 1, {{0}, {1.0}}},
        {"no columns", 0.4, 0.4, 0, 3, {{}, {}}},
    };
    for (const SurfaceCase& c : cases) {
        VertexBinding b;
        bindSurface(b, c.tu, c.tv, c.nu, c.nv);
        expectBinding(b, c.expected, c.label);
    }
}

TEST(SampleBindingTest, SampleParametersSpreadOverTheDomain) {
    std::vector<double> got;
    for (int k = 0; k < 5; ++k) got.push_back(sampleParameter(k, 5, 0.0, 4.0));
    EXPECT_EQ(got, (std::vector<double>{0, 1, 2, 3, 4}));
    // A single sample has no step to the next one, so it sits at the start of the domain.
    EXPECT_EQ(sampleParameter(0, 1, 2.0, 6.0), 2.0);
    EXPECT_EQ(domainFraction(3.0, 2.0, 6.0), 0.25);
    EXPECT_EQ(domainFraction(1.0, 2.0, 6.0), 0.0);
    EXPECT_EQ(domainFraction(9.0, 2.0, 6.0), 1.0);
    // A domain of zero length gives fraction 0 instead of dividing 0 by 0.
    EXPECT_EQ(domainFraction(2.0, 2.0, 2.0), 0.0);
}

TEST(SampleBindingTest, SurfaceGridsCountBeyondSixteenBits) {
    // 200 * 200 = 40000 is above 32767, the largest signed 16-bit value, so the product has to be
    // formed in a wider type.
    EXPECT_EQ(surfaceSampleCount(200, 200), 40000);
    EXPECT_EQ(surfaceSampleCount(4, 3), 12);
    // A side of zero or less makes the grid empty. The count must not turn negative, as -2 * 3
    // would.
    EXPECT_EQ(surfaceSampleCount(-2, 3), 0);
    EXPECT_EQ(surfaceSampleCount(3, 0), 0);
}

}  // namespace
