// A unit grid of quads in the XY plane, facing +Z, with a slit like a closed mouth: the vertices of
// the row y = 0 strictly between x = -slit and x = slit are doubled, the quads below the row using the
// copies, so the slit's two lips share only its two corner vertices (x = -slit and x = slit). As an
// eye instead, the quads between y = 0 and y = 1 from x = -slit to x = slit are left out (a hole) and
// nothing is doubled.
#pragma once

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

namespace slitgrid {

// Vertex ids: the grid point (x, y), x in [-halfWidth, halfWidth], y in [-halfHeight, halfHeight], is
// (y + halfHeight) * (2 halfWidth + 1) + x + halfWidth; the lower lip's copies of the slit points follow,
// left to right.
inline int gridId(int x, int y, int halfWidth, int halfHeight) {
    return (y + halfHeight) * (2 * halfWidth + 1) + x + halfWidth;
}
inline int copyId(int x, int halfWidth, int halfHeight, int slit) {
    return (2 * halfWidth + 1) * (2 * halfHeight + 1) + x + slit - 1;
}

// Makes the mesh under a new transform named `name`; returns the transform.
inline MObject make(const MString& name, int halfWidth, int halfHeight, int slit, bool eye = false) {
    MPointArray points;
    for (int y = -halfHeight; y <= halfHeight; ++y)
        for (int x = -halfWidth; x <= halfWidth; ++x) points.append(MPoint(x, y, 0.0));
    if (!eye)
        for (int x = -slit + 1; x < slit; ++x) points.append(MPoint(x, 0.0, 0.0));
    auto corner = [&](int x, int y, bool below) {
        if (!eye && below && y == 0 && x > -slit && x < slit) return copyId(x, halfWidth, halfHeight, slit);
        return gridId(x, y, halfWidth, halfHeight);
    };
    MIntArray counts, connects;
    for (int y = -halfHeight; y < halfHeight; ++y) {
        for (int x = -halfWidth; x < halfWidth; ++x) {
            if (eye && y == 0 && x >= -slit && x < slit) continue;
            bool below = y + 1 == 0;
            counts.append(4);
            connects.append(corner(x, y, below));
            connects.append(corner(x + 1, y, below));
            connects.append(corner(x + 1, y + 1, below));
            connects.append(corner(x, y + 1, below));
        }
    }
    MFnMesh fn;
    MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()),
                                  points, counts, connects);
    MFnDependencyNode(transform).setName(name);
    return transform;
}

}  // namespace slitgrid
