#pragma once

#include <memory>

class MPxControlCommand;

namespace hostsim::ui {
struct ControlState;
}

// Base of a control that a plug-in's control command makes. The host owns it once makeControl has
// returned it, and deletes it when its window is destroyed.
class MPxControl {
public:
    explicit MPxControl(MPxControlCommand& command);
    virtual ~MPxControl();
    MPxControl(const MPxControl&) = delete;
    MPxControl& operator=(const MPxControl&) = delete;

    // Stand-in internals: not part of the host's API.
    hostsim::ui::ControlState& controlState() { return *controlState_; }
    const hostsim::ui::ControlState& controlState() const { return *controlState_; }

private:
    std::unique_ptr<hostsim::ui::ControlState> controlState_;
};
