// kvWeightLid through the loaded plug-in: argument checks, and the lock texts that carry caller-given
// influence names.
#include <hostsim/Output.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include "../plugin/PluginTestSupport.h"
#include "autoweight/kvWeightLid.h"

namespace {

using namespace kvtest;

class WeightLid : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        // jointB starts locked and jointA unlocked, so a saved state of 0 or 1 shows which joint
        // was read. The attribute is added by hand because no skinCluster is made here.
        mel("createNode joint -n jointA; createNode joint -n jointB;"
            "addAttr -ln lockInfluenceWeights -sn liw -at bool jointA;"
            "addAttr -ln lockInfluenceWeights -sn liw -at bool jointB; setAttr jointB.liw 1;");
        // The log is emptied last, so that the tests count only messages from their own calls.
        hostsim::output::clearLog();
    }
};

// The sixteen arguments with one of them replaced.
std::string call(int position, const std::string& value) {
    // The index in this list is the argument number used in the error texts: call(3, ...) replaces
    // 0.5, the corner radius. Each value is pasted as script text, so a string must bring its own
    // quotes.
    std::vector<std::string> a = {
        "pPlane1",      "<<-1, 0, 0>>",  "<<1, 0, 0>>",  "0.5",         "{-1.0, -1, 0, 1, 1, 0}",
        "<<0, 1, 0>>",  "<<0, 0, 1>>",   "<<-1, 0, 0>>", "<<1, 0, 0>>", "<<0, 0, 10>>",
        "<<1, 0, 11>>", "<<-1, 0, 11>>", "100",          "skin",        "{\"jointA\"}",
        "{\"jointB\"}"};
    a[static_cast<size_t>(position)] = value;
    std::string text = "kvWeightLid";
    for (const std::string& x : a) text += " " + x;
    return text + ";";
}

TEST_F(WeightLid, ArgumentsOfTheWrongCountOrKindAreRefused) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The first case passes fifteen arguments, one too few. The others keep the count right and
    // spoil one argument each, so the error names that argument or what could not be got from it.
    const Case cases[] = {
        {"kvWeightLid a b c d e f g h i j k l m n o;", "Wrong number of arguments"},
        {call(4, "{1.0, 2, 3, 4, 5}"),
         "Smart face weighting script failed!  Argument 4 (regionPoints) must be an array of six numbers."},
        {call(3, "\"wide\""),
         "Smart face weighting script failed!  Argument 3 (cornerRadius) must be a number."},
        {call(15, "<<1, 2, 3>>"),
         "Smart face weighting script failed!  Argument 15 (lowerInfluences) must be a string array."},
        {call(0, "\"pPlane1;delete jointA\""),
         "Smart face weighting script failed!  Couldn't get an MDagPath for the mesh."},
        {call(0, "noSuchMesh"),
         "Smart face weighting script failed!  Couldn't get an MDagPath for the mesh."},
        {call(0, "jointA"), "Smart face weighting script failed!  Couldn't get the vertices for the mesh."},
    };
    for (const Case& c : cases) {
        hostsim::output::clearLog();
        // A refusal is logged as an error but does not stop the script, so the run itself still
        // counts as ok.
        EXPECT_TRUE(hostsim::mel::runText(c.text).ok) << c.text;
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.text;
        EXPECT_TRUE(warnings().empty());
    }
    EXPECT_EQ(mel("size(`ls jointA`)").toInt(), 1);
}

TEST_F(WeightLid, LocksAreSavedSetAndRestoredAndUnsafeNamesNeverReachAText) {
    MStringArray names;
    // The third name would unlock jointA and delete jointB if it were pasted into a command.
    for (const char* n : {"jointA", "jointB", "jointA.liw 0; delete jointB; //", "noJoint"}) names.append(n);
    MIntArray saved;
    lockInfluences(names, 1, saved);
    ASSERT_EQ(saved.length(), 4u);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 1);
    EXPECT_EQ(saved[2], 0);  // never asked
    EXPECT_EQ(saved[3], 0);  // the query failed
    EXPECT_EQ(mel("getAttr jointA.liw").toInt(), 1);
    EXPECT_EQ(mel("getAttr jointB.liw").toInt(), 1);
    EXPECT_EQ(mel("size(`ls jointB`)").toInt(), 1);

    // The second call overwrites the saved states with those it finds, and the first call had
    // locked jointA, so its entry is now 1.
    lockInfluences(names, 0, saved);
    EXPECT_EQ(mel("getAttr jointB.liw").toInt(), 0);
    EXPECT_EQ(saved[0], 1);

    // Both joints are unlocked by now, so jointB reading 1 afterwards shows that the restore
    // really writes. The third entry is 1 as well, yet its name must still not be run.
    MIntArray before;
    before.append(0);
    before.append(1);
    before.append(1);
    before.append(0);
    restoreInfluenceLocks(names, before);
    EXPECT_EQ(mel("getAttr jointA.liw").toInt(), 0);
    EXPECT_EQ(mel("getAttr jointB.liw").toInt(), 1);
    EXPECT_EQ(mel("size(`ls jointB`)").toInt(), 1);
}

TEST_F(WeightLid, AnInfluenceNamedTwiceGetsBackTheLockItHadBeforeTheFirst) {
    // jointA unlocked, jointB locked; each named twice, jointA also by its full path.
    MStringArray names;
    for (const char* n : {"jointA", "jointB", "jointA", "|jointA", "jointB"}) names.append(n);
    MIntArray saved;
    lockInfluences(names, 1, saved);
    ASSERT_EQ(saved.length(), 5u);
    // When entry 2 is reached, entry 0 has already locked jointA, and a plain read would give 1.
    // Entry 3 spells the same joint differently, so comparing the texts alone would not find the
    // repeat.
    for (unsigned k : {0u, 2u, 3u}) EXPECT_EQ(saved[k], 0) << k;
    for (unsigned k : {1u, 4u}) EXPECT_EQ(saved[k], 1) << k;
    EXPECT_EQ(mel("getAttr jointA.liw").toInt(), 1);
    // With 0 saved in all three jointA entries, the order in which they are put back does not
    // matter.
    restoreInfluenceLocks(names, saved);
    EXPECT_EQ(mel("getAttr jointA.liw").toInt(), 0);
    EXPECT_EQ(mel("getAttr jointB.liw").toInt(), 1);
}

}  // namespace
