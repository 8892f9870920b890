/*
 * Converts one colour between RGB and HSV, keeping no state: the forward path sorts the channels
 * while k records the hue's starting offset, and the reverse path picks one of six hue sectors.
 */
#include "base/ut_colour.h"

#include <math.h>

void utConvertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v) {
  float k = 0.0f;
  if (g < b) {
    float t = g; g = b; b = t;
    k = -1.0f;
  }
  if (r < g) {
    float t = r; r = g; g = t;
    k = -2.0f / 6.0f - k;
  }
  float chroma = r - (g < b ? g : b);
  // Pure green (0, 1, 0) swaps once, giving k = -1/3 and hue 1/3. The tiny addends keep greys and
  // black from dividing by zero.
  h = fabsf(k + (g - b) / (6.0f * chroma + 1e-20f));
  s = chroma / (r + 1e-20f);
  v = r;
}

void utConvertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b) {
  if (s == 0.0f) {
    r = g = b = v;
    return;
  }
  h = fmodf(h, 1.0f) / (1.0f / 6.0f);
  if (h != h) h = 0.0f;  // NaN or infinite hue: no sector, keep the cast defined
  int i = (int)h;
  float f = h - (float)i;
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
}
