// A control command of a loaded plug-in: its controls go before the plug-in's library does.
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Ui.h>

#include "host/script/ScriptHarness.h"

namespace {

using hostsim::output::Kind;
using scripttest::runShown;

const std::string kPlugin = std::string(KV_BUILD_DIR) + "/plug-ins-test/uitable.so";

class PluginControl : public scripttest::ScriptTest {};

TEST_F(PluginControl, UnloadingThePluginDestroysItsControlsFirst) {
    ASSERT_TRUE(hostsim::plugins::load(kPlugin));
    ASSERT_TRUE(runShown("fixtureTable t -rows 2; fixtureTable u;").ok);
    EXPECT_EQ(runShown("fixtureTable -q -rows t;").value.toInt(), 2);
    EXPECT_EQ(hostsim::ui::tableTexts("t").cells, (std::vector<std::vector<std::string>>{{"0:0"}, {"1:0"}}));
    hostsim::output::clearLog();
    ASSERT_TRUE(runShown("unloadPlugin uitable;").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Info),
              (std::vector<std::string>{"fixtureTable destroyed", "fixtureTable destroyed"}));
    EXPECT_TRUE(hostsim::ui::controls().empty());
    EXPECT_FALSE(runShown("fixtureTable v;").ok);
}

// The reset unloads the plug-in with a control still open; nothing runs in a closed library.
TEST_F(PluginControl, AResetWithAnOpenControlDestroysItBeforeTheLibraryCloses) {
    ASSERT_TRUE(hostsim::plugins::load(kPlugin));
    ASSERT_TRUE(runShown("fixtureTable t -rows 1;").ok);
    hostsim::Session::reset();
    EXPECT_TRUE(hostsim::ui::controls().empty());
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
}

}  // namespace
