#pragma once
// Small geometry on hmm_vec2.
#include "base/ut_vector.h"

// The point rotated about the centre by angle radians.
hmm_vec2 utRotatePoint(hmm_vec2 centre, float angle, hmm_vec2 point);

// True when p lies on the same side of all three edges of the triangle a, b,
// c. A zero cross product counts as not negative, so whether a point exactly
// on an edge is inside depends on the winding.
bool utTriangleContainsPoint(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c, hmm_vec2 p);
