// Text helpers: short names of DAG paths, trimming, suffix tests, MEL string literals.
#pragma once

#include <maya/MString.h>

// The name without DAG path and namespace: |head_grp|ns:L_lip_ctrl gives L_lip_ctrl. A text that
// holds no name (empty, or only separators) gives the empty text.
MString getShortName(MString name);
// Removes leading and trailing space, tab, newline and carriage return; a text made only of those
// stays as it is.
void trimWhitespace(MString& text);
// Byte for byte, case-sensitive; an empty suffix is always an ending.
bool endsWith(const char* text, const char* suffix);
// The content of a MEL string literal holding the text: a backslash, quote or line break in it is
// escaped, so that it cannot end or change the literal.
MString melStringContent(const MString& text);
