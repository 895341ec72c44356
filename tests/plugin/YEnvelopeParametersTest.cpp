#include "plugin/YEnvelopeParameters.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/YCriticalSection.h"
#include "envelope/YEnvelope.h"
#include "params/ValueTestText.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YParameterList.h"

namespace {

// Counts the events a parameter or the envelope sends.
struct Counter : YEventReceiver {
  void On(YEventArgs*) { ++Count; }
  int Count = 0;
};

struct EnvelopeParametersTest : ::testing::Test {
  EnvelopeParametersTest() {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
    envelope.SetLock(&lock);
    SetPoints({0.2, 0.5, 0.8});
  }
  ~EnvelopeParametersTest() override {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::GetGlobalConfiguration().ACM.store(0xFF);
  }
  void SetPoints(std::initializer_list<double> xs) {
    while (envelope.GetPointCount() > 0) envelope.RemovePoint(0, false, false);
    for (double x : xs) envelope.AppendPoint(std::make_unique<YEnvelopePoint>(x, 0.5, 0.0));
    envelope.RefreshCache();
  }
  void Attach() { set.Attach(nullptr, &envelope, YString("Custom"), false); }

  YCriticalSection lock;
  YEnvelope envelope;
  YEnvelopeParameters set;
};

TEST_F(EnvelopeParametersTest, EveryPointHasFourNamedParameters) {
  Attach();
  ASSERT_EQ(set.GetParameterCount(), 128);
  EXPECT_EQ(Utf8(set.GetParameter(0).GetDisplayName(false)), "Point 1 X");
  EXPECT_EQ(Utf8(set.GetParameter(9).GetDisplayName(false)), "Point 3 Y");
  EXPECT_EQ(Utf8(set.GetParameter(127).GetDisplayName(false)), "Point 32 smoothness");
  EXPECT_EQ(Utf8(set.GetParameter(14).GetDisplayName(false)), "Point 4 curvature");
  // Points 4 to 32 do not exist: writes are ignored, values 0, texts empty.
  for (int32_t i = 12; i < 128; ++i) {
    EXPECT_FALSE(set.GetParameter(i).SetNormalized(0.7)) << i;
    EXPECT_EQ(set.GetParameter(i).GetNormalized(), 0.0) << i;
    EXPECT_TRUE(set.GetParameter(i).GetValueText().IsEmpty()) << i;
  }
  YParameterList list(nullptr);
  set.RegisterParameters(list);
  EXPECT_TRUE(envelope.ParametersAttached);
  ASSERT_EQ(list.GetCount(), 128);
  EXPECT_EQ(Utf8(list.GetEntryName(9)), "Custom - Point 3 Y");
}

TEST_F(EnvelopeParametersTest, XStaysInsideItsNeighbours) {
  Attach();
  struct Case {
    const char* Name;
    int32_t Point;
    double Position;
    double Expected;
  } cases[] = {
      {"above the right neighbour", 1, 0.9, 0.8 - 1e-10},
      {"below the left neighbour", 1, 0.0, 0.2 + 1e-10},
      {"inside", 1, 0.6, 0.6},
      {"first point, no left neighbour", 0, 0.0, 0.0},
      {"last point, no right neighbour", 2, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SetPoints({0.2, 0.5, 0.8});
    EXPECT_TRUE(set.GetParameter(4 * c.Point).SetNormalized(c.Position)) << c.Name;
    EXPECT_EQ(envelope.GetPoint(c.Point).x, c.Expected) << c.Name;
  }
}

TEST_F(EnvelopeParametersTest, FlagsForbidComponents) {
  Attach();
  struct Case {
    const char* Name;
    uint8_t Flags;
    bool Written[4];
  } cases[] = {
      {"locked", YEnvelopePoint::Locked, {false, false, false, false}},
      {"fixed x", YEnvelopePoint::FixedX, {false, true, true, true}},
      {"fixed y", YEnvelopePoint::FixedY, {true, false, true, true}},
      {"free", 0, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SetPoints({0.2, 0.5, 0.8});
    YEnvelopePoint& point = envelope.GetPoint(1);
    point.Flags = c.Flags;
    const YEnvelopePoint before = point;
    for (int32_t component = 0; component < 4; ++component) set.SetValue(4 + component, 0.6);
    EXPECT_EQ(point.x != before.x, c.Written[0]) << c.Name;
    EXPECT_EQ(point.y != before.y, c.Written[1]) << c.Name;
    EXPECT_EQ(point.c != before.c, c.Written[2]) << c.Name;
    EXPECT_EQ(point.SmoothX1 != before.SmoothX1, c.Written[3]) << c.Name;
  }
}

TEST_F(EnvelopeParametersTest, CurvatureAndSmoothness) {
  Attach();
  YEnvelopePointParameter& curvature = set.GetParameter(2);
  EXPECT_TRUE(curvature.SetNormalized(0.25));
  EXPECT_EQ(envelope.GetPoint(0).c, -0.5);
  EXPECT_EQ(Utf8(curvature.GetValueText()), "-50.0%");
  EXPECT_EQ(Utf8(curvature.NormalizedToText(0.25)), "-50.0%");
  EXPECT_EQ(curvature.TextToNormalized(YString("-50")), 0.25);
  EXPECT_EQ(curvature.TextToNormalized(YString("-100")), 0.0);
  EXPECT_EQ(set.GetParameter(0).TextToNormalized(YString("50")), 0.5);

  YEnvelopePointParameter& smoothness = set.GetParameter(3);
  smoothness.SetNormalized(0.3);
  EXPECT_EQ(envelope.GetPoint(0).SmoothX1, 0.3);
  EXPECT_EQ(envelope.GetPoint(0).SmoothX2, 0.3);
  envelope.GetPoint(0).SmoothX2 = 0.9;
  EXPECT_EQ(smoothness.GetNormalized(), 0.3) << "the left side";
}

TEST_F(EnvelopeParametersTest, RealtimeWritesGoToTheCacheAndAdvanceTheStamp) {
  Attach();
  Counter deferred;
  envelope.OnChangeDeferred.AddHandler(&deferred, &Counter::On);
  YEnvelopePointParameter& y = set.GetParameter(5);

  const int32_t stamp = envelope.GetChangeStamp();
  y.SetProcessingNormalized(0.9);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.9);
  EXPECT_EQ(envelope.GetPoint(1).y, 0.5) << "the record is untouched";
  EXPECT_NE(envelope.GetChangeStamp(), stamp);
  EXPECT_EQ(y.GetProcessingNormalized(), 0.9);
  EXPECT_EQ(y.GetNormalized(), 0.5);

  const int32_t stamp2 = envelope.GetChangeStamp();
  y.SetNormalized(0.1);
  y.SetNormalized(0.2);
  EXPECT_EQ(envelope.GetPoint(1).y, 0.2);
  EXPECT_EQ(envelope.GetChangeStamp(), stamp2) << "the GUI path leaves the stamp";
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(deferred.Count, 1) << "one deferred change for two writes";
  y.CommitProcessingValue();
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.2);
}

TEST_F(EnvelopeParametersTest, HostListingFlags) {
  struct Case {
    bool Listing;
    int32_t FlaggedUpTo;
  } cases[] = {{true, 20}, {false, 0}};
  for (const Case& c : cases) {
    YEnvelopeParameters parameters;
    parameters.HostListing = c.Listing;
    parameters.HostOrderBase = 77;
    parameters.Attach(nullptr, &envelope, YString("Custom"), false);
    for (int32_t i = 0; i < parameters.GetParameterCount(); ++i) {
      const bool flagged = (parameters.GetParameter(i).GetFlagsA() & YParameterBase::FlagAutomatable) != 0;
      EXPECT_EQ(flagged, i < c.FlaggedUpTo) << i;
      EXPECT_EQ(parameters.GetParameter(i).GetHostOrder(), 77);
    }
  }
}

TEST_F(EnvelopeParametersTest, EnvelopeChangesSendTheParameterChanges) {
  std::vector<double> xs;
  for (int32_t i = 0; i < 40; ++i) xs.push_back(i / 40.0);
  while (envelope.GetPointCount() > 0) envelope.RemovePoint(0, false, false);
  for (double x : xs) envelope.AppendPoint(std::make_unique<YEnvelopePoint>(x, 0.5, 0.0));
  Attach();
  std::vector<Counter> counters(size_t(set.GetParameterCount()));
  for (int32_t i = 0; i < set.GetParameterCount(); ++i)
    set.GetParameter(i).EditedEvent.AddHandler(&counters[size_t(i)], &Counter::On);
  auto sent = [&] {
    int total = 0;
    for (Counter& c : counters) total += c.Count;
    return total;
  };
  envelope.GetPoint(1).y = 0.75;
  envelope.FireChange(nullptr, -1);
  EXPECT_EQ(sent(), 128);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.75) << "the send carried the edit into the cache";
  envelope.FireChange(nullptr, 35);
  EXPECT_EQ(sent(), 128) << "4 x 35 is beyond the parameters";
  envelope.FireChange(nullptr, 2);
  EXPECT_EQ(sent(), 132);
  EXPECT_EQ(counters[8].Count, 2);
}

