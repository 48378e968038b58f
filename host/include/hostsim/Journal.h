// Driver API: the journal of what plug-in code sends to the command engine. Each text given to
// MGlobal::executeCommand (every overload), MGlobal::executeCommandOnIdle and MGlobal::sourceFile is
// recorded when the call is made, in call order, with its flags, whether or not it then succeeds.
// Session::reset() empties it; clear() does too. The most recent kCapacity entries are kept.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace hostsim::journal {

enum class Call { ExecuteCommand, ExecuteCommandOnIdle, SourceFile };

struct Entry {
    Call call = Call::ExecuteCommand;
    std::string text;      // the command text, or the file name as given to sourceFile
    bool display = false;  // displayEnabled (sourceFile: false)
    bool undo = false;     // undoEnabled (executeCommandOnIdle and sourceFile: false)
    bool operator==(const Entry& o) const {
        return call == o.call && text == o.text && display == o.display && undo == o.undo;
    }
};

// Shown as `executeCommand("TEXT", display 0, undo 0)` in test failures.
inline std::ostream& operator<<(std::ostream& os, const Entry& e) {
    const char* name = e.call == Call::ExecuteCommand         ? "executeCommand"
                       : e.call == Call::ExecuteCommandOnIdle ? "executeCommandOnIdle"
                                                              : "sourceFile";
    return os << name << "(\"" << e.text << "\", display " << e.display << ", undo " << e.undo << ")";
}

constexpr std::size_t kCapacity = 100000;

std::vector<Entry> entries();
// Only the texts, for tests that compare them alone.
std::vector<std::string> texts();
void clear();

}  // namespace hostsim::journal
