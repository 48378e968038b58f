/*
 * Steps through a selection list held as a member, using a position index and a type filter. A
 * caller loops until isDone, calling next after reading the current item through the getter that
 * suits its itemType.
 */
#pragma once

#include <maya/MFn.h>
#include <maya/MSelectionList.h>

// Walks the items of a selection list, optionally only those of one object type.
class MItSelectionList {
public:
    enum selItemType {
        kUnknownItem,
        kDagSelectionItem,
        kAnimSelectionItem,
        kDNselectionItem,
        kPlugSelectionItem
    };

    MItSelectionList(const MSelectionList& list, MFn::Type filter = MFn::kInvalid,
                     MStatus* returnStatus = nullptr);
    bool isDone(MStatus* returnStatus = nullptr);
    MStatus next();
    MStatus reset();
    MStatus getDagPath(MDagPath& path, MObject& component);
    MStatus getDagPath(MDagPath& path);
    MStatus getDependNode(MObject& node);
    MStatus getPlug(MPlug& plug);
    MStatus getStrings(MStringArray& strings);
    selItemType itemType(MStatus* returnStatus = nullptr);
    bool hasComponents(MStatus* returnStatus = nullptr) const;
    MStatus setFilter(MFn::Type filter);

private:
    void skip();
    MSelectionList list_;
    // The constructor's default, MFn::kInvalid, stands for no restriction by type.
    MFn::Type filter_;
    unsigned index_ = 0;
};
