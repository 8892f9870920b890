/*
 * Rotates points and tests triangles without shared state. The test walks the edges a-b, b-c and
 * c-a in one direction, so an inside point gives three equal signs for either winding.
 */
#include "base/ut_geometry.h"

#include <math.h>

hmm_vec2 utRotatePoint(hmm_vec2 centre, float angle, hmm_vec2 point) {
  float c = cosf(angle), s = sinf(angle);
  float dx = point.X - centre.X, dy = point.Y - centre.Y;
  return HMM_Vec2(centre.X + dx * c - dy * s, centre.Y + dy * c + dx * s);
}

static float utTriangleCross(hmm_vec2 u, hmm_vec2 w, hmm_vec2 z) {
  return (u.X - w.X) * (z.Y - w.Y) - (u.Y - w.Y) * (z.X - w.X);
}

bool utTriangleContainsPoint(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c, hmm_vec2 p) {
  bool b1 = utTriangleCross(p, b, a) < 0.0f;
  bool b2 = utTriangleCross(p, c, b) < 0.0f;
  bool b3 = utTriangleCross(p, a, c) < 0.0f;
  return b1 == b2 && b2 == b3;
}
