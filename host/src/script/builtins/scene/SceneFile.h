// Scene files: a MEL text of createNode, addAttr, setAttr and connectAttr lines that reads back
// through the set path, and the reader that runs such a text (only those commands).
#pragma once

#include <string>
#include <vector>

#include "dg/Node.h"
#include "dg/Slot.h"

namespace hostsim::mel::scene {

// The text that makes the nodes again (their DAG children included) with their saved values, and
// the connections that have an end among them. `all` also writes the connections between other
// nodes (a whole scene). Throws MelError naming a value that the form cannot hold, unless
// `leftovers` is given: then such values are kept there (the plug's text and a copy of its value)
// for the caller to put back.
using Leftovers = std::vector<std::pair<std::string, dg::SlotPtr>>;
std::string sceneText(const std::vector<dg::NodeImpl*>& nodes, bool all = false,
                      Leftovers* leftovers = nullptr);
// Runs a scene text. Each statement runs as its command would, without command messages or undo
// entries. A line that is not one of the scene commands or that fails throws MelError naming
// `label` and the line; what ran before it stays.
void runSceneText(const std::string& text, const std::string& label);

// The numbers of a value as a scene file writes them: the short form when it reads back to the same
// double, else 17 digits; negative zero as "-0.0". Not-a-number and infinities cannot be written.
bool sceneNumberText(double value, std::string& text);

// The current scene's file ("" while untitled).
std::string& currentSceneName();

// Where a file command tells the events layer what happens to the scene. The events layer turns
// these into its scene messages.
enum class SceneEvent { BeforeNew, AfterNew, BeforeOpen, AfterOpen, BeforeSave, AfterSave };
void sendSceneEvent(SceneEvent event);

}  // namespace hostsim::mel::scene
