// The environment and the file system: getenv, putenv, getFileList, rehash.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "script/Environment.h"
#include "script/Glob.h"
#include "script/Sourcing.h"
#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::needArgs;
using builtins::scalarText;

void getenvFn(CommandCall& c) {
    needArgs(c, 1);
    const char* v = std::getenv(scalarText(c, 0).c_str());
    c.result = Value::ofString(v ? v : "");
}

void putenvFn(CommandCall& c) {
    needArgs(c, 2);
    std::string name = scalarText(c, 0);
    if (!setEnvironment(name, scalarText(c, 1))) throw MelError("putenv: invalid name \"" + name + "\".");
}

// getFileList -folder F [-filespec PATTERN]: the names of the folder's files (not sub-folders),
// sorted; a folder that does not exist is a failure.
void getFileList(CommandCall& c) {
    if (!c.has("folder")) throw MelError("getFileList needs -folder.");
    std::string folder = c.flag("folder")[0].toString();
    DIR* d = ::opendir(folder.c_str());
    if (!d) throw MelError("getFileList: cannot open the folder \"" + folder + "\".");
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + n;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    if (c.has("filespec")) {
        std::string pattern = c.flag("filespec")[0].toString();
        std::vector<std::string> kept;
        for (auto& n : names)
            if (globMatch(pattern, n)) kept.push_back(n);
        names = std::move(kept);
    }
    c.result = Value::ofStringArray(std::move(names));
}

// `source` reads the script path afresh; the table of procedures served by autoload is built again.
void rehash(CommandCall&) { rescanScriptPath(); }

const bool reg = [] {
    CommandDef e;
    e.function = true;
    e.name = "getenv";
    registerBuiltin(e, getenvFn);
    e.name = "putenv";
    registerBuiltin(e, putenvFn);
    e.name = "rehash";
    registerBuiltin(e, rehash);
    CommandDef g;
    g.name = "getFileList";
    g.function = true;
    g.flags = {{"folder", "fld", {ArgKind::String}}, {"filespec", "fs", {ArgKind::String}}};
    registerBuiltin(g, getFileList);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
