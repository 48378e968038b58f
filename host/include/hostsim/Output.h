// Driver API: everything the host shows a user, in the order it happens.
// The host's displays (error, warning, info) and MEL `print` are logged here with their kind and
// exact text. Echo to standard output is off by default (tests read the log); the runner turns it on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim::output {

enum class Kind { Print, Info, Warning, Error, Result };

struct Entry {
    Kind kind;
    std::string text;
};

// Host displays. Echoed as "// Error: TEXT //", "// Warning: TEXT //" or "TEXT" with a newline.
void display(Kind kind, const std::string& text);
// MEL print: its text as is, no newline added. Logged as Kind::Print.
void print(std::string_view text);
// A MEL error line: "// Error: line N: MESSAGE //". Logged as Kind::Error with MESSAGE only.
void scriptError(int line, const std::string& message);

const std::vector<Entry>& log();
void clearLog();
// Texts of the entries of one kind, in order.
std::vector<std::string> texts(Kind kind);

void setEcho(bool echo);
bool echo();

// Called for every display, after it is logged (the events layer turns these into output messages).
using DisplayHook = std::function<void(Kind, const std::string&)>;
void setDisplayHook(DisplayHook hook);

}  // namespace hostsim::output
