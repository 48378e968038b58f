// kvSpreadSheet: the table of the kvSkinCluster weights of the selected mesh vertices. One row per
// selected vertex under a header row per object, one column per influence and a Total column, and a
// first "Hold" row with each influence's lockInfluenceWeights. Cells are only read and selected here;
// the control command writes values into the selected cells.
#pragma once

#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MPxUITableControl.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cstdint>
#include <set>
#include <vector>

class MPxControlCommand;

class kvSpreadSheet : public MPxUITableControl {
public:
    explicit kvSpreadSheet(MPxControlCommand& command);
    ~kvSpreadSheet() override;

    bool getCell(int row, int column, MString& value) override;
    void getLabel(labelType type, int index, MString& value) override;
    bool allowEdit() const override;
    bool allowSelection(int top, int left, int bottom, int right) override;

    // Replaces the groups with the vertex selections of the list, then rebuilds.
    void loadComponents(const MSelectionList& selectionList);
    // Sizes the table to the groups and the shown influences and redraws it.
    void rebuildTable();
    // One rebuild at the next idle, however often this is asked before it.
    void armIdleRefresh();
    // Writes the value of the text into every selected cell through setAttr commands.
    void changeValue(const MString& text);

    // The group and vertex of a row, each -1 when absent: (-1, -1) for the Hold row and rows outside
    // every group, (g, -1) for a group's header row.
    void rowGroupAndVertex(int row, int& group, long long& vertex) const;
    // The influence index a column shows; -1 for the Total column and outside the columns.
    int columnInfluence(int column) const;
    // The column's influence index (-1 for none) and its node: the transform that feeds it, or the
    // transform above the shape that does; null when it cannot be found.
    int influenceNodeForColumn(int column, MObject& node) const;

    static void reloadOnSelectionChange(void* clientData);
    static void onWeightAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug,
                                         MPlug& otherPlug, void* clientData);
    static void onIdleRefresh(void* clientData);

    MCallbackId selectionCallbackId = 0;
    MCallbackId idleCallbackId = 0;
    // The attribute-changed callbacks on the shown deformers, one per deformer.
    std::vector<MCallbackId> attributeCallbackIds;
    MStringArray clusterNames;
    MStringArray objectNames;
    std::vector<std::vector<std::uint32_t>> groupVertices;
    std::vector<int> columnInfluences;
    std::set<int> shownInfluences;
    int groupCount = 0;
    bool autoUpdate = false;
    bool hideZero = false;
    int precision = 3;

private:
    // The node of each entry of attributeCallbackIds.
    std::vector<MObject> watchedNodes;

    int layoutRowCount() const;
    void watchDeformer(MObject& node);
    // The userWeights array of a vertex of a group's deformer; false when the deformer does not resolve
    // to a kvSkinCluster.
    bool vertexWeightsPlug(int group, std::uint32_t vertex, MPlug& weights) const;
};
