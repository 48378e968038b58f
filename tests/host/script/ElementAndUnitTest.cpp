// setAttr and getAttr on elements of arrays of points, removing array elements from MEL, and the UI
// units the scene commands show values in.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPxNode.h>

#include <cmath>
#include <string>
#include <vector>

#include "dg/NodeTypes.h"
#include "events/Undo.h"
#include "script/Engine.h"

namespace {

// `points`: an array of double3 compounds. `offsets`: an array of distance triples made, as plug-ins
// do, from children added before it.
struct PointList : public MPxNode {
    static MObject points, offsets;
    static void* creator() { return new PointList(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        points = n.createPoint("points", "pts");
        // setArray acts on the attribute the function set made last, so it has to follow the
        // create call it belongs to. The same n is used again for offsets below.
        n.setArray(true);
        addAttribute(points);
        MFnUnitAttribute u;
        MObject c[3];
        // Makes offsetsX, offsetsY and offsetsZ, with short names ofsX to ofsZ. The distance type
        // is what makes each child follow the linear UI unit, unlike the plain numbers in points.
        for (int i = 0; i < 3; ++i) {
            std::string axis(1, "XYZ"[i]);
            c[i] = u.create(("offsets" + axis).c_str(), ("ofs" + axis).c_str(), MFnUnitAttribute::kDistance);
            addAttribute(c[i]);
        }
        offsets = n.create("offsets", "ofs", c[0], c[1], c[2]);
        n.setArray(true);
        return addAttribute(offsets);
    }
};
MObject PointList::points, PointList::offsets;

class ElementAndUnit : public testing::Test {
protected:
    void SetUp() override {
        // A function-local static runs its initialiser once per process although SetUp runs for
        // each test. A failed registration therefore stays false and stops every test of this
        // fixture at the assertion. The type is registered before the first reset and has to
        // outlive the later ones.
        static bool registered = [] {
            hostsim::dg::NodeTypeDesc d;
            d.name = "pointList";
            d.id = MTypeId(0x5100, 1);
            d.creator = PointList::creator;
            d.initialize = PointList::initialize;
            d.owner = "sceneTests";
            return static_cast<bool>(hostsim::dg::registerNodeType(d));
        }();
        ASSERT_TRUE(registered);
        hostsim::Session::reset();
    }
    void TearDown() override { hostsim::Session::reset(); }

