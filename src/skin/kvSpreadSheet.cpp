/*
 * Shows the skin weights of the selected vertices in a Maya table and sends edits back as
 * commands. A selection is split into groups, one per object, each with a deformer name and its
 * vertices. Rows are worked out from the groups on demand, while columns are a stored list of
 * influence indices from the first group's deformer, with -1 for the total. Cells are read from
 * the plugs when asked for, so no weights are cached here. Weight changes only arm an idle
 * callback, which then rebuilds the table once for the whole burst.
 */
#include "skin/kvSpreadSheet.h"

#include <maya/MDagPath.h>
#include <maya/MEventMessage.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <cmath>

#include "skin/SpreadSheetTexts.h"
#include "skin/kvSkinCluster.h"
#include "util/NameUtils.h"
#include "util/TextUtils.h"

namespace {

// The node of a deformer name, only when it is a kvSkinCluster (a name may have passed to another node).
bool resolveSkinCluster(const MString& name, MObject& node) {
    node = MObject();
    MObject found;
    if (!getObjectByName(name, found) || found.isNull()) return false;
    if (MFnDependencyNode(found).typeId() != kvSkinCluster::id) return false;
    node = found;
    return true;
}

double plugDouble(const MPlug& plug) {
    double value = 0.0;
    plug.getValue(value);
    return value;
}

}  // namespace

// A failed registration is reported but does not stop construction: the id stays 0, which the
// destructor takes as nothing to remove, and the current selection is still loaded.
kvSpreadSheet::kvSpreadSheet(MPxControlCommand& command) : MPxUITableControl(command) {
    MStatus status;
    selectionCallbackId = MEventMessage::addEventCallback(
        "SelectionChanged", &kvSpreadSheet::reloadOnSelectionChange, this, &status);
    if (!status) {
        selectionCallbackId = 0;
        MGlobal::displayError(
            MString(
                "Couldn't create selectionCallback for kvSpreadSheet for some reason.  Error string = '") +
            status.errorString() + "'");
    }
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    loadComponents(selection);
}

// The callbacks were registered with `this` as client data. Any left behind would call into a
// destroyed sheet.
kvSpreadSheet::~kvSpreadSheet() {
    if (selectionCallbackId != 0) MMessage::removeCallback(selectionCallbackId);
    if (idleCallbackId != 0) MMessage::removeCallback(idleCallbackId);
    for (MCallbackId id : attributeCallbackIds) MMessage::removeCallback(id);
    attributeCallbackIds.clear();
}

// One hold row, one header row per group and one row per vertex. Two groups with 3 and 2 vertices
// make 1 + 2 + 5 = 8 rows. The sum is kept in a wider type and capped at the largest int, as the
// table takes an int.
int kvSpreadSheet::layoutRowCount() const {
    long long rows = 1 + groupCount;
    for (const auto& vertices : groupVertices) rows += static_cast<long long>(vertices.size());
    return rows > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(rows);
}

// Walks the groups to find the one a row falls in. With groups of 3 and 2 vertices, row 0 is the
// hold row, 1 and 5 are headers, and row 6 is past the first group (rows 1 to 4), so `start`
// becomes 5 and the vertex index is 6 - 5 - 1 = 0 in the second group. A header gives a group with
// vertex -1; the hold row and rows past the end give -1 for both.
void kvSpreadSheet::rowGroupAndVertex(int row, int& group, long long& vertex) const {
    group = -1;
    vertex = -1;
    if (row <= 0 || groupCount == 0) return;
    long long start = 1;
    for (int g = 0; g < groupCount && g < static_cast<int>(groupVertices.size()); ++g) {
        long long n = static_cast<long long>(groupVertices[g].size());
        if (row >= start && row <= start + n) {
            group = g;
            if (row > start) vertex = groupVertices[g][static_cast<std::size_t>(row - start - 1)];
            return;
        }
        start += 1 + n;
    }
}

// The value -1 stands both for the total column and for a column that does not exist.
int kvSpreadSheet::columnInfluence(int column) const {
    if (groupCount == 0 || column < 0 || column >= static_cast<int>(columnInfluences.size())) return -1;
    return columnInfluences[static_cast<std::size_t>(column)];
}

// Returns the influence index and, separately, the transform that represents it. The index can be
// valid while `node` is null, so callers must test both. A source that is a DAG node but not a
// plain transform, such as a shape, is replaced by its first parent.
int kvSpreadSheet::influenceNodeForColumn(int column, MObject& node) const {
    node = MObject();
    int influence = columnInfluence(column);
    if (influence == -1) return -1;
    MObject cluster;
    if (!resolveSkinCluster(clusterNames[0], cluster)) return -1;
    MObject source;
    kvSkinCluster::getObjectForUserInfluenceIndex(cluster, static_cast<unsigned>(influence), source);
    if (source.isNull()) return influence;
    if (source.apiType() == MFn::kTransform) {
        node = source;
    } else if (source.hasFn(MFn::kDagNode)) {
        node = MFnDagNode(source).parent(0);
    }
    return influence;
}

