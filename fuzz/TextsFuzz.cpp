// Component and plug texts, one per input line, looked up in a scene with one node of each kind:
// through MSelectionList::add (names, paths, patterns, components, plugs) and the plug path parser.
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Sandbox.h"
#include "dg/Graph.h"
#include "script/Engine.h"

namespace {

// The element indices 3 and 7 leave gaps in `arr`, so a logical index differs from a position:
// element 7 is the second one present.
const char* const kScene =
    "polyCube -n cube; polyPlane -n plane -sx 3 -sy 2; nurbsPlane -n np -u 3 -v 2; circle -n crv;"
    "nurbsSphere -n ball; group -n grp cube plane; createNode transform -n loose;"
    "addAttr -ln arr -m -at double loose; setAttr loose.arr[3] 1; setAttr loose.arr[7] 2;"
    "connectAttr cube.tx loose.ty;";

// A text that names nothing is an accepted outcome; the process aborts only when a string the list
// itself produced cannot be added to a new list.
void lookUp(const std::string& text) {
    MSelectionList list;
    if (list.add(MString(text.c_str())) == MS::kSuccess) {
        for (unsigned i = 0; i < list.length(); ++i) {
            MPlug plug;
            if (list.getPlug(i, plug) == MS::kSuccess) (void)plug.name();
            MDagPath path;
            MObject component;
            if (list.getDagPath(i, path, component) == MS::kSuccess) (void)path.fullPathName();
        }
        // The host form of what was found names it again.
        MStringArray strings;
        list.getSelectionStrings(strings);
        for (unsigned i = 0; i < strings.length(); ++i) {
            MSelectionList again;
            if (again.add(strings[i]) != MS::kSuccess) {
                std::fprintf(stderr, "\"%s\" gave \"%s\", which names nothing\n", text.c_str(),
                             strings[i].asChar());
                std::abort();
            }
        }
    }
    // Runs even for texts the list refused, and gets the whole string, while the `c_str()` above
    // ends at the first NUL byte. The result and error are dropped.
    MPlug plug;
    std::string error;
    hostsim::dg::parsePlugPath(text, plug, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterSandbox();
    // Built once per process and shared by later inputs, as the lookups only read it.
    static const bool scene = [] {
        hostsim::Session::reset();
        if (!hostsim::mel::runText(kScene).ok) std::abort();
        return true;
    }();
    (void)scene;
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // With `<=`, empty input still looks up one empty text. For "a\nb" (size 3), `start` goes 0,
    // 2, 4 and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        lookUp(all.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
