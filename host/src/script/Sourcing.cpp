/*
 * Turns a script name into a path and runs that file's text through runText, marked as sourced and
 * carrying its path. The search stops at the first regular file, so earlier path entries hide
 * later ones.
 */
#include "script/Sourcing.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {
bool isFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string findScript(const std::string& name) {
    if (name.empty()) return "";
    if (name[0] == '/') return isFile(name) ? name : "";
    if (const char* path = std::getenv("MAYA_SCRIPT_PATH")) {
        std::string p = path;
        size_t start = 0;
        // For "a;b" the entries start at 0 and 2; the second ends at size 3, which moves start to
        // 4 and ends the loop.
        while (start <= p.size()) {
            size_t end = p.find(';', start);
            if (end == std::string::npos) end = p.size();
            std::string dir = p.substr(start, end - start);
            // An empty entry is skipped: back() needs a character, and a bare "/" would search the
            // root folder.
            if (!dir.empty()) {
                std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
                if (isFile(candidate)) return candidate;
            }
            start = end + 1;
        }
    }
    return isFile(name) ? name : "";
}

RunResult sourceScript(const std::string& name, bool undo) {
    std::string path = findScript(name);
    if (path.empty()) throw MelError("Cannot find file \"" + name + "\" for source statement.");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) throw MelError("Cannot read file \"" + path + "\".");
    RunOptions o;
    o.origin = Origin::Source;
    o.undo = undo;
    o.fileName = path;
    return runText(text.str(), o);
}

}  // namespace hostsim::mel
