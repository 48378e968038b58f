// Name resolution and host queries of the plug-in's utilities, as one table over one small scene.
#include <gtest/gtest.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPxNode.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "dg/NodeTypes.h"
#include "script/Engine.h"
#include "util/NameUtils.h"

namespace {

// Scene: pCube1 with the shapes pCubeShape1 (mesh) then curveShape1 (nurbsCurve); emptyGrp without
// shapes; grpA|leaf and grpB|leaf; ns:ctrl; the dependency node dgNode with its own "count";
// pCube1.w a sparse array with logical indices 0, 5 and 9.
const char* kScene =
    "createNode transform -n pCube1; createNode mesh -n pCubeShape1 -p pCube1;"
    "createNode nurbsCurve -n curveShape1 -p pCube1; createNode transform -n emptyGrp;"
    "createNode transform -n grpA; createNode transform -n leaf -p grpA;"
    "createNode transform -n grpB; createNode transform -n leaf -p grpB; createNode transform -n \"ns:ctrl\";"
    "setAttr pCube1.rotateOrder 3; addAttr -ln count -at long pCube1; setAttr pCube1.count 7;"
    "addAttr -ln w -at double -m pCube1; setAttr pCube1.w[0] 1; setAttr pCube1.w[5] 2; setAttr pCube1.w[9] 3;"
    "createNode utilTestNode -n dgNode; addAttr -ln count -at long dgNode; setAttr dgNode.count 4; select "
    "-cl;";

// The smallest node type the host can register: it adds no attributes of its own and is not a DAG
// node. The scene's dgNode is of this type, which lets the table ask what each utility does with a
// node that has a name but no DAG path.
class UtilTestNode : public MPxNode {
public:
    static void* creator() { return new UtilTestNode(); }
    static MStatus initialize() { return MS::kSuccess; }
};

// Registers utilTestNode once per process: the static flag turns later calls into no-ops, so every
// test may call it after its reset. It has to run before kScene, whose createNode utilTestNode
// needs the type.
void registerTestNode() {
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a refused registration is reported once and not tried again by
    // later tests.
    done = true;
    hostsim::dg::NodeTypeDesc d;
    d.name = "utilTestNode";
    d.id = MTypeId(0x7E0201);
    d.creator = UtilTestNode::creator;
    d.initialize = UtilTestNode::initialize;
    d.owner = "utilTests";
    // A failed ASSERT returns from this helper only; the calling test carries on to its next
    // statement.
    ASSERT_TRUE(hostsim::dg::registerNodeType(d));
}

// Gives a null object a printable text, so that a row can tell "no object" from an object whose
// name is empty.
std::string nameOf(const MObject& o) { return o.isNull() ? "(null)" : MFnDependencyNode(o).name().asChar(); }

// Folds the three results of the look-up into one string: the returned flag, whether the path was
// filled in, and the object's name. For "pCube1.w[5]" the call succeeds and sets the object but
// leaves the path invalid, which reads "true nopath pCube1".
std::string dagResolve(const char* name) {
    MDagPath path;
    MObject object;
    bool ok = getDagPathAndObjectByName(name, path, object);
    return std::string(ok ? "true " : "false ") + (path.isValid() ? "path " : "nopath ") + nameOf(object);
}

std::string objectResolve(const char* name) {
    MObject object;
    bool ok = getObjectByName(name, object);
    return std::string(ok ? "true " : "false ") + nameOf(object);
}

// Looks up a logical index in pCube1.w and shows both the flag and the plug left behind. Index 5
// gives "true pCube1.w[5]"; index 4 has no element, so the starting plug shows through as "false
// pCube1.translateX", tx being printed under its long name.
std::string findElement(unsigned index) {
    MPlug array = hostsim::scene::findPlug("pCube1.w");
    MPlug element = hostsim::scene::findPlug("pCube1.tx");  // a caller's plug, kept when nothing matches
    bool ok = findElementByLogicalIndex(array, index, element);
    return std::string(ok ? "true " : "false ") + element.name().asChar();
}

MObject node(const char* name) { return hostsim::scene::findNode(name); }

// One row of the table. The call is held as a function because the rows are built before any scene
// exists; it runs only inside the test body, after SetUp. Every result is turned into text so that
// one comparison serves all the utilities.
struct NameCase {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
};

class Names : public testing::TestWithParam<NameCase> {
protected:
    // The order matters: the reset clears what an earlier test left, then the node type is made
    // known, then the scene that uses it is built. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        hostsim::Session::reset();
        registerTestNode();
        ASSERT_TRUE(hostsim::mel::runText(kScene).ok);
    }
    void TearDown() override { hostsim::Session::reset(); }
};

// Compares the row's text, then checks that the number of nodes is unchanged. The second check
// matters for the rows that pass MEL as a name: had "pCube1;createNode transform" been run, the
// count would have risen even if the returned text were empty.
TEST_P(Names, GiveTheirResult) {
    size_t nodes = hostsim::scene::nodes().size();
    EXPECT_EQ(GetParam().run(), GetParam().expected) << GetParam().what;
    EXPECT_EQ(hostsim::scene::nodes().size(), nodes) << "the scene changed";
}

