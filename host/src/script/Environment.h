// Changes to the process environment made by the host (MEL putenv, MCommonSystemUtils::putEnv). Each
// variable's value from before the host first changed it is kept, so that a session reset gives the
// next host the process's own environment back.
#pragma once

#include <string>

namespace hostsim::mel {

// False for a name that cannot be set (empty, or holding '='); the environment is then unchanged.
bool setEnvironment(const std::string& name, const std::string& value);

}  // namespace hostsim::mel
