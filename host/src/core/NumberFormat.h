// The host's text of a number, shared by MString and the MEL interpreter.
#pragma once

#include <string>

namespace hostsim {

// Integral values as plain integers ("12", "1000000", "-3"); anything else in the shortest form that
// reads back to the same double ("0.1", "1e-20").
std::string formatDouble(double v);

}  // namespace hostsim
