// The nearest-vertex match of the weight-copying commands: of the candidate points closer than a
// maximum distance, the nearest by MPoint::distanceTo, and of equally near ones the first in candidate
// order. A k-d tree only narrows the candidates; the final comparison uses the same distances, in the
// same order of preference, as the plain scan, so both give the same answer bit for bit.
#pragma once

#include <maya/MPoint.h>

#include <memory>
#include <vector>

// The plain scan over every candidate, in order: the reference the index is checked against.
int nearestVertexBruteForce(const MPoint& p, const std::vector<MPoint>& candidates, double maxDistance);

class NearestVertexIndex {
public:
    // The candidates in order of preference; the index keeps its own copy.
    NearestVertexIndex(std::vector<MPoint> candidates, double maxDistance);
    ~NearestVertexIndex();
    NearestVertexIndex(const NearestVertexIndex&) = delete;
    NearestVertexIndex& operator=(const NearestVertexIndex&) = delete;

    // The position of the matching candidate, or -1 when none is closer than the maximum distance.
    int nearest(const MPoint& p) const;

private:
    struct Tree;
    std::vector<MPoint> points_;
    double maxDistance_;
    std::unique_ptr<Tree> tree_;
};