// False means that the group's deformer could not be found by name. True with a null plug means
// that the vertex has no weights, so callers must test the plug before they use it.
bool kvSpreadSheet::vertexWeightsPlug(int group, std::uint32_t vertex, MPlug& weights) const {
    MObject cluster;
    if (group < 0 || group >= static_cast<int>(clusterNames.length()) ||
        !resolveSkinCluster(clusterNames[static_cast<unsigned>(group)], cluster))
        return false;
    MPlug list(cluster, kvSkinCluster::userWeightList);
    MPlug element;
    // A vertex without weights has no element; it is not made by being shown.
    if (!findElementByLogicalIndex(list, vertex, element)) {
        weights = MPlug();
        return true;
    }
    weights = element.child(kvSkinCluster::userWeights);
    return true;
}

// Fills one cell and leaves it blank where there is nothing to show, as in header rows or under an
// influence without a node. The hold row reads the lock attribute on the influence's transform and
// shows on or off. Vertex rows show one weight, or the sum of the vertex's existing weights in the
// total column.
bool kvSpreadSheet::getCell(int row, int column, MString& value) {
    value = MString();
    if (row == 0) {
        MObject node;
        influenceNodeForColumn(column, node);
        if (node.isNull()) return true;
        MFnDependencyNode fn(node);
        MObject attribute = fn.attribute("lockInfluenceWeights");
        if (attribute.isNull()) return true;
        bool hold = false;
        MPlug(node, attribute).getValue(hold);
        value = hold ? "on" : "off";
        return true;
    }
    int group;
    long long vertex;
    rowGroupAndVertex(row, group, vertex);
    if (group < 0 || vertex < 0) return true;
    MPlug weights;
    bool resolved = vertexWeightsPlug(group, static_cast<std::uint32_t>(vertex), weights);
    MObject node;
    int influence = influenceNodeForColumn(column, node);
    double total = 0.0;
    if (influence == -1) {
        if (resolved && !weights.isNull()) {
            unsigned n = weights.numElements();
            for (unsigned k = 0; k < n; ++k) total += plugDouble(weights.elementByPhysicalIndex(k));
        }
    } else {
        if (node.isNull()) return true;
        // A missing element leaves the value at 0, so an influence without a stored weight shows a
        // formatted zero and not a blank.
        MPlug element;
        if (resolved && !weights.isNull() &&
            findElementByLogicalIndex(weights, static_cast<unsigned>(influence), element))
            total = plugDouble(element);
    }
    value = formatSpreadSheetValue(total, precision);
    return true;
}

void kvSpreadSheet::getLabel(labelType type, int index, MString& value) {
    value = MString();
    if (type == kRowLabel) {
        int group;
        long long vertex;
        rowGroupAndVertex(index, group, vertex);
        // Only the hold row has no group among the rows of the layout, so a negative group is
        // enough to recognise it.
        if (group < 0) {
            value = "Hold";
        } else if (vertex < 0) {
            value = objectNames[static_cast<unsigned>(group)];
        } else {
            value = MString("   vtx[") + vertex + "]";
        }
    } else if (type == kColumnLabel) {
        MObject node;
        if (influenceNodeForColumn(index, node) == -1) {
            value = "Total";
        } else if (!node.isNull()) {
            value = getPartialPathName(node);
        }
    }
}

// Cells cannot be edited in place. Values are changed through changeValue, which applies one text
// to all selected cells.
bool kvSpreadSheet::allowEdit() const { return false; }

// A block is refused as a whole if it touches a header row, or the total column within the hold
// row. Total cells in vertex rows may be selected; changeValue passes over them.
bool kvSpreadSheet::allowSelection(int top, int left, int bottom, int right) {
    for (int row = top; row <= bottom; ++row) {
        int group;
        long long vertex;
        rowGroupAndVertex(row, group, vertex);
        if (group >= 0 && vertex < 0) return false;
        if (row == 0) {
            for (int column = left; column <= right; ++column)
                if (columnInfluence(column) == -1) return false;
        }
    }
    return true;
}

