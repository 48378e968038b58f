// Numeric compounds inside arrays and numeric compounds built from attributes already added: their
// values read and write as one, through plugs and through the generic values.
#include <maya/MFnNumericData.h>
#include <maya/MPlug.h>

#include "TestNodes.h"

namespace dgtest {
namespace {

// `points`: an array of double3 compounds.
struct PointList : public MPxNode {
    // Held as a static so that SetUp can put the same id in the type description it registers.
    static MTypeId id;
    static MObject points;
    static void* creator() { return new PointList(); }
    // createPoint builds the compound together with its X, Y and Z children, so only the parent
    // has to be added. The test reaches them by suffixed names, such as pointsY under points[2].
    static MStatus initialize() {
        MFnNumericAttribute n;
        points = n.createPoint("points", "pts");
        // The array flag goes on the compound, not on its children: an element is then a whole
        // point with its own three numbers.
        n.setArray(true);
        return addAttribute(points);
    }
};
MTypeId PointList::id(0x5000, 0x20);
MObject PointList::points;

// `in` made from inX, inY, inZ after they were added, as plug-in initialisers do; `out` made first and
// its child outX added again after it.
struct BuiltPoint : public MPxNode {
    static MTypeId id;
    static MObject in, inX, inY, inZ, out, outX, outY;
    // Keeps the status of the create call that builds `in`. Registration reports just one result
    // for the whole type, so this lets SetUp tell a refused compound from a later failure.
    static MStatus made;
    static void* creator() { return new BuiltPoint(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        // These three are added as ordinary top-level attributes first, and the create call below
        // then has to take them over as children.
        inX = n.create("inX", "ix", MFnNumericData::kDouble, 0.0);
        addAttribute(inX);
        inY = n.create("inY", "iy", MFnNumericData::kDouble, 0.0);
        addAttribute(inY);
        inZ = n.create("inZ", "iz", MFnNumericData::kDouble, 0.0);
        addAttribute(inZ);
        in = n.create("in", "i", inX, inY, inZ, &made);
        // Without the compound the rest of the set-up has nothing to test, so the type's
        // registration fails with the same status.
        if (!made) return made;
        addAttribute(in);
        outX = n.create("outX", "ox", MFnNumericData::kDouble, 0.0);
        outY = n.create("outY", "oy", MFnNumericData::kDouble, 0.0);
        out = n.create("out", "o", outX, outY);
        addAttribute(out);
        // outX already came in with its parent. The repeated add must not produce a second entry,
        // which the attribute list in the first BuiltCompoundTest test checks.
        addAttribute(outX);
        attributeAffects(inX, outY);
        return MS::kSuccess;
    }
};
MTypeId BuiltPoint::id(0x5000, 0x21);
MObject BuiltPoint::in, BuiltPoint::inX, BuiltPoint::inY, BuiltPoint::inZ, BuiltPoint::out, BuiltPoint::outX,
    BuiltPoint::outY;
MStatus BuiltPoint::made;

class NumericCompoundTest : public GraphTest {
protected:
    void SetUp() override {
        // SetUp runs before every test, but a type id can be registered once while it is in use.
        // The static initialiser runs the lambda on the first call and keeps its result for later
        // ones.
        static bool registered = [] {
            hostsim::dg::NodeTypeDesc d;
            d.name = "pointList";
            d.id = PointList::id;
            d.creator = PointList::creator;
            d.initialize = PointList::initialize;
            d.owner = "compoundTests";
            return static_cast<bool>(hostsim::dg::registerNodeType(d));
        }();
        ASSERT_TRUE(registered);
        GraphTest::SetUp();
    }
};

// Adds the builtPoint type on top of pointList. Registering it also runs BuiltPoint::initialize,
// which fills the static attribute objects the tests compare against.
class BuiltCompoundTest : public NumericCompoundTest {
protected:
    void SetUp() override {
        static MStatus built = [] {
            hostsim::dg::NodeTypeDesc d;
            d.name = "builtPoint";
            d.id = BuiltPoint::id;
            d.creator = BuiltPoint::creator;
            d.initialize = BuiltPoint::initialize;
            d.owner = "compoundTests";
            return hostsim::dg::registerNodeType(d);
        }();
        // `made` is written during the registration above, so it must be read after it. It is
        // checked before the overall result because it names the narrower cause.
        ASSERT_TRUE(BuiltPoint::made);
        ASSERT_TRUE(built);
        NumericCompoundTest::SetUp();
    }
};

// create leaves the function set attached to the new data object, which is why setData fills the
// same object that is returned.
MObject point3(double x, double y, double z) {
    MFnNumericData fn;
    MObject data = fn.create(MFnNumericData::k3Double);
    fn.setData(x, y, z);
    return data;
}

// Uses EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
// returns a value. A failed read is reported with the plug's name and the test carries on with
// whatever the vector holds.
std::vector<double> numbersOf(const MPlug& p) {
    std::vector<double> v;
    EXPECT_TRUE(hostsim::dg::getNumbers(p, v)) << p.name().asChar();
    return v;
}

TEST_F(NumericCompoundTest, AnElementOfAnArrayOfPointsIsOneValue) {
    MObject n = make("pointList", "p");
    MPlug points(n, PointList::points);
    // The array plug and its element plugs share one attribute; the index on the plug decides the
    // kind, Array without it and Numbers with it.
    EXPECT_EQ(hostsim::dg::valueKind(points), hostsim::dg::ValueKind::Array);
    MPlug e2 = points.elementByLogicalIndex(2);
    EXPECT_EQ(hostsim::dg::valueKind(e2), hostsim::dg::ValueKind::Numbers);
    std::string err;
    ASSERT_TRUE(hostsim::dg::setNumbers(e2, {1, 2, 3}, &err)) << err;
    EXPECT_EQ(numbersOf(e2), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(plug("p.points[2].pointsY").asDouble(), 2.0);
    // A wrong count is refused before any child is written. The value read two lines below is
    // still 1, 2, 3, not a mix of old and new.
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
    // Written through the generic values and read back as a data object, so the two routes must
    // agree on the children's order.
    ASSERT_TRUE(hostsim::dg::setNumbers(plug("t.translate"), {7, 8, 9}));
    MObject data;
    ASSERT_TRUE(plug("t.translate").getValue(data));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(MFnNumericData(data).getData(x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), (std::vector<double>{7, 8, 9}));
    (void)t;
}

TEST_F(BuiltCompoundTest, AddedAttributesBecomeTheChildrenOfACompoundMadeFromThem) {
    MObject n = make("builtPoint", "b");
    std::string err;
    ASSERT_TRUE(hostsim::dg::setNumbers(plug("b.in"), {1, 2, 3}, &err)) << err;
    EXPECT_EQ(plug("b.inY").asDouble(), 2.0);
    // Covers a long name, a path of short names through the parent, and the child that was added a
    // second time.
    for (const char* child : {"b.inX", "b.i.iz", "b.outX"}) {
        MPlug c = plug(child);
        EXPECT_FALSE(c.parent().isNull()) << child;
    }
    EXPECT_EQ(plug("b.inZ").parent(), plug("b.in"));
    // The compound adopts the attribute objects themselves instead of copying them, so a plug-in's
    // static inX stays valid after the call.
    EXPECT_EQ(MFnNumericAttribute(BuiltPoint::in).child(0), BuiltPoint::inX);
    // The children are no longer top-level attributes; the compound comes before them.
    std::vector<std::string> names;
    MFnDependencyNode fn(n);
    // The count takes in attributes the node has from elsewhere, so the loop keeps just those
    // whose path starts with "in" or "out". rfind with position 0 is a prefix test: "in.inX"
    // matches at 0.
    for (unsigned i = 0; i < fn.attributeCount(); ++i) {
        MPlug p(n, fn.attribute(i));
        // The last two flags ask for the full attribute path and for long names, which gives
        // "in.inX" instead of "ix".
        std::string name = p.partialName(false, false, false, false, true, true).asChar();
        if (name.rfind("in", 0) == 0 || name.rfind("out", 0) == 0) names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"in", "in.inX", "in.inY", "in.inZ", "out", "out.outX", "out.outY"}));
    std::vector<std::string> saved;
    hostsim::dg::forEachSavedPlug(hostsim::dg::nodeOf(n), [&](const MPlug& p) {
        saved.push_back(p.partialName(false, false, false, false, true, true).asChar());
    });
    // Saving visits the children that hold values and not the compound itself. Nothing was set
    // under `out`, and it leaves no entry.
    EXPECT_EQ(saved, (std::vector<std::string>{"in.inX", "in.inY", "in.inZ"}));
}

TEST_F(BuiltCompoundTest, AnAttributeAddedToANodeCannotBecomeAChild) {
    MObject n = make("countingNode", "c");
    MFnNumericAttribute fn;
    MObject x = fn.create("gainX", "gx", MFnNumericData::kDouble, 0.0);
    MObject y = fn.create("gainY", "gy", MFnNumericData::kDouble, 0.0);
    // This adds gainX to one existing node, not to a type under construction, and that is what
    // bars it from being adopted below.
    ASSERT_TRUE(MFnDependencyNode(n).addAttribute(x));
    MStatus st;
    EXPECT_TRUE(fn.create("gain", "g", x, y, MObject(), &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    // The refused create must leave gainX as it was, still at the top level of its node.
    EXPECT_TRUE(plug("c.gainX").parent().isNull());
    // A child of the type being initialised is the only kind taken, and only at the top level.
    EXPECT_TRUE(fn.create("twice", "tw", BuiltPoint::inX, y, MObject(), &st).isNull());
}

TEST_F(NumericCompoundTest, ALockedChildRefusesTheCompoundsSet) {
    MObject t = make("transform", "t");
    ASSERT_TRUE(plug("t.translate").setValue(point3(1, 2, 3)));
    ASSERT_TRUE(plug("t.ty").setLocked(true));
    ASSERT_TRUE(plug("t.rx").setLocked(true));  // a lock elsewhere is no reason to refuse
    std::string err;
    // A compound set is all or nothing. X comes before the locked Y, so writing child by child
    // would leave 4, 2, 3 instead of the 1, 2, 3 checked below.
    EXPECT_EQ(plug("t.translate").setValue(point3(4, 5, 6)), MS::kFailure);
    EXPECT_FALSE(hostsim::dg::setNumbers(plug("t.translate"), {4, 5, 6}, &err));
    // The message names the child that blocks the set, by its long name, although the lock was
    // made through "ty".
    EXPECT_EQ(err, "The attribute 't.translateY' is locked.");
    EXPECT_EQ(numbersOf(plug("t.translate")), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(plug("t.scale").setValue(point3(2, 2, 2)));

    MObject p = make("pointList", "p");
    MPlug points(p, PointList::points);
    ASSERT_TRUE(points.elementByLogicalIndex(0).setValue(point3(1, 1, 1)));
    // A lock belongs to one element's child. Element 1 is refused and keeps its zeros, while
    // element 0 of the same array still takes a new point.
    ASSERT_TRUE(plug("p.points[1].pointsZ").setLocked(true));
    EXPECT_EQ(points.elementByLogicalIndex(1).setValue(point3(7, 7, 7)), MS::kFailure);
    EXPECT_EQ(numbersOf(points.elementByLogicalIndex(1)), (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(points.elementByLogicalIndex(0).setValue(point3(2, 2, 2)));
    (void)t;
}

}  // namespace
}  // namespace dgtest