// Bool results appear as "1" or "0" through std::to_string. A 0 from getIntAttribute stands for
// failure as well as for a value: dgNode.count holds 4, yet its row expects 0 because the node is
// not in the DAG. The rows on default shape names put "Shape" before the trailing digits but keep
// the first character in front, so "12" becomes "1Shape2".
const NameCase kNames[] = {
    {"DAG name", [] { return dagResolve("pCube1"); }, "true path pCube1"},
    {"plug name gives the plug's node, no path", [] { return dagResolve("pCube1.w[5]"); },
     "true nopath pCube1"},
    {"missing name", [] { return dagResolve("missing"); }, "false nopath (null)"},
    {"dependency node: no path", [] { return dagResolve("dgNode"); }, "true nopath dgNode"},
    {"object of a plug", [] { return objectResolve("pCube1.tx"); }, "true pCube1"},
    {"object of a missing name", [] { return objectResolve("nope"); }, "false (null)"},
    {"int attribute", [] { return std::to_string(getIntAttribute("pCube1", "count")); }, "7"},
    {"enum read as int", [] { return std::to_string(getIntAttribute("pCube1", "rotateOrder")); }, "3"},
    {"int of a missing node", [] { return std::to_string(getIntAttribute("nope", "count")); }, "0"},
    {"int of a missing attribute", [] { return std::to_string(getIntAttribute("pCube1", "nope")); }, "0"},
    {"int of a node that is not a DAG node",
     [] { return std::to_string(getIntAttribute("dgNode", "count")); }, "0"},
    {"transform with two shapes: the first", [] { return std::string(getShapeTypeName("pCube1").asChar()); },
     "mesh"},
    {"full path", [] { return std::string(getShapeTypeName("|pCube1").asChar()); }, "mesh"},
    {"a shape itself", [] { return std::string(getShapeTypeName("curveShape1").asChar()); }, "nurbsCurve"},
    {"no shapes: the node's own type", [] { return std::string(getShapeTypeName("emptyGrp").asChar()); },
     "transform"},
    {"dependency node: its own type", [] { return std::string(getShapeTypeName("dgNode").asChar()); },
     "utilTestNode"},
    {"namespaced name", [] { return std::string(getShapeTypeName("ns:ctrl").asChar()); }, "transform"},
    {"missing name: empty", [] { return std::string(getShapeTypeName("missing").asChar()); }, ""},
    {"MEL in a name is refused, not run",
     [] { return std::string(getShapeTypeName("x; delete -all; //").asChar()); }, ""},
    {"a second command is refused",
     [] { return std::string(getShapeTypeName("pCube1;createNode transform").asChar()); }, ""},
    {"a back-quote is refused",
     [] { return std::string(getShapeTypeName("`createNode transform`").asChar()); }, ""},
    {"a pattern is refused", [] { return std::string(getShapeTypeName("pCube*").asChar()); }, ""},
    {"type id of null", [] { return std::to_string(getTypeId(MObject()).id()); }, "0"},
    {"type id of a transform", [] { return std::to_string(getTypeId(node("emptyGrp")).id()); },
     std::to_string(0x7F000001)},
    {"partial path of a name used twice",
     [] { return std::string(getPartialPathName(node("|grpB|leaf")).asChar()); }, "grpB|leaf"},
    {"sparse element 5", [] { return findElement(5); }, "true pCube1.w[5]"},
    {"sparse element 9", [] { return findElement(9); }, "true pCube1.w[9]"},
    {"no element 4: the caller's plug stays", [] { return findElement(4); }, "false pCube1.translateX"},
    {"child by type id", [] { return nameOf(findChildByTypeId(node("pCube1"), MTypeId(0x7F000004, 0))); },
     "curveShape1"},
    {"no child of that type",
     [] { return nameOf(findChildByTypeId(node("pCube1"), MTypeId(0x7F000001, 0))); }, "(null)"},
    {"children of null", [] { return nameOf(findChildByTypeId(MObject(), MTypeId(0x7F000003, 0))); },
     "(null)"},
    {"parent", [] { return nameOf(getParentObject(node("pCubeShape1"))); }, "pCube1"},
    {"parent of a top node", [] { return nameOf(getParentObject(node("pCube1"))); }, "(null)"},
    {"parent of null", [] { return nameOf(getParentObject(MObject())); }, "(null)"},
    {"name text of null", [] { return std::string(getNodeNameText(MObject()).asChar()); }, "(*NULL*)"},
    {"name text", [] { return std::string(getNodeNameText(node("ns:ctrl")).asChar()); }, "ns:ctrl"},
    {"default shape name with digits", [] { return std::string(getDefaultShapeName("pCube12").asChar()); },
     "pCubeShape12"},
    {"default shape name", [] { return std::string(getDefaultShapeName("pCube").asChar()); }, "pCubeShape"},
    {"first character never a digit run", [] { return std::string(getDefaultShapeName("12").asChar()); },
     "1Shape2"},
    {"one character", [] { return std::string(getDefaultShapeName("7").asChar()); }, "7Shape"},
    {"valid name", [] { return std::to_string(isValidNodeName("a_1B")); }, "1"},
    {"leading digit accepted", [] { return std::to_string(isValidNodeName("1abc")); }, "1"},
    {"empty name", [] { return std::to_string(isValidNodeName("")); }, "0"},
    {"namespace separator", [] { return std::to_string(isValidNodeName("a:b")); }, "0"},
    {"space", [] { return std::to_string(isValidNodeName("a b")); }, "0"},
    {"node exists", [] { return std::to_string(nodeExists("pCube1")); }, "1"},
    {"node missing", [] { return std::to_string(nodeExists("pCube7")); }, "0"},
    {"unique: counts up from the digits", [] { return std::string(makeUniqueName("pCube1").asChar()); },
     "pCube2"},
    {"unique: leading zeros read as a number", [] { return std::string(makeUniqueName("ctrl05").asChar()); },
     "ctrl5"},
    {"unique: a free name stays", [] { return std::string(makeUniqueName("fresh").asChar()); }, "fresh"},
    {"unique: a taken name without digits", [] { return std::string(makeUniqueName("emptyGrp").asChar()); },
     "emptyGrp1"},
};

