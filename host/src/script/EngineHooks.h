// What the command engine tells the events layer: a command message before each command it runs,
// and a history echo after each text run with display on.
#pragma once

#include <functional>
#include <string>

#include "script/Engine.h"

namespace hostsim::mel {

// Before each built-in (not a language function such as size or print) or plug-in command the
// interpreter runs, with the command's own text ("setAttr a.tx 1"), where it came from, and whether it
// runs inside a MEL procedure. None for the texts of an API call (MGlobal::executeCommand, sourceFile,
// and what those texts run in turn) made while plug-in code runs.
using CommandMessageHook = std::function<void(const std::string& text, Origin origin, bool inProcedure)>;
void setCommandMessageHook(CommandMessageHook hook);

// After a text that ran with display on (nested ones included), with the whole text; sent whether or
// not the text succeeded.
using HistoryHook = std::function<void(const std::string& text)>;
void setHistoryHook(HistoryHook hook);

// Open while plug-in code runs (a command's doIt; the session layer may open one around
// initializePlugin). MGlobal::executeCommand texts run inside it send no command messages, nor do
// those run by a message callback (inPluginCode() is true while one runs).
class PluginCodeScope {
public:
    PluginCodeScope();
    ~PluginCodeScope();
    PluginCodeScope(const PluginCodeScope&) = delete;
    PluginCodeScope& operator=(const PluginCodeScope&) = delete;
};
bool inPluginCode();

// How many parsed texts the engine keeps for texts run again (0: none). Default 512.
void setParseCacheLimit(size_t texts);

// The engine's own use.
void sendCommandMessage(const std::string& text, Origin origin, bool inProcedure);
bool commandMessagesWanted();

}  // namespace hostsim::mel
