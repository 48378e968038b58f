/*
 * Records messages in one process-wide log, echoes them to standard output when asked and passes
 * them to an optional hook. display and scriptError do this in the order log, echo, hook, while
 * print stops after the echo. A session reset clears the log but leaves the echo setting and the
 * hook in place.
 */
#include <hostsim/Output.h>
#include <hostsim/Session.h>

#include <cstdio>

namespace hostsim::output {
namespace {

struct OutputState {
    std::vector<Entry> log;
    bool echo = false;
    DisplayHook hook;
};

// Built on first use, so static initialisers in other files can already call in here.
OutputState& state() {
    static OutputState s;
    return s;
}

// Standard output through stdio, so that the plug-in's own printf lines interleave in order.
void write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The constant exists for its initialiser, which registers the reset hook during static
// initialisation.
const bool registered = [] {
    Session::addResetHook(Session::kCoreLayer, [] { state().log.clear(); });
    return true;
}();

}  // namespace

void display(Kind kind, const std::string& text) {
    state().log.push_back({kind, text});
    if (state().echo) {
        switch (kind) {
            case Kind::Error:
                write("// Error: " + text + " //\n");
                break;
            case Kind::Warning:
                write("// Warning: " + text + " //\n");
                break;
            case Kind::Print:
                // Printed text brings its own line ends; the other kinds get one added.
                write(text);
                break;
            default:
                write(text + "\n");
                break;
        }
    }
    if (state().hook) state().hook(kind, text);
}

void print(std::string_view text) {
    state().log.push_back({Kind::Print, std::string(text)});
    if (state().echo) write(text);
}

void scriptError(int line, const std::string& message) {
    state().log.push_back({Kind::Error, message});
    // The line number appears only in the echo; the log and the hook receive the bare message.
    if (state().echo) write("// Error: line " + std::to_string(line) + ": " + message + " //\n");
    if (state().hook) state().hook(Kind::Error, message);
}

// A reference to the live log, so later messages can invalidate iterators into it.
const std::vector<Entry>& log() { return state().log; }
void clearLog() { state().log.clear(); }

std::vector<std::string> texts(Kind kind) {
    std::vector<std::string> out;
    for (const auto& e : state().log)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

void setEcho(bool echo) { state().echo = echo; }
bool echo() { return state().echo; }
void setDisplayHook(DisplayHook hook) { state().hook = std::move(hook); }

}  // namespace hostsim::output
