// kvToggleBoxControlFix: switches the box-control fix of the space switcher arrays.
//   kvToggleBoxControlFix -enable | -disable
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

// On while space switcher arrays take the matrices of box controls from the controls' own plugs.
// Off at every load; neither saved with the scene nor reset by a new scene.
extern bool boxControlFixEnabled;

class kvToggleBoxControlFix : public MPxCommand {
public:
    static void* creator();

    ~kvToggleBoxControlFix() override;
    MStatus doIt(const MArgList& args) override;
};
