// The shapes of text the plug-in builds: every one parses, and the ones that only need the
// language run here against stand-in commands.
#include "ScriptHarness.h"
#include "script/CommandTable.h"
#include "script/Parser.h"

#include <optional>

namespace {

using hostsim::mel::CommandCall;
using hostsim::mel::CommandDef;
using hostsim::mel::Value;

TEST(PluginTexts, AllParse) {
    const char* texts[] = {
        "size(`ls -type \"kvSkinCluster\"`)",
        "rehash;",
        "getFileList -folder \"/opt/x/morvane/startup/\";",
        "listRelatives -fullPath -shapes pCube1;",
        "string $stuff[] = `polyListComponentConversion -fv -tf pSphere1.vtx[12]`;\nls -flatten $stuff;",
        "string $stuff[] = `polyListComponentConversion -fv -tf pSphere1.vtx[12]`;\n"
        "$stuff = `polyListComponentConversion -ff -tv $stuff`;\n"
        "$stuff = `polyListComponentConversion -fv -tf $stuff`;\n"
        "ls -flatten `polyListComponentConversion -ff -tv $stuff`;",
        "string $stuff[] = `polyListComponentConversion -fv -te face.vtx[3]`;\nsize(`ls -flatten $stuff`)",
        "polyInfo -faceToVertex face.f[7]",
        "listConnections -p false kvSkinCluster1.userWeightList;",
        "string $plug = \"kvSkinCluster1.dwl\";string $connections[] = `listConnections -p true $plug`;"
        "if (size($connections) > 0) disconnectAttr $connections[0] $plug;",
        "getAttr kvSkinCluster1.nw;",
        "setAttr kvSkinCluster1.nw 0;",
        "progressWindow -title \"Copying KLV weights...\" -progress 0 -minValue 0 -maxValue 100 "
        "-isInterruptable false;",
        "scriptJob -idleEvent \"progressWindow -endProgress;\" -runOnce true;",
        "progressWindow -edit -progress 33;",
        "ls -type \"kvSkinCluster\" `listHistory -ag true -il 2 -pdo true ns:pCube1`;",
        "setAttr L_lip_jnt.lockInfluenceWeights 1",
        "setAttr kvSkinCluster1.userWeightList[12].userWeights[3] 0.333333333333333",
        "setAttr kvSkinCluster1.userWeightList[12].userWeights[3] 1e-05",
        "setAttr kvSkinCluster1.userWeightList[12].userWeights[3] -0.1",
        "dgdirty |grp|ctrl.matrix",
        "manipMoveContext -e -mode 2 Move;",
        "manipMoveContext -q -mode Move;",
        "getPanel -withFocus;",
        "getPanel -typeOf modelPanel4;",
        "modelPanel -q -camera modelPanel4;",
        "kv_toggleControlsVisibilityFaceMap(\"lips_faceMapToggle\");",
        "kvClearSelectionExclusion; mrvUI_sceneOpen; mrvUI_recreateMorvanePanel;",
        "select -cl;",
        "getAttr upperLip_jnt.lockInfluenceWeights;",
        "skinPercent -q -t skinCluster1 face.vtx[0:481];",
        "skinPercent -q -t skinCluster1 surf.cv[0:99];",
        "skinPercent -normalize true skinCluster1 face;",
        "int $verts[];  kvMirrorWeights face kvSkinCluster1 \"x\" 0.0 -1 0.001 $verts;",
        "kvAddSelectionExclusion {\"L_lip_ctrl\", \"R_lip_ctrl\"} {\"persp\"} \"lips\";",
        "kvWeightLid(\"face\", <<1,0,0>>, <<-1,0,0>>, 0.3, {-1.5,-0.5,0.5, 1.5,0.5,1.0}, <<0,1,0>>, "
        "<<0,0,1>>, "
        "<<1,0,0>>, <<-1,0,0>>, <<0,0,-1>>, <<1,0,1>>, <<-1,0,1>>, 2.0, \"skinCluster1\", "
        "{\"upperLip_jnt\"}, "
        "{\"lowerLip_jnt\"});",
        "kvSpreadsheet -e -changeValue \" ON \" sheet1;",
        "int $au = `kvSpreadsheet -q -autoUpdate sheet1`;",
    };
    for (const char* t : texts) {
        // Made anew for each text, so that the line and message in a failure report belong to the
        // text that failed.
        hostsim::mel::SyntaxError e;
        EXPECT_NE(hostsim::mel::parseProgram(t, e), nullptr)
            << t << " -> line " << e.line << ": " << e.message;
    }
}

class PluginTextsRun : public scripttest::ScriptTest {
protected:
    // Stand-ins that print how they were called.
    void SetUp() override {
        ScriptTest::SetUp();
        for (const char* n : {"listConnections", "disconnectAttr", "pcc", "flat"}) {
            if (const auto* b = hostsim::mel::findBuiltin(n)) saved_.push_back(*b);
        }
        CommandDef lc;
        lc.name = "listConnections";
        // Declaring -p with one boolean argument makes it consume the "true" after it, so the plug
        // is args[0] in the handler.
        lc.flags = {{"plugs", "p", {hostsim::mel::ArgKind::Bool}}};
        hostsim::mel::registerBuiltin(lc, [](CommandCall& c) {
            // Only a.dwl has a connection. Any other plug gives an empty array, not an error, so
            // the script's size() test decides what happens next.
            c.result =
                Value::ofStringArray(c.args[0].toString() == "a.dwl" ? std::vector<std::string>{"src.out"}
                                                                     : std::vector<std::string>{});
        });
        CommandDef dc;
        dc.name = "disconnectAttr";
        hostsim::mel::registerBuiltin(dc, [](CommandCall& c) {
            // Printing instead of disconnecting makes the call visible in the output, including
            // the order of its two arguments.
            hostsim::output::print("disconnect " + c.args.at(0).toString() + " " + c.args.at(1).toString() +
                                   ";");
        });
        // Components in, their count and the first one echoed back as a list.
        CommandDef pcc;
        pcc.name = "pcc";
        // Neither flag takes a value, so in "-fv -tf face.vtx[12]" the component remains a
        // positional argument.
        pcc.flags = {{"fromVertex", "fv", {}}, {"toFace", "tf", {}}};
        hostsim::mel::registerBuiltin(pcc, [](CommandCall& c) {
            std::vector<std::string> out;
            // Adds one "+" for each pass, so the number of marks on a component tells how many
            // times it went through the command.
            for (const auto& a : c.args) out.push_back(a.toString() + "+");
            c.result = Value::ofStringArray(out);
        });
    }
    void TearDown() override {
        for (auto& b : saved_) hostsim::mel::registerBuiltin(b.def, b.handler);
        ScriptTest::TearDown();
    }
    std::vector<hostsim::mel::BuiltinEntry> saved_;
};

TEST_F(PluginTextsRun, OneLineDisconnectRunsTheCommandOnlyWhenThereIsAConnection) {
    // The % stands for the plug name. The two runs then differ in nothing else, and any difference
    // in output comes from the connection.
    const char* text =
        "string $plug = \"%\";string $connections[] = `listConnections -p true $plug`;"
        "if (size($connections) > 0) disconnectAttr $connections[0] $plug;";
    std::string withSource = text, without = text;
    withSource.replace(withSource.find('%'), 1, "a.dwl");
    without.replace(without.find('%'), 1, "b.dwl");
    // listConnections returns {"src.out"}, its size 1 passes the test, and disconnectAttr receives
    // source and plug in that order. For b.dwl the size is 0, so the command is skipped and
    // nothing is displayed.
    EXPECT_EQ(scripttest::runShown(withSource).output, "disconnect src.out a.dwl;");
    EXPECT_EQ(scripttest::runShown(without).output, "");
}

TEST_F(PluginTextsRun, BackQuotedResultsFeedTheNextCommandAsSeparateArguments) {
    // The first call gives one component. The second spreads that array and adds face.vtx[13],
    // giving two; the last spreads both again, so size is 2. An array passed on as one argument
    // would make it 1. The last statement has no semicolon, and its value is what the run returns.
    auto r = scripttest::runShown(
        "string $stuff[] = `pcc -fv -tf face.vtx[12]`;\n$stuff = `pcc -fv -tf $stuff face.vtx[13]`;\n"
        "size(`pcc $stuff`)");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value.toInt(), 2);
    auto s = scripttest::runShown("string $stuff[] = `pcc -fv -tf a.vtx[1] b.vtx[2]`; pcc -fv $stuff;");
    // Two marks on each entry show that both components made both passes and stayed separate and
    // in order.
    EXPECT_EQ(s.value.toStringArray(), (std::vector<std::string>{"a.vtx[1]++", "b.vtx[2]++"}));
}

TEST_F(PluginTextsRun, SceneResetTextStopsAtAMissingProcedure) {
    auto r = scripttest::runShown(
        "global proc mrvUI_sceneOpen() { print \"open;\"; }\n"
        "mrvUI_sceneOpen; mrvUI_recreateMorvanePanel; mrvUI_sceneOpen;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "open;// Error: line 2: Cannot find procedure \"mrvUI_recreateMorvanePanel\". //\n");
}

}  // namespace
