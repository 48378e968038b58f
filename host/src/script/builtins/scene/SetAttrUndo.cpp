#include "script/builtins/scene/SetAttrUndo.h"

#include <cstdint>
#include <string>

#include "dg/Graph.h"
#include "dg/Scene.h"
#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

// What the records of one plug's attribute on one node share: a loop over a node's elements keeps one
// of these for all of them. `leaf` null: `text` is a whole plug text, found by parsing it.
struct PlugBase {
    std::string text;  // the node's full path
    dg::AttrPtr leaf;  // the plug's last attribute
};
std::shared_ptr<const PlugBase> sharedBase(std::string text, const dg::AttrPtr& leaf) {
    static std::shared_ptr<const PlugBase> recent[4];
    for (auto& r : recent)
        if (r && r->leaf == leaf && r->text == text) return r;
    for (size_t k = 3; k > 0; --k) recent[k] = std::move(recent[k - 1]);
    recent[0] = std::make_shared<const PlugBase>(PlugBase{std::move(text), leaf});
    return recent[0];
}

// Finds a plug again as parsing its full text ("|node.attr[2].child") would, without keeping the text:
// the node's path, the last attribute and the index at each level. A path this cannot hold (deeper
// than kDepth, an ancestor without its index) keeps the whole text instead.
class PlugRef {
public:
    static constexpr size_t kDepth = 3;

    explicit PlugRef(const MPlug& plug) {
        const dg::PlugImpl* p = dg::plugOf(plug);
        const dg::Path& path = p->path;
        bool compact = !path.empty() && path.size() <= kDepth && dg::pathResolved(path);
        if (compact) {
            auto chain = path.back().attr->chain();
            compact = chain.size() == path.size();
            for (size_t i = 0; compact && i < path.size(); ++i) compact = chain[i] == path[i].attr;
        }
        if (!compact) {
            base_ = sharedBase(plugText(plug), nullptr);
            return;
        }
        base_ = sharedBase(dg::fullPathName(p->node.get()), path.back().attr);
        depth_ = static_cast<uint8_t>(path.size());
        for (size_t i = 0; i < path.size(); ++i) index_[i] = path[i].index;
    }

    bool find(MPlug& plug) const {
        if (!base_->leaf) return dg::parsePlugPath(base_->text, plug) == MS::kSuccess;
        auto nodes = dg::findNodes(base_->text);
        if (nodes.size() != 1) return false;
        // A node made again by undoing its deletion has new dynamic attributes: those go by name.
        if (!nodes[0]->ownsAttr(base_->leaf.get())) return dg::parsePlugPath(text(), plug) == MS::kSuccess;
        plug = dg::makePlug(nodes[0], path());
        return true;
    }

private:
    dg::Path path() const {
        auto chain = base_->leaf->chain();
        dg::Path out;
        out.reserve(depth_);
        for (size_t i = 0; i < depth_; ++i) out.push_back({chain[i], index_[i]});
        return out;
    }
    std::string text() const { return base_->text + "." + dg::attrPathText(path(), true, true); }

    std::shared_ptr<const PlugBase> base_;
    int32_t index_[kDepth] = {-1, -1, -1};
    uint8_t depth_ = 0;
};

// What undo and redo share: the plug, whether values were set, the locks before and after, and
// whether the plug's element existed before and after (kept in the plug's spare bytes).
struct Common : PlugRef {
    Common(const MPlug& plug, bool setsValues)
        : PlugRef(plug),
          values(setsValues),
          wasLocked(plug.isLocked()),
          nowLocked(false),
          before(false),
          after(false) {}

    bool values : 1;
    bool wasLocked : 1;
    bool nowLocked : 1;
    bool before : 1;  // the plug's element existed before the set (after it)
    bool after : 1;

    // Unlocks, sets, then locks as kept; each step finds the plug again, as the set may rename or
    // delete things through callbacks.
    template <typename Put>
    void put(bool locked, const Put& value) const {
        setLock(false);
        if (values) {
            MPlug plug;
            if (find(plug)) value(plug);
        }
        setLock(locked);
    }
    void setLock(bool locked) const {
        MPlug plug;
        if (find(plug)) plug.setLocked(locked);
    }
};
static_assert(sizeof(Common) == sizeof(PlugRef), "the flags fit in the plug reference's spare bytes");

