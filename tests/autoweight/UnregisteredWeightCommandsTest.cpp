// The two weight commands that are built but not registered, run through their doIt.
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoweight/kvFindPointsToExclude.h"
#include "autoweight/kvPruneInsideOutsideWeights.h"
#include "plugin/PluginTestSupport.h"
#include "script/ArgImpls.h"

namespace {

using hostsim::mel::Value;

// Arguments as MEL hands them over: each value one argument of its kind.
MArgList argsOf(const std::vector<Value>& values) {
    // Each value is wrapped in a list of its own, so a vector or a whole array still counts as one
    // argument. The ten values of insideOutsideArgs therefore print as "argcount = 10".
    MArgList args;
    for (const Value& v : values) args.impl().items.push_back({v});
    return args;
}
Value str(const std::string& s) { return Value::ofString(s); }
Value num(double d) { return Value::ofFloat(d); }
Value vec(double x, double y, double z) { return Value::ofVector({x, y, z}); }

// A script that fails is reported with its text but does not stop the test, since a function that
// returns a value cannot use ASSERT. The result is then whatever the script host last held.
std::string run(const std::string& text) {
    EXPECT_TRUE(hostsim::script::runAsApi(text)) << text;
    return hostsim::script::lastResult();
}

// The fixture's scene is the baseline the tests compare against: geo is selected, crv exists, and
// the log is empty.
class UnregisteredWeightCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is shared by the whole process, so it is reset before the scene is built and
        // again in TearDown; otherwise node names such as geo could meet leftovers of an earlier
        // test. The plane has one quad, hence the four vertices 0 to 3. Normalizing is off so that
        // each weight is stored as given, and the three still add up to 1 (0.25 + 0.25 + 0.5).
        hostsim::Session::reset();
        // geo: a 2 x 2 plane skinned to a curve and a surface; srf: a NURBS surface.
        run("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n geo; curve -d 1 -p -5 0 0 -p 5 0 0 -n crv;"
            "nurbsPlane -ax 0 1 0 -d 1 -n srf; createNode joint -n jnt;"
            "skinCluster -n sc crv srf jnt geo;"
            "skinPercent -normalize false -tv crv 0.25 -tv srf 0.25 -tv jnt 0.5 sc geo.vtx[0:3];"
            "select -r geo;");
        // Cleared last, so that messages from building the scene do not count as errors of the
        // command under test.
        hostsim::output::clearLog();
    }
    void TearDown() override { hostsim::Session::reset(); }

    static std::vector<std::string> errors() { return hostsim::output::texts(hostsim::output::Kind::Error); }
    // Joins all the weights into one string inside the script, so a single string comparison shows
    // whether any of them changed.
    static std::string weights() {
        return run(
            "float $w[] = `skinPercent -q -v sc geo.vtx[0:3]`; string $s = \"\";"
            "for ($x in $w) $s += \" \" + $x; $s;");
    }
    static std::string selection() { return run("stringArrayToString(`ls -sl`, \" \");"); }

    template <typename Command>
    static MStatus doIt(const std::vector<Value>& values) {
        // The unique_ptr owns the new command and deletes it after the call. Going straight to
        // doIt is what lets a command run without being registered by name.
        std::unique_ptr<MPxCommand> command(static_cast<MPxCommand*>(Command::creator()));
        return command->doIt(argsOf(values));
    }
};

// One call and the complete list of errors it must log, in order; an empty list means that the
// call must log none.
struct FindCase {
    const char* what;
    std::vector<Value> args;
    std::vector<std::string> errors;
};

