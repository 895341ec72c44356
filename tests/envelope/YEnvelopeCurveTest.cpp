#include "envelope/YEnvelopeCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "EnvelopeTestSupport.h"
#include "core/CountingAllocator.h"
#include "core/YException.h"
#include "data/segment_cases.h"
#include "kernels/CurveCoefficients.h"
#include "envelope/YEnvelope.h"

using namespace EnvelopeTest;

namespace {

constexpr double Unbounded = YEnvelopeSegment::Unbounded;

// The three points of the segment tables: the first carries the shape.
void SetShapedPoints(YEnvelope& envelope, int32_t type, double c, double cx, bool integral) {
  SetPoints(envelope, {{0.2, 0.1}, {0.7, 0.9}, {1.0, 0.4}});
  YEnvelopePoint& left = envelope.GetPoint(0);
  left.Type = type;
  left.c = c;
  left.cx = cx;
  if (integral) {
    left.Flags |= YEnvelopePoint::IntegralCurvature;
  } else {
    left.Flags &= uint8_t(~YEnvelopePoint::IntegralCurvature);
  }
  envelope.MarkChanged();
}

}  // namespace

// ---- the segment kinds against their closed forms ----

class SegmentKindTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentKindTest, ValueRenderAndEvaluateAgreeWithClosedForm) {
  const SegmentCase& sc = GetParam();
  YEnvelope envelope;
  SetShapedPoints(envelope, sc.Type, sc.C, sc.Cx, sc.Integral);
  YEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope));
  ASSERT_EQ(curve.GetSegmentCount(), 4);
  const YEnvelopeSegment& segment = curve.GetSegment(1);
  EXPECT_EQ(segment.End(), 0.7);

  float renderedFloat[10];
  double renderedDouble[10];
  float xs[10];
  float evaluated[10];
  segment.RenderFloat(renderedFloat, SegmentCaseX0, SegmentCaseStep, 10);
  segment.RenderDouble(renderedDouble, SegmentCaseX0, SegmentCaseStep, 10);
  for (int k = 0; k < 10; ++k) xs[k] = float(SegmentCaseX0 + k * SegmentCaseStep);
  curve.EvaluateArray(evaluated, xs, 10);
  for (int k = 0; k < 10; ++k) {
    const double x = SegmentCaseX0 + k * SegmentCaseStep;
    const double expected = sc.Values[k];
    EXPECT_NEAR(curve.GetValue(x), expected, 1e-9) << "k " << k;
    EXPECT_NEAR(segment.Value(x), expected, 1e-9) << "k " << k;
    EXPECT_NEAR(renderedDouble[k], expected, 1e-6) << "k " << k;
    EXPECT_NEAR(renderedFloat[k], expected, 3e-5) << "k " << k;
    EXPECT_NEAR(evaluated[k], expected, 5e-5) << "k " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SegmentKindTest, ::testing::ValuesIn(SegmentCases));

TEST(YEnvelopeSegmentTest, ZeroShapeGivesStraightAndEqualValuesConstant) {
  for (int32_t type = YEnvelopePoint::TypeMode1; type <= YEnvelopePoint::TypeDouble2; ++type) {
    YEnvelope envelope;
    SetShapedPoints(envelope, type, 0.0, 0.0, true);
    YEnvelopeCurve curve;
    curve.Build(envelope);
    EXPECT_EQ(curve.GetSegment(1).Kind, YEnvelopeSegmentKind::Linear) << type;
    envelope.GetPoint(0).y = 0.9;
    envelope.GetPoint(0).c = 0.7;
    envelope.MarkChanged();
    curve.Build(envelope);
    EXPECT_EQ(curve.GetSegment(1).Kind, YEnvelopeSegmentKind::Constant) << type;
  }
}

TEST(YEnvelopeSegmentTest, StepKindsHaveFlatSlopes) {
  for (int32_t type : {YEnvelopePoint::TypeStairs, YEnvelopePoint::TypePulses}) {
    YEnvelope envelope;
    SetShapedPoints(envelope, type, 0.25, 0.0, true);
    YEnvelopeCurve curve;
    curve.Build(envelope);
    for (int32_t k : {0, 1, 3}) {
      EXPECT_EQ(curve.GetSegment(k).SlopeLeft(0.45), 0.0);
      EXPECT_EQ(curve.GetSegment(k).SlopeRight(0.45), 0.0);
    }
  }
}

