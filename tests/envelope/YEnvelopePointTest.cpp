#include "envelope/YEnvelopePoint.h"

#include <gtest/gtest.h>

#include <string>

#include "params/ValueTestText.h"

namespace {

using P = YEnvelopePoint;

TEST(YEnvelopePointTest, NewPointHasTheDefaultShape) {
  const P point(0.25, 0.75, -0.5);
  EXPECT_EQ(point.x, 0.25);
  EXPECT_EQ(point.y, 0.75);
  EXPECT_EQ(point.c, -0.5);
  EXPECT_EQ(point.Flags, 0x8C);
  EXPECT_EQ(point.cx, 0.0);
  EXPECT_EQ(point.SmoothX1, 0.0);
  EXPECT_EQ(point.SmoothX2, 0.0);
  EXPECT_EQ(point.Type, 1);
  EXPECT_EQ(point.SmoothingType, 0);
}

TEST(YEnvelopePointTest, TypeTableNamesAndProperties) {
  struct Row {
    const char* Name;
    uint8_t Properties;
  };
  constexpr uint8_t C = YEnvelopePointType::UsesCurvature;
  constexpr uint8_t Cx = YEnvelopePointType::UsesCx;
  constexpr uint8_t H = YEnvelopePointType::HandleOnCurve;
  const Row rows[EnvelopePointTypeCount] = {
      {"Mode 1", C | H},   {"Mode 2", C | H}, {"Mode 3", C | H}, {"Free 1", C | Cx}, {"Double 1", C | H},
      {"Double 2", C | H}, {"Smooth 1", H},   {"Smooth 2", H},   {"Stairs", C},      {"Pulses", C},
      {"Saw", C},          {"Triangles", C},  {"Sines", C},
  };
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type) {
    EXPECT_STREQ(EnvelopePointTypeName(type), rows[type].Name) << type;
    EXPECT_EQ(EnvelopePointTypes[type].Properties, rows[type].Properties) << type;
    EXPECT_GT(std::string(EnvelopePointTypes[type].Description).size(), 10u) << type;
  }
  EXPECT_STREQ(EnvelopePointTypes[P::TypeSmooth1].Description, EnvelopePointTypes[P::TypeSmooth2].Description);
  EXPECT_STREQ(EnvelopePointTypes[P::TypeStairs].Description,
               "Stairs-like image, curvature controls the number of stairs.");
  EXPECT_STREQ(EnvelopePointTypeName(-1), "");
  EXPECT_STREQ(EnvelopePointTypeName(13), "");
}

TEST(YEnvelopePointTest, TypeNamesAreFoundWithoutCaseOrAccents) {
  EXPECT_EQ(FindEnvelopePointType(YTextView("free 1")), P::TypeFree1);
  EXPECT_EQ(FindEnvelopePointType(YTextView("TRIANGLES")), P::TypeTriangles);
  EXPECT_EQ(FindEnvelopePointType(YTextView(u"Sin\u00E9s", 5)), P::TypeSines);
  EXPECT_EQ(FindEnvelopePointType(YTextView("Mode 4")), -1);
  EXPECT_EQ(FindEnvelopePointType(YTextView("")), -1);
}

TEST(YEnvelopePointTest, ResetShapeKeepsPositionAndPinningButNotLock) {
  P point(0.3, 0.4, 0.9);
  point.cx = 0.5;
  point.SmoothX1 = 0.2;
  point.SmoothX2 = 0.1;
  point.Type = P::TypeSines;
  point.SmoothingType = 1;
  point.Flags = 0x7F;  // everything but integral curvature
  point.ResetShape();
  EXPECT_EQ(point.x, 0.3);
  EXPECT_EQ(point.y, 0.4);
  EXPECT_EQ(point.c, 0.0);
  EXPECT_EQ(point.cx, 0.0);
  EXPECT_EQ(point.SmoothX1, 0.0);
  EXPECT_EQ(point.SmoothX2, 0.0);
  EXPECT_EQ(point.Type, 1);
  EXPECT_EQ(point.SmoothingType, 0);
  // FixedX, FixedY, Selected and 0x20 stay; Locked goes; the shape bits are set.
  EXPECT_EQ(point.Flags, 0x01 | 0x02 | 0x10 | 0x20 | 0x8C);

  P cleared;
  cleared.Flags = 0;
  cleared.ResetShape();
  EXPECT_EQ(cleared.Flags, 0x8C);
}

