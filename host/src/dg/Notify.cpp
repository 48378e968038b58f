#include "dg/Notify.h"

#include "dg/Node.h"

namespace hostsim::dg {
namespace {
struct Hooks {
    AttributeChangedHook attributeChanged;
    NodeHook aboutToDelete;
    NodeHook added;
    NodeRenamedHook renamed;
    SelectionChangedHook selectionChanged;
};
Hooks& hooks() {
    static auto* h = new Hooks();
    return *h;
}
}  // namespace

void setAttributeChangedHook(AttributeChangedHook hook) { hooks().attributeChanged = std::move(hook); }
void notifyAttributeChanged(const MObject& node, int message, const MPlug& plug, const MPlug& other) {
    if (NodeImpl* n = nodeOf(node)) n->changedSinceNew = true;
    if (hooks().attributeChanged) hooks().attributeChanged(node, message, plug, other);
}
void setNodeAboutToDeleteHook(NodeHook hook) { hooks().aboutToDelete = std::move(hook); }
void notifyNodeAboutToDelete(const MObject& node) {
    if (hooks().aboutToDelete) hooks().aboutToDelete(node);
}
void setNodeAddedHook(NodeHook hook) { hooks().added = std::move(hook); }
void notifyNodeAdded(const MObject& node) {
    if (hooks().added) hooks().added(node);
}
void setNodeRenamedHook(NodeRenamedHook hook) { hooks().renamed = std::move(hook); }
void notifyNodeRenamed(const MObject& node, const std::string& previousName) {
    if (hooks().renamed) hooks().renamed(node, previousName);
}
void setSelectionChangedHook(SelectionChangedHook hook) { hooks().selectionChanged = std::move(hook); }
void notifySelectionChanged() {
    if (hooks().selectionChanged) hooks().selectionChanged();
}

}  // namespace hostsim::dg