TEST_F(EnvelopeParametersTest, NotAssignableHasNoParameters) {
  envelope.Assignable = false;
  Attach();
  EXPECT_EQ(set.GetParameterCount(), 0);
  EXPECT_FALSE(set.SetValue(0, 0.5));
  EXPECT_EQ(set.GetValue(0), 0.0);
  EXPECT_TRUE(set.GetParameterName(0).IsEmpty());
  // An envelope change still refreshes the cache.
  envelope.GetPoint(0).y = 0.1;
  const int32_t stamp = envelope.GetChangeStamp();
  envelope.FireChange(nullptr, 0);
  EXPECT_EQ(envelope.GetCachedPoint(0).y, 0.1);
  EXPECT_NE(envelope.GetChangeStamp(), stamp);

  YAudioPlugin::GetGlobalConfiguration().ACM.store(1);
  EXPECT_TRUE(set.RebuildParameters());
  EXPECT_EQ(set.GetParameterCount(), 128) << "forced by ACM";
  YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
  EXPECT_TRUE(set.RebuildParameters());
  EXPECT_EQ(set.GetParameterCount(), 0);
  EXPECT_FALSE(set.RebuildParameters());
}

TEST_F(EnvelopeParametersTest, ShapeSetNotifiesItsGenerator) {
  YBoundParameterModel generator;
  Counter changes;
  generator.ChangeEvent.AddHandler(&changes, &Counter::On);
  auto shape = std::make_unique<YShapeEnvelopeParameters>();
  shape->Generator = &generator;
  shape->Attach(nullptr, &envelope, YString("Shape"), false);
  shape->SetRealtimeValue(1, 0.3);
  shape->SetRealtimeValue(1, 0.4);
  EXPECT_EQ(generator.EditedChanged, 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(changes.Count, 1);
  // Destroying the set removes its handler from the envelope.
  shape.reset();
  EXPECT_EQ(envelope.OnChange.GetHandlerCount(), 0);
  envelope.FireChange(nullptr, -1);
}

}  // namespace