// Replaces the groups with those of the given selection and rebuilds the table. An item is used
// only if it names vertices and both history queries find something; the first deformer found is
// taken. Items on the same object share one group, which keeps the deformer of the first item and
// collects the vertices of all of them. If nothing qualifies, the table is left with the hold row
// and no columns.
void kvSpreadSheet::loadComponents(const MSelectionList& selectionList) {
    groupVertices.clear();
    objectNames.clear();
    clusterNames.clear();
    groupCount = 0;
    unsigned items = selectionList.length();
    for (unsigned item = 0; item < items; ++item) {
        MStringArray strings;
        selectionList.getSelectionStrings(item, strings);
        if (strings.length() == 0) continue;
        SelectionStringParts parts = splitSelectionString(strings[0]);
        if (!parts.vertices) continue;
        MString history, query;
        if (!spreadSheetHistoryListQuery(parts.object, history) ||
            !spreadSheetHistoryQuery(parts.object, query))
            continue;
        MStringArray historyNodes;
        MGlobal::executeCommand(history, historyNodes, false, false);
        if (historyNodes.length() == 0) continue;
        MStringArray found;
        MGlobal::executeCommand(query, found, false, false);
        if (found.length() == 0 || found[0].length() == 0) continue;

        int group = -1;
        for (int g = 0; g < groupCount; ++g)
            if (objectNames[static_cast<unsigned>(g)] == parts.object) group = g;
        if (group < 0) {
            group = groupCount++;
            clusterNames.append(found[0]);
            objectNames.append(parts.object);
            groupVertices.emplace_back();
            MObject node;
            if (getObjectByName(found[0], node) && !node.isNull()) watchDeformer(node);
        }
        for (unsigned k = 0; k < strings.length(); ++k)
            appendSelectionStringVertices(strings[k], groupVertices[static_cast<std::size_t>(group)]);
    }
    rebuildTable();
}

void kvSpreadSheet::watchDeformer(MObject& node) {
    // One callback per deformer: a load replaces the one an earlier load registered, so that loads on
    // every selection change do not pile callbacks up on the same node.
    for (std::size_t k = 0; k < watchedNodes.size(); ++k) {
        // `watchedNodes` and `attributeCallbackIds` run in parallel, so the same position must be
        // erased from both. Below, a node is added only together with a valid callback id.
        if (watchedNodes[k] != node) continue;
        MMessage::removeCallback(attributeCallbackIds[k]);
        watchedNodes.erase(watchedNodes.begin() + static_cast<long>(k));
        attributeCallbackIds.erase(attributeCallbackIds.begin() + static_cast<long>(k));
        break;
    }
    MStatus status;
    MCallbackId id = MNodeMessage::addAttributeChangedCallback(node, &kvSpreadSheet::onWeightAttributeChanged,
                                                               this, &status);
    if (!status || id == 0) return;
    attributeCallbackIds.push_back(id);
    watchedNodes.push_back(node);
}

// Sets the row count from the groups and works out the columns afresh. It must run after the
// groups or the column filters change, since the cell and label lookups depend on
// `columnInfluences`. Counts are passed to the table only when they differ, and the redraw at the
// end covers changes in value alone.
void kvSpreadSheet::rebuildTable() {
    int rows = layoutRowCount();
    if (rows != numberOfRows()) setNumberOfRows(rows);
    columnInfluences.clear();
    MObject cluster;
    if (groupCount == 0 || !resolveSkinCluster(clusterNames[0], cluster)) {
        setNumberOfColumns(0);
        return;
    }
    MPlug userWeightList(cluster, kvSkinCluster::userWeightList);
    // The influences that exist, by logical index: after one is removed the others keep their indices.
    MPlug influencesPlug(cluster, kvSkinCluster::influences);
    unsigned count = influencesPlug.numElements();
    for (unsigned k = 0; k < count; ++k) {
        unsigned i = influencesPlug.elementByPhysicalIndex(k).logicalIndex();
        int influence = static_cast<int>(i);
        // An empty filter shows all influences. Otherwise only the listed indices get a column,
        // and -1 in the filter asks for the total.
        if (!shownInfluences.empty() && shownInfluences.count(influence) == 0) continue;
        if (hideZero) {
            bool nonZero = false;
            for (std::size_t g = 0; g < groupVertices.size() && !nonZero; ++g) {
                for (std::uint32_t v : groupVertices[g]) {
                    MPlug element, weight;
                    double value = 0.0;
                    if (findElementByLogicalIndex(userWeightList, v, element) &&
                        findElementByLogicalIndex(element.child(kvSkinCluster::userWeights), i, weight))
                        value = plugDouble(weight);
                    // A weight that is not a number counts as non-zero, so its column is not
                    // hidden. One such vertex is enough and ends the search.
                    if (value != 0.0 || std::isnan(value)) {
                        nonZero = true;
                        break;
                    }
                }
            }
            if (!nonZero) continue;
        }
        columnInfluences.push_back(influence);
    }
    if (shownInfluences.empty() || shownInfluences.count(-1) != 0) columnInfluences.push_back(-1);
    int columns = static_cast<int>(columnInfluences.size());
    if (columns != numberOfColumns()) setNumberOfColumns(columns);
    redrawCells();
    redrawLabels(kAllLabels);
}

