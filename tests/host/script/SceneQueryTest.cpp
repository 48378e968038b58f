// The scene's queries as MEL gives them: ls, listRelatives, listConnections, listHistory, nodeType,
// objExists, getAttr forms and xform, as one table over one scene.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestNode.h"
#include "dg/Graph.h"
#include "script/Engine.h"

namespace {

// body with the shape bodyShape and its deformed-from copy bodyShapeOrig (intermediate); the deformer
// def between them, driven by the joint j1 under the group rig; a dependency node n.
const char* kScene =
    "createNode transform -n rig; createNode joint -n j1 -p rig; createNode transform -n body;"
    "createNode mesh -n bodyShape -p body; createNode mesh -n bodyShapeOrig -p body;"
    "setAttr bodyShapeOrig.intermediateObject 1;"
    "createNode sceneTestDeformer -n def;"
    "connectAttr bodyShapeOrig.outMesh def.input[0].inputGeometry; connectAttr def.outputGeometry[0] "
    "bodyShape.inMesh;"
    "connectAttr j1.tx def.envelope;"
    "createNode sceneTestNode -n n; setAttr n.values[0] 1; setAttr n.values[5] 2; setAttr n.values[9] 3;"
    "setAttr n.weightList[3].weights[2] 0.5; setAttr n.om -type matrix 2 0 0 0 0 2 0 0 0 0 2 0 1 2 3 1;"
    "setAttr rig.tx 10; setAttr j1.ty 1; setAttr j1.rz 90; select -r body j1;";

// One MEL text and the answer it must give in the scene above.
struct Query {
    const char* text;
    const char* expected;  // the result's elements, each followed by ';'
};

// SetUp builds the scene again for each query, so rows that change it, such as the group ones,
// cannot affect the rows after them.
class SceneQuery : public testing::TestWithParam<Query> {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        scenetest::registerSceneTestNode();
        // The first error is read only when the scene text fails, which is when the list can be
        // expected to hold one.
        ASSERT_TRUE(hostsim::mel::runText(kScene).ok)
            << hostsim::output::texts(hostsim::output::Kind::Error).front();
    }
    void TearDown() override { hostsim::Session::reset(); }
};

TEST_P(SceneQuery, Answers) {
    hostsim::mel::RunResult r = hostsim::mel::runText(GetParam().text);
    ASSERT_TRUE(r.ok) << GetParam().text;
    std::string out;
    // A single value comes back as an array of one, so numbers, names and lists share one check.
    // The closing ';' after each element tells an empty result from a result with one empty text.
    for (const auto& s : r.value.toStringArray()) out += s + ";";
    EXPECT_EQ(out, GetParam().expected) << GetParam().text;
}

