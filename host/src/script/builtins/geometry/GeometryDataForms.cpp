// Meshes, curves and surfaces in scene files and setAttr -type: their text forms are the geometry
// module's.
#include "geometry/DataText.h"
#include "script/builtins/scene/DataForms.h"

namespace hostsim::mel {
namespace {

const bool registered = [] {
    for (MFnData::Type t : {MFnData::kMesh, MFnData::kNurbsCurve, MFnData::kNurbsSurface}) {
        scene::DataForm f;
        f.typeName = geometry::dataTextName(t);
        f.dataType = t;
        f.write = geometry::dataWords;
        f.read = [name = f.typeName](const geometry::DataWords& w, std::string& error) {
            return geometry::dataFromWords(name, w, error);
        };
        scene::registerDataForm(std::move(f));
    }
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
