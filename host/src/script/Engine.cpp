#include "script/Engine.h"

#include <hostsim/Output.h>
#include <hostsim/Session.h>
#include <maya/MCommandMessage.h>

#include <list>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "events/Callbacks.h"
#include "events/Messages.h"
#include "events/Undo.h"
#include "script/EngineHooks.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/ScriptState.h"

namespace hostsim::mel {
namespace {

constexpr int kMaxRunDepth = 64;
// Texts sent again and again (owner queries, scene-reset texts) are parsed once. Texts that differ in
// a component id are seen once each; keeping them would only cost time, so a text is kept from its
// second run on.
size_t cacheLimit = 512;
constexpr size_t kSeenLimit = 4096;

struct EngineState {
    CommandMessageHook commandHook;
    HistoryHook historyHook;
    int pluginCode = 0;
    // Most recently used first.
    std::list<std::pair<std::string, std::shared_ptr<const Program>>> lru;
    std::unordered_map<std::string_view, decltype(lru)::iterator> cache;
    std::unordered_set<size_t> seenOnce;  // hashes of texts run once and not kept
};

EngineState& engine() {
    static EngineState s;
    return s;
}

const bool registered = [] {
    Session::addResetHook(Session::kScriptLayer, [] {
        scriptState() = ScriptState{};
        engine().cache.clear();
        engine().lru.clear();
        engine().seenOnce.clear();
    });
    return true;
}();

std::shared_ptr<const Program> parsed(const std::string& text, SyntaxError& error) {
    auto& e = engine();
    auto it = e.cache.find(text);
    if (it != e.cache.end()) {
        e.lru.splice(e.lru.begin(), e.lru, it->second);
        return it->second->second;
    }
    std::shared_ptr<const Program> prog = parseProgram(text, error);
    if (!prog || cacheLimit == 0) return prog;
    size_t h = std::hash<std::string_view>()(text);
    if (e.seenOnce.insert(h).second) {
        if (e.seenOnce.size() > kSeenLimit) e.seenOnce.clear();
        return prog;
    }
    e.seenOnce.erase(h);
    if (e.lru.size() >= cacheLimit) {
        e.cache.erase(e.lru.back().first);
        e.lru.pop_back();
    }
    e.lru.emplace_front(text, prog);
    e.cache.emplace(e.lru.front().first, e.lru.begin());
    return prog;
}

}  // namespace

ScriptState& scriptState() {
    static ScriptState s;
    return s;
}

void setParseCacheLimit(size_t texts) {
    cacheLimit = texts;
    while (engine().lru.size() > cacheLimit) {
        engine().cache.erase(engine().lru.back().first);
        engine().lru.pop_back();
    }
}

void setCommandMessageHook(CommandMessageHook hook) { engine().commandHook = std::move(hook); }
void setHistoryHook(HistoryHook hook) { engine().historyHook = std::move(hook); }
PluginCodeScope::PluginCodeScope() { ++engine().pluginCode; }
PluginCodeScope::~PluginCodeScope() { --engine().pluginCode; }
// A message callback is plug-in code too: the texts it runs belong to the moment that called it.
bool inPluginCode() { return engine().pluginCode > 0 || events::currentCallback() != 0; }
bool commandMessagesWanted() {
    return static_cast<bool>(engine().commandHook) || events::commandCallbacksRegistered();
}
void sendCommandMessage(const std::string& text, Origin origin, bool inProcedure) {
    if (engine().commandHook) engine().commandHook(text, origin, inProcedure);
    events::sendCommandMessage(text);
}

RunResult runText(const std::string& text, const RunOptions& options) {
    RunResult result;
    auto& st = scriptState();
    if (st.runDepth >= kMaxRunDepth) {
        if (st.quiet == 0) output::scriptError(1, "Texts nest too deeply.");
        return result;
    }
    SyntaxError error;
    std::shared_ptr<const Program> prog = parsed(text, error);
    if (!prog) {
        if (st.quiet == 0) output::scriptError(error.line, error.message);
    } else {
        // API calls (executeCommand, sourceFile) made while plug-in code runs are part of that command,
        // not commands of their own.
        bool messages =
            !((options.origin == Origin::Api || options.origin == Origin::Source) && inPluginCode());
        // Put back on every way out, an exception from plug-in code included.
        struct Restore {
            ScriptState& st;
            bool undo;
            Origin origin;
            ~Restore() {
                st.origin = origin;
                --st.runDepth;
                events::setUndoRecording(undo);
            }
        } restore{st, events::setUndoRecording(options.undo), st.origin};
        ++st.runDepth;
        st.origin = options.origin;
        try {
            Interpreter interp(options.origin, messages);
            result.value = interp.run(prog);
            result.ok = true;
        } catch (const ScriptAbort&) {
            result.value = Value();
        } catch (const std::bad_alloc&) {
            // Outside any statement (defining the text's procedures): an error of the text.
            result.value = Value();
            if (st.quiet == 0) output::scriptError(1, kOutOfMemory);
        }
    }
    if (options.display) {
        if (engine().historyHook) engine().historyHook(text);
        events::sendOutputMessage(text, MCommandMessage::kHistory);
    }
    return result;
}

}  // namespace hostsim::mel