TEST(YEnvelopeSegmentTest, FourStairsEndBelowTheRightPoint) {
  YEnvelope envelope;
  SetShapedPoints(envelope, YEnvelopePoint::TypeStairs, 0.25, 0.0, true);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  EXPECT_EQ(curve.GetSegment(1).Kind, YEnvelopeSegmentKind::Stairs);
  EXPECT_NEAR(curve.GetValue(0.7 - 1e-9), 0.1 + 3 * 0.8 / 4, 1e-12);
  EXPECT_NEAR(curve.GetValue(0.7), 0.9, 1e-12);
  SetShapedPoints(envelope, YEnvelopePoint::TypeStairs, 0.125, 0.0, false);
  curve.Build(envelope);
  EXPECT_EQ(curve.GetSegment(1).Kind, YEnvelopeSegmentKind::Constant);
}

TEST(YEnvelopeSegmentTest, TrianglesPeakAtTheRightPoint) {
  YEnvelope envelope;
  SetShapedPoints(envelope, YEnvelopePoint::TypeTriangles, 0.25, 0.0, true);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  const YEnvelopeSegment& s = curve.GetSegment(1);
  EXPECT_NEAR(s.Value(0.2), 0.1, 1e-12);
  EXPECT_NEAR(s.Value(0.7), 0.9, 1e-12);
}

TEST(YEnvelopeSegmentTest, Mode2ShapesOfOppositeCurvatureAreReflections) {
  YEnvelopeSegment plus;
  YEnvelopeSegment minus;
  YEnvelopeSegment::InitMode2(plus, 0.2, 0.1, 0.7, 0.9, 0.5);
  YEnvelopeSegment::InitMode2(minus, 0.2, 0.1, 0.7, 0.9, -0.5);
  for (double x = 0.2; x <= 0.7; x += 0.03125) {
    EXPECT_NEAR(plus.Value(x) + minus.Value(0.9 - x), 1.0, 1e-12) << x;
  }
}

TEST(YEnvelopeSegmentTest, FreeShapeModesFollowTheControlX) {
  YEnvelopeSegment direct;
  YEnvelopeSegment root;
  YEnvelopeSegment::InitQuadratic(direct, 0.2, 0.1, 0.7, 0.9, 0.0, 0.5);
  YEnvelopeSegment::InitQuadratic(root, 0.2, 0.1, 0.7, 0.9, 0.5, 0.5);
  EXPECT_EQ(CurveBlockAt<CurveRootQuadraticCoefficients>(&direct.P[1]).FormFlag, 1);
  EXPECT_EQ(CurveBlockAt<CurveRootQuadraticCoefficients>(&root.P[1]).FormFlag, 0);
  for (const YEnvelopeSegment* s : {&direct, &root}) {
    EXPECT_NEAR(s->Value(0.2), 0.1, 1e-12);
    EXPECT_NEAR(s->Value(0.7), 0.9, 1e-12);
  }
}

TEST(YEnvelopeSegmentTest, SmoothSegmentsMeetTheirNeighboursSlopes) {
  // Smooth 2: the slope at (0.5, 0.2) is the mean of its chords 0.4 and 1.6;
  // the first point's slope is 0.
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.5, 0.2}, {1.0, 1.0}});
  envelope.GetPoint(0).Type = YEnvelopePoint::TypeSmooth2;
  envelope.GetPoint(1).Type = YEnvelopePoint::TypeMode2;
  envelope.GetPoint(1).c = 0.0;
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  const YEnvelopeSegment& smooth2 = curve.GetSegment(1);
  EXPECT_EQ(smooth2.Kind, YEnvelopeSegmentKind::Cubic);
  EXPECT_NEAR(smooth2.Value(0.0), 0.0, 1e-12);
  EXPECT_NEAR(smooth2.Value(0.5), 0.2, 1e-12);
  EXPECT_NEAR(smooth2.SlopeRight(0.0), 0.0, 1e-12);
  EXPECT_NEAR(smooth2.SlopeLeft(0.5), 1.0, 1e-12);

  // Smooth 1 takes the neighbours' slopes: 0 from the constant on the left,
  // the straight segment's 1.6 on the right.
  envelope.GetPoint(0).Type = YEnvelopePoint::TypeSmooth1;
  envelope.MarkChanged();
  curve.Build(envelope);
  const YEnvelopeSegment& smooth1 = curve.GetSegment(1);
  EXPECT_NEAR(smooth1.SlopeRight(0.0), 0.0, 1e-12);
  EXPECT_NEAR(smooth1.SlopeLeft(0.5), 1.6, 1e-9);
  EXPECT_NEAR(smooth1.Value(0.5), 0.2, 1e-12);
}

