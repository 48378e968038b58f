/*
 * Writes one argument to stderr through fputs, which adds no newline of its own.
 */
#include "plugin/trace2.h"

#include <maya/MString.h>

#include <cstdio>

void* trace2::creator() { return new trace2(); }

trace2::~trace2() = default;

MStatus trace2::doIt(const MArgList& args) {
    const MString text = args.asString(0);
    std::fputs(text.asChar(), stderr);
    return MStatus::kSuccess;
}
