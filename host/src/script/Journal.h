// Recording into the journal of sent texts (hostsim/Journal.h): the MGlobal entry points call it.
#pragma once

#include <hostsim/Journal.h>

#include <string>

namespace hostsim::journal {

void record(Call call, std::string text, bool display, bool undo);

}  // namespace hostsim::journal
