// The space switcher array's box-control fix against the plain path that takes every element's matrix
// afresh for every point, on random rigs; and the switch after a reload that keeps the library mapped.
#define MNoVersionString
#define MNoPluginEntry
#include <dlfcn.h>
#include <hostsim/Scene.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnPlugin.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../plugin/PluginTestSupport.h"
#include "RigTestSupport.h"
#include "rig/kvSpaceSwitcherArray.h"
#include "rig/kvToggleBoxControlFix.h"

namespace {

using rigtest::mel;
using rigtest::nodeNamed;

// More than one point is needed: a matrix taken once and reused wrongly for later points would not
// show with a single one.
const int kPoints = 40;
const int kElements = 4;  // three controls and a plain transform

// A missing plug is recorded as a failure but the function still returns, because the fatal
// assertions of the test library cannot be used in a function that returns a value.
MPlug plugNamed(const std::string& name) {
    MPlug plug = hostsim::scene::findPlug(name);
    EXPECT_FALSE(plug.isNull()) << name;
    return plug;
}

MMatrix matrixOf(const MPlug& plug) {
    // Reading the plug pulls its value through the connection, so whatever drives it is evaluated
    // first.
    MObject data;
    plug.getValue(data);
    return MFnMatrixData(data).matrix();
}

std::string matrixText(const MMatrix& m) {
    std::ostringstream out;
    // Seventeen significant digits bring a double back unchanged, so the matrix set through MEL
    // equals the one computed here. Each number has a space in front, which also separates the
    // first from the word before it.
    out.precision(17);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out << " " << m[r][c];
    return out.str();
}

// Runs the node types inside the test program, so that the tests can flip boxControlFixEnabled
// directly and call the same matrix functions as the node.
class BoxControlFix : public rigtest::InProcessTransform {
protected:
    void SetUp() override {
        InProcessTransform::SetUp();
        MObject owner = MFnPlugin::findPlugin("lender");
        MFnPlugin plugin(owner);
        // Registered on behalf of "lender", because a node type needs a loaded plug-in as its
        // owner and the test program is none.
        ASSERT_TRUE(plugin.registerNode("kvSpaceSwitcherArray", kvSpaceSwitcherArray::id,
                                        &kvSpaceSwitcherArray::creator, &kvSpaceSwitcherArray::initialize));
        boxControlFixEnabled = false;
    }
    void TearDown() override {
        // The switch is a global and outlives the scene, so it is put back here as well as in
        // SetUp; a test that ends with it on cannot affect what runs next.
        boxControlFixEnabled = false;
        InProcessTransform::TearDown();
    }

    // Three chains of controls, 1 to 5 deep under plain transforms, with random values, sphere matrices
    // and normal constraints, feeding sa.inMatrices[0..2]; a plain transform feeds sa.inMatrices[3].
    void buildRig(std::mt19937& random) {
        std::uniform_real_distribution<double> value(-3.0, 3.0);
        std::uniform_int_distribution<int> depth(1, 5);
        std::uniform_int_distribution<int> coin(0, 1);
        auto vector3 = [&] {
            return std::to_string(value(random)) + " " + std::to_string(value(random)) + " " +
                   std::to_string(value(random));
        };
        mel("createNode kvSpaceSwitcherArray -n sa");
        for (int c = 0; c < 3; ++c) {
            std::string parent = "root" + std::to_string(c);
            mel("createNode transform -n " + parent + "; setAttr " + parent + ".translate " + vector3() +
                "; setAttr " + parent + ".rotate " + vector3());
            // Drawn once before the loop; a draw in the loop condition would give a new limit at
            // each level.
            const int levels = depth(random);
            for (int level = 0; level < levels; ++level) {
                const std::string name = "c" + std::to_string(c) + "_" + std::to_string(level);
                make(name, parent);
                mel("setAttr " + name + ".translate " + vector3() + "; setAttr " + name + ".rotate " +
                    vector3() + "; setAttr " + name + ".doNormalConstraint " + std::to_string(coin(random)));
                MTransformationMatrix sphere;
                // The absolute value keeps each factor at 1 or more, at most about 4. No scale can
                // be zero, so the matrix can be inverted for sphereInvMatrix below.
                const double s[3] = {1.0 + std::abs(value(random)), 1.0 + std::abs(value(random)),
                                     1.0 + std::abs(value(random))};
                sphere.setScale(s, MSpace::kTransform);
                sphere.rotateTo(MEulerRotation(value(random), value(random), value(random)));
                sphere.setTranslation(MVector(value(random), value(random), value(random)),
                                      MSpace::kTransform);
                const MMatrix m = sphere.asMatrix();
                mel("setAttr " + name + ".sphereMatrix -type \"matrix\"" + matrixText(m));
                // The inverse is set by hand next to its matrix; the two must describe the same
                // sphere or the projection into and out of it would not match.
                mel("setAttr " + name + ".sphereInvMatrix -type \"matrix\"" + matrixText(m.inverse()));
                // Makes the next control a child of this one. As there is at least one level,
                // parent names the deepest control after the loop and never the plain root, and
                // that control's matrix is connected.
                parent = name;
            }
            mel("connectAttr " + parent + ".matrix sa.inMatrices[" + std::to_string(c) + "]");
        }
        mel("createNode transform -n plain; setAttr plain.translate " + vector3() +
            "; setAttr plain.rotate " + vector3() + "; connectAttr plain.matrix sa.inMatrices[3]");
        for (int k = 0; k < kPoints; ++k) {
            // Point indices run from 0 without gaps, as the comparison later reads sa.out with the
            // same indices.
            const std::string in = "sa.in[" + std::to_string(k) + "]";
            plugNamed(in + ".inX").setValue(value(random));
            plugNamed(in + ".inY").setValue(value(random));
            plugNamed(in + ".inZ").setValue(value(random));
        }
    }

