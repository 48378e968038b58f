// The controls that plug-in control commands made, known by name, and the protocol that runs those
// commands. Within the interface layer only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/Value.h"

class MPxControl;
class MPxControlCommand;

namespace hostsim::ui {

struct ControlRecord {
    std::string name;
    std::string command;
    MPxControl* control = nullptr;       // owned
    MPxControlCommand* maker = nullptr;  // owned: the command object whose makeControl made it
    int inUse = 0;                       // calls into the control now running
    bool closing = false;                // its window is gone; deleted when the last call ends
};

// Null when no open control has that name.
ControlRecord* findControlRecord(const std::string& name);
std::vector<std::string> controlNames();
// Closes the control's window: the name is free at once, the objects are deleted (their destructors
// run) now or, when the control is in use, at the end of the call that uses it.
bool destroyControl(const std::string& name);
void destroyAllControls();

// Keeps a control alive across a call into it.
class ControlInUse {
public:
    explicit ControlInUse(ControlRecord& record);
    ~ControlInUse();
    ControlInUse(const ControlInUse&) = delete;
    ControlInUse& operator=(const ControlInUse&) = delete;

private:
    std::shared_ptr<ControlRecord> record_;
};

// The result slot of the control command now running (null outside one).
mel::Value* currentControlResult();

// Panels and controls share one name space.
bool panelExists(const std::string& name);
bool isUiName(const std::string& name);  // letters, digits and '_', not starting with a digit

}  // namespace hostsim::ui
