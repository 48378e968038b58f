#include "core/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hostsim {

// Integral values below 1e15 in magnitude are written as plain digits: a MEL integer reads them back
// and a component index such as 12 never gets a fraction. Larger values take the shortest %g form
// ("1e+20") so that no reader has to take a 21-digit integer. Negative zero is written "0".
std::string formatDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return "0";
    char buf[64];
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace hostsim
