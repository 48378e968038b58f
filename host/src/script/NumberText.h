// Reading numbers and boolean words out of MEL text.
#pragma once

#include <string_view>

namespace hostsim::mel {

// The number at the start of the text (after leading white space): "12abc" -> 12, "abc" -> 0,
// "-1.5e3x" -> -1500. No hexadecimal, "inf" or "nan".
double leadingNumber(std::string_view text);

// Whether the whole text is a decimal number: optional sign, digits with an optional fraction (or a
// fraction alone, ".5"), optional exponent. `isInteger` tells whether it had neither fraction nor
// exponent.
bool wholeNumber(std::string_view text, bool* isInteger = nullptr);

// The host's boolean words: true/false, on/off, yes/no, 1/0.
bool boolWord(std::string_view text, bool& value);

}  // namespace hostsim::mel