TEST(YEnvelopeSegmentTest, TwoBlockRenderSplitsAtTheMidpoint) {
  YEnvelopeSegment segment;
  YEnvelopeSegment::InitDouble1(segment, 0.0, 0.0, 1.0, 1.0, 0.5);
  // The second block, extrapolated below the midpoint.
  auto second = [](double x) {
    const double c = -0.5;
    const double u = (x - 0.5) / 0.5;
    return 0.5 + 0.5 * (c * u * u * u * u - 4 * c * u * u * u + 6 * c * u * u + (1 - 3 * c) * u);
  };
  double out[10];
  segment.RenderDouble(out, 0.0, 0.125, 9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(out[i], segment.Value(i * 0.125), 1e-12) << i;
  // A falling ramp from the second half stays with the block that holds its
  // start, and writes exactly its count.
  out[3] = -7.0;
  segment.RenderDouble(out, 0.6, -0.1, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], second(0.6 - 0.1 * i), 1e-12) << i;
  EXPECT_EQ(out[3], -7.0);
  float still[4];
  segment.RenderFloat(still, 0.25, 0.0, 4);
  for (float v : still) EXPECT_NEAR(v, segment.Value(0.25), 1e-6);
}

// ---- the compiled curve ----

TEST(YEnvelopeCurveTest, EmptyAndSinglePointCurvesAreConstant) {
  YEnvelope envelope;
  YEnvelopeCurve curve;
  EXPECT_TRUE(curve.Build(envelope));
  EXPECT_EQ(curve.GetSegmentCount(), 1);
  EXPECT_EQ(curve.GetSegment(0).End(), Unbounded);
  EXPECT_EQ(curve.GetValue(-3.0), 0.5);
  EXPECT_EQ(envelope.GetValue(7.0), 0.5);
  envelope.MinY = 2.0;
  envelope.MaxY = 5.0;
  EXPECT_EQ(envelope.GetValue(0.3), 3.5);
  SetPoints(envelope, {{0.4, 0.25}});
  envelope.MarkChanged();
  curve.Build(envelope);
  EXPECT_EQ(curve.GetValue(0.0), 0.25);
  EXPECT_EQ(curve.GetValue(9.0), 0.25);
  EXPECT_EQ(envelope.GetValue(-1.0), 0.25);
}

TEST(YEnvelopeCurveTest, OutsideThePointsTheEndValuesHold) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.2, 0.3}, {0.6, 0.8}});
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  ASSERT_EQ(curve.GetSegmentCount(), 3);
  EXPECT_EQ(curve.GetSegment(2).End(), Unbounded);
  EXPECT_EQ(curve.GetValue(-5.0), 0.3);
  EXPECT_EQ(curve.GetValue(0.6), 0.8);
  EXPECT_EQ(curve.GetValue(1e300), 0.8);
  EXPECT_EQ(envelope.GetValue(0.0), 0.3);
  EXPECT_NEAR(envelope.GetValue(0.4), 0.55, 1e-12);
}

TEST(YEnvelopeCurveTest, VerticalStepTakesTheRightValueAtItsX) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.5, 0.2}, {0.5 + 5e-9, 0.9}, {1.0, 0.9}});
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  EXPECT_EQ(curve.GetSegment(2).Kind, YEnvelopeSegmentKind::Constant);
  EXPECT_NEAR(curve.GetValue(0.5 - 1e-7), 0.2, 1e-6);
  EXPECT_EQ(curve.GetValue(0.5 + 5e-9), 0.9);
}

TEST(YEnvelopeCurveTest, UnchangedBuildSkipsButResetsTheLookup) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  envelope.MinX = -0.25;
  // A drawn stamp may be negative, which the first advance turns into 0 (a
  // stamp that rebuilds always); the second gives a stamp that is kept.
  envelope.MarkChanged();
  envelope.MarkChanged();
  ASSERT_NE(envelope.GetChangeStamp(), 0);
  YEnvelopeCurve curve;
  EXPECT_TRUE(curve.Build(envelope));
  curve.GetValue(0.9);
  EXPECT_EQ(curve.GetLookupIndex(), 2);
  EXPECT_FALSE(curve.Build(envelope));
  EXPECT_EQ(curve.GetLookupIndex(), 0);
  EXPECT_EQ(curve.GetLookupPosition(), -0.25);
  EXPECT_TRUE(curve.Build(envelope, false, true));
  YEnvelope other(envelope);
  EXPECT_TRUE(curve.Build(other));
  envelope.MarkChanged();
  EXPECT_TRUE(curve.Build(envelope));
}

