// Driver API: running MEL as the user or the plug-in would.
#pragma once

#include <string>

namespace hostsim::script {

// A text as a user runs a block in the script editor: display and undo on. True when it ran to its
// end without an uncaught error.
bool runAsUser(const std::string& text);
// A text as MGlobal::executeCommand runs it.
bool runAsApi(const std::string& text, bool display = false, bool undo = false);
// The text result of the last statement of the last text run through this header ("" after a failure).
const std::string& lastResult();

}  // namespace hostsim::script
