// The process-wide stop values and the two stop predicates that read them. kvWeightLid and the corner
// finder set the values just before the traces that read them.
#pragma once

#include <maya/MPoint.h>
#include <maya/MVector.h>

// Called by a contour trace on every vertex it reaches; true ends the walk there. Null for none.
using StopPredicate = bool (*)(MPoint);

extern MPoint stopPoint;
extern MVector stopDirection;
extern double stopRadius;

// Strictly on the side of the plane through stopPoint, normal stopDirection, that the normal points to.
bool isOnPlaneSide(MPoint p);
// Strictly nearer to stopPoint than stopRadius.
bool isNearTarget(MPoint p);