// Refused input still returns kSuccess, so the error log is the only thing that tells a refusal
// from a completed run. Each case therefore compares the full list of messages, not just the
// status.
TEST_F(UnregisteredWeightCommands, FindPointsToExcludeChecksItsInputAndChangesNothing) {
    const std::string invalidGeometry =
        "kvFindPointsToExclude failed! Invalid geometry passed into the function - smart weight pruning only "
        "works on polygon and nurbs surfaces.";
    // The texts are compared character by character, and this one has two spaces after "failed!"
    // where the geometry message has one.
    const std::string noCluster =
        "kvFindPointsToExclude failed!  Couldn't get an MObject for the skinCluster.";
    // Both the geometry and the cluster name are tried with a text holding "; delete crv; //". If
    // such a name were pasted into a script, crv would vanish, which the findNode check at the end
    // of the loop would show.
    const std::vector<FindCase> cases = {
        {"two arguments", {str("geo"), str("sc")}, {"Wrong number of arguments"}},
        {"four arguments", {str("geo"), str("sc"), num(1), num(2)}, {"Wrong number of arguments"}},
        {"a curve", {str("crv"), str("sc"), num(1)}, {invalidGeometry}},
        {"a joint", {str("jnt"), str("sc"), num(1)}, {invalidGeometry}},
        {"a text that would end the query",
         {str("geo; delete crv; //"), str("sc"), num(1)},
         {invalidGeometry}},
        {"no such cluster", {str("geo"), str("nothing"), num(1)}, {noCluster}},
        {"a cluster name that would end the query",
         {str("geo"), str("sc; delete crv; //"), num(1)},
         {noCluster}},
        {"a pattern, which the selection list would take", {str("geo"), str("sc*"), num(1)}, {noCluster}},
        {"a node that is not a skinCluster", {str("geo"), str("jnt"), num(1)}, {noCluster}},
        {"a mesh with its curve and surface influences", {str("geo"), str("sc"), num(1)}, {}},
        {"by the shape's name", {str("geoShape"), str("sc"), num(1)}, {}},
    };
    // Taken once before the loop, so a change made by one case also shows in every later one
    // instead of becoming the new baseline.
    const std::string before = weights();
    for (const FindCase& c : cases) {
        // Without this, the errors of earlier cases would add up in errors() and every case after
        // the first refusal would fail.
        hostsim::output::clearLog();
        EXPECT_EQ(doIt<kvFindPointsToExclude>(c.args), MS::kSuccess) << c.what;
        EXPECT_EQ(errors(), c.errors) << c.what;
        EXPECT_EQ(weights(), before) << c.what;
        EXPECT_EQ(selection(), "geo") << c.what;
        EXPECT_FALSE(hostsim::scene::findNode("crv").isNull()) << c.what;
    }
}

TEST_F(UnregisteredWeightCommands, FindPointsToExcludeTakesANurbsSurfaceByItsControlVertices) {
    // sgeo gets a cluster of its own, so that the first call has a matching pair of surface and
    // cluster, while the second pairs the same surface with sc, which deforms only geo.
    run("nurbsPlane -ax 0 1 0 -d 1 -n sgeo; skinCluster -n sc2 crv jnt sgeo;");
    hostsim::output::clearLog();
    EXPECT_EQ(doIt<kvFindPointsToExclude>({str("sgeo"), str("sc2"), num(0)}), MS::kSuccess);
    EXPECT_TRUE(errors().empty());
    // The cluster of another geometry: the host's query refuses the components, nothing else happens.
    hostsim::output::clearLog();
    EXPECT_EQ(doIt<kvFindPointsToExclude>({str("sgeo"), str("sc"), num(0)}), MS::kSuccess);
    // Exactly one message is expected, naming the first control vertex, although the surface has
    // several. The status is success here too.
    EXPECT_EQ(errors(), std::vector<std::string>{"skinPercent: 'sgeo.cv[0]' is not deformed by 'sc'."});
}

// Ten valid arguments in the order the command reads them. The two parameters land at positions 3
// and 4 counted from zero, the same numbering the command's own message uses for "Arguments 3 and
// 4".
std::vector<Value> insideOutsideArgs(const std::string& mesh, Value p3 = vec(0, 0, 0),
                                     Value p4 = vec(10, 0, 0)) {
    return {str(mesh),
            str("unused"),
            Value::ofFloatArray({1, 2}),
            p3,
            p4,
            vec(0, 1, 0),
            vec(0, 0, 0),
            Value::ofStringArray({"a"}),
            Value::ofStringArray({"b"}),
            Value::ofInt(3)};
}

TEST_F(UnregisteredWeightCommands, PruneInsideOutsideWeightsPrintsItsArgumentCountFirst) {
    // Dropping the last value leaves nine. The count must still be printed, which shows that the
    // printing comes before the check that refuses the call.
    std::vector<Value> nine = insideOutsideArgs("geo");
    nine.pop_back();
    MStatus status;
    std::string out = kvtest::stdoutOf([&] { status = doIt<kvPruneInsideOutsideWeights>(nine); });
    EXPECT_EQ(status, MS::kSuccess);
    EXPECT_EQ(out, "argcount = 9\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Wrong number of arguments"});
    EXPECT_EQ(selection(), "geo");
}

TEST_F(UnregisteredWeightCommands, PruneInsideOutsideWeightsClearsTheSelectionForAMeshOrASurfaceOnly) {
    struct Case {
        const char* mesh;
        std::string out;
        std::string selectionAfter;
    };
    // Built from the status object itself, so the test does not depend on the host's wording for
    // kInvalidParameter.
    const std::string castFailed =
        "allIntersections error: " + std::string(MStatus(MStatus::kInvalidParameter).errorString().asChar()) +
        "\n";
    // The surface of degree 1 has 2 x 2 control vertices, which is why the failure line appears
    // four times. A curve or an unknown name goes no further than the printed count and leaves geo
    // selected.
    const std::vector<Case> cases = {
        {"geo", "argcount = 10\n", ""},
        {"geoShape", "argcount = 10\n", ""},
        // A surface has no mesh to cast at: one failed cast per control vertex, nothing found.
        {"srf", "argcount = 10\n" + castFailed + castFailed + castFailed + castFailed, ""},
        {"crv", "argcount = 10\n", "geo"},
        {"nothing", "argcount = 10\n", "geo"},
    };
    for (const Case& c : cases) {
        // Selected anew for each case, because the cases before may have cleared it; the last two
        // could not show "geo" otherwise.
        run("select -r geo;");
        MStatus status;
        std::string out =
            kvtest::stdoutOf([&] { status = doIt<kvPruneInsideOutsideWeights>(insideOutsideArgs(c.mesh)); });
        EXPECT_EQ(status, MS::kSuccess) << c.mesh;
        EXPECT_EQ(out, c.out) << c.mesh;
        EXPECT_EQ(selection(), c.selectionAfter) << c.mesh;
    }
}

