/*
 * Brings a vertex's weights to a sum of 1 in place, preferring to change only influences that are
 * neither held nor edited. The row is split into a fixed and a free sum, and these choose the
 * path: scale the free weights, refill them from the defaults, use influence 0, or fall back to
 * rewriting the edited weights. A row already at 1 is left alone. Paths other than plain scaling
 * show a warning.
 */
#include "skin/WeightNormalization.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "util/NumberUtils.h"

namespace {

MString vertexText(int vertex) { return MString() + static_cast<double>(vertex); }

void warn(const char* before, int vertex, const char* after) {
    MGlobal::displayWarning(MString(before) + vertexText(vertex) + after);
}

void warnOverfull(int v) {
    warn("Couldn't normalize the weights for vertex ", v,
         " because the new total weight would have been greater than 1, and there are no unheld influences "
         "with weights to scale down.");
}
void warnAllHeld(int v) {
    warn("Couldn't normalize the weights for vertex ", v,
         " because all other influences with a non-zero weight value are held, making it impossible to "
         "normalize.");
}
void warnRefill(int v) {
    warn("All the unheld weights were just removed for vertex ", v,
         " - attempting to fill in with the original default weights so it stays normalized.");
}
void warnNullAssigned(int v) {
    warn("Vertex ", v,
         " has no weights on any influences after that last edit - the null influence has been assigned a "
         "value of 1.0.");
}
void warnNothingLeft(int v) {
    warn("Couldn't normalize the weights for vertex ", v,
         " either because there are no other weights, or all other influences with a non-zero weight value "
         "are held or being edited.");
}

}  // namespace

void normalizeWeightRow(int vertex, MDoubleArray& weights, const InfluenceSet& edited, const MIntArray& holds,
                        const DefaultWeightReader& defaultWeight) {
    const unsigned n = weights.length();
    // An influence beyond the end of holds counts as not held.
    auto held = [&](unsigned i) { return i < holds.length() && holds[i] != 0; };
    auto isEdited = [&](unsigned i) { return edited.count(static_cast<int32_t>(i)) != 0; };
    auto fixed = [&](unsigned i) { return held(i) || isEdited(i); };

    double heldSum = 0.0, freeSum = 0.0;
    // Despite its name, heldSum includes the edited influences as well as the held ones.
    for (unsigned i = 0; i < n; ++i) (fixed(i) ? heldSum : freeSum) += weights[i];
    const double total = heldSum + freeSum;

    auto scaleFree = [&](double factor) {
        for (unsigned i = 0; i < n; ++i)
            if (!fixed(i)) weights[i] *= factor;
    };
    // Only the edited influences keep weight: what the held ones leave is shared among them.
    auto fallback = [&]() {
        // Counts only edited indices inside the row, so the divisor matches the number of weights
        // written below. With none, the row stays unchanged.
        unsigned editedCount = 0;
        for (int32_t e : edited)
            if (e >= 0 && static_cast<unsigned>(e) < n) ++editedCount;
        if (editedCount == 0) return;
        // An influence both held and edited is left out, since its weight is about to be replaced.
        // With 0.4 held and two edited influences, each of those gets 0.3.
        double heldOnly = 0.0;
        for (unsigned i = 0; i < n; ++i)
            if (held(i) && !isEdited(i)) heldOnly += weights[i];
        for (unsigned i = 0; i < n; ++i)
            if (!held(i)) weights[i] = 0.0;
        for (int32_t e : edited)
            if (e >= 0 && static_cast<unsigned>(e) < n) weights[e] = (1.0 - heldOnly) / editedCount;
    };

    if (isNearlyEqual(total, 1.0)) return;
    if (!(total < 1.0)) {
        if (heldSum > 1.0) {
            warnOverfull(vertex);
            fallback();
        } else if (freeSum > 0.0) {
            // Fixed weights of 0.4 with free weights 0.5 and 0.3 give a factor of 0.6 / 0.8 =
            // 0.75, so the free ones become 0.375 and 0.225.
            scaleFree((1.0 - heldSum) / freeSum);
        } else {
            warnAllHeld(vertex);
            fallback();
        }
        return;
    }
    if (freeSum > 0.0) {
        scaleFree((1.0 - heldSum) / freeSum);
        return;
    }
    warnRefill(vertex);
    double defaultSum = 0.0;
    for (unsigned i = 0; i < n; ++i) {
        if (fixed(i)) continue;
        // An empty reader counts as a default of 0, because calling an empty std::function throws.
        double d = defaultWeight ? defaultWeight(i) : 0.0;
        weights[i] = d;
        defaultSum += d;
    }
    if (defaultSum > 0.0) {
        // The defaults keep their proportions: with 0.7 fixed, defaults of 0.2 and 0.4 are halved
        // to 0.1 and 0.2.
        scaleFree((1.0 - heldSum) / defaultSum);
    } else if (!isEdited(0) && n > 0) {
        // Influence 0 acts as the null influence here, and is passed over when it is itself being
        // edited.
        warnNullAssigned(vertex);
        double editedSum = 0.0;
        for (int32_t e : edited)
            if (e >= 0 && static_cast<unsigned>(e) < n) editedSum += weights[e];
        weights[0] = 1.0 - editedSum;
    } else {
        warnNothingLeft(vertex);
        fallback();
    }
}
