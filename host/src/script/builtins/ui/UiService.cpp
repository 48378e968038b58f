/*
 * Holds the one interface-layer pointer in a function-local static, so it can be installed at any
 * point of static initialisation.
 */
#include "script/builtins/ui/UiService.h"

#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {
UiService*& installed() {
    static UiService* s = nullptr;
    return s;
}
}  // namespace

void installUiService(UiService* service) { installed() = service; }

UiService& uiService() {
    if (!installed()) throw MelError("The host has no interface.");
    return *installed();
}

}  // namespace hostsim::mel