// Some rows fix rules that are easy to miss. Array sizes count existing elements: weightList has
// only index 3 and its size is 1. listConnections gives sources before destinations. The world
// position of j1 is the rig's 10 in x plus its own 1 in y, and its own turn of 90 degrees does not
// move it.
const Query kQueries[] = {
    {"ls",
     "time1;persp;perspShape;top;topShape;front;frontShape;side;sideShape;rig;j1;body;bodyShape;"
     "bodyShapeOrig;def;n;"},
    {"ls -type transform", "persp;top;front;side;rig;j1;body;"},
    {"ls -type mesh -type joint", "j1;bodyShape;bodyShapeOrig;"},
    {"ls -long -type joint", "|rig|j1;"},
    {"ls \"body*\"", "body;bodyShape;bodyShapeOrig;"},
    {"ls -showType n", "n;sceneTestNode;"},
    {"ls -sl", "body;j1;"},
    {"ls n.values[5]", "n.values[5];"},
    {"ls nothing", ""},
    {"ls -flatten bodyShape.vtx[2:4]", "bodyShape.vtx[2];bodyShape.vtx[3];bodyShape.vtx[4];"},
    {"string $none[]; ls -type sceneTestDeformer $none", "def;"},
    {"group -n g2 body; listRelatives -fullPath -c g2", "|g2|body;"},
    {"group -em -n e; ls -long -sl", "|e;"},
    {"group -w -n g3 j1; listRelatives -fullPath -allDescendents g3", "|g3|j1;"},
    {"listRelatives -shapes body", "bodyShape;bodyShapeOrig;"},
    {"listRelatives -shapes -noIntermediate body", "bodyShape;"},
    {"listRelatives -fullPath -shapes body", "|body|bodyShape;|body|bodyShapeOrig;"},
    {"listRelatives -fullPath -shapes bodyShape", ""},
    {"listRelatives -fullPath -shapes n", ""},
    {"listRelatives -parent j1", "rig;"},
    {"listRelatives -parent rig", ""},
    {"listRelatives -allDescendents -fullPath rig", "|rig|j1;"},
    {"listRelatives -type joint rig", "j1;"},
    {"listRelatives -path -children rig", "j1;"},
    {"listConnections def", "bodyShapeOrig;j1;bodyShape;"},
    {"listConnections -s false def", "bodyShape;"},
    {"listConnections -d false -p true def", "bodyShapeOrig.outMesh;j1.translateX;"},
    {"listConnections -c true -p true bodyShape", "bodyShape.inMesh;def.outputGeometry[0];"},
    {"listConnections -type joint def", "j1;"},
    {"listConnections -p true def.envelope", "j1.translateX;"},
    {"listHistory bodyShape", "bodyShape;def;bodyShapeOrig;j1;"},
    {"listHistory -ag true -il 2 -pdo true body", "def;"},
    {"ls -type sceneTestDeformer `listHistory -ag true -il 2 -pdo true body`", "def;"},
    {"listHistory -f true -pdo true j1", "def;"},
    {"nodeType j1", "joint;"},
    {"nodeType n.values[5]", "sceneTestNode;"},
    {"objExists n.values", "1;"},
    {"objExists n.nothing", "0;"},
    {"objExists \"b*\"", "1;"},
    {"getAttr n.values", "1;2;3;"},
    {"getAttr -multiIndices n.values", "0;5;9;"},
    {"getAttr -size n.values", "3;"},
    {"getAttr -size n.weightList", "1;"},
    {"getAttr n.weightList[3].weights[2]", "0.5;"},
    {"getAttr -type n.values", "TdataCompound;"},
    {"getAttr -type n.values[0]", "double;"},
    {"getAttr -type body.t", "double3;"},
    {"getAttr -type body.v", "bool;"},
    {"getAttr -type n.om", "matrix;"},
    {"getAttr -type n.label", "string;"},
    {"getAttr -type n.nb", "doubleArray;"},
    {"getAttr body.v", "1;"},
    {"getAttr n.om", "2;0;0;0;0;2;0;0;0;0;2;0;1;2;3;1;"},
    {"getAttr j1.rz", "90;"},
    {"xform -q -t -ws j1", "10;1;0;"},
    {"xform -q -t j1", "0;1;0;"},
    {"xform -q -ro j1", "0;0;90;"},
};

// Makes one test per row, numbered from 0, so a failing query can be run alone.
INSTANTIATE_TEST_SUITE_P(Scene, SceneQuery, testing::ValuesIn(kQueries));

// A plain TEST_F may use this parameterized fixture because neither SetUp nor the test body calls
// GetParam, which has no value here.
TEST_F(SceneQuery, DgdirtyMarksThePlugDirty) {
    // Reading the matrix computes it and leaves the plug clean. Without this step the plug might
    // be dirty from the start and the last check would prove nothing.
    ASSERT_TRUE(hostsim::mel::runText("getAttr body.matrix").ok);
    MPlug matrix = hostsim::scene::findPlug("body.matrix");
    // p is taken from matrix, which stays in scope for as long as p is used.
    const hostsim::dg::PlugImpl* p = hostsim::dg::plugOf(matrix);
    ASSERT_FALSE(hostsim::dg::isDirty(p->node.get(), p->path));
    ASSERT_TRUE(hostsim::mel::runText("dgdirty |body.matrix").ok);
    EXPECT_TRUE(hostsim::dg::isDirty(p->node.get(), p->path));
}

// The angles simply add, 30 + 45 = 75, because both turns are about z. Turns about different axes
// would not.
TEST_F(SceneQuery, WorldRotationAddsTheParents) {
    ASSERT_TRUE(hostsim::mel::runText("setAttr rig.rz 30; setAttr j1.rz 45").ok);
    std::vector<double> r = hostsim::mel::runText("xform -q -ro -ws j1").value.toFloatArray();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[2], 75.0, 1e-9);
    std::vector<double> t = hostsim::mel::runText("xform -q -t -ws j1").value.toFloatArray();
    EXPECT_NEAR(t[0], 10.0 - 0.5, 1e-9);  // (0, 1) turned by 30 degrees, then moved by 10
    // The y part is cos 30 degrees, about 0.866, with nothing added since the rig moves only in x.
    // The joint's own 45 degrees play no part in its position.
    EXPECT_NEAR(t[1], std::sqrt(3.0) / 2, 1e-9);
}

}  // namespace