// A non-zero id means that a refresh is already waiting, so a burst of weight changes leads to one
// rebuild. If registration fails the id stays 0 and the next change tries again.
void kvSpreadSheet::armIdleRefresh() {
    if (idleCallbackId != 0) return;
    MStatus status;
    MCallbackId id = MEventMessage::addEventCallback("idle", &kvSpreadSheet::onIdleRefresh, this, &status);
    if (status) idleCallbackId = id;
}

void kvSpreadSheet::reloadOnSelectionChange(void* clientData) {
    auto* sheet = static_cast<kvSpreadSheet*>(clientData);
    if (sheet == nullptr || !sheet->autoUpdate) return;
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    sheet->loadComponents(selection);
}

void kvSpreadSheet::onWeightAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug&,
                                             void* clientData) {
    auto* sheet = static_cast<kvSpreadSheet*>(clientData);
    if (sheet == nullptr || (message & MNodeMessage::kAttributeSet) == 0) return;
    // The callback hears of changes to other attributes of the deformer too; only values set on
    // `userWeights` concern the table.
    if (plug.attribute() != kvSkinCluster::userWeights) return;
    sheet->armIdleRefresh();
}

void kvSpreadSheet::onIdleRefresh(void* clientData) {
    auto* sheet = static_cast<kvSpreadSheet*>(clientData);
    if (sheet != nullptr) {
        // The id is cleared before the rebuild, so that a change arriving during it can arm a new
        // refresh. The running callback is then removed by its current id and not through the
        // member, which may already hold the new one.
        sheet->idleCallbackId = 0;
        sheet->rebuildTable();
    }
    MMessage::removeCallback(MMessage::currentCallbackId());
}

// Applies one typed text to all selected cells. Words such as "on" or "false" act on hold cells
// only and a number acts on weights; 0 and 1 act on both, so "1" sets a hold to on and a weight to
// 1, while "0.5" leaves selected holds alone. Text of another kind is reported and changes
// nothing.
void kvSpreadSheet::changeValue(const MString& text) {
    MString value = text;
    trimWhitespace(value);
    value.toLowerCase();
    bool holdApplies = false, weightApplies = false;
    double hold = 0.0, weight = 0.0;
    if (value == "on" || value == "true") {
        holdApplies = true;
        hold = 1.0;
    } else if (value == "off" || value == "false") {
        holdApplies = true;
        hold = 0.0;
    } else if (value.isDouble()) {
        weightApplies = true;
        weight = value.asDouble();
        if (weight == 0.0 || weight == 1.0) {
            holdApplies = true;
            hold = weight;
        }
    } else {
        MGlobal::displayError("Value entered must be either a numerical value, or a boolean value.");
        return;
    }

    bool anySelected = false;
    int rows = numberOfRows();
    int columns = numberOfColumns();
    for (int row = 0; row < rows; ++row) {
        int group;
        long long vertex;
        rowGroupAndVertex(row, group, vertex);
        if (group >= 0 && vertex < 0) continue;
        for (int column = 0; column < columns; ++column) {
            if (!isSelected(row, column)) continue;
            // Set before the cell is judged, so that a selection with only total cells does
            // nothing quietly instead of being reported as empty.
            anySelected = true;
            int influence = columnInfluence(column);
            if (influence == -1) continue;
            MString command;
            if (row == 0) {
                if (!holdApplies) continue;
                MObject node;
                influenceNodeForColumn(column, node);
                if (!spreadSheetHoldCommand(getPartialPathName(node), hold, command)) continue;
            } else {
                if (!weightApplies || group < 0) continue;
                if (!spreadSheetWeightCommand(clusterNames[static_cast<unsigned>(group)],
                                              static_cast<unsigned>(vertex), influence, weight, command))
                    continue;
            }
            // Run with undo enabled, so the edit can be undone in Maya. The weight messages it
            // causes only arm the idle refresh, so they do not rebuild the rows and columns under
            // this loop.
            MGlobal::executeCommand(command, true, true);
        }
    }
    if (!anySelected) MGlobal::displayError("No cells were selected.");
    // Needed for holds: their attribute sits on the influence's transform, while the sheet listens
    // only to the deformers.
    armIdleRefresh();
}
