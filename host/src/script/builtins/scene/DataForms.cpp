/*
 * Keeps one list of data forms in a function-local static, so it is built whenever the first
 * registration comes. Registering a known typeName replaces its entry; lookups return pointers
 * into the vector, which a later registration may invalidate.
 */
#include "script/builtins/scene/DataForms.h"

#include <vector>

namespace hostsim::mel::scene {
namespace {
std::vector<DataForm>& forms() {
    static std::vector<DataForm> all;
    return all;
}
}  // namespace

void registerDataForm(DataForm form) {
    for (auto& f : forms())
        if (f.typeName == form.typeName) {
            f = std::move(form);
            return;
        }
    forms().push_back(std::move(form));
}

const DataForm* dataFormFor(MFnData::Type type) {
    for (const auto& f : forms())
        if (f.dataType == type) return &f;
    return nullptr;
}

const DataForm* dataFormNamed(const std::string& typeName) {
    for (const auto& f : forms())
        if (f.typeName == typeName) return &f;
    return nullptr;
}

}  // namespace hostsim::mel::scene