TEST(YEnvelopeCurveTest, LookupSearchesBothWays) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.25, 1.0}, {0.5, 0.0}, {0.75, 1.0}, {1.0, 0.0}});
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  auto expected = [](double x) {
    const double u = std::fmod(x, 0.5) / 0.25;
    return u <= 1.0 ? u : 2.0 - u;
  };
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(curve.GetValue(i * 0.1), expected(i * 0.1), 1e-12);
  for (int i = 10; i >= 0; --i) EXPECT_NEAR(curve.GetValue(i * 0.1), expected(i * 0.1), 1e-12) << i;
  EXPECT_EQ(curve.GetLookupIndex(), 1);
  // Unordered positions in one array: each run finds its own segment.
  const float xs[] = {0.9f, 0.1f, 0.6f, 0.3f, -1.0f, 2.0f, 0.55f};
  float out[7];
  curve.EvaluateArray(out, xs, 7);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], curve.GetValue(xs[i]), 1e-6) << i;
}

TEST(YEnvelopeCurveTest, BuildTakesTheLockShared) {
  YEnvelope envelope;
  RecordingLock lock;
  envelope.SetLock(&lock);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  curve.Build(envelope);
  EXPECT_EQ(lock.Taken[0], 2);
  EXPECT_EQ(lock.Taken[1], 0);
  EXPECT_EQ(lock.Held, 0);
}

TEST(YEnvelopeCurveTest, CachedPointsFeedTheFirst32AndAreReordered) {
  YEnvelope envelope;
  envelope.SetPointCapacity(0);
  for (int i = 0; i < 40; ++i) envelope.AppendPoint(std::make_unique<YEnvelopePoint>(i / 40.0, i / 40.0, 0.0));
  envelope.RefreshCache();
  envelope.ParametersAttached = true;
  // The cache moves point 5 up to y 0.9 and point 10 past point 11.
  envelope.EditCachedPoint(5, true, [](YEnvelopePoint& p, const YEnvelope&) { p.y = 0.9; });
  envelope.EditCachedPoint(10, true, [](YEnvelopePoint& p, const YEnvelope&) { p.x = 11.5 / 40; });
  YEnvelopeCurve curve;
  curve.Build(envelope);
  ASSERT_EQ(curve.GetSegmentCount(), 41);
  EXPECT_NEAR(curve.GetValue(5 / 40.0), 0.9, 1e-12);
  std::vector<double> ends;
  for (int k = 0; k + 1 < curve.GetSegmentCount(); ++k) ends.push_back(curve.GetSegment(k).End());
  EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
  EXPECT_EQ(ends[10], 11 / 40.0);
  EXPECT_EQ(ends[11], 11.5 / 40);
  // The plain build reads the live points.
  curve.Build(envelope, true, true);
  EXPECT_NEAR(curve.GetValue(5 / 40.0), 5 / 40.0, 1e-12);
}

TEST(YEnvelopeCurveTest, CopyIsDetachedAndRebuildsOnTheNextBuild) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {1.0, 1.0}});
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  YEnvelopeCurve copy;
  copy.CopyFrom(curve);
  EXPECT_EQ(copy.GetSegmentCount(), 3);
  EXPECT_NEAR(copy.GetValue(0.25), 0.25, 1e-12);
  EXPECT_TRUE(copy.Build(envelope));
  copy.Reset();
  EXPECT_EQ(copy.GetSegmentCount(), 0);
  EXPECT_TRUE(copy.Build(envelope));
}

TEST(YEnvelopeCurveTest, UnknownPointTypeRaisesAndLeavesAWholeCurve) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.5}});
  envelope.GetPoint(0).Type = 20;
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      curve.Build(envelope);
      ADD_FAILURE() << "no exception";
    } catch (const YException& error) {
      EXPECT_TRUE(error.GetMessage() == YTextView("Invalid control point type."));
    }
  }
  EXPECT_EQ(curve.GetSegment(curve.GetSegmentCount() - 1).End(), Unbounded);
  EXPECT_EQ(curve.GetValue(0.25), 0.0);
  EXPECT_NEAR(curve.GetValue(0.75), 0.75, 1e-12);
  EXPECT_EQ(curve.GetValue(3.0), 0.5);
}

