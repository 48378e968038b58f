/*
 * Builds skinPercent commands from names and runs them in Maya, checking both names first because
 * they become part of the command text.
 */
#include "autoweight/SkinInfluenceQuery.h"

#include <maya/MGlobal.h>

#include "util/NameUtils.h"

MStringArray queryInfluenceNames(const MString& skinClusterName, const MString& geometryName,
                                 const MString& componentWord, const MString& range) {
    MStringArray names;
    if (!followsHostNameRules(skinClusterName) || !followsHostNameRules(geometryName)) return names;
    // With ".vtx[" and "0:9" the text ends in ".vtx[0:9];", so the range must come without
    // brackets.
    MString text =
        MString("skinPercent -q -t ") + skinClusterName + " " + geometryName + componentWord + range + "];";
    MGlobal::executeCommand(text, names, false, false);
    return names;
}

void normalizeSkinWeights(const MString& skinClusterName, const MString& geometryName) {
    if (!followsHostNameRules(skinClusterName) || !followsHostNameRules(geometryName)) return;
    // With undo off, Maya records nothing that could restore the former weights.
    MGlobal::executeCommand(
        MString("skinPercent -normalize true ") + skinClusterName + " " + geometryName + ";", false, false);
}
