#pragma once
// The corners of an XY pad: where n banks stand in the unit square (y
// downwards) and how much each contributes at a point. The XY pad draws with
// these and a macro parameter's bank blending computes with them, so what is
// shown and what is heard always agree.
//
// Four corners stand at the square's corners and blend bilinearly. Any other
// count stands on the circle inscribed in the square (three with the apex at
// the top) and blends by inverse distance: w_i = 1 / max(d_i^e, 1e-10),
// normalised to sum 1.
//
// Both functions work only on their arguments (positions are computed per
// corner, nothing is kept), so any thread may call them at any time.

#include <cstdint>

struct YCornerPoint {
  double X = 0.0;
  double Y = 0.0;
};

// Corner i of n (0 <= i < n).
YCornerPoint ComputeCornerPosition(int32_t n, int32_t i);
// The n corner positions into positions[0..n-1]. Nothing for n < 1.
void ComputeCornerPositions(int32_t n, YCornerPoint* positions);
// The weights of the n corners at point into weights[0..n-1]; with positions
// not null the corner positions as well. exponent raises the distances (exact
// paths for 0.5, 1, 2, 3 and 4). Nothing for n < 1.
void ComputeCornerWeights(int32_t n, YCornerPoint point, double* weights, YCornerPoint* positions, double exponent);