// Googletest numbers the cases by their position in the table, so inserting a row shifts the
// numbers of those after it; the row's own text in the failure message identifies it reliably.
INSTANTIATE_TEST_SUITE_P(Util, Names, testing::ValuesIn(kNames));

// Stands outside the fixture, so it does the reset, registration and scene building itself.
TEST(NamesVerbose, TheVerboseSearchPrintsItsWalk) {
    hostsim::Session::reset();
    registerTestNode();
    ASSERT_TRUE(hostsim::mel::runText(kScene).ok);
    MPlug element;
    // Capture starts after the scene is built, so only the search's own printing is compared.
    testing::internal::CaptureStdout();
    bool found = findElementByLogicalIndexVerbose(hostsim::scene::findPlug("pCube1.w"), 5, element);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(found);
    // The array counts 3 elements although its highest logical index is 9, since only existing
    // elements are counted. The walk stops at the match, so physical index 2, which is logical
    // index 9, is not printed.
    EXPECT_EQ(out,
              "        arrayPlug.isArray() = 1\n"
              "        arrayPlug.isNull() = 0\n"
              "        elementCount = 3\n"
              "            phys index 0 = logical index 0\n"
              "            phys index 1 = logical index 5\n");
    hostsim::Session::reset();
}

// The plain walk of the physical indices that the halving search must agree with.
bool referenceFind(const MPlug& array, unsigned logical, MPlug& element) {
    // Physical indices run without gaps from 0 to numElements() - 1, while logical ones may skip:
    // in a scene array holding 0, 5 and 9, physical index 2 is logical index 9.
    for (unsigned i = 0; i < array.numElements(); ++i) {
        MPlug e = array.elementByPhysicalIndex(i);
        if (e.logicalIndex() == logical) {
            element = e;
            return true;
        }
    }
    // The caller's plug is written only on a match, the same contract the tested look-up has to
    // keep.
    return false;
}

// Builds 30 random sparse arrays and asks both searches for the same indices, comparing the flag
// and the resulting plug each time.
TEST(NamesSearch, TheLookUpAgreesWithAPlainWalkOnRandomSparseArrays) {
    // The fixed seed makes every run produce the same arrays, so a failing round can be repeated.
    std::mt19937 rng(104);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        hostsim::Session::reset();
        ASSERT_TRUE(
            hostsim::mel::runText("createNode transform -n holder; addAttr -ln w -at double -m holder;").ok);
        MPlug array = hostsim::scene::findPlug("holder.w");
        // From 0 to 24 settings, so an empty array can occur too.
        int sets = static_cast<int>(rng() % 25);
        // Asking for a logical index and setting it creates the element. Indices fall in 0 to 49
        // and may repeat, so the array can end up with fewer elements than settings.
        for (int k = 0; k < sets; ++k) array.elementByLogicalIndex(rng() % 50).setValue(1.0);
        unsigned count = array.numElements();
        // Probes go on to 54, past the highest index that can exist, so 50 to 54 must always miss.
        for (unsigned probe = 0; probe < 55; ++probe) {
            // Both searches start from the same unrelated plug; after a miss the names agree only
            // if neither has overwritten it.
            MPlug fast = hostsim::scene::findPlug("holder.tx");
            MPlug plain = fast;
            bool found = findElementByLogicalIndex(array, probe, fast);
            EXPECT_EQ(found, referenceFind(array, probe, plain)) << probe;
            EXPECT_STREQ(fast.name().asChar(), plain.name().asChar());
        }
        EXPECT_EQ(array.numElements(), count);  // the look-up makes no element
    }
    hostsim::Session::reset();
}

}  // namespace
