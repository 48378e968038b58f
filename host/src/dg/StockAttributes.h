// Attributes that node types inherit from the host's base classes, and helpers that build attributes.
#pragma once

#include <maya/MFnNumericData.h>
#include <maya/MMatrix.h>

#include "dg/Attribute.h"
#include "dg/Node.h"

namespace hostsim::dg {

// Creates the static attribute objects of MPxNode, MPxTransform and MPxDeformerNode once.
void ensureBaseAttributes();
void addDependBase(TypeInfo& type);
void addDagBase(TypeInfo& type);
void addTransformBase(TypeInfo& type);
void addDeformerBase(TypeInfo& type);

AttrPtr makeNumericAttr(const std::string& l, const std::string& s, MFnNumericData::Type t, double def = 0.0);
AttrPtr makeUnitAttr(const std::string& l, const std::string& s, UnitKind unit, double def = 0.0);
AttrPtr makeTypedAttr(const std::string& l, const std::string& s, MFnData::Type t);
AttrPtr makeMatrixAttr(const std::string& l, const std::string& s);
AttrPtr makeMessageAttr(const std::string& l, const std::string& s);
AttrPtr makeCompoundAttr(const std::string& l, const std::string& s, const std::vector<AttrPtr>& children);
// An output: computed, not written by users, not saved.
AttrPtr asOutput(AttrPtr attr);

// Writes a DAG node's matrix outputs from its local matrix and its parent matrix, and marks them clean.
void writeDagMatrices(NodeImpl* node, const MMatrix& local);
bool isDagMatrixAttr(const AttrImpl* attr);
// translate, rotate, scale (and their X/Y/Z children) and rotateOrder: the channels whose sets on a
// plug-in transform go through its validateAndSetValue.
bool isTransformChannelAttr(const AttrImpl* attr);

}  // namespace hostsim::dg
