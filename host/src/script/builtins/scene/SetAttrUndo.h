// The undo entry of a setAttr: a compact record of the plug and of its value before and after, so that
// a loop setting 300k weights keeps 300k small records rather than closures around texts and copies.
#pragma once

#include <maya/MPlug.h>

#include <memory>

#include "events/Undo.h"

namespace hostsim::mel::scene {

// Made before the set (it keeps the plug's value when `values`, and its lock); `finish` after it keeps
// the new value and lock and gives the part for the undo queue. Undo and redo find the plug again as
// its full text would (node by full path, then attributes), and restore through the set path.
class SetAttrUndo {
public:
    SetAttrUndo(const MPlug& plug, bool values);
    ~SetAttrUndo();
    SetAttrUndo(const SetAttrUndo&) = delete;
    SetAttrUndo& operator=(const SetAttrUndo&) = delete;

    std::unique_ptr<events::UndoPart> finish(const MPlug& plug);

private:
    class Part;
    std::unique_ptr<Part> part_;
};

}  // namespace hostsim::mel::scene
