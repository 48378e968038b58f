// The MEL texts that the weight table runs, and the reading of selection strings. Names from the
// scene are put into a text only when they follow the host's name rules, so that no name can change
// what the text does.
#pragma once

#include <maya/MString.h>

#include <cstdint>
#include <vector>

// "ls -type "kvSkinCluster" `listHistory -ag true -il 2 -pdo true OBJECT`;" for a well-formed object
// name; false (and `text` empty) otherwise.
bool spreadSheetHistoryQuery(const MString& object, MString& text);
// The inner query alone, "listHistory -ag true -il 2 -pdo true OBJECT;": an object whose history is
// empty has no deformer, where the text above would list every kvSkinCluster of the scene.
bool spreadSheetHistoryListQuery(const MString& object, MString& text);
// "setAttr DEFORMER.userWeightList[V].userWeights[I] VALUE"; false (and `text` empty) when the deformer
// name breaks the name rules.
bool spreadSheetWeightCommand(const MString& deformer, unsigned vertex, int influence, double value,
                              MString& text);
// "setAttr INFLUENCE.lockInfluenceWeights HOLD"; false (and `text` empty) for a badly formed name.
bool spreadSheetHoldCommand(const MString& influence, double hold, MString& text);

// A selection string such as "pCube1.vtx[0:5]": its object name (the text before the first "."), whether
// it names vertices (the letter after that "." is v), and the vertex ids of its index range in ascending
// order ("[a]" or "[a:b]"; none when a > b or a part is not a non-negative decimal integer).
struct SelectionStringParts {
    MString object;
    bool vertices = false;
};
SelectionStringParts splitSelectionString(const MString& text);
void appendSelectionStringVertices(const MString& text, std::vector<std::uint32_t>& vertices);

// The text of a weight with that many digits after the decimal point ("%.<digits>lf"); a negative count
// gives none, a count above 100 gives 100.
MString formatSpreadSheetValue(double value, int digits);
