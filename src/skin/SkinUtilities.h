// The shared number helpers that the skin code uses.
#pragma once

#include <cmath>

inline bool isNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-11; }
