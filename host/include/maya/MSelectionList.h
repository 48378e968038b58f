#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class MStringArray;

// A list of selected things: DAG paths (with an optional component), dependency nodes, or plugs.
// Items keep their order; new items are appended.
class MSelectionList {
public:
    enum MergeStrategy { kMergeNormal, kXORWithList, kRemoveFromList };

    MSelectionList() = default;
    MSelectionList(const MSelectionList&) = default;
    MSelectionList& operator=(const MSelectionList&) = default;
    ~MSelectionList() = default;

    // A node name, a partial or full DAG path, a namespaced name, a pattern with * and ?, a plug
    // ("node.attr[2].child") or components ("mesh.vtx[3]", "mesh.vtx[0:5]", "curve.cv[*]"). A text
    // that matches nothing fails (kInvalidParameter) and adds nothing. Several matches are added in
    // creation order.
    MStatus add(const MString& matchString, bool searchChildNamespacesToo = false);
    MStatus add(const MObject& object, bool mergeWithExisting = false);
    // With merging on, components of a path already in the list join its item.
    MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj,
                bool mergeWithExisting = false);
    MStatus add(const MPlug& plug, bool mergeWithExisting = true);
    MStatus remove(unsigned index);
    MStatus clear();
    MStatus merge(const MSelectionList& other, MergeStrategy strategy = kMergeNormal);
    MStatus merge(const MDagPath& path, const MObject& component, MergeStrategy strategy = kMergeNormal);
    MStatus toggle(const MDagPath& path, const MObject& component);
    unsigned length(MStatus* returnStatus = nullptr) const;
    bool isEmpty(MStatus* returnStatus = nullptr) const;

    // Fails for DG and plug items; the component is null for a whole object.
    MStatus getDagPath(unsigned index, MDagPath& path, MObject& component) const;
    MStatus getDagPath(unsigned index, MDagPath& path) const;
    // For callers that pass MObject::kNullObj: the path only.
    MStatus getDagPath(unsigned index, MDagPath& path, const MObject& component) const;
    MStatus getDependNode(unsigned index, MObject& node) const;
    // Fails, leaving a null plug, for items that are not plugs.
    MStatus getPlug(unsigned index, MPlug& plug) const;
    // Host form: "obj", "obj.vtx[3]", "obj.vtx[0:5]" (one string per ascending run), "node.attr".
    MStatus getSelectionStrings(MStringArray& strings) const;
    MStatus getSelectionStrings(unsigned index, MStringArray& strings) const;
    bool hasItem(const MDagPath& path, const MObject& component = MObject::kNullObj,
                 MStatus* returnStatus = nullptr) const;
    bool hasItem(const MObject& object, MStatus* returnStatus = nullptr) const;
    bool hasItem(const MPlug& plug, MStatus* returnStatus = nullptr) const;

    // Stand-in internals: one item.
    struct Item {
        MObject node;
        MDagPath path;      // valid for DAG items
        MObject component;  // component items
        MPlug plug;         // plug items
    };
    const std::vector<Item>& items() const { return items_; }

private:
    void append(Item item, bool merge);
    std::vector<Item> items_;
};