    // Every element's matrix taken afresh for every point, as the plain path does.
    static MMatrix plainElementMatrix(int element) {
        // With the fix off the value that arrives through the connection is used. With it on, a
        // kvTransform source is recomputed from its own plugs and its parent's world matrix, while
        // another kind of source, such as "plain", still falls through to the connected value.
        const MPlug plug = plugNamed("sa.inMatrices[" + std::to_string(element) + "]");
        if (boxControlFixEnabled) {
            MPlugArray sources;
            // The flags ask for what feeds this plug and not for what it feeds. buildRig connects
            // all four elements, so the first entry exists.
            plug.connectedTo(sources, true, false);
            const MObject control = sources[0].node();
            if (MFnDependencyNode(control).typeId() == kvTransform::id)
                return getControlLocalMatrix(control, getControlWorldMatrix(MFnDagNode(control).parent(0)));
        }
        return matrixOf(plug);
    }

    static MPoint plainPath(int k) {
        const std::string in = "sa.in[" + std::to_string(k) + "]";
        MPoint p(plugNamed(in + ".inX").asDouble(), plugNamed(in + ".inY").asDouble(),
                 plugNamed(in + ".inZ").asDouble());
        // The point is carried through element 0 first and then 1, 2 and 3. Multiplying the
        // matrices together beforehand could round differently and change the last bits, so this
        // order is part of the expected result.
        for (int j = 0; j < kElements; ++j) p = p * plainElementMatrix(j);
        return p;
    }
};

TEST_F(BoxControlFix, TheChainTakenOncePerEvaluationGivesThePlainPathsPointsBitForBit) {
    // A constant seed, so a rig that fails comes up again when the same program is run once more.
    // The generator is shared by all rigs, which makes each one different.
    std::mt19937 random(20261231);
    int counter = 0;
    for (int rig = 0; rig < 8; ++rig) {
        // Each rig uses the same node names again, so the scene must be empty before the next is
        // built.
        hostsim::scene::clear();
        buildRig(random);
        // The second pass with the fix off shows that nothing kept from the pass with it on leaks
        // into later results.
        for (bool fix : {false, true, false}) {
            SCOPED_TRACE("rig " + std::to_string(rig) + (fix ? ", fix on" : ", fix off"));
            boxControlFixEnabled = fix;
            // The switch is a variable and not an attribute, so flipping it does not make the node
            // evaluate again. Setting the counter to a new value does; it keeps rising across
            // rigs, so no value repeats.
            mel("setAttr sa.workaroundCounter " + std::to_string(++counter));
            for (int k = 0; k < kPoints; ++k) {
                const std::string out = "sa.out[" + std::to_string(k) + "]";
                const MPoint expected = plainPath(k);
                // Exact equality is intended: any change in the order of the floating-point
                // operations shows up as a failure.
                EXPECT_EQ(plugNamed(out + ".outX").asDouble(), expected.x) << k;
                EXPECT_EQ(plugNamed(out + ".outY").asDouble(), expected.y) << k;
                EXPECT_EQ(plugNamed(out + ".outZ").asDouble(), expected.z) << k;
            }
        }
    }
}

// A library that holds GNU unique symbols is never unmapped by dlclose, so its values outlive the
// unload; holding a handle of our own keeps it mapped the same way in every build.
TEST(BoxControlFixReload, EveryLoadStartsWithTheSwitchOffEvenWhenTheLibraryStayedMapped) {
    hostsim::Session::reset();
    const std::string path = kvtest::kelvanePath();
    ASSERT_TRUE(hostsim::plugins::load(path));
    // RTLD_NOLOAD maps nothing new: it yields a handle only if the library is already loaded, and
    // that handle holds a further reference to it.
    void* kept = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(kept, nullptr);
    // The input point is at the origin, so outX is just the x translation of the matrix used: 3
    // for the control's own matrix, 1 once it is projected onto the unit sphere.
    auto firstPoint = [] {
        mel("createNode kvTransform -n ctl; setAttr ctl.translate 3 0 0");
        mel("createNode kvSpaceSwitcherArray -n sa; setAttr sa.in[0].inX 0");
        mel("connectAttr ctl.matrix sa.inMatrices[0]");
        const double x = mel("getAttr sa.out[0].outX").toFloat();
        // Empties the scene, so the second call can use the names ctl and sa again and no node of
        // the plug-in's types is left when it is unloaded.
        mel("file -f -new");
        return x;
    };
    mel("kvToggleBoxControlFix -enable");
    EXPECT_EQ(firstPoint(), 1.0);  // projected onto the control's unit sphere
    ASSERT_TRUE(hostsim::plugins::unload("kelvane"));
    // The library stayed mapped, so its static initialisers do not run again; the switch can only
    // be off now if unloading or loading sets it.
    ASSERT_TRUE(hostsim::plugins::load(path));
    EXPECT_EQ(firstPoint(), 3.0);  // off again: the value that arrives through the connection
    hostsim::Session::reset();
    // Given back last, after the session has been reset, so the library is still mapped while that
    // happens.
    dlclose(kept);
}

}  // namespace
