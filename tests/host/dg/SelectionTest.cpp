/*
 * Checks selection lists against a small scene: resolving text into items, reading items back as
 * paths, nodes, plugs and components, merging two lists, filtering by type, and changing the
 * active selection. The fixture rebuilds that scene for each test, and the tests fill local lists
 * by name. Contents are compared through the lists' own selection strings, so a check sees what
 * the text resolved to. The last test works on the host's global selection and counts its change
 * notifications through a hook.
 */
#include <hostsim/Faults.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "TestNodes.h"
#include "dg/Component.h"

namespace dgtest {
namespace {

class SelectionTest : public GraphTest {
protected:
    void SetUp() override {
        // The base goes first: it registers countingNode and resets the session, which would
        // otherwise undo the scene built below.
        GraphTest::SetUp();
        grp = make("transform", "grp");
        box = make("transform", "box", grp);
        shape = make("mesh", "boxShape", box);
        // Eight points give vertices 0 to 7, so vtx[*] reads back as vtx[0:7] and vtx[8] is
        // refused.
        plug("boxShape.outMesh").setValue(makePoints(std::vector<MPoint>(8)));
        make("transform", "rig:L_lip");
        make("countingNode", "dgNode");
    }
    static std::vector<std::string> strings(const MSelectionList& l) {
        MStringArray a;
        l.getSelectionStrings(a);
        std::vector<std::string> out;
        for (unsigned i = 0; i < a.length(); ++i) out.push_back(a[i].asChar());
        return out;
    }
    MObject grp, box, shape;
};

TEST_F(SelectionTest, AddResolvesNamesPathsPatternsPlugsAndComponents) {
    struct Row {
        const char* text;
        std::vector<std::string> strings;  // empty: the add fails
    };
    for (const Row& r : std::vector<Row>{
             {"box", {"box"}},
             {"|grp|box", {"box"}},
             {"grp|box", {"box"}},
             {"rig:L_lip", {"rig:L_lip"}},
             {"dgNode", {"dgNode"}},
             {"b*", {"box", "boxShape"}},
             {"rig:*", {"rig:L_lip"}},
             {"dgNode.inA", {"dgNode.inA"}},
             {"box.vtx[3]", {"box.vtx[3]"}},
             {"box.vtx[0:2]", {"box.vtx[0:2]"}},
             {"box.vtx[*]", {"box.vtx[0:7]"}},
             {"box.vtx[8]", {}},
             {"box.cv[1]", {}},
             {"nothing", {}},
             {"dgNode.nothing", {}},
         }) {
        // A fresh list per row, so the empty check shows that a failed add leaves nothing behind.
        MSelectionList l;
        MStatus st = l.add(r.text);
        if (r.strings.empty()) {
            EXPECT_FALSE(st) << r.text;
            EXPECT_TRUE(l.isEmpty()) << r.text;
        } else {
            EXPECT_TRUE(st) << r.text;
            EXPECT_EQ(strings(l), r.strings) << r.text;
        }
    }
}

TEST_F(SelectionTest, ItemsGiveDagPathsNodesAndPlugs) {
    MSelectionList l;
    l.add("box.vtx[5]");
    l.add("box.vtx[1:2]");  // joins the first item
    l.add("dgNode");
    l.add("dgNode.inB");
    // Four adds give three items, because both vertex adds share one.
    ASSERT_EQ(l.length(), 3u);
    MDagPath p;
    MObject comp;
    ASSERT_TRUE(l.getDagPath(0, p, comp));
    EXPECT_EQ(p.node(), shape);
    // The component keeps the order of adding (5, then 1 and 2), while the strings come out sorted
    // and joined into ranges. The path leads to the shape although the text named its transform.
    EXPECT_EQ(hostsim::dg::componentOf(comp)->indices, (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(strings(l), (std::vector<std::string>{"box.vtx[1:2]", "box.vtx[5]", "dgNode", "dgNode.inB"}));
    // dgNode is no DAG node, so it has no path to give.
    EXPECT_FALSE(l.getDagPath(1, p));
    MDagPath whole;
    EXPECT_TRUE(l.getDagPath(0, whole, MObject::kNullObj));
    EXPECT_EQ(whole, p);
    MObject n;
    EXPECT_TRUE(l.getDependNode(1, n));
    MPlug pl;
    // Item 1 is the node itself; its plug is a separate item at index 2.
    EXPECT_FALSE(l.getPlug(1, pl));
    EXPECT_TRUE(pl.isNull());
    ASSERT_TRUE(l.getPlug(2, pl));
    EXPECT_STREQ(pl.name().asChar(), "dgNode.inB");
}

TEST_F(SelectionTest, MergeKeepsOrderAndAppendsNewItems) {
    MSelectionList u, a;
    u.add("grp");
    u.add("box");
    u.add("dgNode");
    a.add("dgNode");
    a.add("rig:L_lip");
    a.add("grp");
    // Each merge changes its own copy, so u still holds grp, box and dgNode for the next mode.
    MSelectionList minus = u;
    minus.merge(a, MSelectionList::kRemoveFromList);
    EXPECT_EQ(strings(minus), std::vector<std::string>{"box"});
    MSelectionList x = u;
    x.merge(a, MSelectionList::kXORWithList);
    EXPECT_EQ(strings(x), (std::vector<std::string>{"box", "rig:L_lip"}));
    MSelectionList both = u;
    both.merge(a);
    EXPECT_EQ(strings(both), (std::vector<std::string>{"grp", "box", "dgNode", "rig:L_lip"}));
    MSelectionList v;
    v.add("box.vtx[0:3]");
    MSelectionList w;
    w.add("box.vtx[2:5]");
    // Components merge by element: 0:3 and 2:5 share 2 and 3, which drop out and leave 0:1 and
    // 4:5.
    v.merge(w, MSelectionList::kXORWithList);
    EXPECT_EQ(strings(v), (std::vector<std::string>{"box.vtx[0:1]", "box.vtx[4:5]"}));
}

TEST_F(SelectionTest, IteratorFiltersByType) {
    MSelectionList l;
    l.add("grp");
    l.add("boxShape");
    l.add("dgNode");
    std::vector<std::string> seen;
    for (MItSelectionList it(l, MFn::kMesh); !it.isDone(); it.next()) {
        MDagPath p;
        it.getDagPath(p);
        seen.push_back(p.partialPathName().asChar());
    }
    EXPECT_EQ(seen, std::vector<std::string>{"boxShape"});
    MItSelectionList all(l);
    all.next();
    all.next();
    EXPECT_EQ(all.itemType(), MItSelectionList::kDNselectionItem);
}

TEST_F(SelectionTest, TheActiveSelection) {
    // Declared before the hook that captures it by reference, so it outlives the hook.
    int changes = 0;
    ScopedHook<hostsim::dg::SelectionChangedHook> hook(hostsim::dg::setSelectionChangedHook,
                                                       [&] { ++changes; });
    ASSERT_TRUE(MGlobal::selectByName("box", MGlobal::kReplaceList));
    ASSERT_TRUE(MGlobal::selectByName("dgNode"));
    MSelectionList now;
    MGlobal::getActiveSelectionList(now);
    EXPECT_EQ(strings(now), (std::vector<std::string>{"box", "dgNode"}));
    MSelectionList same = now;
    ASSERT_TRUE(MGlobal::setActiveSelectionList(same));  // unchanged content still counts
    EXPECT_EQ(changes, 3);
    // The clear fails under this fault name too, and a refused change leaves the count at 3. The
    // fault is lifted again because the clear at the end must succeed.
    hostsim::faults::set("setActiveSelectionList");
    EXPECT_EQ(MGlobal::clearSelectionList(), MS::kFailure);
    hostsim::faults::clear("setActiveSelectionList");
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(MGlobal::selectByName("nothing"));
    // Deleting a node takes it out of the active selection; the list is fetched again to see that.
    hostsim::scene::deleteNode(box);
    MGlobal::getActiveSelectionList(now);
    EXPECT_EQ(strings(now), std::vector<std::string>{"dgNode"});
    ASSERT_TRUE(MGlobal::clearSelectionList());
    MGlobal::getActiveSelectionList(now);
    EXPECT_TRUE(now.isEmpty());
}

}  // namespace
}  // namespace dgtest