// ---- smoothing joints ----

namespace {

struct JointCase {
  const char* Name;
  double Y[3];
  uint8_t Flags;
  double Widths[2];
  int32_t SmoothingType;
  double Lo;
  double Hi;
  YEnvelopeSegmentKind Kind;
};

// Three points at x 0, 0.4 and 1; the middle one is smoothed.
const JointCase JointCases[] = {
    {"peak, midpoints",
     {0.0, 1.0, 0.0},
     0,
     {1.0, 1.0},
     YEnvelopePoint::SmoothingNormal,
     0.2,
     0.7,
     YEnvelopeSegmentKind::Quadratic},
    {"peak, faster",
     {0.0, 1.0, 0.0},
     0,
     {1.0, 1.0},
     YEnvelopePoint::SmoothingFaster,
     0.2,
     0.7,
     YEnvelopeSegmentKind::Cubic},
    {"proportional, locked sides",
     {0.0, 1.0, 0.2},
     YEnvelopePoint::Proportional | YEnvelopePoint::LockSides,
     {0.5, 0.0},
     YEnvelopePoint::SmoothingNormal,
     0.3,
     0.5,
     YEnvelopeSegmentKind::Quadratic},
    {"half widths",
     {0.0, 1.0, 0.5},
     0,
     {0.5, 0.25},
     YEnvelopePoint::SmoothingNormal,
     0.3,
     0.475,
     YEnvelopeSegmentKind::Quadratic},
    {"parallel tangents",
     {0.0, 0.4, 1.0},
     0,
     {1.0, 1.0},
     YEnvelopePoint::SmoothingNormal,
     0.2,
     0.7,
     YEnvelopeSegmentKind::Cubic},
};

}  // namespace

class JointTest : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointTest, JointSpansItsRangeAndMeetsBothSidesSmoothly) {
  const JointCase& jc = GetParam();
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, jc.Y[0]}, {0.4, jc.Y[1]}, {1.0, jc.Y[2]}});
  for (int i = 0; i < 3; ++i) envelope.GetPoint(i).c = 0.0;
  YEnvelopePoint& p = envelope.GetPoint(1);
  p.Flags = jc.Flags;
  p.SmoothX1 = jc.Widths[0];
  p.SmoothX2 = jc.Widths[1];
  p.SmoothingType = jc.SmoothingType;
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  ASSERT_EQ(curve.GetSegmentCount(), 5);
  const YEnvelopeSegment& left = curve.GetSegment(1);
  const YEnvelopeSegment& joint = curve.GetSegment(2);
  const YEnvelopeSegment& right = curve.GetSegment(3);
  EXPECT_NEAR(left.End(), jc.Lo, 1e-12);
  EXPECT_NEAR(joint.End(), jc.Hi, 1e-12);
  EXPECT_EQ(right.End(), 1.0);
  EXPECT_EQ(joint.Kind, jc.Kind);
  EXPECT_NEAR(joint.Value(jc.Lo), left.Value(jc.Lo), 1e-9);
  EXPECT_NEAR(joint.Value(jc.Hi), right.Value(jc.Hi), 1e-9);
  // Slopes at each end by central differences, each segment extended across it.
  const double h = 1e-6;
  auto central = [h](const YEnvelopeSegment& s, double x) { return (s.Value(x + h) - s.Value(x - h)) / (2 * h); };
  EXPECT_NEAR(central(joint, jc.Lo), central(left, jc.Lo), 1e-6);
  EXPECT_NEAR(central(joint, jc.Hi), central(right, jc.Hi), 1e-6);
  EXPECT_NEAR(curve.GetValue(jc.Lo - 1e-12), curve.GetValue(jc.Lo), 1e-9);
  EXPECT_NEAR(curve.GetValue(jc.Hi - 1e-12), curve.GetValue(jc.Hi), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, JointTest, ::testing::ValuesIn(JointCases));

