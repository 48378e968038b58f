// A MEL text parsed and run in a fresh host, as a user would run it, then the idle queue it filled.
#include <hostsim/Idle.h>

#include <cstddef>
#include <cstdint>

#include "Sandbox.h"
#include "script/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterSandbox();
    fuzz::freshSession();
    hostsim::mel::RunOptions o;
    o.origin = hostsim::mel::Origin::User;
    o.undo = true;
    o.display = true;
    hostsim::mel::runText(std::string(reinterpret_cast<const char*>(data), size), o);
    hostsim::idle::flush();
    return 0;
}
