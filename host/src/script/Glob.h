// Glob patterns, as gmatch and getFileList -filespec use them.
#pragma once

#include <string>

namespace hostsim::mel {

// Whether the whole text matches: * any run, ? one character, [abc] [a-z] [!a] one of a set.
bool globMatch(const std::string& pattern, const std::string& text);

}  // namespace hostsim::mel
