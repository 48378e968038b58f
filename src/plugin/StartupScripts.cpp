/*
 * Prepares the script path before sourcing anything, because the scripts are listed by their full
 * folder but sourced by a name relative to that path. runStartupScripts reads the variable,
 * prepends folders to it, writes it back and has MEL rescan the path, then lists the startup
 * folder and sources its entries one by one. Each step relies on the one before, so the first
 * failure warns and ends the run.
 */
#include "plugin/StartupScripts.h"

#define MNoVersionString
#define MNoPluginEntry
#include <maya/MCommonSystemUtils.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>

#include "util/TextUtils.h"

namespace {

const char* const scriptPathVariable = "MAYA_SCRIPT_PATH";
const char* const separator = ";";
const char* const makerFolder = "/morvane";
const char* const startupFolder = "/morvane/startup/";
// Relative to the makerFolder entry of the script path: startup/a.mel is found as <load
// folder>/morvane/startup/a.mel.
const char* const startupPrefix = "startup/";
// A developer's checkout already puts the scripts on the path.
const char* const developersTreeMarker = "Software_Development/Kelvane/mel/kelvane/scripts";

const char* const environmentAdvice =
    " and was therefore unable to startup.  Your MAYA_SCRIPT_PATH environment variable might contain a "
    "corrupted or invalid value.  Check your Maya.env file (or other files in your environment that might "
    "affect the MAYA_SCRIPT_PATH variable) to make sure nothing fishy is going on there.";

}  // namespace

MStatus runStartupScripts(MFnPlugin& plugin, const MString& title, const MStringArray& folders) {
    // Sessions without an interface report success and keep their environment untouched.
    if (MGlobal::mayaState() != MGlobal::kInteractive) return MStatus::kSuccess;

    MStatus status;
    MString value("");
    value = MCommonSystemUtils::getEnv(scriptPathVariable, &status);
    if (!status) {
        MGlobal::displayWarning(title + " error: getEnv failed.  The error message it returned was: '" +
                                status.errorString() + "'");
        MGlobal::displayWarning(title +
                                " could not get the value of the Maya environment variable MAYA_SCRIPT_PATH" +
                                environmentAdvice);
        return MStatus::kFailure;
    }

    const MString loadFolder = plugin.loadPath();
    if (value.indexW(developersTreeMarker) < 0) {
        // Each pass prepends, so later folders end up ahead of earlier ones and makerFolder ahead
        // of them all. With load folder L, folders {/a, /b} and old value X the result is
        // L/morvane;L/b;L/a;X.
        for (unsigned int i = 0; i < folders.length(); ++i)
            value = loadFolder + folders[i] + separator + value;
        value = loadFolder + makerFolder + separator + value;
    }

    status = MCommonSystemUtils::putEnv(scriptPathVariable, value);
    if (!status) {
        MGlobal::displayWarning(title + " error: putEnv failed.  The error message it returned was: '" +
                                status.errorString() + "'");
        MGlobal::displayWarning(title +
                                " could not set the value of the Maya environment variable MAYA_SCRIPT_PATH" +
                                environmentAdvice);
        return MStatus::kFailure;
    }

    // Has to follow putEnv and precede sourceFile, which would otherwise search the path as it was
    // last scanned.
    MGlobal::executeCommand("rehash;", false, false);

    MStringArray files;
    status = MGlobal::executeCommand(
        MString("getFileList -folder \"") + melStringContent(loadFolder + startupFolder) + "\";", files,
        false, false);
    if (!status) {
        MGlobal::displayWarning(
            "Couldn't find the directory 'morvane/startup' in the Maya global plug-in directory");
        MGlobal::displayWarning(title + " did not properly start up.  Please ensure " + title +
                                " is installed in the Maya plug-ins directory, and reinstall " + title +
                                " if this problem persists.");
        return MStatus::kFailure;
    }

    for (unsigned int i = 0; i < files.length(); ++i) {
        const MString& file = files[i];
        // The length test guards the read of the first character. Dot files such as .DS_Store are
        // not scripts.
        if (file.length() > 0 && file.asChar()[0] == '.') continue;
        status = MGlobal::sourceFile(MString(startupPrefix) + file);
        // One failing script ends the loop: later files stay unsourced, while the changed path and
        // the scripts already sourced stay in effect.
        if (!status) {
            MGlobal::displayWarning(MString("Couldn't source ") + title + " startup scripts");
            MGlobal::displayWarning(title + " did not properly start up.  Please ensure " + title +
                                    " is installed in the Maya plug-ins directory, and reinstall the " +
                                    title + " is this problem persists.");
            return MStatus::kFailure;
        }
    }
    return MStatus::kSuccess;
}