// A leaf's numbers, kept in place: what nearly every setAttr sets, most often one number. Absent: the
// element did not exist, and restoring puts the level's default back.
void restoreNumbers(const MPlug& plug, bool present, const dg::Numbers& nums) {
    if (!present) {
        restoreValue(plug, nullptr);
        return;
    }
    dg::Slot value;
    value.nums = nums;
    restoreValue(plug, &value);
}
void restoreNumbers(const MPlug& plug, bool present, double number) {
    dg::Numbers nums;
    nums.assign(1, number);
    restoreNumbers(plug, present, nums);
}

// Whether the value at a plug's level is a leaf's numbers (or absent), and those numbers.
bool leafNumbers(const MPlug& plug, bool& present, dg::Numbers& out) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    dg::SlotPtr s = dg::findSlot(p->node.get(), p->path);
    present = s != nullptr;
    if (!s) return true;
    if (dg::isArrayLevel(p->path) || p->path.back().attr->kind == dg::AttrKind::Compound) return false;
    if (!s->data.isNull() || !s->elements.empty() || !s->children.empty()) return false;
    out = s->nums;
    return true;
}

// `Kept` is dg::Numbers, or a double where each side is one number or absent.
template <typename Kept>
class NumbersPart : public events::UndoPart {
public:
    NumbersPart(Common common, Kept before, Kept after)
        : c_(std::move(common)), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override {
        c_.put(c_.wasLocked, [&](const MPlug& plug) { restoreNumbers(plug, c_.before, before_); });
    }
    void redo() override {
        c_.put(c_.nowLocked, [&](const MPlug& plug) { restoreNumbers(plug, c_.after, after_); });
    }

private:
    Common c_;
    Kept before_, after_;
};

// Anything else (matrix and typed data, compounds, whole arrays): deep copies of the slots, null for
// an element that did not exist.
class SlotPart : public events::UndoPart {
public:
    SlotPart(Common common, dg::SlotPtr before, dg::SlotPtr after)
        : c_(std::move(common)), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override {
        c_.put(c_.wasLocked, [&](const MPlug& plug) { restoreValue(plug, before_.get()); });
    }
    void redo() override {
        c_.put(c_.nowLocked, [&](const MPlug& plug) { restoreValue(plug, after_.get()); });
    }

private:
    Common c_;
    dg::SlotPtr before_, after_;
};

}  // namespace

// What is known before the set.
class SetAttrUndo::Part {
public:
    Part(const MPlug& plug, bool values) : common(plug, values) {
        bool present = false;
        if (values && !leafNumbers(plug, present, numbers)) slot = snapshot(plug);
        common.before = present;
    }
    Common common;
    dg::Numbers numbers;
    dg::SlotPtr slot;  // set when the value before is not a leaf's numbers
};

SetAttrUndo::SetAttrUndo(const MPlug& plug, bool values) : part_(std::make_unique<Part>(plug, values)) {}
SetAttrUndo::~SetAttrUndo() = default;

std::unique_ptr<events::UndoPart> SetAttrUndo::finish(const MPlug& plug) {
    Part& b = *part_;
    b.common.nowLocked = plug.isLocked();
    if (!b.common.values) return std::make_unique<NumbersPart<double>>(std::move(b.common), 0.0, 0.0);
    bool present = false;
    dg::Numbers after;
    if (!b.slot && leafNumbers(plug, present, after)) {
        b.common.after = present;
        auto one = [](bool here, const dg::Numbers& n) { return !here || n.size() == 1; };
        if (one(b.common.before, b.numbers) && one(present, after)) {
            double was = b.common.before ? b.numbers[0] : 0.0, now = present ? after[0] : 0.0;
            return std::make_unique<NumbersPart<double>>(std::move(b.common), was, now);
        }
        return std::make_unique<NumbersPart<dg::Numbers>>(std::move(b.common), std::move(b.numbers),
                                                          std::move(after));
    }
    // Both sides as slots, as a snapshot takes them.
    dg::SlotPtr before = b.slot;
    if (!before && b.common.before) {
        before = std::make_shared<dg::Slot>();
        before->nums = b.numbers;
    }
    return std::make_unique<SlotPart>(std::move(b.common), std::move(before), snapshot(plug));
}

}  // namespace hostsim::mel::scene
