// Normalisation of one vertex's weights around its held and edited influences: the arithmetic, with
// its warnings and fallbacks, apart from where the weights, holds and default weights come from.
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>

#include <cstdint>
#include <functional>
#include <set>

using InfluenceSet = std::set<int32_t>;

// The default weight of an influence on the vertex being normalised (0 when it has none).
using DefaultWeightReader = std::function<double(unsigned influence)>;

// `weights` and `holds` have one entry per influence. Held and edited influences keep their values;
// the others are scaled so that the row sums to 1, filled from the default weights when they are all 0,
// or, failing that, the row falls back as the warnings say. `vertex` only names the vertex in them.
void normalizeWeightRow(int vertex, MDoubleArray& weights, const InfluenceSet& edited, const MIntArray& holds,
                        const DefaultWeightReader& defaultWeight);
