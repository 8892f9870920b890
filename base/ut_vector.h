#pragma once
// The small part of a vector-math library the system uses: two- and
// four-component float vectors and their arithmetic, plus TB::Rect.
#include "ut_types.h"

union hmm_vec2 {
  struct { f32 X, Y; };
  struct { f32 Width, Height; };
  f32 Elements[2];
};

union hmm_vec4 {
  struct { f32 X, Y, Z, W; };
  struct { f32 R, G, B, A; };
  f32 Elements[4];
};

inline hmm_vec2 HMM_Vec2(f32 x, f32 y) { hmm_vec2 v; v.X = x; v.Y = y; return v; }
inline hmm_vec4 HMM_Vec4(f32 x, f32 y, f32 z, f32 w) { hmm_vec4 v; v.X = x; v.Y = y; v.Z = z; v.W = w; return v; }

inline hmm_vec2 operator+(hmm_vec2 a, hmm_vec2 b) { return HMM_Vec2(a.X + b.X, a.Y + b.Y); }
inline hmm_vec2 operator-(hmm_vec2 a, hmm_vec2 b) { return HMM_Vec2(a.X - b.X, a.Y - b.Y); }
inline hmm_vec2 operator*(hmm_vec2 a, f32 s) { return HMM_Vec2(a.X * s, a.Y * s); }
inline hmm_vec2 operator/(hmm_vec2 a, f32 s) { return HMM_Vec2(a.X / s, a.Y / s); }
inline hmm_vec2& operator+=(hmm_vec2& a, hmm_vec2 b) { a.X += b.X; a.Y += b.Y; return a; }
inline hmm_vec2& operator-=(hmm_vec2& a, hmm_vec2 b) { a.X -= b.X; a.Y -= b.Y; return a; }

namespace TB {
// A rectangle as origin and size; all GUI geometry uses it.
struct Rect {
  f32 x, y, w, h;
};
}  // namespace TB

// Comparisons and scalar shifts on points, by reference. < and > are true when
// either component compares so (not an ordering).
inline bool operator==(const hmm_vec2& a, const hmm_vec2& b) { return a.X == b.X && a.Y == b.Y; }
inline bool operator!=(const hmm_vec2& a, const hmm_vec2& b) { return a.X != b.X || a.Y != b.Y; }
inline bool operator<(const hmm_vec2& a, const hmm_vec2& b) { return a.X < b.X || a.Y < b.Y; }
inline bool operator>(const hmm_vec2& a, const hmm_vec2& b) { return a.X > b.X || a.Y > b.Y; }
inline hmm_vec2 operator+(const hmm_vec2& v, f32 f) { return HMM_Vec2(v.X + f, v.Y + f); }
inline hmm_vec2 operator-(const hmm_vec2& v, f32 f) { return HMM_Vec2(v.X - f, v.Y - f); }
inline bool operator!=(const hmm_vec4& a, const hmm_vec4& b) {
  return a.X != b.X || a.Y != b.Y || a.Z != b.Z || a.W != b.W;
}
