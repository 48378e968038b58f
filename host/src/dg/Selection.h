// The active selection and the parsing of selection texts.
#pragma once

#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include <functional>
#include <string>

namespace hostsim::dg {

class NodeImpl;

MSelectionList& activeSelection();

// Parses a component text after the object name ("vtx[3]", "vtx[0:5]", "cv[*]") for a shape. The
// geometry module may install a parser for what the default does not know (two-index CVs); it answers
// kNotImplemented to leave a text to the default.
using ComponentTextHook =
    std::function<MStatus(NodeImpl* shape, const std::string& text, MObject& component, std::string* error)>;
void setComponentTextHook(ComponentTextHook hook);
MStatus parseComponentText(NodeImpl* shape, const std::string& text, MObject& component, std::string* error);

}  // namespace hostsim::dg
