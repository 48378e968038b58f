// A MEL text parsed and run in a fresh host, as a user would run it, then the idle queue it filled.
// The script path holds a few scripts that calls may autoload.
#include <hostsim/Idle.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "Sandbox.h"
#include "script/Engine.h"

namespace {

// Scripts on the script path, for calls that autoload them.
void writeScripts() {
    static const bool written = [] {
        std::ofstream(fuzz::scratch() + "/fuzzAuto.mel")
            << "global proc int fuzzAuto(string $a[]) { $a[size($a)] = \"x\"; return size($a); }\n"
               "global proc fuzzAutoOther() { fuzzAutoMissing(); }\nprint \"sourced\";\n";
        std::ofstream(fuzz::scratch() + "/fuzzBroken.mel") << "global proc fuzzBroken() { print 1 }\n";
        std::ofstream(fuzz::scratch() + "/fuzzLoop.mel") << "fuzzLoop;\n";
        return true;
    }();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterSandbox();
    writeScripts();
    fuzz::freshSession();
    hostsim::mel::RunOptions o;
    o.origin = hostsim::mel::Origin::User;
    o.undo = true;
    o.display = true;
    hostsim::mel::runText(std::string(reinterpret_cast<const char*>(data), size), o);
    hostsim::idle::flush();
    return 0;
}
