// Meshes built from a few numbers, for the MEL commands (polyCube, polyPlane, polySphere,
// polyCreateFacet) and for tests, each with a fixed vertex and polygon order.
#pragma once

#include <vector>

#include "geometry/kernel/PolyMesh.h"

namespace hostsim::geo {

// A box centred on the origin, width along x, height along y, depth along z, with sx x sy x sz
// subdivisions. Sides in the order front (+z), top (+y), back (-z), bottom (-y), right (+x), left (-x).
// Each side is a grid walked row by row from a corner:
//   front  from (-x, -y, +z), columns +x, rows +y     top    from (-x, +y, +z), columns +x, rows -z
//   back   from (-x, +y, -z), columns +x, rows -y     bottom from (-x, -y, -z), columns +x, rows +z
//   right  from (+x, -y, +z), columns -z, rows +y     left   from (-x, -y, -z), columns +z, rows +y
// Vertices are numbered in order of first appearance in that walk; each grid cell (r, c) is the quad
// (r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c), facing out. With one subdivision this is the host's
// unit cube: vertices (-,-,+) (+,-,+) (-,+,+) (+,+,+) (-,+,-) (+,+,-) (-,-,-) (+,-,-), faces
// [0 1 3 2] [2 3 5 4] [4 5 7 6] [6 7 1 0] [1 7 5 3] [6 0 2 4].
MeshData cubeMesh(double width = 1, double height = 1, double depth = 1, int sx = 1, int sy = 1, int sz = 1);

// A plane in XZ facing +y, width along x, height along z, subdivisions sx x sy. Vertex (r, c) =
// r (sx + 1) + c at (-w/2 + c w/sx, 0, h/2 - r h/sy): row 0 along +z's edge, columns toward +x; quad
// (r, c) = r sx + c with corners (r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c).
MeshData planeMesh(double width = 1, double height = 1, int sx = 10, int sy = 10);

// A sphere about the origin with `axisDivisions` around y and `heightDivisions` from pole to pole.
// Vertices: rings from the bottom up (ring r at polar angle pi (r + 1) / heightDivisions from -y),
// each ring of axisDivisions vertices k at azimuth 2 pi k / axisDivisions from +x toward -z; then the
// bottom pole, then the top pole. Polygons: the quads between rings (ring r, k) (r, k + 1) (r + 1, k + 1)
// (r + 1, k), ring by ring; then the bottom triangles (ring 0: k + 1, k, bottom pole); then the top
// triangles (top ring: k, k + 1, top pole). All face out.
MeshData sphereMesh(double radius = 1, int axisDivisions = 20, int heightDivisions = 20);

// One polygon through the points, in their order.
MeshData facetMesh(const std::vector<Vec3>& points);

}  // namespace hostsim::geo
