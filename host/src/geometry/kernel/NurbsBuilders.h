// Curves and surfaces built from a few numbers, for the MEL commands (curve, circle, nurbsPlane,
// nurbsSphere) and for tests. Every builder gives validated data: pass it to NurbsCurve / NurbsSurface.
#pragma once

#include <vector>

#include "geometry/kernel/NurbsCurve.h"
#include "geometry/kernel/NurbsSurface.h"

namespace hostsim::geo {

// An open curve through CVs `points`, with the host knots given, or a uniform clamped vector over
// [0, numCVs - degree] when `knots` is empty. Throws GeometryError for data that make no curve.
CurveData curveFromPoints(const std::vector<Vec3>& points, int degree, const std::vector<double>& knots = {});

// A circle as a periodic, non-rational curve: `sections` spans over the domain [0, sections], CVs on a
// regular polygon scaled so that the curve passes through the circle at every knot (exact there, a
// small bulge between). sections + degree CVs, the last `degree` repeating the first. The point at
// parameter 0 lies along the first in-plane axis: +x for the normal (0, 0, 1), else normal x (0, 0, 1)
// or, for normals along z, x.
CurveData circle(const Vec3& center, const Vec3& normal, double radius, int sections = 8, int degree = 3);

// A plane of patchesU x patchesV patches: S(u, v) = origin + (u / patchesU) uAxis + (v / patchesV) vAxis
// exactly (CVs at the Greville points), knots uniform clamped over [0, patchesU] and [0, patchesV].
// The normal is uAxis x vAxis.
SurfaceData planeSurface(const Vec3& origin, const Vec3& uAxis, const Vec3& vAxis, int patchesU, int patchesV,
                         int degreeU = 3, int degreeV = 3);

// A sphere as a non-rational surface: u goes around the axis (periodic, `sections` spans over
// [0, sections]), v from the pole at -axis to the pole at +axis (open, clamped, `spans` spans over
// [0, spans]). Each pole is one row of coincident CVs. The surface passes through the sphere at the
// Greville points of its CVs and stays within 0.1 per cent of the radius elsewhere (8 x 4 spans);
// the normal points out.
SurfaceData sphereSurface(const Vec3& center, const Vec3& axis, double radius, int sections = 8,
                          int spans = 4, int degree = 3);

}  // namespace hostsim::geo
