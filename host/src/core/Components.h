// Indexed access to the named components of the small value classes (x, y, z[, w]).
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace hostsim {

// An index past the components is an error, never a read of a neighbouring field.
template <typename T>
T& componentAt(const char* typeName, unsigned i, std::initializer_list<T*> components) {
    if (i < components.size()) return *components.begin()[i];
    throw std::out_of_range(std::string(typeName) + " index " + std::to_string(i) + " out of range");
}

}  // namespace hostsim
