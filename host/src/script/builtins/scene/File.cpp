// file: the scene as a file.
//   file -new [-f]              an empty untitled scene
//   file -rename NAME           names the scene (what -save writes)
//   file -save [-type T]        writes the scene to its name; the old file stays whole on failure
//   file [-f] -open NAME        a new scene read from NAME; a bad line gives an empty scene
//   file -q -sceneName          the scene's file, "" while untitled
#include <hostsim/Faults.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dg/Scene.h"
#include "events/Undo.h"
#include "script/builtins/scene/SceneCommon.h"
#include "script/builtins/scene/SceneFile.h"

namespace hostsim::mel::scene {
namespace {

// Undo entries find their nodes by name: after a new scene they would act on its unrelated nodes, so
// the queue is emptied, as the host does.
void flushUndo() {
    if (!events::undoQueueEnabled()) return;
    events::setUndoQueueEnabled(false);
    events::setUndoQueueEnabled(true);
}

constexpr const char* kHeader = "// scene file: createNode, addAttr, setAttr and connectAttr lines\n";

void newScene() {
    sendSceneEvent(SceneEvent::BeforeNew);
    dg::newScene();
    flushUndo();
    currentSceneName().clear();
    sendSceneEvent(SceneEvent::AfterNew);
}

// Writes `text` beside `path` and renames it over `path`. Fault key "saveScene": the write fails
// after part of the text was written.
bool writeAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string temp = path + ".saving." + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok;
    if (faults::active("saveScene")) {
        std::fwrite(text.data(), 1, text.size() / 2, f);
        ok = false;
        error = "the write failed";
    } else {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
             ::fsync(fileno(f)) == 0;
        if (!ok) error = std::strerror(errno);
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) std::remove(temp.c_str());
    return ok;
}

void save(CommandCall& call) {
    std::string path = currentSceneName();
    if (path.empty()) fail(call, "the scene has no name; give it one with -rename.");
    sendSceneEvent(SceneEvent::BeforeSave);
    std::vector<dg::NodeImpl*> nodes;
    for (const auto& n : dg::scene().nodes)
        if (!n->parent) nodes.push_back(n.get());
    std::string text = kHeader + sceneText(nodes, true);
    std::string error;
    if (!writeAtomically(path, text, error)) fail(call, "cannot write '" + path + "': " + error + ".");
    sendSceneEvent(SceneEvent::AfterSave);
    call.result = Value::ofString(path);
}

void open(CommandCall& call, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(call, "cannot read '" + path + "': " + std::strerror(errno) + ".");
    std::stringstream buf;
    buf << in.rdbuf();
    if (in.bad()) fail(call, "cannot read '" + path + "'.");
    sendSceneEvent(SceneEvent::BeforeOpen);
    // The file's lines for the default nodes take the new scene's own (createNode -shared).
    dg::newScene();
    flushUndo();
    currentSceneName().clear();
    try {
        runSceneText(buf.str(), "'" + path + "'");
    } catch (const MelError& e) {
        // A partly read scene is not the file's scene: leave a new one.
        dg::newScene();
        sendSceneEvent(SceneEvent::AfterNew);
        fail(call, e.what());
    }
    currentSceneName() = path;
    sendSceneEvent(SceneEvent::AfterOpen);
    call.result = Value::ofString(path);
}

void fileCmd(CommandCall& call) {
    if (call.query) {
        if (!call.has("sceneName")) fail(call, "give -sceneName with -query.");
        call.result = Value::ofString(currentSceneName());
        return;
    }
    if (call.has("type")) {
        std::string t = call.flag("type")[0].toString();
        if (t != "mayaAscii") fail(call, "the file type '" + t + "' is not supported (only mayaAscii).");
    }
    int actions = call.has("new") + call.has("open") + call.has("save") + call.has("rename");
    if (actions != 1) fail(call, "give one of -new, -open, -save and -rename.");
    if (call.has("new")) {
        if (!call.args.empty()) fail(call, "-new takes no file name.");
        newScene();
    } else if (call.has("rename")) {
        std::string name = call.flag("rename")[0].toString();
        if (name.empty()) fail(call, "-rename needs a file name.");
        currentSceneName() = name;
        call.result = Value::ofString(name);
    } else if (call.has("save")) {
        if (!call.args.empty()) fail(call, "-save writes the scene's own file; name it with -rename.");
        save(call);
    } else {
        if (call.args.size() != 1) fail(call, "-open needs one file name.");
        open(call, argText(call, 0));
    }
}

const bool registered = [] {
    registerBuiltin({"file",
                     {{"new", "new", {}},
                      {"force", "f", {}},
                      {"rename", "rn", {ArgKind::String}},
                      {"save", "s", {}},
                      {"open", "o", {}},
                      {"type", "typ", {ArgKind::String}},
                      {"sceneName", "sn", {}}},
                     true},
                    &fileCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
