// The whole registration and deregistration order: every name in its place, and a refused step at
// any place ends the load (or unload) with its own line, leaving the steps before it (at unload: the
// refused step and every later one) registered.
#include <hostsim/Faults.h>
#include <hostsim/Plugins.h>
#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "script/PluginCommands.h"

namespace {

using namespace kvtest;

// Selects both the fault key and the wording of the error line for a step. Transform is kept apart
// from Node because its registration line is worded differently, although its fault key is a
// node's.
enum class Kind { Command, Node, Transform, ControlCommand };

// One registration step, with the name exactly as the host and the plug-in's messages spell it.
struct Step {
    const char* name;
    Kind kind;
};

// Registration order.
const Step kRegistration[] = {
    {"kvVersionInfo", Kind::Command},
    {"kvTransform", Kind::Transform},
    {"kvSpaceSwitcher", Kind::Node},
    {"kvSpaceSwitcherArray", Kind::Node},
    {"kvToggleBoxControlFix", Kind::Command},
    {"kvPointBlend", Kind::Node},
    {"kvRelativeBlend", Kind::Node},
    {"kvSkinCluster", Kind::Node},
    {"kvWeightLid", Kind::Command},
    {"kvPruneDumbWeights", Kind::Command},
    {"kvMirrorWeights", Kind::Command},
    {"kvCopyWeights", Kind::Command},
    {"kvSpreadsheet", Kind::ControlCommand},
    {"kvAddSelectionExclusion", Kind::Command},
    {"kvEditSelectionExclusionObjects", Kind::Command},
    {"kvClearSelectionExclusion", Kind::Command},
    {"kvToggleSelectionExclusion", Kind::Command},
};

// Deregistration order, which is not the reverse of registration.
const char* const kDeregistration[] = {
    "kvVersionInfo",
    "kvTransform",
    "kvSpaceSwitcher",
    "kvSpaceSwitcherArray",
    "kvToggleBoxControlFix",
    "kvPointBlend",
    "kvWeightLid",
    "kvPruneDumbWeights",
    "kvMirrorWeights",
    "kvCopyWeights",
    "kvRelativeBlend",
    "kvSkinCluster",
    "kvSpreadsheet",
    "kvAddSelectionExclusion",
    "kvEditSelectionExclusionObjects",
    "kvClearSelectionExclusion",
    "kvToggleSelectionExclusion",
};

// Finds the kind that belongs to a name from the deregistration table, which holds names only. The
// name must be in kRegistration, as the search result is used without a check, so a name added to
// one table has to be added to the other.
const Step& stepNamed(const std::string& name) {
    return *std::find_if(std::begin(kRegistration), std::end(kRegistration),
                         [&](const Step& s) { return name == s.name; });
}

// Builds the key that makes the host refuse this one registration. A transform falls under the
// default, so kvTransform gives "registerNode:kvTransform".
std::string registerKey(const Step& s) {
    switch (s.kind) {
        case Kind::Command:
            return std::string("registerCommand:") + s.name;
        case Kind::ControlCommand:
            return std::string("registerControlCommand:") + s.name;
        default:
            return std::string("registerNode:") + s.name;
    }
}

// The counterpart for unloading, with the same grouping: kvTransform gives
// "deregisterNode:kvTransform".
std::string deregisterKey(const Step& s) {
    switch (s.kind) {
        case Kind::Command:
            return std::string("deregisterCommand:") + s.name;
        case Kind::ControlCommand:
            return std::string("deregisterControlCommand:") + s.name;
        default:
            return std::string("deregisterNode:") + s.name;
    }
}

// The exact line the plug-in must print when the step is refused. It cannot be built from the
// fault key, because the transform's line says registerTransform where its key says registerNode.
// The table has one transform and one control command, so their names are written out.
std::string registerLine(const Step& s, const std::string& status) {
    switch (s.kind) {
        case Kind::Command:
            return std::string(s.name) + " registerCommand error: " + status + "\n";
        case Kind::Node:
            return std::string(s.name) + " registerNode error: " + status + "\n";
        case Kind::Transform:
            return "kvTransform registerTransform error: " + status + "\n";
        case Kind::ControlCommand:
            return "kvSpreadsheet registerControlCommand error: " + status + "\n";
    }
    // Each Kind returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return "";
}

// The wording differs from loading in two ways: commands and nodes say "unregister" while the
// control command says "deregister", and the transform shares the nodes' line, as in "kvTransform
// unregisterNode error: ...".
std::string deregisterLine(const Step& s, const std::string& status) {
    switch (s.kind) {
        case Kind::Command:
            return std::string(s.name) + " unregisterCommand error: " + status + "\n";
        case Kind::ControlCommand:
            return "kvSpreadsheet deregisterControlCommand error: " + status + "\n";
        default:
            return std::string(s.name) + " unregisterNode error: " + status + "\n";
    }
}

// Every name the plug-in holds now, in the order the host lists them.
std::vector<std::string> heldNames() {
    std::vector<std::string> names = mel("pluginInfo -q -command kelvane").toStringArray();
    // A control command may be listed by both queries, so it is added only if the first did not
    // already give it. Otherwise the counts and comparisons below would see it twice.
    for (const std::string& n : mel("pluginInfo -q -controlCommand kelvane").toStringArray())
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    for (const std::string& n : mel("pluginInfo -q -dependNode kelvane").toStringArray()) names.push_back(n);
    // Sorted by name, so callers must compare with a sorted list and cannot check the host's order
    // through this result.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes its argument by value, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The status text expected at the end of each refused step's line: a fault set by key makes the
// step fail with kFailure.
const std::string kFailure = MStatus(MStatus::kFailure).errorString().asChar();

class RegistrationOrder : public FreshHost {};

TEST_F(RegistrationOrder, EveryNameIsRegisteredInItsPlace) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    std::vector<std::string> commands, nodes;
    // Splits the table by how the host lists the names: the transform counts as a node, the
    // control command as a command. Table order is kept within each list, which the node check
    // below needs.
    for (const Step& s : kRegistration)
        (s.kind == Kind::Node || s.kind == Kind::Transform ? nodes : commands).push_back(s.name);
    std::vector<std::string> listed = mel("pluginInfo -q -command kelvane").toStringArray();
    for (const std::string& n : mel("pluginInfo -q -controlCommand kelvane").toStringArray())
        if (std::find(listed.begin(), listed.end(), n) == listed.end()) listed.push_back(n);
    EXPECT_EQ(sorted(listed), sorted(commands));
    // Nodes are compared unsorted, so their registration order is checked here. Commands are
    // compared only as a set; their order is shown by the next test, which refuses one step after
    // another.
    EXPECT_EQ(mel("pluginInfo -q -dependNode kelvane").toStringArray(), nodes);
}

// The plug-in rolls nothing back; the host then unloads it, taking the names it had registered, so
// that the same host loads it again.
TEST_F(RegistrationOrder, ARefusedStepEndsTheLoadWithItsLineKeepingTheStepsBeforeItAndTheHostCanLoadAgain) {
    // The names of the steps ahead of the current one. With kvSpaceSwitcher refused it holds
    // kvVersionInfo and kvTransform, exactly what the host must report as removed. For the first
    // step it is empty.
    std::vector<std::string> before;
    for (const Step& s : kRegistration) {
        // Each pass needs a host without the plug-in, since the previous pass ends with it loaded.
        hostsim::Session::reset();
        hostsim::faults::set(registerKey(s));
        std::vector<std::string> removed;
        std::string out = stdoutOf([&] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath(), &removed)); });
        // The whole output is compared, so a second line from a later step would fail too: the
        // load has to stop at the refused step.
        EXPECT_EQ(out, registerLine(s, kFailure)) << s.name;
        EXPECT_EQ(sorted(removed), sorted(before)) << s.name;
        EXPECT_TRUE(hostsim::plugins::loaded().empty()) << s.name;
        // The list of removed names is only the host's report; this asks the host itself whether a
        // command or node type is still known.
        for (const std::string& n : before)
            EXPECT_FALSE(hostsim::mel::isCommandName(n) || MFnPlugin::isNodeRegistered(n.c_str())) << n;

        hostsim::faults::clear(registerKey(s));
        // There is no reset before this load. It succeeds only if the failed one left no name
        // behind that would clash.
        out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::load(kelvanePath())); });
        EXPECT_EQ(out, "") << s.name;
        EXPECT_EQ(heldNames().size(), std::size(kRegistration)) << s.name;
        // Added last, because during its own pass the step was refused and must not be expected
        // among the removed names.
        before.push_back(s.name);
    }
}

TEST_F(RegistrationOrder, ARefusedStepEndsTheUnloadWithItsLineAndKeepsItAndTheLaterSteps) {
    // Walks the deregistration order by index, because the index also marks where the names still
    // held begin.
    for (size_t i = 0; i < std::size(kDeregistration); ++i) {
        hostsim::Session::reset();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        const Step& s = stepNamed(kDeregistration[i]);
        hostsim::faults::set(deregisterKey(s));
        std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
        EXPECT_EQ(out, deregisterLine(s, kFailure)) << s.name;
        // Everything from the refused step to the end of the table must still be held. At index 6,
        // kvWeightLid, six names are gone and eleven remain, among them kvRelativeBlend and
        // kvSkinCluster, which were registered before it but are deregistered after it. Both sides
        // are sorted, as heldNames() sorts its result.
        EXPECT_EQ(heldNames(),
                  sorted({std::begin(kDeregistration) + static_cast<long>(i), std::end(kDeregistration)}))
            << s.name;
        // Takes the fault away by its key, so that the next pass has only its own step refused.
        hostsim::faults::clear(deregisterKey(s));
    }
}

}  // namespace
