/*
 * Holds two tables, with one step per command or node type, and the two loops that run them when
 * the plug-in loads and unloads. Each loop hands its steps to the runStep overload for that table,
 * which picks the call by StepKind; the first failing step is printed and its status returned. The
 * tables are independent, so a new class needs an entry in both. The macros defined before
 * MFnPlugin.h keep that header from defining the plug-in's version string and entry points again
 * in this unit.
 */
#include "plugin/Registration.h"

#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <cstdio>

#include "autoweight/kvPruneDumbWeights.h"
#include "autoweight/kvWeightLid.h"
#include "plugin/SafeRegistration.h"
#include "plugin/kvVersionInfo.h"
#include "rig/kvAddSelectionExclusion.h"
#include "rig/kvClearSelectionExclusion.h"
#include "rig/kvEditSelectionExclusionObjects.h"
#include "rig/kvPointBlend.h"
#include "rig/kvRelativeBlend.h"
#include "rig/kvSpaceSwitcher.h"
#include "rig/kvSpaceSwitcherArray.h"
#include "rig/kvToggleBoxControlFix.h"
#include "rig/kvToggleSelectionExclusion.h"
#include "rig/kvTransform.h"
#include "skin/kvCopyWeights.h"
#include "skin/kvMirrorWeights.h"
#include "skin/kvSkinCluster.h"
#include "skin/kvSpreadSheetCommand.h"

