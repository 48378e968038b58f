// The text form of geometry data, as scene files and setAttr -type write it: a list of words, counts
// before what they count.
//   mesh          NPOINTS (x y z)... NPOLYGONS count... vertex-id... (as many as the counts add up to)
//                 NSETS ("name" NCOLORS (r g b a)...)... ["current"] (the current set only when NSETS > 0)
//   nurbsCurve    DEGREE FORM NKNOTS knot... NCVS (x y z)... NWEIGHTS weight... (0 or NCVS weights)
//   nurbsSurface  DEGREEU DEGREEV FORMU FORMV NKNOTSU knot... NKNOTSV knot... NCVSU NCVSV (x y z)...
//                 NWEIGHTS weight... (CVs u-major: u * NCVSV + v)
// FORM is 1 open, 2 closed, 3 periodic; knots are the host's (NCVS + DEGREE - 1 of them).
#pragma once

#include <maya/MFnData.h>

#include <string>
#include <vector>

#include "dg/Data.h"

namespace hostsim::geometry {

struct DataWord {
    bool isText = false;
    double number = 0.0;
    std::string text;
};
using DataWords = std::vector<DataWord>;

// "mesh", "nurbsCurve", "nurbsSurface"; null for other data types.
const char* dataTextName(MFnData::Type type);
MFnData::Type dataTextType(const std::string& name);
// The words of geometry data. False (with the reason) for data of another type or holding no geometry.
bool dataWords(const dg::DataImpl& data, DataWords& words, std::string& error);
// Geometry data of the named type from its words; null with the reason when the words do not make it
// (a count that disagrees with what follows, a number where a count must be whole, bad geometry).
dg::DataPtr dataFromWords(const std::string& typeName, const DataWords& words, std::string& error);

}  // namespace hostsim::geometry
