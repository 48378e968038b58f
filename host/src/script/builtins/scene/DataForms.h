// Text forms of data values beyond numbers, strings and number arrays, keyed by the -type name that
// setAttr and scene files use. Modules register theirs at static initialisation.
#pragma once

#include <maya/MFnData.h>

#include <functional>
#include <string>

#include "dg/Data.h"
#include "geometry/DataText.h"

namespace hostsim::mel::scene {

struct DataForm {
    std::string typeName;  // "mesh"
    MFnData::Type dataType = MFnData::kInvalid;
    // The words of a value (false with the reason when it has none).
    std::function<bool(const dg::DataImpl&, geometry::DataWords&, std::string&)> write;
    // A value from words (null with the reason).
    std::function<dg::DataPtr(const geometry::DataWords&, std::string&)> read;
};

void registerDataForm(DataForm form);
const DataForm* dataFormFor(MFnData::Type type);
const DataForm* dataFormNamed(const std::string& typeName);

}  // namespace hostsim::mel::scene
