/*
 * Holds one callback slot for each kind of graph event and passes events on to it. A setter swaps
 * the slot's content, and the matching notify function calls whatever the slot holds at that
 * moment, on the caller's own stack, or returns at once when it is empty. All the slots live in
 * one process-wide object behind hooks().
 */
#include "dg/Notify.h"

#include <utility>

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
    // Made on first use and not deleted, so hooks can be installed during static initialisation
    // and called while the process exits.
    static auto* h = new Hooks();
    return *h;
}
}  // namespace

AttributeChangedHook setAttributeChangedHook(AttributeChangedHook hook) {
    // The old hook is moved out to the caller, not chained: installing an empty function switches
    // the event off.
    return std::exchange(hooks().attributeChanged, std::move(hook));
}
void notifyAttributeChanged(const MObject& node, int message, const MPlug& plug, const MPlug& other) {
    if (hooks().attributeChanged) hooks().attributeChanged(node, message, plug, other);
}
NodeHook setNodeAboutToDeleteHook(NodeHook hook) {
    return std::exchange(hooks().aboutToDelete, std::move(hook));
}
void notifyNodeAboutToDelete(const MObject& node) {
    if (hooks().aboutToDelete) hooks().aboutToDelete(node);
}
NodeHook setNodeAddedHook(NodeHook hook) { return std::exchange(hooks().added, std::move(hook)); }
void notifyNodeAdded(const MObject& node) {
    if (hooks().added) hooks().added(node);
}
NodeRenamedHook setNodeRenamedHook(NodeRenamedHook hook) {
    return std::exchange(hooks().renamed, std::move(hook));
}
void notifyNodeRenamed(const MObject& node, const std::string& previousName) {
    if (hooks().renamed) hooks().renamed(node, previousName);
}
SelectionChangedHook setSelectionChangedHook(SelectionChangedHook hook) {
    return std::exchange(hooks().selectionChanged, std::move(hook));
}
void notifySelectionChanged() {
    if (hooks().selectionChanged) hooks().selectionChanged();
}

}  // namespace hostsim::dg
