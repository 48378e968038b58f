// The host's own skinCluster: a deformer whose weightList[point].weights[influence] hold the weights,
// matrix[i] the world matrix of influence i (connected from its worldMatrix[0]) and bindPreMatrix[i]
// its inverse at bind time. It deforms by linear blending: p' = sum_i w_i p L bindPre_i matrix_i L^-1
// (L the geometry's world matrix); points whose weights sum to 0 stay. Each influence transform has a
// bool `lockInfluenceWeights`.
#pragma once

#include <maya/MStatus.h>

#include <string>
#include <vector>

#include "dg/Node.h"
#include "geometry/DeformerWiring.h"

namespace hostsim::geometry::skin {

void registerSkinClusterType();
bool isSkinCluster(const dg::NodeImpl* node);

struct Influence {
    int logical;  // the matrix[] element
    dg::NodeImpl* node;
};
// Influences in index order: matrix[] elements connected from a DAG node.
std::vector<Influence> influences(dg::NodeImpl* cluster);
bool isLocked(dg::NodeImpl* influence);
// The geometry a cluster deforms (its outputGeometry[0]'s shape), or null.
dg::NodeImpl* geometryOf(dg::NodeImpl* cluster);
int pointCount(dg::NodeImpl* cluster);

// One point's weights, one per influence in index order (absent weights read 0).
std::vector<double> weightsOf(dg::NodeImpl* cluster, const std::vector<Influence>& infl, int point);
// Writes the weights that differ from `old` through the set path.
MStatus writeWeights(dg::NodeImpl* cluster, const std::vector<Influence>& infl, int point,
                     const std::vector<double>& weights, const std::vector<double>& old);

// Writes many points' weights as writeWeights does, one point after another, with the same values,
// statuses and attribute-changed messages, but at the host's cost: what the weights affect is made
// dirty once, not once per weight. Dirt is pushed again only when something has evaluated the
// cluster's output since. A cluster whose weights are connected or locked gets the plain set path.
class WeightWriter {
public:
    explicit WeightWriter(dg::NodeImpl* cluster);
    MStatus write(const std::vector<Influence>& infl, int point, const std::vector<double>& weights,
                  const std::vector<double>& old);

private:
    bool outputClean() const;
    dg::NodeImpl* cluster_;
    bool plain_ = false;
    bool dirtied_ = false;
};

// Sets the `targets` (positions in the influence list) to their values in `weights` (clamped to
// [0, 1]), then gives the rest of 1 to the influences that are neither targets nor locked, in
// proportion to their weights (equally when those are all 0). When nothing is free to take the rest,
// the targets are scaled to make the sum 1 with the locked ones; locked weights never change.
void normalizeKeepingLocked(std::vector<double>& weights, const std::vector<bool>& targets,
                            const std::vector<bool>& locked);
// Scales the unlocked weights so that the sum is 1 with the locked ones (nothing when they are all 0).
void normalizeUnlocked(std::vector<double>& weights, const std::vector<bool>& locked);

// Binds `shape` to the influences: wires the cluster as a deformer, connects the world matrices,
// stores the bind-pre matrices, adds lockInfluenceWeights where missing and gives initial weights: the
// nearest influence (by its world position) 1, or with dropoff > 0 weights proportional to
// 1 / distance^dropoff. Fails with `error` set and nothing wired.
MStatus bind(dg::NodeImpl* cluster, const std::vector<dg::NodeImpl*>& influenceNodes, dg::NodeImpl* shape,
             double dropoff, std::string* error, WiringRecord* record = nullptr);

}  // namespace hostsim::geometry::skin