TEST(YEnvelopePointTest, CopyShapeFromTakesTypesAndShapeBitsOnly) {
  P source(0.9, 0.9, 0.7);
  source.Type = P::TypeSaw;
  source.SmoothingType = 1;
  source.Flags = P::FixedX | P::Selected | P::Proportional;  // no LockSides, no IntegralCurvature
  source.SmoothX1 = 0.4;
  P target(0.1, 0.2, -0.3);
  target.Flags = P::FixedY | P::Locked | P::LockSides | P::IntegralCurvature;
  target.CopyShapeFrom(source);
  EXPECT_EQ(target.Type, P::TypeSaw);
  EXPECT_EQ(target.SmoothingType, 1);
  EXPECT_EQ(target.Flags, P::FixedY | P::Locked | P::Proportional);
  EXPECT_EQ(target.c, -0.3);
  EXPECT_EQ(target.SmoothX1, 0.0);
  EXPECT_EQ(target.x, 0.1);
}

TEST(YEnvelopePointTest, ShapeTexts) {
  // 64 c^2 is exactly 8.5 for this c: a whole count rounds the half up, a
  // free count to the even neighbour.
  const double halfwayC = 0.3644344934278313;
  ASSERT_EQ(halfwayC * halfwayC * 64.0, 8.5);
  struct Case {
    int32_t Type;
    double C;
    double Cx;
    bool Integral;
    const char* Text;
  };
  const Case cases[] = {
      {P::TypeStairs, 0.25, 0, true, "4 stairs"},
      {P::TypeStairs, 0.05, 0, true, "1 stair"},
      {P::TypeStairs, 0.0, 0, false, "1 stair"},  // a free count of 0.5 rounds to 0: one item
      {P::TypePulses, halfwayC, 0, true, "9 pulses"},
      {P::TypePulses, halfwayC, 0, false, "8 pulses"},
      {P::TypePulses, -halfwayC, 0, true, "9 pulses"},
      {P::TypeSaw, 1.0, 0, true, "64 teeth"},
      {P::TypeSaw, -0.125, 0, true, "1 tooth"},
      {P::TypeTriangles, 0.5, 0, false, "16 triangles"},
      {P::TypeTriangles, 0.1, 0, false, "1 triangle"},
      {P::TypeSines, 0.3, 0, true, "6 waves"},
      {P::TypeSines, 0.1, 0, true, "1 wave"},
      {P::TypeMode2, 0.333, 0, true, "33%"},
      {P::TypeMode2, -0.25, 0, true, "-25%"},
      {P::TypeMode1, 0.125, 0, true, "12%"},    // 12.5 rounds to even
      {P::TypeDouble2, 0.375, 0, true, "38%"},  // 37.5 rounds to even
      {P::TypeMode2, -0.625, 0, true, "-62%"},
      {P::TypeMode3, 1.0, 0, true, "100%"},
      {P::TypeDouble1, 0.0, 0, true, "0%"},
      {P::TypeFree1, -0.25, 0.5, true, "50% x -25%"},
      {P::TypeSmooth1, 0.5, 0, true, ""},
      {P::TypeSmooth2, 0.5, 0, true, ""},
      {13, 0.5, 0, true, ""},
      {-1, 0.5, 0, true, ""},
  };
  for (const Case& test : cases) {
    P point(0, 0, test.C);
    point.Type = test.Type;
    point.cx = test.Cx;
    if (!test.Integral) point.Flags = uint8_t(point.Flags & ~P::IntegralCurvature);
    EXPECT_EQ(Utf8(point.GetShapeText()), test.Text) << "type " << test.Type << " c " << test.C;
  }
}

}  // namespace
