// Numeric compounds inside arrays and numeric compounds built from attributes already added: their
// values read and write as one, through plugs and through the generic values.
#include <maya/MFnNumericData.h>
#include <maya/MPlug.h>

#include "TestNodes.h"

namespace dgtest {
namespace {

// `points`: an array of double3 compounds.
struct PointList : public MPxNode {
    static MTypeId id;
    static MObject points;
    static void* creator() { return new PointList(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        points = n.createPoint("points", "pts");
        n.setArray(true);
        return addAttribute(points);
    }
};
MTypeId PointList::id(0x5000, 10);
MObject PointList::points;

class NumericCompoundTest : public GraphTest {
protected:
    void SetUp() override {
        static bool registered = [] {
            hostsim::dg::NodeTypeDesc d;
            d.name = "pointList";
            d.id = PointList::id;
            d.creator = PointList::creator;
            d.initialize = PointList::initialize;
            d.owner = "dgTests";
            return static_cast<bool>(hostsim::dg::registerNodeType(d));
        }();
        ASSERT_TRUE(registered);
        GraphTest::SetUp();
    }
};

MObject point3(double x, double y, double z) {
    MFnNumericData fn;
    MObject data = fn.create(MFnNumericData::k3Double);
    fn.setData(x, y, z);
    return data;
}

std::vector<double> numbersOf(const MPlug& p) {
    std::vector<double> v;
    EXPECT_TRUE(hostsim::dg::getNumbers(p, v)) << p.name().asChar();
    return v;
}

TEST_F(NumericCompoundTest, AnElementOfAnArrayOfPointsIsOneValue) {
    MObject n = make("pointList", "p");
    MPlug points(n, PointList::points);
    EXPECT_EQ(hostsim::dg::valueKind(points), hostsim::dg::ValueKind::Array);
    MPlug e2 = points.elementByLogicalIndex(2);
    EXPECT_EQ(hostsim::dg::valueKind(e2), hostsim::dg::ValueKind::Numbers);
    std::string err;
    ASSERT_TRUE(hostsim::dg::setNumbers(e2, {1, 2, 3}, &err)) << err;
    EXPECT_EQ(numbersOf(e2), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(plug("p.points[2].pointsY").asDouble(), 2.0);
    EXPECT_FALSE(hostsim::dg::setNumbers(e2, {1, 2}, &err));
    EXPECT_EQ(err, "The attribute 'p.points[2]' takes 3 values.");
    EXPECT_EQ(numbersOf(e2), (std::vector<double>{1, 2, 3}));

    // Through the plug as numeric data, both ways.
    MPlug e5 = points.elementByLogicalIndex(5);
    ASSERT_TRUE(e5.setValue(point3(4, 5, 6)));
    EXPECT_EQ(numbersOf(e5), (std::vector<double>{4, 5, 6}));
    MObject data;
    ASSERT_TRUE(e2.getValue(data));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(MFnNumericData(data).getData(x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), (std::vector<double>{1, 2, 3}));
    // The array itself is still no number.
    EXPECT_FALSE(hostsim::dg::setNumbers(points, {1, 2, 3}, &err));
}

TEST_F(NumericCompoundTest, APlainPointReadsAsNumericData) {
    MObject t = make("transform", "t");
    ASSERT_TRUE(hostsim::dg::setNumbers(plug("t.translate"), {7, 8, 9}));
    MObject data;
    ASSERT_TRUE(plug("t.translate").getValue(data));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(MFnNumericData(data).getData(x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), (std::vector<double>{7, 8, 9}));
    (void)t;
}

}  // namespace
}  // namespace dgtest