namespace {

// Decides which call a step makes. DependNode and DeformerNode differ only in the MPxNode type
// passed on registering, and deregistering treats the three node kinds alike.
enum class StepKind { Command, TransformNode, DependNode, DeformerNode, ControlCommand };

// The members with defaults may stay null just where runStep does not read them. A Command or
// ControlCommand row needs a name, kind and creator; a node row also needs initialize and id, and
// a TransformNode row the two matrix members as well.
struct RegistrationStep {
    const char* name;
    StepKind kind;
    MCreatorFunction creator;
    MInitializeFunction initialize = nullptr;            // nodes
    // A pointer rather than a copy, because an id defined in another unit may not be constructed
    // yet when this table is initialised. It is dereferenced only when a step runs.
    const MTypeId* id = nullptr;                         // nodes: the class's static id
    MCreateXformMatrixFunction matrixCreator = nullptr;  // the transform node
    const MTypeId* matrixId = nullptr;                   // the transform node
};

// Unloading needs less than loading: a command is removed by its name and a node by its id, so
// node rows must set id, which runStep dereferences.
struct DeregistrationStep {
    const char* name;
    StepKind kind;
    const MTypeId* id = nullptr;  // nodes
};

// The registration order. Each command or node class has its step here, at its fixed place:
//   1 kvVersionInfo, 2 kvTransform, 3 kvSpaceSwitcher, 4 kvSpaceSwitcherArray, 5 kvToggleBoxControlFix,
//   6 kvPointBlend, 7 kvRelativeBlend, 8 kvSkinCluster, 9 kvWeightLid, 10 kvPruneDumbWeights,
//   11 kvMirrorWeights, 12 kvCopyWeights, 13 kvSpreadsheet (control command, no take-over),
//   14 kvAddSelectionExclusion, 15 kvEditSelectionExclusionObjects, 16 kvClearSelectionExclusion,
//   17 kvToggleSelectionExclusion.
const RegistrationStep registrationSteps[] = {
    {"kvVersionInfo", StepKind::Command, &kvVersionInfo::creator},
    {"kvTransform", StepKind::TransformNode, &kvTransform::creator, &kvTransform::initialize,
     &kvTransform::id, &MPxTransformationMatrix::creator,
     &MPxTransformationMatrix::baseTransformationMatrixId},
    {"kvSpaceSwitcher", StepKind::DependNode, &kvSpaceSwitcher::creator, &kvSpaceSwitcher::initialize,
     &kvSpaceSwitcher::id},
    {"kvSpaceSwitcherArray", StepKind::DependNode, &kvSpaceSwitcherArray::creator,
     &kvSpaceSwitcherArray::initialize, &kvSpaceSwitcherArray::id},
    {"kvToggleBoxControlFix", StepKind::Command, &kvToggleBoxControlFix::creator},
    {"kvPointBlend", StepKind::DependNode, &kvPointBlend::creator, &kvPointBlend::initialize,
     &kvPointBlend::id},
    {"kvRelativeBlend", StepKind::DeformerNode, &kvRelativeBlend::creator, &kvRelativeBlend::initialize,
     &kvRelativeBlend::id},
    {"kvSkinCluster", StepKind::DeformerNode, &kvSkinCluster::creator, &kvSkinCluster::initialize,
     &kvSkinCluster::id},
    {"kvWeightLid", StepKind::Command, &kvWeightLid::creator},
    {"kvPruneDumbWeights", StepKind::Command, &kvPruneDumbWeights::creator},
    {"kvMirrorWeights", StepKind::Command, &kvMirrorWeights::creator},
    {"kvCopyWeights", StepKind::Command, &kvCopyWeights::creator},
    {"kvSpreadsheet", StepKind::ControlCommand, &kvSpreadSheetCommand::creator},
    {"kvAddSelectionExclusion", StepKind::Command, &kvAddSelectionExclusion::creator},
    {"kvEditSelectionExclusionObjects", StepKind::Command, &kvEditSelectionExclusionObjects::creator},
    {"kvClearSelectionExclusion", StepKind::Command, &kvClearSelectionExclusion::creator},
    {"kvToggleSelectionExclusion", StepKind::Command, &kvToggleSelectionExclusion::creator},
};

// The deregistration order, which differs from the registration order:
//   1 kvVersionInfo, 2 kvTransform, 3 kvSpaceSwitcher, 4 kvSpaceSwitcherArray, 5 kvToggleBoxControlFix,
//   6 kvPointBlend, 7 kvWeightLid, 8 kvPruneDumbWeights, 9 kvMirrorWeights, 10 kvCopyWeights,
//   11 kvRelativeBlend, 12 kvSkinCluster, 13 kvSpreadsheet, 14 kvAddSelectionExclusion,
//   15 kvEditSelectionExclusionObjects, 16 kvClearSelectionExclusion, 17 kvToggleSelectionExclusion.
const DeregistrationStep deregistrationSteps[] = {
    {"kvVersionInfo", StepKind::Command},
    {"kvTransform", StepKind::TransformNode, &kvTransform::id},
    {"kvSpaceSwitcher", StepKind::DependNode, &kvSpaceSwitcher::id},
    {"kvSpaceSwitcherArray", StepKind::DependNode, &kvSpaceSwitcherArray::id},
    {"kvToggleBoxControlFix", StepKind::Command},
    {"kvPointBlend", StepKind::DependNode, &kvPointBlend::id},
    {"kvWeightLid", StepKind::Command},
    {"kvPruneDumbWeights", StepKind::Command},
    {"kvMirrorWeights", StepKind::Command},
    {"kvCopyWeights", StepKind::Command},
    {"kvRelativeBlend", StepKind::DeformerNode, &kvRelativeBlend::id},
    {"kvSkinCluster", StepKind::DeformerNode, &kvSkinCluster::id},
    {"kvSpreadsheet", StepKind::ControlCommand},
    {"kvAddSelectionExclusion", StepKind::Command},
    {"kvEditSelectionExclusionObjects", StepKind::Command},
    {"kvClearSelectionExclusion", StepKind::Command},
    {"kvToggleSelectionExclusion", StepKind::Command},
};

// Gives the word that printFailure puts in its line, so it has to follow the calls made in
// runStep.
const char* registrationVerb(StepKind kind) {
    switch (kind) {
        case StepKind::Command:
            return "registerCommand";
        case StepKind::TransformNode:
            return "registerTransform";
        case StepKind::DependNode:
        case StepKind::DeformerNode:
            return "registerNode";
        case StepKind::ControlCommand:
            return "registerControlCommand";
    }
    return "register";
}

// A transform is registered with a call of its own but deregistered as a node, so here it shares
// the nodes' word, unlike in registrationVerb.
const char* deregistrationVerb(StepKind kind) {
    switch (kind) {
        case StepKind::Command:
            return "unregisterCommand";
        case StepKind::TransformNode:
        case StepKind::DependNode:
        case StepKind::DeformerNode:
            return "unregisterNode";
        case StepKind::ControlCommand:
            return "deregisterControlCommand";
    }
    return "unregister";
}

// The step's type selects between this overload and the deregistering one. keepExisting true
// leaves a name that is already registered as it is; false first removes it from the plug-in that
// holds it. The null last arguments mean no syntax creator for commands and no classification for
// nodes.
MStatus runStep(MFnPlugin& plugin, bool keepExisting, const RegistrationStep& step) {
    switch (step.kind) {
        case StepKind::Command:
            return registerCommandSafe(plugin, keepExisting, step.name, step.creator, nullptr);
        case StepKind::TransformNode:
            return registerTransformSafe(plugin, keepExisting, step.name, *step.id, step.creator,
                                         step.initialize, step.matrixCreator, *step.matrixId, nullptr);
        case StepKind::DependNode:
            return registerNodeSafe(plugin, keepExisting, step.name, *step.id, step.creator, step.initialize,
                                    MPxNode::kDependNode, nullptr);
        case StepKind::DeformerNode:
            return registerNodeSafe(plugin, keepExisting, step.name, *step.id, step.creator, step.initialize,
                                    MPxNode::kDeformerNode, nullptr);
        case StepKind::ControlCommand:
            // keepExisting plays no part here: the request goes straight to the host and its
            // status is returned as it comes.
            return plugin.registerControlCommand(step.name, step.creator);
    }
    return MStatus::kFailure;
}

// With onlyOwn true, a command or node whose name is held by another plug-in, or by none, is
// skipped and counts as success. Control commands ignore the flag.
MStatus runStep(MFnPlugin& plugin, bool onlyOwn, const DeregistrationStep& step) {
    switch (step.kind) {
        case StepKind::Command:
            return deregisterCommandSafe(plugin, onlyOwn, step.name);
        case StepKind::TransformNode:
        case StepKind::DependNode:
        case StepKind::DeformerNode:
            return deregisterNodeSafe(plugin, onlyOwn, step.name, *step.id);
        case StepKind::ControlCommand:
            return plugin.deregisterControlCommand(step.name);
    }
    return MStatus::kFailure;
}

// A failing step's line goes to standard output, not through the host's displays.
void printFailure(const char* name, const char* verb, const MStatus& status) {
    // A kvTransform step failing on load prints kvTransform registerTransform error: and then the
    // status text.
    std::printf("%s %s error: %s\n", name, verb, status.errorString().asChar());
    // Flushed at once so that the line does not wait in the output buffer.
    std::fflush(stdout);
}

}  // namespace

// A failing status goes back to initializePlugin, which returns it to the host without running the
// start-up scripts.
MStatus registerAll(MFnPlugin& plugin, bool keepExisting) {
    for (const RegistrationStep& step : registrationSteps) {
        MStatus status = runStep(plugin, keepExisting, step);
        if (!status) {
            printFailure(step.name, registrationVerb(step.kind), status);
            return status;
        }
    }
    return MStatus::kSuccess;
}

// A failure leaves the steps after it registered, and uninitializePlugin returns that status to
// the host.
MStatus deregisterAll(MFnPlugin& plugin, bool onlyOwn) {
    for (const DeregistrationStep& step : deregistrationSteps) {
        MStatus status = runStep(plugin, onlyOwn, step);
        if (!status) {
            printFailure(step.name, deregistrationVerb(step.kind), status);
            return status;
        }
    }
    return MStatus::kSuccess;
}
