// Where the samples of an influence lie on its rest geometry, and which samples a point binds to with
// which weights, from the point's normalised position along the geometry. These parts need no scene.
#pragma once

#include "skin/SkinRecords.h"

namespace skinsampling {

// The parameter of sample k of n spread evenly over [start, end]. A single sample sits at the start;
// without that case one sample would divide by zero.
double sampleParameter(int k, int n, double start, double end);

// The share of the domain [start, end] at which a parameter lies, clamped to [0, 1]. An empty domain
// gives 0.
double domainFraction(double parameter, double start, double end);

// Binds to the samples of a curve with nu samples, the point lying at t (0 to 1) along it. With fewer
// than one sample the binding stays unbound (count 0).
void bindCurve(VertexBinding& binding, double t, int nu);

// Binds to the samples of a surface with nu by nv samples (sample index row * nu + column), the point
// lying at (tu, tv). A direction with one sample counts as lying at its start. With fewer than one
// sample in a direction, or a grid beyond the sample index range, the binding stays unbound.
void bindSurface(VertexBinding& binding, double tu, double tv, int nu, int nv);

// The number of samples of a surface grid, or 0 when a count is not positive. Computed wide, so that
// large counts do not wrap.
int surfaceSampleCount(int nu, int nv);

}  // namespace skinsampling
