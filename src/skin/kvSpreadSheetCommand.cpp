/*
 * Connects MEL flags to a kvSpreadSheet table. Maya calls appendSyntax to register the flags,
 * makeControl to build the table, and then doEditFlags or doQueryFlags for a command in edit or
 * query mode. Both of these fetch the table again through control() and keep no state in the
 * command, so the modes live in the sheet's own fields. An edit stores a mode or reloads the
 * selection and then has the sheet redraw or rebuild itself.
 */
#include "skin/kvSpreadSheetCommand.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <new>
#include <set>

#include "skin/kvSpreadSheet.h"

namespace {

MStatus parseError() {
    MGlobal::displayError("Error while parsing arguments\n");
    return MStatus::kUnknownParameter;
}

// Needs no rebuild afterwards, because loadComponents ends with one.
void loadActiveSelection(kvSpreadSheet& sheet) {
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    sheet.loadComponents(selection);
}

}  // namespace

kvSpreadSheetCommand::~kvSpreadSheetCommand() = default;

void* kvSpreadSheetCommand::creator() { return new kvSpreadSheetCommand(); }

// The nothrow form gives a null pointer when memory runs out, so no exception passes into Maya.
MPxControl* kvSpreadSheetCommand::makeControl() { return new (std::nothrow) kvSpreadSheet(*this); }

MStatus kvSpreadSheetCommand::appendSyntax() {
    MSyntax& syn = syntax();
    syn.enableEdit();
    syn.enableQuery();
    struct Flag {
        const char* shortName;
        const char* longName;
        MSyntax::MArgType type;
    };
    static const Flag flags[] = {
        {"-au", "-autoUpdate", MSyntax::kBoolean},   {"-hz", "-hideZero", MSyntax::kBoolean},
        {"-p", "-precision", MSyntax::kLong},        {"-lc", "-loadComponents", MSyntax::kNoArg},
        {"-ss", "-showSelected", MSyntax::kBoolean}, {"-cv", "-changeValue", MSyntax::kString},
    };
    // The first flag that cannot be added ends the registration with kFailure; those before it
    // stay added.
    for (const Flag& flag : flags) {
        if (!syn.addFlag(flag.shortName, flag.longName, flag.type, MSyntax::kNoArg, MSyntax::kNoArg,
                         MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg))
            return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

// Flags are applied in the order of the blocks below, whatever order the user typed them in. A bad
// argument stops the edit there, and the flags handled before it keep their effect.
MStatus kvSpreadSheetCommand::doEditFlags() {
    MArgParser& args = parser();
    auto* sheet = dynamic_cast<kvSpreadSheet*>(control());
    if (sheet == nullptr) return MStatus::kFailure;

    if (args.isFlagSet("-au")) {
        bool on = false;
        if (!args.getFlagArgument("-au", 0, on)) return parseError();
        sheet->autoUpdate = on;
        if (on) loadActiveSelection(*sheet);
    }
    if (args.isFlagSet("-lc")) loadActiveSelection(*sheet);
    if (args.isFlagSet("-p")) {
        int digits = 0;
        if (!args.getFlagArgument("-p", 0, digits)) return parseError();
        sheet->precision = digits;
        // Precision changes the text of the cells and not the layout, so a redraw is enough here.
        sheet->redrawCells();
    }
    if (args.isFlagSet("-ss")) {
        bool selectedOnly = false;
        if (!args.getFlagArgument("-ss", 0, selectedOnly)) return parseError();
        std::set<int> shown;
        if (selectedOnly) {
            int rows = sheet->numberOfRows();
            int columns = sheet->numberOfColumns();
            // The selection is read before rebuildTable, which resizes the table the row and
            // column numbers refer to. Several selected cells in one column add its influence
            // once, since the set drops repeats. With the flag off the set stays empty and
            // replaces the earlier choice.
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column)
                    if (sheet->isSelected(row, column)) shown.insert(sheet->columnInfluence(column));
        }
        sheet->shownInfluences = shown;
        sheet->rebuildTable();
        sheet->armIdleRefresh();
    }
    if (args.isFlagSet("-hz")) {
        bool hide = false;
        if (!args.getFlagArgument("-hz", 0, hide)) return parseError();
        sheet->hideZero = hide;
        sheet->rebuildTable();
        sheet->armIdleRefresh();
    }
    if (args.isFlagSet("-cv")) {
        MString text;
        if (!args.getFlagArgument("-cv", 0, text)) return parseError();
        sheet->changeValue(text);
    }
    return MStatus::kSuccess;
}

MStatus kvSpreadSheetCommand::doQueryFlags() {
    MArgParser& args = parser();
    auto* sheet = dynamic_cast<kvSpreadSheet*>(control());
    // Autoupdate is the one mode that can be queried; other flags end in kUnknownParameter.
    if (sheet != nullptr && args.isFlagSet("-au")) {
        setResult(sheet->autoUpdate);
        return MStatus::kSuccess;
    }
    return MStatus::kUnknownParameter;
}
