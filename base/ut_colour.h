#pragma once
// Colour-space conversion; every component is a float 0..1.

void utConvertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v);
void utConvertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b);