TEST_F(UnregisteredWeightCommands, PruneInsideOutsideWeightsWantsVectorsForTheReach) {
    // One wrong kind is enough: argument 3 is a string while argument 4 is a proper vector. The
    // refusal comes after the count is printed and before the selection is touched.
    std::string out = kvtest::stdoutOf([] {
        EXPECT_EQ(doIt<kvPruneInsideOutsideWeights>(insideOutsideArgs("geo", str("a"), vec(1, 0, 0))),
                  MS::kSuccess);
    });
    EXPECT_EQ(out, "argcount = 10\n");
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "kvPruneInsideOutsideWeights failed!  Arguments 3 and 4 must be vectors."});
    EXPECT_EQ(selection(), "geo");
}

// A closed 2 x 2 x 2 box around the origin (vertices 0..7) holding a 1 x 1 sheet at y = 0 (8..11) in
// the same mesh.
MDagPath boxWithInnerSheet() {
    MPointArray points;
    // The innermost loop runs over z, so the append order gives the index formula used for the
    // faces: the point (1, -1, 1) is 4 + 0 + 1 = 5. Reordering the loops would break the face
    // table.
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0}) points.append(MPoint(x, y, z));
    // Appended after the eight corners, so these become 8 to 11, listed around the sheet's outline
    // so that the last face is a simple quad.
    for (const auto& [x, z] :
         std::vector<std::pair<double, double>>{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}})
        points.append(MPoint(x, 0, z));
    // Box vertex index: 4x + 2y + z over {0, 1}.
    const int faces[7][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},  {2, 3, 7, 6},
                             {0, 2, 6, 4}, {1, 5, 7, 3}, {8, 9, 10, 11}};
    MIntArray counts, connects;
    for (const auto& f : faces) {
        counts.append(4);
        for (int v : f) connects.append(v);
    }
    MFnMesh fn;
    MStatus status;
    // The counts 12 and 7 must match the 8 + 4 points and the 6 + 1 faces gathered above.
    MObject transform = fn.create(12, 7, points, counts, connects, MObject::kNullObj, &status);
    EXPECT_EQ(status, MS::kSuccess);
    MDagPath path;
    MDagPath::getAPathTo(transform, path);
    return path;
}

// Calls the search directly, without the command's argument handling, so that a test can choose
// the reach freely. The acceleration structure is made for this call alone and is not carried from
// one mesh to another.
MIntArray enclosedVertices(const MDagPath& path, float maxParam) {
    MFnMesh mesh(path);
    MMeshIsectAccelParams accel = MFnMesh::autoUniformGridParams();
    return kvPruneInsideOutsideWeights::findEnclosedVertices(mesh, path, maxParam, accel);
}

// A std::vector can be compared with == and printed by the test framework when the comparison
// fails.
std::vector<int> toVector(const MIntArray& a) {
    std::vector<int> out;
    for (unsigned i = 0; i < a.length(); ++i) out.push_back(a[i]);
    return out;
}

TEST_F(UnregisteredWeightCommands, AVertexInAClosedPocketSeesTheSurfaceBothWays) {
    MDagPath box = boxWithInnerSheet();
    // The sheet's vertices reach the box's top and bottom at 1; the box's own vertices see only their
    // own faces outward, so they are not taken even though their inward rays cross the box.
    EXPECT_EQ(toVector(enclosedVertices(box, 6.0f)), (std::vector<int>{8, 9, 10, 11}));
    // The top and bottom lie at distance 1 from the sheet, so a reach of 0.9 falls short of both
    // and nothing is enclosed, while 6 covered them.
    EXPECT_TRUE(enclosedVertices(box, 0.9f).length() == 0);
}

TEST_F(UnregisteredWeightCommands, AVertexOnAnOpenSheetIsNotEnclosed) {
    // The fixture's geo is a single flat quad. Even a reach of 100 finds nothing above or below
    // it, so the reach alone must not make a vertex count as enclosed.
    MDagPath sheet;
    MDagPath::getAPathTo(hostsim::scene::findNode("geo"), sheet);
    EXPECT_EQ(enclosedVertices(sheet, 100.0f).length(), 0u);
}

}  // namespace
