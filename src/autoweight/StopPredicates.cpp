/*
 * Tests points against shared values; at the initial radius of 0, isNearTarget is false for every
 * point.
 */
#include "autoweight/StopPredicates.h"

#include "util/NumberUtils.h"

MPoint stopPoint(0.0, 0.0, 0.0, 1.0);
MVector stopDirection(0.0, 0.0, 0.0);
double stopRadius = 0.0;

bool isOnPlaneSide(MPoint p) { return getPlaneDistance(stopDirection, stopPoint, p) > 0.0; }

bool isNearTarget(MPoint p) { return p.distanceTo(stopPoint) < stopRadius; }
