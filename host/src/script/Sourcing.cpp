/*
 * Finds MEL files by two routes and runs them as text. Autoloading answers from a table of
 * procedure name to file path, filled on first need and emptied by a session reset, so repeated
 * misses cost no disk access. findScript instead asks the disk each time, in path order, and
 * sourceScript goes through it before reading the whole file and handing the text to runText.
 */
#include "script/Sourcing.h"

#include <dirent.h>
#include <hostsim/Session.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {
bool isFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entries of MAYA_SCRIPT_PATH, split at ';', empty ones left out.
std::vector<std::string> scriptPath() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("MAYA_SCRIPT_PATH");
    if (!path) return dirs;
    std::string p = path;
    size_t start = 0;
    // With "a;;b" the empty piece at index 2 is skipped, and after "b" start becomes 5, past the
    // size of 4, which ends the loop.
    while (start <= p.size()) {
        size_t end = p.find(';', start);
        if (end == std::string::npos) end = p.size();
        // Leaving out empty entries also lets the callers use dir.back() without a check.
        if (end > start) dirs.push_back(p.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

struct ScriptTable {
    bool scanned = false;
    std::unordered_map<std::string, std::string> files;  // procedure name -> file
};

ScriptTable& scriptTable() {
    static ScriptTable t;
    return t;
}

const bool registered = [] {
    Session::addResetHook(Session::kScriptLayer, [] { scriptTable() = ScriptTable{}; });
    return true;
}();

}  // namespace

void rescanScriptPath() {
    ScriptTable t;
    t.scanned = true;
    for (const std::string& dir : scriptPath()) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // The size test drops a file named just ".mel", which would give an empty procedure
            // name.
            if (n.size() <= 4 || n.compare(n.size() - 4, 4, ".mel") != 0) continue;
            std::string file = dir + (dir.back() == '/' ? "" : "/") + n;
            // emplace keeps an existing entry, so the earlier folder wins.
            if (isFile(file)) t.files.emplace(n.substr(0, n.size() - 4), file);
        }
        ::closedir(d);
    }
    scriptTable() = std::move(t);
}

std::string autoloadScript(const std::string& procName) {
    if (!scriptTable().scanned) rescanScriptPath();
    auto it = scriptTable().files.find(procName);
    return it == scriptTable().files.end() ? "" : it->second;
}

std::string findScript(const std::string& name) {
    if (name.empty()) return "";
    if (name[0] == '/') return isFile(name) ? name : "";
    for (const std::string& dir : scriptPath()) {
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
        if (isFile(candidate)) return candidate;
    }
    return isFile(name) ? name : "";
}

RunResult sourceScript(const std::string& name, bool undo) {
    std::string path = findScript(name);
    if (path.empty()) throw MelError("Cannot find file \"" + name + "\" for source statement.");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows here; an empty file sets the fail bit of `text`, not of `in`, and runs
    // as an empty text.
    if (!in) throw MelError("Cannot read file \"" + path + "\".");
    RunOptions o;
    o.origin = Origin::Source;
    o.undo = undo;
    o.fileName = path;
    return runText(text.str(), o);
}

}  // namespace hostsim::mel
