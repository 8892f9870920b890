#include <gtest/gtest.h>
#include <math.h>

#include "base/ut_colour.h"
#include "base/ut_geometry.h"

TEST(ColourTest, RgbToHsv) {
  struct Case {
    float r, g, b, h, s, v;
  } cases[] = {
      {1, 0, 0, 0, 1, 1},          {0, 1, 0, 1.0f / 3, 1, 1}, {0, 0, 1, 2.0f / 3, 1, 1},
      {1, 1, 0, 1.0f / 6, 1, 1},   {0, 1, 1, 0.5f, 1, 1},     {1, 0, 1, 5.0f / 6, 1, 1},
      {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0, 0, 0, 0, 0, 0},     {1, 0.5f, 0, 1.0f / 12, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    float h, s, v;
    utConvertRGBtoHSV(c.r, c.g, c.b, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5);
    EXPECT_NEAR(s, c.s, 1e-5);
    EXPECT_NEAR(v, c.v, 1e-5);
  }
}

TEST(ColourTest, HsvToRgbEverySector) {
  struct Case {
    float h, s, v, r, g, b;
  } cases[] = {
      {0, 1, 1, 1, 0, 0},          {1.0f / 6, 1, 1, 1, 1, 0}, {2.0f / 6, 1, 1, 0, 1, 0},
      {3.0f / 6, 1, 1, 0, 1, 1},   {4.0f / 6, 1, 1, 0, 0, 1}, {5.0f / 6, 1, 1, 1, 0, 1},
      {0.25f, 0, 0.7f, 0.7f, 0.7f, 0.7f},  // grey: s of exactly 0
      {1.25f, 1, 1, 0.5f, 1, 0},   // hue wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    float r, g, b;
    utConvertHSVtoRGB(c.h, c.s, c.v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-5);
    EXPECT_NEAR(g, c.g, 1e-5);
    EXPECT_NEAR(b, c.b, 1e-5);
  }
}

TEST(ColourTest, RoundTrip) {
  for (float r = 0; r <= 1.0f; r += 0.25f)
    for (float g = 0; g <= 1.0f; g += 0.25f)
      for (float b = 0; b <= 1.0f; b += 0.25f) {
        float h, s, v, r2, g2, b2;
        utConvertRGBtoHSV(r, g, b, h, s, v);
        utConvertHSVtoRGB(h, s, v, r2, g2, b2);
        EXPECT_NEAR(r2, r, 1e-4) << r << g << b;
        EXPECT_NEAR(g2, g, 1e-4) << r << g << b;
        EXPECT_NEAR(b2, b, 1e-4) << r << g << b;
      }
}

TEST(ColourTest, NonFiniteHueDoesNotCrash) {
  float r = -1, g = -1, b = -1;
  utConvertHSVtoRGB(NAN, 1, 1, r, g, b);
  EXPECT_EQ(r, 1.0f);
  utConvertHSVtoRGB(INFINITY, 1, 1, r, g, b);
  EXPECT_EQ(r, 1.0f);
}

TEST(GeometryTest, RotatePoint) {
  hmm_vec2 p = utRotatePoint(HMM_Vec2(1, 1), (float)M_PI / 2, HMM_Vec2(2, 1));
  EXPECT_NEAR(p.X, 1, 1e-5);
  EXPECT_NEAR(p.Y, 2, 1e-5);
  p = utRotatePoint(HMM_Vec2(0, 0), (float)M_PI, HMM_Vec2(3, -4));
  EXPECT_NEAR(p.X, -3, 1e-5);
  EXPECT_NEAR(p.Y, 4, 1e-5);
  p = utRotatePoint(HMM_Vec2(5, 5), 0, HMM_Vec2(7, 9));
  EXPECT_EQ(p.X, 7);
  EXPECT_EQ(p.Y, 9);
}

TEST(GeometryTest, TriangleContainsPoint) {
  hmm_vec2 a = HMM_Vec2(0, 0), b = HMM_Vec2(10, 0), c = HMM_Vec2(0, 10);
  struct Case {
    hmm_vec2 p;
    bool inside;
  } cases[] = {
      {HMM_Vec2(2, 2), true}, {HMM_Vec2(6, 6), false}, {HMM_Vec2(-1, 1), false},
      {HMM_Vec2(1, -1), false}, {HMM_Vec2(4.9f, 4.9f), true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(utTriangleContainsPoint(a, b, c, k.p), k.inside) << k.p.X << "," << k.p.Y;
    EXPECT_EQ(utTriangleContainsPoint(a, c, b, k.p), k.inside) << "other winding";
  }
  // On an edge the answer depends on the winding: zero counts as not negative.
  hmm_vec2 edge = HMM_Vec2(5, 0);
  EXPECT_NE(utTriangleContainsPoint(a, b, c, edge), utTriangleContainsPoint(a, c, b, edge));
}

TEST(GeometryTest, VectorOperators) {
  hmm_vec2 a = HMM_Vec2(1, 5), b = HMM_Vec2(2, 3);
  EXPECT_TRUE(a == HMM_Vec2(1, 5));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a != HMM_Vec2(1, 5));
  EXPECT_TRUE(a < b);   // x is smaller
  EXPECT_TRUE(a > b);   // y is greater: either component decides
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(a > a);
  hmm_vec2 up = a + 2.0f, down = a - 0.5f;
  EXPECT_EQ(up.X, 3);
  EXPECT_EQ(up.Y, 7);
  EXPECT_EQ(down.X, 0.5f);
  EXPECT_EQ(down.Y, 4.5f);
  hmm_vec4 c = HMM_Vec4(1, 2, 3, 4);
  EXPECT_FALSE(c != HMM_Vec4(1, 2, 3, 4));
  EXPECT_TRUE(c != HMM_Vec4(1, 2, 3, 5));
}
