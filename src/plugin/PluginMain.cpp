// The library's entry points. This is the one unit that includes the plug-in header without guards, so
// it defines the exported MApiVersion.
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "plugin/Registration.h"
#include "plugin/StartupScripts.h"
#include "rig/SelectionExclusion.h"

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

MStatus initializePlugin(MObject obj) {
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
