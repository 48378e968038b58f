// The library's entry points. This is the one unit that includes the plug-in header without guards, so
// it defines the exported MApiVersion.
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include "autoweight/StopPredicates.h"
#include "plugin/Registration.h"
#include "plugin/StartupScripts.h"
#include "rig/SelectionExclusion.h"
#include "rig/kvToggleBoxControlFix.h"

// Built at library load and never used.
namespace {
MDataHandle emptyDataHandle;
MArrayDataHandle emptyArrayDataHandle(emptyDataHandle);
}  // namespace

#if defined(_WIN32)
#include <windows.h>

namespace {
HINSTANCE moduleHandle = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    moduleHandle = instance;
    return TRUE;
}
#endif

namespace {

// The host does not promise to unmap the library at unload (a library holding unique symbols stays
// mapped), so every process-wide value starts afresh at each load.
void resetPluginWideState() {
    boxControlFixEnabled = false;
    resetSelectionExclusion();
    stopPoint = MPoint(0.0, 0.0, 0.0, 1.0);
    stopDirection = MVector(0.0, 0.0, 0.0);
    stopRadius = 0.0;
}

}  // namespace

MStatus initializePlugin(MObject obj) {
    resetPluginWideState();
    MFnPlugin plugin(obj, "Morvane Studio", "1.0", "Any");
    MStatus status = registerAll(plugin, false);
    if (!status) return status;

    // The start-up only warns; it never fails the load.
    MStringArray folders;
    folders.append("/kelvane/scripts");
    runStartupScripts(plugin, "The Kelvane", folders);
    return MStatus::kSuccess;
}

MStatus uninitializePlugin(MObject obj) {
    MFnPlugin plugin(obj);
    MStatus status = deregisterAll(plugin, false);
    if (!status) return status;
    // Selection exclusion's callbacks are process-wide: left installed, the host would call into the
    // closed library. A failed unload keeps the library, its commands and its callbacks.
    releaseSelectionExclusion();
    return MStatus::kSuccess;
}
