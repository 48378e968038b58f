// The registry's internals: type information and the type being initialised.
#pragma once

#include "dg/Node.h"

namespace hostsim::dg {

TypeInfo* findTypeInfo(const std::string& name);
TypeInfo* findTypeInfo(const MTypeId& id);
// The type whose initialiser is running (addAttribute and attributeAffects bind to it), or null.
TypeInfo* initialisingType();
// Adds an attribute (and its children not yet added) to a type; fails for a name already used.
MStatus addTypeAttribute(TypeInfo& type, const AttrPtr& attr);
// Whether the attribute is a top-level attribute of the type being initialised and of no other type:
// an initialiser may still make it the child of a compound.
bool onlyInInitialisingType(const AttrImpl* attr);
MStatus addTypeAffects(TypeInfo& type, const AttrPtr& whenChanges, const AttrPtr& isAffected);
// Registers the stock types once.
void ensureStockTypes();

}  // namespace hostsim::dg