    // Undo is off unless asked for, so that setup texts add no entries to the undo list that a
    // test counts. A failed text is reported with EXPECT, so the test goes on with whatever value
    // the result holds.
    static hostsim::mel::Value run(const std::string& text, bool undo = false) {
        hostsim::mel::RunOptions o;
        o.undo = undo;
        hostsim::mel::RunResult r = hostsim::mel::runText(text, o);
        EXPECT_TRUE(r.ok) << text << ": " << errors();
        return r.value;
    }
    // Joins the errors logged so far, one per line. Tests that compare the whole string clear the
    // log first.
    static std::string errors() {
        std::string out;
        for (const auto& e : hostsim::output::texts(hostsim::output::Kind::Error)) out += e + "\n";
        return out;
    }
};

TEST_F(ElementAndUnit, AnElementOfAnArrayOfPointsSetsAndGetsAsOne) {
    run("createNode pointList -n p; setAttr p.points[2] 1 2 3;");
    EXPECT_EQ(run("getAttr p.points[2]").toFloatArray(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(run("getAttr p.points[2].pointsZ").toFloat(), 3.0);
    EXPECT_EQ(run("getAttr -type p.points[2]").toString(), "double3");
    EXPECT_EQ(run("getAttr -size p.points[2]").toInt(), 3);
    // The array is sparse: setting element 2 creates that index alone, and elements 0 and 1 do not
    // come into being with it.
    EXPECT_EQ(run("getAttr -multiIndices p.points").toIntArray(), std::vector<int>{2});
    hostsim::output::clearLog();
    // Two values for a three-part element must fail as a whole. The read after it shows that
    // neither of the two was written.
    EXPECT_FALSE(hostsim::mel::runText("setAttr p.points[2] 1 2").ok);
    EXPECT_EQ(errors(), "setAttr: The attribute 'p.points[2]' takes 3 values.\n");
    EXPECT_EQ(run("getAttr p.points[2]").toFloatArray(), (std::vector<double>{1, 2, 3}));
}

TEST_F(ElementAndUnit, RemoveMultiInstanceBreaksConnectionsOnlyWhenAsked) {
    // Element 1 is the source of a connection from the whole compound, and element 3 is the
    // destination of one into its X child. Both directions and both levels thus count as
    // connections, while element 0 has none and can be removed without -b.
    run("createNode pointList -n p; createNode transform -n t; createNode transform -n u;"
        "setAttr p.points[0] 1 2 3; setAttr p.points[1] 4 5 6; setAttr p.points[3] 7 8 9;"
        "connectAttr p.points[1] t.translate; connectAttr u.tx p.points[3].pointsX;");
    auto indices = [] { return run("getAttr -multiIndices p.points").toIntArray(); };
    for (const char* element : {"p.points[1]", "p.points[3]"}) {
        hostsim::output::clearLog();
        EXPECT_FALSE(hostsim::mel::runText(std::string("removeMultiInstance -b false ") + element).ok);
        EXPECT_EQ(errors(), std::string("removeMultiInstance: '") + element +
                                "' has connections: break them first or give -b true.\n");
    }
    EXPECT_EQ(indices(), (std::vector<int>{0, 1, 3}));
    // This removal is recorded, unlike the setup, and becomes the older of the two entries that
    // the undo calls below step through.
    run("removeMultiInstance p.points[0]", true);
    EXPECT_EQ(indices(), (std::vector<int>{1, 3}));

    // Breaking the connection and removing the element must form one entry, or a single undo would
    // restore just half of the change.
    size_t entries = hostsim::events::undoLabels().size();
    run("removeMultiInstance -b true p.points[1]", true);
    EXPECT_EQ(hostsim::events::undoLabels().size(), entries + 1);
    EXPECT_EQ(indices(), std::vector<int>{3});
    EXPECT_TRUE(run("listConnections t").toStringArray().empty());
    // Once disconnected, the destination keeps the last value that came through the connection.
    EXPECT_EQ(run("getAttr t.translate").toFloatArray(), (std::vector<double>{4, 5, 6}));

    // Undo gives the element its value and its connections back; redo takes them again.
    ASSERT_TRUE(hostsim::events::undoLast());
    EXPECT_EQ(indices(), (std::vector<int>{1, 3}));
    EXPECT_EQ(run("getAttr p.points[1]").toFloatArray(), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(run("listConnections -p true t").toStringArray(), std::vector<std::string>{"p.points[1]"});
    ASSERT_TRUE(hostsim::events::redoNext());
    EXPECT_EQ(indices(), std::vector<int>{3});
    EXPECT_TRUE(run("listConnections t").toStringArray().empty());
    // The first undo reverses the redone removal of element 1, the second the earlier removal of
    // element 0. Element 3 stayed in place throughout.
    ASSERT_TRUE(hostsim::events::undoLast());
    ASSERT_TRUE(hostsim::events::undoLast());
    EXPECT_EQ(indices(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(run("getAttr p.points[0]").toFloatArray(), (std::vector<double>{1, 2, 3}));
}

// Reads the plug directly, in centimetres or radians, past the unit conversion that getAttr
// applies. Comparing the two shows whether setAttr converted its input.
double internalValue(const std::string& plug) {
    std::string err;
    MPlug p = hostsim::scene::findPlug(plug, &err);
    EXPECT_FALSE(p.isNull()) << err;
    return p.asDouble();
}

TEST_F(ElementAndUnit, CurrentUnitNamesTheUiUnitsAndSetsThem) {
    EXPECT_EQ(run("currentUnit -q -linear").toString(), "cm");
    EXPECT_EQ(run("currentUnit -q -angle").toString(), "deg");
    struct Linear {
        const char* name;
        MDistance::Unit unit;
    };
    // The list ends with cm, and the angular one with deg, so the units are back at their defaults
    // for the checks on failing calls.
    for (Linear u : {Linear{"mm", MDistance::kMillimeters},
                     {"m", MDistance::kMeters},
                     {"km", MDistance::kKilometers},
                     {"in", MDistance::kInches},
                     {"ft", MDistance::kFeet},
                     {"yd", MDistance::kYards},
                     {"mi", MDistance::kMiles},
                     {"cm", MDistance::kCentimeters}}) {
        run(std::string("currentUnit -l ") + u.name);
        EXPECT_EQ(MDistance::uiUnit(), u.unit) << u.name;
        EXPECT_EQ(run("currentUnit -q -l").toString(), u.name);
    }
    struct Angular {
        const char* name;
        MAngle::Unit unit;
    };
    for (Angular u : {Angular{"rad", MAngle::kRadians},
                      {"min", MAngle::kAngMinutes},
                      {"sec", MAngle::kAngSeconds},
                      {"deg", MAngle::kDegrees}}) {
        run(std::string("currentUnit -angle ") + u.name);
        EXPECT_EQ(MAngle::uiUnit(), u.unit) << u.name;
        EXPECT_EQ(run("currentUnit -q -a").toString(), u.name);
    }
    hostsim::output::clearLog();
    // A linear unit name is refused as an angle, and a query must say which unit it wants. The
    // units are read afterwards to show that a failed call changes neither of them.
    EXPECT_FALSE(hostsim::mel::runText("currentUnit -l parsec").ok);
    EXPECT_FALSE(hostsim::mel::runText("currentUnit -a mm").ok);
    EXPECT_FALSE(hostsim::mel::runText("currentUnit -q").ok);
    EXPECT_EQ(errors(),
              "currentUnit: unknown linear unit 'parsec'.\n"
              "currentUnit: unknown angular unit 'mm'.\n"
              "currentUnit: give -linear or -angle to query.\n");
    EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);
}

TEST_F(ElementAndUnit, SetAttrAndGetAttrFollowTheCurrentUnits) {
    // With millimetres set, 10 20 30 is stored as 1, 2 and 3 cm. The angle is already in radians
    // and is stored as 0.5.
    run("createNode transform -n t; currentUnit -l mm -a rad; setAttr t.tx 10; setAttr t.rx 0.5;"
        "setAttr t.t 10 20 30;");
    EXPECT_DOUBLE_EQ(internalValue("t.ty"), 2.0);
    EXPECT_DOUBLE_EQ(internalValue("t.rx"), 0.5);
    EXPECT_EQ(run("getAttr t.translate").toFloatArray(), (std::vector<double>{10, 20, 30}));
    run("currentUnit -linear m -angle deg");
    // The same 30 mm, stored as 3 cm, reads as 0.03 in metres.
    EXPECT_DOUBLE_EQ(run("getAttr t.tz").toFloat(), 0.03);
    // acos(-1) is pi, so 0.5 radians reads as about 28.65 degrees.
    EXPECT_DOUBLE_EQ(run("getAttr t.rx").toFloat(), 0.5 * 180.0 / std::acos(-1.0));
    run("setAttr t.tx 2");
    // 2 metres are stored as 200 cm.
    EXPECT_DOUBLE_EQ(internalValue("t.tx"), 200.0);

    // Each distance child of an element converts on its own.
    run("createNode pointList -n p; currentUnit -l mm; setAttr p.offsets[1] 10 20 30;");
    // 30 mm is stored as 3 cm in the Z child. Reading the element after the switch to cm then
    // gives 1 2 3.
    EXPECT_DOUBLE_EQ(internalValue("p.offsets[1].offsetsZ"), 3.0);
    EXPECT_EQ(run("getAttr -type p.offsets[1]").toString(), "double3");
    run("currentUnit -l cm");
    EXPECT_EQ(run("getAttr p.offsets[1]").toFloatArray(), (std::vector<double>{1, 2, 3}));
}

}  // namespace
