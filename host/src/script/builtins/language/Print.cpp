// print: a value as MEL writes it; an array one element per line.
#include <hostsim/Output.h>

#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
void print(CommandCall& c) {
    builtins::needArgs(c, 1);
    const Value& v = c.args[0];
    if (v.isArray()) {
        std::string out;
        for (const auto& s : v.toStringArray()) out += s + "\n";
        output::print(out);
        return;
    }
    output::print(v.toString());
}
const bool reg = (registerBuiltin({"print", {}, false, false, true}, print), true);
}  // namespace
}  // namespace hostsim::mel
