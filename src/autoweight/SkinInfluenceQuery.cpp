#include "autoweight/SkinInfluenceQuery.h"

#include <maya/MGlobal.h>

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool isPlainNodeName(const MString& name) {
    const char* s = name.asChar();
    const unsigned n = name.length();
    unsigned i = 0;
    if (n > 0 && (s[0] == '|' || s[0] == ':')) ++i;
    while (true) {
        if (i >= n || !isNameStart(s[i])) return false;
        while (i < n && isNameChar(s[i])) ++i;
        if (i == n) return true;
        if (s[i] != '|' && s[i] != ':') return false;
        ++i;
    }
}

MStringArray queryInfluenceNames(const MString& skinClusterName, const MString& geometryName,
                                 const MString& componentWord, const MString& range) {
    MStringArray names;
    if (!isPlainNodeName(skinClusterName) || !isPlainNodeName(geometryName)) return names;
    MString text =
        MString("skinPercent -q -t ") + skinClusterName + " " + geometryName + componentWord + range + "];";
    MGlobal::executeCommand(text, names, false, false);
    return names;
}

void normalizeSkinWeights(const MString& skinClusterName, const MString& geometryName) {
    if (!isPlainNodeName(skinClusterName) || !isPlainNodeName(geometryName)) return;
    MGlobal::executeCommand(
        MString("skinPercent -normalize true ") + skinClusterName + " " + geometryName + ";", false, false);
}
