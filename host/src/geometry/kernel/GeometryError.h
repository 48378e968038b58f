// The error the geometry kernels throw for data they cannot accept. Its text names the thing at fault
// so that a function set or command can show it as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace hostsim::geo {

class GeometryError : public std::runtime_error {
public:
    explicit GeometryError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace hostsim::geo