TEST(YEnvelopeJointTest, NoJointWithoutWidthOrWhereTheSidesAreAlreadyFlat) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.4, 1.0}, {1.0, 0.0}});
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  EXPECT_EQ(curve.GetSegmentCount(), 4);
  SetPoints(envelope, {{0.0, 0.5}, {0.4, 0.5}, {1.0, 0.5}});
  envelope.GetPoint(1).SmoothX1 = 1.0;
  envelope.GetPoint(1).SmoothX2 = 1.0;
  envelope.MarkChanged();
  curve.Build(envelope);
  EXPECT_EQ(curve.GetSegmentCount(), 4);
}

TEST(YEnvelopeCurveTest, BuildsAllocateNothingOnceGrown) {
  // 40 points, a few smoothed and a few smooth-typed, cached and out of order:
  // every array grows above its inline slots on the first build.
  YEnvelope envelope;
  envelope.SetPointCapacity(0);
  for (int i = 0; i < 40; ++i) {
    auto point = std::make_unique<YEnvelopePoint>(i / 40.0, (i % 3) / 2.0, 0.3);
    point->Type = i % 13;
    point->SmoothX1 = (i % 4 == 0) ? 0.5 : 0.0;
    envelope.AppendPoint(std::move(point));
  }
  envelope.RefreshCache();
  envelope.ParametersAttached = true;
  envelope.EditCachedPoint(3, true, [](YEnvelopePoint& p, const YEnvelope&) { p.x = 4.5 / 40; });
  if (envelope.GetChangeStamp() == 0) envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  CountingAllocator::Scope unchanged;
  EXPECT_FALSE(curve.Build(envelope));
  EXPECT_EQ(unchanged.Allocations(), 0);
  CountingAllocator::Scope rebuilt;
  EXPECT_TRUE(curve.Build(envelope, false, true));
  EXPECT_TRUE(curve.Build(envelope, true, true));
  EXPECT_EQ(rebuilt.Allocations(), 0);
}

TEST(YEnvelopeSegmentTest, SmoothNeighbourNotYetResolvedCountsAsFlat) {
  // Two Smooth 1 segments in a row: the first is resolved while the second is
  // still reserved, so its right slope is 0; the second then reads the first.
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  envelope.GetPoint(0).Type = YEnvelopePoint::TypeSmooth1;
  envelope.GetPoint(1).Type = YEnvelopePoint::TypeSmooth1;
  envelope.MarkChanged();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  const YEnvelopeSegment& first = curve.GetSegment(1);
  const YEnvelopeSegment& second = curve.GetSegment(2);
  EXPECT_NEAR(first.SlopeLeft(0.5), 0.0, 1e-12);
  EXPECT_NEAR(second.SlopeRight(0.5), first.SlopeLeft(0.5), 1e-9);
  EXPECT_NEAR(second.SlopeLeft(1.0), 0.0, 1e-12);
  EXPECT_NEAR(first.Value(0.25), 0.5, 1e-12);
  EXPECT_NEAR(second.Value(1.0), 0.0, 1e-12);
}

// ---- rebuilding: a curve built without force always matches the envelope ----

namespace curve_rebuild_test {

// A random shape for point i of n in [0, 1]: positions spread, any type, some
// curvature and smoothing.
template <typename Random>
std::unique_ptr<YEnvelopePoint> RandomPoint(Random& random, int32_t i, int32_t n) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double x = (i + unit(random)) / n;
  auto point = std::make_unique<YEnvelopePoint>(x, unit(random), unit(random) * 2.0 - 1.0);
  point->Type = int32_t(random() % 13);
  if (random() % 3 == 0) point->SmoothX1 = point->SmoothX2 = unit(random);
  return point;
}

template <typename Random>
void FillRandom(YEnvelope& envelope, Random& random) {
  envelope.SetPointCapacity(0);
  const int32_t n = int32_t(random() % 7);
  for (int32_t i = 0; i < n; ++i) envelope.AppendPoint(RandomPoint(random, i, n));
}

// The curve's values over a grid across and beyond the X range, and its
// segments, equal those of a forced build from the same envelope.
void ExpectSameAsForced(YEnvelopeCurve& curve, const YEnvelope& envelope, int step) {
  YEnvelopeCurve forced;
  forced.Build(envelope, false, true);
  ASSERT_EQ(curve.GetSegmentCount(), forced.GetSegmentCount()) << "step " << step;
  for (int32_t k = 0; k < curve.GetSegmentCount(); ++k) {
    const YEnvelopeSegment& a = curve.GetSegment(k);
    const YEnvelopeSegment& b = forced.GetSegment(k);
    ASSERT_EQ(a.Kind, b.Kind) << "step " << step << " segment " << k;
    for (int32_t j = 0; j < 14; ++j) ASSERT_EQ(a.P[j], b.P[j]) << "step " << step << " segment " << k;
  }
  for (int i = -4; i <= 68; ++i) {
    const double x = i / 64.0;
    ASSERT_EQ(curve.GetValue(x), forced.GetValue(x)) << "step " << step << " x " << x;
  }
}

}  // namespace curve_rebuild_test

