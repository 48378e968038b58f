// A scene file opened in a fresh host. A file that opens is saved and opened again: what the host
// writes, it must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "Sandbox.h"
#include "script/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterSandbox(true);
    fuzz::freshSession();
    const std::string in = fuzz::scratch() + "/in.ma", out = fuzz::scratch() + "/out.ma";
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (hostsim::mel::runText("file -f -open \"" + in + "\";").ok) {
        if (!hostsim::mel::runText("file -rename \"" + out + "\"; file -save;").ok) std::abort();
        if (!hostsim::mel::runText("file -f -open \"" + out + "\";").ok) std::abort();
    }
    return 0;
}
