/*
 * Generates point and face lists for a cube, a plane, a sphere and a single polygon. Faces are
 * stored as a corner count per face plus one running list of point indices. The primitives are
 * centred on the origin, and their corners are ordered so that normals point outward, or up for
 * the plane. Arguments that cannot be accepted throw a GeometryError.
 */
#include "geometry/kernel/MeshBuilders.h"

#include <cmath>
#include <map>
#include <tuple>

#include "geometry/kernel/GeometryError.h"

namespace hostsim::geo {

namespace {

const double kPi = 3.14159265358979323846;

void require(bool ok, const std::string& what) {
    if (!ok) throw GeometryError(what);
}

// Coordinate i of n divisions over [-size/2, size/2], exact at both ends and the middle.
double lattice(double size, int i, int n) {
    if (2 * i == n) return 0.0;
    return -0.5 * size + size * (static_cast<double>(i) / n);
}

}  // namespace

MeshData cubeMesh(double w, double h, double d, int sx, int sy, int sz) {
    require(w > 0 && h > 0 && d > 0, "polyCube: width, height and depth must be positive");
    require(sx >= 1 && sy >= 1 && sz >= 1, "polyCube: subdivisions must be at least 1");
    // Each side is a grid that starts at a lattice corner and steps by column and row. Column step
    // cross row step must point out of the cube, or the faces of that side turn inward.
    struct Side {
        int o[3];   // lattice corner
        int cu[3];  // column step
        int cr[3];  // row step
        int cols, rows;
    };
    const Side sides[6] = {
        {{0, 0, sz}, {1, 0, 0}, {0, 1, 0}, sx, sy},    // front
        {{0, sy, sz}, {1, 0, 0}, {0, 0, -1}, sx, sz},  // top
        {{0, sy, 0}, {1, 0, 0}, {0, -1, 0}, sx, sy},   // back
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, sx, sz},     // bottom
        {{sx, 0, sz}, {0, 0, -1}, {0, 1, 0}, sz, sy},  // right
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, sz, sy},     // left
    };
    MeshData m;
    // Maps a lattice position to its point index, so that sides share the points on common edges
    // and corners. Integer keys make the match exact. A cube with no extra divisions ends up with
    // 8 points, not 24.
    std::map<std::tuple<int, int, int>, int> ids;
    for (const Side& s : sides) {
        std::vector<int> grid((s.rows + 1) * (s.cols + 1));
        for (int r = 0; r <= s.rows; ++r)
            for (int c = 0; c <= s.cols; ++c) {
                int li = s.o[0] + c * s.cu[0] + r * s.cr[0];
                int lj = s.o[1] + c * s.cu[1] + r * s.cr[1];
                int lk = s.o[2] + c * s.cu[2] + r * s.cr[2];
                auto [it, inserted] =
                    ids.emplace(std::make_tuple(li, lj, lk), static_cast<int>(m.points.size()));
                if (inserted)
                    m.points.push_back({lattice(w, li, sx), lattice(h, lj, sy), lattice(d, lk, sz)});
                grid[r * (s.cols + 1) + c] = it->second;
            }
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) {
                // Goes round the cell: along the row, up, and back. With 2 columns a row has 3
                // points, so the second cell of the first row has corners 1, 2, 5, 4.
                int a = r * (s.cols + 1) + c;
                m.counts.push_back(4);
                m.connects.insert(m.connects.end(),
                                  {grid[a], grid[a + 1], grid[a + s.cols + 2], grid[a + s.cols + 1]});
            }
    }
    return m;
}

MeshData planeMesh(double w, double h, int sx, int sy) {
    require(w > 0 && h > 0, "polyPlane: width and height must be positive");
    require(sx >= 1 && sy >= 1, "polyPlane: subdivisions must be at least 1");
    MeshData m;
    for (int r = 0; r <= sy; ++r)
        for (int c = 0; c <= sx; ++c) m.points.push_back({lattice(w, c, sx), 0.0, -lattice(h, r, sy)});
    for (int r = 0; r < sy; ++r)
        for (int c = 0; c < sx; ++c) {
            int a = r * (sx + 1) + c;
            m.counts.push_back(4);
            m.connects.insert(m.connects.end(), {a, a + 1, a + sx + 2, a + sx + 1});
        }
    return m;
}

MeshData sphereMesh(double radius, int sa, int sh) {
    require(radius > 0, "polySphere: the radius must be positive");
    require(sa >= 3 && sh >= 2,
            "polySphere: subdivisionsAxis must be at least 3 and subdivisionsHeight at least 2");
    MeshData m;
    // The poles are single points and are not counted as rings. With sa = 20 and sh = 20 there are
    // 19 rings, so 380 ring points, then the bottom pole at 380 and the top one at 381.
    int rings = sh - 1;
    for (int r = 0; r < rings; ++r) {
        double phi = kPi * (r + 1) / sh;
        // Ring 0 is the lowest. The middle ring is set to exactly 0, because the cosine of a
        // rounded pi / 2 is not quite zero.
        double y = 2 * (r + 1) == sh ? 0.0 : -radius * std::cos(phi), s = radius * std::sin(phi);
        for (int k = 0; k < sa; ++k) {
            double th = 2.0 * kPi * k / sa;
            m.points.push_back({s * std::cos(th), y, -s * std::sin(th)});
        }
    }
    int bottom = rings * sa, top = bottom + 1;
    m.points.push_back({0.0, -radius, 0.0});
    m.points.push_back({0.0, radius, 0.0});
    // The remainder joins the last column to the first, so no ring has a duplicate seam point.
    auto at = [sa](int r, int k) { return r * sa + (k % sa); };
    // Joins neighbouring rings with quads. With sh = 2 there is one ring, so this adds nothing and
    // the two triangle fans close the sphere.
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < sa; ++k) {
            m.counts.push_back(4);
            m.connects.insert(m.connects.end(), {at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r + 1, k)});
        }
    for (int k = 0; k < sa; ++k) {
        m.counts.push_back(3);
        // The ring points are taken in reverse here, unlike in the top fan, so that these
        // triangles also face outward.
        m.connects.insert(m.connects.end(), {at(0, k + 1), at(0, k), bottom});
    }
    for (int k = 0; k < sa; ++k) {
        m.counts.push_back(3);
        m.connects.insert(m.connects.end(), {at(rings - 1, k), at(rings - 1, k + 1), top});
    }
    return m;
}

// Makes one face that uses the points in the order given, so that order sets the direction of its
// normal. The points come straight from the caller, so the result is validated before it is
// returned.
MeshData facetMesh(const std::vector<Vec3>& points) {
    MeshData m;
    m.points = points;
    m.counts.push_back(static_cast<int>(points.size()));
    for (int i = 0; i < static_cast<int>(points.size()); ++i) m.connects.push_back(i);
    std::string err = PolyMesh::validate(m);
    if (!err.empty()) throw GeometryError("polyCreateFacet: " + err);
    return m;
}

}  // namespace hostsim::geo