TEST(YEnvelopeCurveTest, UnforcedBuildFollowsEveryKindOfChange) {
  using namespace curve_rebuild_test;
  std::mt19937 random(20261218u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);

  // The envelope under test lives in fixed storage, so that a destroyed one
  // and its successor share the address the curve remembers.
  alignas(YEnvelope) unsigned char storage[sizeof(YEnvelope)];
  YEnvelope* live = new (storage) YEnvelope;
  FillRandom(*live, random);
  live->Validate();
  YEnvelope other;
  FillRandom(other, random);
  other.Validate();

  YEnvelopeCurve curve;
  curve.Build(*live);
  int32_t builtStamp = live->GetChangeStamp();
  // Half the time, the stamp the next draw gives (after `advances` MarkChanged
  // calls) is the one the curve was built from: the old key could not tell
  // the new state from the built one.
  auto collideAfter = [&](int32_t advances) {
    if (random() % 2 == 0) NextDrawIs(uint32_t(builtStamp - advances));
  };
  int collisions = 0;

  for (int step = 0; step < 3000; ++step) {
    const int32_t count = live->GetPointCount();
    bool replaced = false;
    switch (random() % 11) {
      case 0: {  // an editor changes a point's record, then marks the change
        if (count == 0) break;
        YEnvelopePoint& point = live->GetPoint(int32_t(random() % count));
        point.y = unit(random);
        point.c = unit(random) * 2.0 - 1.0;
        point.Type = int32_t(random() % 13);
        live->MarkChanged();
        break;
      }
      case 1: {  // an editor inserts a point and validates
        const int32_t index = int32_t(random() % (count + 1));
        const int32_t slot = int32_t(random() % 4);
        live->InsertPoint(index, RandomPoint(random, slot, 4));
        live->Validate();
        break;
      }
      case 2:  // the model's own operations, without marking
        if (count > 0 && random() % 2 == 0) {
          live->RemovePoint(int32_t(random() % count), false, random() % 2 == 0);
        } else if (random() % 2 == 0) {
          live->AssignPointsFrom(other);
        } else {
          live->NormalizeY(random() % 2 == 0);
        }
        break;
      case 3:
        live->MarkChanged();
        break;
      case 4:  // the point parameters write an automated value
        live->EditCachedPoint(int32_t(random() % std::max(count, 1)), true,
                              [&](YEnvelopePoint& cached, const YEnvelope&) {
                                cached.y = unit(random);
                                cached.SmoothX1 = unit(random);
                              });
        break;
      case 5:  // point parameters attach or detach
        live->ParametersAttached = !live->ParametersAttached;
        live->RefreshCache();
        live->MarkChanged();
        break;
      case 6:
        collideAfter(0);
        *live = other;
        replaced = true;
        break;
      case 7: {  // copy construction in place, from a copy that shares the built stamp
        collideAfter(0);
        YEnvelope source;
        source.AssignPointsFrom(other);
        live->~YEnvelope();
        live = new (storage) YEnvelope(source);
        replaced = true;
        break;
      }
      case 8:  // destroyed, and a new one built in its place
        live->~YEnvelope();
        collideAfter(1);
        live = new (storage) YEnvelope;
        FillRandom(*live, random);
        live->Validate();
        replaced = true;
        break;
      case 9:  // the whole envelope reset, or scaled
        if (random() % 2 == 0) {
          live->Reset(unit(random), unit(random));
        } else {
          live->ScaleY(0.5 + unit(random), false);
        }
        break;
      default:  // the source of copies and assignments changes
        FillRandom(other, random);
        other.Validate();
        break;
    }
    if (replaced && live->GetChangeStamp() == builtStamp && builtStamp != 0) ++collisions;
    curve.Build(*live);
    builtStamp = live->GetChangeStamp();
    ExpectSameAsForced(curve, *live, step);
    if (HasFatalFailure()) break;
  }
  live->~YEnvelope();
  // The sequence did give new envelopes the stamp the curve was built from.
  EXPECT_GT(collisions, 100);
}
