#include "envelope/YEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include "EnvelopeTestSupport.h"
#include "core/CountingAllocator.h"
#include "core/YEventQueue.h"
#include "core/YEventTestSupport.h"
#include "core/YException.h"
#include "core/YLocker.h"
#include "data/hermite_cases.h"
#include "system/YReadWriteLock.h"

namespace {

using namespace EnvelopeTest;
using P = YEnvelopePoint;
using V = std::vector<double>;

constexpr uint8_t D = P::DefaultFlags;
constexpr uint8_t FX = P::DefaultFlags | P::FixedX;
constexpr uint8_t FY = P::DefaultFlags | P::FixedY;
constexpr uint8_t FXY = P::DefaultFlags | P::FixedX | P::FixedY;
constexpr uint8_t LK = P::DefaultFlags | P::Locked;
constexpr uint8_t SEL = P::Selected;

// ---- a new envelope ----

TEST(YEnvelopeTest, NewEnvelopeIsEmptyFlatAndConstant) {
  const YEnvelope envelope;
  EXPECT_EQ(envelope.GetPointCount(), 0);
  EXPECT_TRUE(envelope.IsFlat());
  EXPECT_TRUE(envelope.IsConstant(0.5));
  EXPECT_TRUE(envelope.IsConstant(-7.0));
  EXPECT_EQ(envelope.FindPointIndex(0.3), 0);
  EXPECT_EQ(envelope.MinX, 0.0);
  EXPECT_EQ(envelope.MaxX, 1.0);
  EXPECT_EQ(envelope.MinY, 0.0);
  EXPECT_EQ(envelope.MaxY, 1.0);
  EXPECT_TRUE(envelope.Assignable);
  EXPECT_FALSE(envelope.ParametersAttached);
  EXPECT_EQ(envelope.GetLock(), nullptr);
  for (int32_t i = 0; i < YEnvelope::CachedPointCount; ++i) {
    const P& cached = envelope.GetCachedPoint(i);
    EXPECT_EQ(cached.x, 0.0);
    EXPECT_EQ(cached.y, 0.0);
    EXPECT_EQ(cached.Flags, 0x8C);
    EXPECT_EQ(cached.Type, 1);
  }
}

// ---- change stamps ----

TEST(YEnvelopeTest, StampsFollowJrand48FromTheSameSeed) {
  for (uint64_t seed : {0x330Eull, 0x1234ABCD330Eull, 0xFFFFFFFFFFFFull}) {
    YRandom::SetState(seed);
    unsigned short xsubi[3] = {uint16_t(seed), uint16_t(seed >> 16), uint16_t(seed >> 32)};
    for (int i = 0; i < 50; ++i) {
      const YEnvelope envelope;
      const int32_t expected = int32_t(jrand48(xsubi));
      ASSERT_EQ(envelope.GetChangeStamp(), expected == -1 ? 0 : expected) << "seed " << seed << " draw " << i;
    }
  }
}

TEST(YEnvelopeTest, AllOnesDrawBecomesStampZero) {
  NextDrawIs(0xFFFFFFFFu);
  const YEnvelope envelope;
  EXPECT_EQ(envelope.GetChangeStamp(), 0);
}

TEST(YEnvelopeTest, MarkChangedNeverLeavesANegativeStamp) {
  struct Case {
    uint32_t Drawn;
    int32_t AfterOne;
  };
  const Case cases[] = {
      {5u, 6},          {0x7FFFFFFEu, 0x7FFFFFFF}, {0x7FFFFFFFu, 0},  // the step past the largest stamp
      {0x80000000u, 0},                                               // a negative draw
      {0xFFFFFFFEu, 0},
  };
  for (const Case& test : cases) {
    NextDrawIs(test.Drawn);
    YEnvelope envelope;
    ASSERT_EQ(uint32_t(envelope.GetChangeStamp()), test.Drawn);
    envelope.MarkChanged();
    EXPECT_EQ(envelope.GetChangeStamp(), test.AfterOne) << test.Drawn;
  }
}

TEST(YEnvelopeTest, CopySharesTheStampAssignmentDrawsANewOne) {
  RecordingLock lockA;
  RecordingLock lockB;
  YEnvelope source;
  SetPoints(source, {{0.0, 0.2}, {0.5, 0.9, FX}, {1.0, 0.4}});
  source.SetLock(&lockA);
  source.MinY = -1.0;
  source.DefaultY = 0.25;
  source.DrawingMode = true;
  source.OverrideUnitsX = 12;
  source.Assignable = false;
  source.ParametersAttached = true;
  source.RefreshCache();

  const YEnvelope copy(source);
  EXPECT_EQ(copy.GetChangeStamp(), source.GetChangeStamp());
  EXPECT_EQ(copy.GetLock(), &lockA);
  EXPECT_FALSE(copy.Assignable);
  EXPECT_TRUE(copy.ParametersAttached);
  EXPECT_EQ(Xs(copy), Xs(source));
  EXPECT_NE(&copy.GetPoint(1), &source.GetPoint(1));  // deep
  EXPECT_EQ(copy.GetPoint(1).Flags, FX);
  EXPECT_EQ(copy.GetCachedPoint(1).y, 0.9);
  EXPECT_EQ(copy.MinY, -1.0);
  EXPECT_EQ(copy.DefaultY, 0.25);
  EXPECT_TRUE(copy.DrawingMode);
  EXPECT_EQ(copy.OverrideUnitsX, 12);

  YEnvelope assigned;
  assigned.SetLock(&lockB);
  NextDrawIs(0x00ABCDEFu);
  assigned = source;
  EXPECT_EQ(assigned.GetChangeStamp(), 0x00ABCDEF);
  EXPECT_NE(assigned.GetChangeStamp(), source.GetChangeStamp());
  EXPECT_EQ(assigned.GetLock(), &lockB);
  EXPECT_TRUE(assigned.Assignable);
  EXPECT_FALSE(assigned.ParametersAttached);
  EXPECT_EQ(Ys(assigned), Ys(source));
  EXPECT_EQ(assigned.GetCachedPoint(2).y, 0.4);
  EXPECT_TRUE(assigned.DrawingMode);
  EXPECT_EQ(assigned.MinY, -1.0);

  // Assigning to itself keeps the points.
  YEnvelope& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.GetPointCount(), 3);
}

// ---- edit serials ----

TEST(YEnvelopeTest, EveryEnvelopeTakesAnEditSerialOfItsOwn) {
  YEnvelope source;
  SetPoints(source, {{0.0, 0.2}, {1.0, 0.4}});
  EXPECT_NE(source.GetEditSerial(), 0u);
  const YEnvelope copy(source);
  EXPECT_GT(copy.GetEditSerial(), source.GetEditSerial());
  YEnvelope assigned;
  const uint64_t before = assigned.GetEditSerial();
  assigned = source;
  EXPECT_GT(assigned.GetEditSerial(), copy.GetEditSerial());
  EXPECT_GT(assigned.GetEditSerial(), before);

  // One built where another was, with the same drawn stamp: the stamp
  // repeats, the serial does not.
  alignas(YEnvelope) unsigned char storage[sizeof(YEnvelope)];
  NextDrawIs(77u);
  YEnvelope* first = new (storage) YEnvelope;
  const uint64_t firstSerial = first->GetEditSerial();
  first->~YEnvelope();
  NextDrawIs(77u);
  YEnvelope* second = new (storage) YEnvelope;
  EXPECT_EQ(second->GetChangeStamp(), 77);
  EXPECT_GT(second->GetEditSerial(), firstSerial);
  second->~YEnvelope();
}

TEST(YEnvelopeTest, ChangesTakeANewEditSerialQueriesAndSelectionDoNot) {
  struct Case {
    const char* Name;
    std::function<void(YEnvelope&, const YEnvelope&)> Operation;
    bool TakesSerial;
  };
  const auto cached = [](P& point, const YEnvelope&) { point.y = 0.75; };
  const Case cases[] = {
      {"MarkChanged", [](YEnvelope& e, const YEnvelope&) { e.MarkChanged(); }, true},
      {"Validate", [](YEnvelope& e, const YEnvelope&) { e.Validate(); }, true},
      {"Reset", [](YEnvelope& e, const YEnvelope&) { e.Reset(0.0, 1.0); }, true},
      {"InsertPoint", [](YEnvelope& e, const YEnvelope&) { e.InsertPoint(1, std::make_unique<P>(0.3, 0.3, 0.0)); },
       true},
      {"RemovePoint", [](YEnvelope& e, const YEnvelope&) { e.RemovePoint(1, false, false); }, true},
      {"DeleteSelectedPoints",
       [](YEnvelope& e, const YEnvelope&) {
         e.SelectAllPoints();
         e.DeleteSelectedPoints();
       },
       true},
      {"RemoveDuplicatePoints",
       [](YEnvelope& e, const YEnvelope&) {
         e.InsertPoint(1, std::make_unique<P>(0.0, 0.1, 0.0));
         e.RemoveDuplicatePoints();
       },
       true},
      {"CopyPointsFrom", [](YEnvelope& e, const YEnvelope& o) { e.CopyPointsFrom(o); }, true},
      {"AssignPoints", [](YEnvelope& e, const YEnvelope& o) { e.AssignPoints(&o.GetPoint(0), 1); }, true},
      {"AssignPointsFrom", [](YEnvelope& e, const YEnvelope& o) { e.AssignPointsFrom(o); }, true},
      {"SortPoints", [](YEnvelope& e, const YEnvelope&) { e.SortPoints(); }, true},
      {"NormalizePoints", [](YEnvelope& e, const YEnvelope&) { e.NormalizePoints(); }, true},
      {"NormalizeY", [](YEnvelope& e, const YEnvelope&) { e.NormalizeY(false); }, true},
      {"RefreshCache", [](YEnvelope& e, const YEnvelope&) { e.RefreshCache(); }, true},
      {"ScaleX", [](YEnvelope& e, const YEnvelope&) { e.ScaleX(0.5, false); }, true},
      {"Offset", [](YEnvelope& e, const YEnvelope&) { e.Offset(0.0, 0.1, false); }, true},
      {"capacity below the count", [](YEnvelope& e, const YEnvelope&) { e.SetPointCapacity(1); }, true},
      {"EditCachedPoint", [&](YEnvelope& e, const YEnvelope&) { e.EditCachedPoint(0, true, cached); }, true},
      {"EditCachedPoint past the points", [&](YEnvelope& e, const YEnvelope&) { e.EditCachedPoint(5, true, cached); },
       false},
      {"capacity above the count", [](YEnvelope& e, const YEnvelope&) { e.SetPointCapacity(16); }, false},
      {"ReservePoints", [](YEnvelope& e, const YEnvelope&) { e.ReservePoints(12); }, false},
      {"selection",
       [](YEnvelope& e, const YEnvelope&) {
         e.SelectAllPoints();
         e.DeselectAllPoints();
       },
       false},
      {"queries",
       [](YEnvelope& e, const YEnvelope&) {
         (void)e.GetValue(0.5);
         (void)e.FindPointIndex(0.5);
         (void)e.IsFlat();
       },
       false},
  };
  YEnvelope other;
  SetPoints(other, {{0.2, 0.9}, {0.8, 0.1}});
  for (const Case& test : cases) {
    YEnvelope envelope;
    SetPoints(envelope, {{0.0, 0.1}, {0.6, 0.5}, {0.5, 0.9}});
    const uint64_t serial = envelope.GetEditSerial();
    test.Operation(envelope, other);
    if (test.TakesSerial) {
      EXPECT_GT(envelope.GetEditSerial(), serial) << test.Name;
    } else {
      EXPECT_EQ(envelope.GetEditSerial(), serial) << test.Name;
    }
  }
}

// ---- reset and validation ----

TEST(YEnvelopeTest, ResetMakesTwoPinnedEndsAndStepsTheStampTwice) {
  NextDrawIs(100u);
  YEnvelope envelope;
  SetPoints(envelope, {{0.3, 0.3}, {0.4, 0.4}, {0.5, 0.5}});
  envelope.Reset(0.0, 1.0);
  EXPECT_EQ(envelope.GetChangeStamp(), 102);
  ASSERT_EQ(envelope.GetPointCount(), 2);
  EXPECT_EQ(Xs(envelope), (V{0.0, 1.0}));
  EXPECT_EQ(Ys(envelope), (V{0.0, 1.0}));
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(envelope.GetPoint(i).Flags, 0x8D);
    EXPECT_EQ(envelope.GetPoint(i).c, 0.0);
    EXPECT_EQ(envelope.GetPoint(i).Type, 1);
    EXPECT_EQ(envelope.GetCachedPoint(i).Flags, 0x8D);
  }
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 1.0);

  envelope.MinX = 2.0;
  envelope.MaxX = 4.0;
  envelope.Reset(0.7, 0.1);
  EXPECT_EQ(Xs(envelope), (V{2.0, 4.0}));
  EXPECT_EQ(Ys(envelope), (V{0.7, 0.1}));
}

TEST(YEnvelopeTest, ValidateClampsIntoTheRangesAndStepsTheStamp) {
  NextDrawIs(7u);
  YEnvelope envelope;
  SetPoints(envelope, {{2.0, -1.0}});
  envelope.Validate();
  EXPECT_EQ(envelope.GetPoint(0).x, 1.0);
  EXPECT_EQ(envelope.GetPoint(0).y, 0.0);
  EXPECT_EQ(envelope.GetCachedPoint(0).x, 1.0);
  EXPECT_EQ(envelope.GetChangeStamp(), 8);
}

TEST(YEnvelopeTest, NormalizePointsPushesButDoesNotReorderByValue) {
  const double e = YEnvelope::PinnedGap;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    std::initializer_list<PointRecord> Points;
    V X;
  };
  const Case cases[] = {
      {"equal unpinned stay together", {{0.5, 0}, {0.5, 0}}, {0.5, 0.5}},
      {"after a pinned point", {{0.5, 0, FX}, {0.5, 0}}, {0.5, 0.5 + e}},
      {"after a locked point", {{0.3, 0, LK}, {0.2, 0}}, {0.3, 0.3 + e}},
      {"past the end after a pinned end", {{0.0, 0, FX}, {1.0, 0, FX}, {1.0, 0}}, {0.0, 1.0, 1.0 + e}},
      {"raised, not moved", {{0.9, 0}, {0.1, 0}}, {0.9, 0.9}},
      {"left of a pinned successor", {{0.6, 0}, {0.4, 0, FX}}, {0.4 - e, 0.4}},
      {"pinned points are clamped", {{-0.5, 0, FX}, {1.5, 0, FX}}, {0.0, 1.0}},
      {"a position that is not a number goes to the end", {{0.2, 0}, {nan, 0}}, {0.2, 1.0}},
      {"ordered list untouched", {{0.1, 0}, {0.4, 0}, {0.8, 0}}, {0.1, 0.4, 0.8}},
      {"pinned points out of order are sorted", {{0.6, 0, FX}, {0.2, 0}, {0.4, 0, LK}}, {0.4 - e, 0.4, 0.6}},
  };
  for (const Case& test : cases) {
    YEnvelope envelope;
    SetPoints(envelope, test.Points);
    const int32_t stamp = envelope.GetChangeStamp();
    envelope.NormalizePoints();
    EXPECT_EQ(Xs(envelope), test.X) << test.Name;
    EXPECT_EQ(envelope.GetChangeStamp(), stamp) << test.Name;
  }
}

TEST(YEnvelopeTest, SortBeforeValidateOrdersByValue) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.9, 0.1}, {0.1, 0.9}});
  envelope.SortPoints();
  envelope.Validate();
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.9}));
  EXPECT_EQ(Ys(envelope), (V{0.9, 0.1}));
}

TEST(YEnvelopeTest, NormalizeRefreshesTheCacheOnlyForAttachedParametersWhenXMoved) {
  for (bool attached : {false, true}) {
    YEnvelope envelope;
    envelope.ParametersAttached = attached;
    SetPoints(envelope, {{0.2, 0.1}, {1.5, 0.2}});
    envelope.NormalizePoints();
    EXPECT_EQ(envelope.GetCachedPoint(1).x, attached ? 1.0 : 0.0) << attached;

    // Only y moved: the cache is left alone.
    envelope.GetPoint(0).y = 0.6;
    envelope.NormalizePoints();
    EXPECT_EQ(envelope.GetCachedPoint(0).y, attached ? 0.1 : 0.0) << attached;
  }
}

// ---- sorting ----

TEST(YEnvelopeTest, SortTiesPutFullyFixedPointsFirstAndKeepTheRest) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.5, 0.1}, {0.5, 0.2, FX}, {0.5 + 5e-11, 0.3, FXY}, {0.5, 0.4}, {0.2, 0.5}, {0.5, 0.6, FXY}});
  envelope.SortPoints();
  EXPECT_EQ(Ys(envelope), (V{0.5, 0.3, 0.6, 0.1, 0.2, 0.4}));

  YEnvelope single;
  SetPoints(single, {{0.7, 0.3, FY}});
  single.SortPoints();
  EXPECT_EQ(Xs(single), (V{0.7}));
}

TEST(YEnvelopeTest, LongListsSortLikeAStableSortByPositionThenPinning) {
  // 3000 points need more scratch than the stack keeps.
  std::srand(42);
  YEnvelope envelope;
  envelope.SetPointCapacity(0);
  struct Key {
    double X;
    bool Fixed;
    int32_t Order;
  };
  std::vector<Key> keys;
  for (int32_t i = 0; i < 3000; ++i) {
    const double x = double(std::rand() % 50) / 50.0;
    const bool fixed = std::rand() % 4 == 0;
    auto point = std::make_unique<P>(x, double(i), 0.0);
    if (fixed) point->Flags = FXY;
    envelope.AppendPoint(std::move(point));
    keys.push_back({x, fixed, i});
  }
  envelope.SortPoints();
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.X != b.X) return a.X < b.X;
    return a.Fixed && !b.Fixed;
  });
  for (int32_t i = 0; i < 3000; ++i) ASSERT_EQ(envelope.GetPoint(i).y, double(keys[size_t(i)].Order)) << i;
}

// ---- removing and selecting ----

TEST(YEnvelopeTest, RemovePointOutsideTheListRaisesAndChangesNothing) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.1, 0}, {0.2, 0}, {0.3, 0}});
  for (int32_t index : {3, -1, 100}) {
    try {
      envelope.RemovePoint(index, false, true);
      ADD_FAILURE() << "no exception for " << index;
    } catch (const YException& error) {
      EXPECT_TRUE(error.GetMessage() == YTextView("Index out of range."));
      EXPECT_EQ(error.GetCode(), 0);
      EXPECT_TRUE(error.GetContext().IsEmpty());
    }
    EXPECT_EQ(Xs(envelope), (V{0.1, 0.2, 0.3}));
  }
}

TEST(YEnvelopeTest, RemovePointHandsBackOrDeletesAndShrinks) {
  YEnvelope envelope;
  envelope.SetPointCapacity(0);
  for (int32_t i = 0; i < 9; ++i) envelope.AppendPoint(std::make_unique<P>(i / 10.0, 0.0, 0.0));
  EXPECT_EQ(envelope.GetPointCapacity(), 16);

  std::unique_ptr<P> kept = envelope.RemovePoint(8, true, false);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->x, 0.8);
  EXPECT_EQ(envelope.GetPointCapacity(), 16);  // not shrunk

  EXPECT_EQ(envelope.RemovePoint(0, false, true), nullptr);
  EXPECT_EQ(envelope.GetPointCount(), 7);
  EXPECT_EQ(envelope.GetPointCapacity(), 7);  // inline again
  EXPECT_EQ(envelope.GetPoint(0).x, 0.1);
}

TEST(YEnvelopeTest, RemoveDuplicatePointsIgnoresFlags) {
  YEnvelope envelope;
  SetPoints(envelope,
            {{0.1, 0.5}, {0.1 + 5e-11, 0.5 - 5e-11, FXY}, {0.1, 0.5, LK}, {0.1, 0.6}, {0.4, 0.6}, {0.4, 0.6, FX}});
  envelope.RemoveDuplicatePoints();
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.1, 0.4}));
  EXPECT_EQ(Ys(envelope), (V{0.5, 0.6, 0.6}));
}

TEST(YEnvelopeTest, DeleteSelectedKeepsPinnedPointsButNotLockedOnes) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0, FX | SEL}, {0.2, 0, LK | SEL}, {0.4, 0, D}, {0.6, 0, FY | SEL}, {0.8, 0, D | SEL}});
  EXPECT_EQ(envelope.CountSelectedPoints(), 4);
  envelope.DeleteSelectedPoints();
  EXPECT_EQ(Xs(envelope), (V{0.0, 0.4, 0.6}));

  envelope.SelectAllPoints();
  EXPECT_EQ(envelope.CountSelectedPoints(), 3);
  EXPECT_EQ(envelope.GetPoint(1).Flags, D | SEL);
  envelope.DeselectAllPoints();
  EXPECT_EQ(envelope.CountSelectedPoints(), 0);
  EXPECT_EQ(envelope.GetPoint(0).Flags, FX);
}

// ---- copying and capacity ----

TEST(YEnvelopeTest, CopyPointsFromMakesDeepCopiesWithTheCapacityRule) {
  struct Case {
    int32_t Count;
    int32_t Capacity;
  };
  for (const Case& test : {Case{0, 0}, Case{3, 3}, Case{8, 8}, Case{9, 16}, Case{16, 16}, Case{17, 32}}) {
    YEnvelope source;
    source.SetPointCapacity(0);
    for (int32_t i = 0; i < test.Count; ++i) source.AppendPoint(std::make_unique<P>(i, -i, 0.1));
    YEnvelope target;
    SetPoints(target, {{0.5, 0.5}});
    const int32_t stamp = target.GetChangeStamp();
    target.CopyPointsFrom(source);
    EXPECT_EQ(target.GetPointCount(), test.Count);
    EXPECT_EQ(target.GetPointCapacity(), test.Capacity) << test.Count;
    EXPECT_EQ(Ys(target), Ys(source));
    EXPECT_EQ(target.GetChangeStamp(), stamp);
    if (test.Count > 0) {
      EXPECT_NE(&target.GetPoint(0), &source.GetPoint(0));
    }
  }
}

TEST(YEnvelopeTest, AssignPointsReusesTheReservedPointObjects) {
  // Counts growing and shrinking around the inline slots, all within what was
  // reserved: the records arrive whole, the point objects are the envelope's
  // own, and nothing is made or freed after the reservation.
  YEnvelope envelope;
  SetPoints(envelope, {{0.5, 0.5}, {0.7, 0.1}});
  envelope.ReservePoints(20);
  EXPECT_GE(envelope.GetPointCapacity(), 20);
  EXPECT_EQ(envelope.GetSparePointCount(), 18);
  const int32_t stamp = envelope.GetChangeStamp();
  YEnvelope other;
  SetPoints(other, {{0.1, 0.2}, {0.3, 0.4}, {0.9, 0.8}});
  std::vector<const YEnvelopePoint*> objects;
  objects.reserve(20);
  CountingAllocator::Scope scope;
  for (const int32_t count : {20, 5, 12, 3, 0, 9, 20}) {
    YEnvelopePoint records[20];
    for (int32_t i = 0; i < count; ++i) {
      records[i] = YEnvelopePoint(0.05 * i, 1.0 - 0.05 * i, 0.25);
      records[i].Flags = uint8_t(YEnvelopePoint::DefaultFlags | (i == 0 ? YEnvelopePoint::FixedX : 0));
      records[i].SmoothX1 = records[i].SmoothX2 = 0.01 * i;
    }
    envelope.AssignPoints(records, count);
    ASSERT_EQ(envelope.GetPointCount(), count);
    EXPECT_EQ(envelope.GetPointCount() + envelope.GetSparePointCount(), 20) << count;
    for (int32_t i = 0; i < count; ++i) {
      const YEnvelopePoint& point = envelope.GetPoint(i);
      EXPECT_EQ(point.x, records[i].x);
      EXPECT_EQ(point.y, records[i].y);
      EXPECT_EQ(point.c, 0.25);
      EXPECT_EQ(point.Flags, records[i].Flags);
      EXPECT_EQ(point.SmoothX2, records[i].SmoothX2);
      // Every point is one of the reserved objects.
      if (objects.size() < 20) {
        objects.push_back(&point);
      } else {
        EXPECT_NE(std::find(objects.begin(), objects.end(), &point), objects.end()) << count << " " << i;
      }
    }
  }
  envelope.AssignPointsFrom(other);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(scope.Releases(), 0);
  EXPECT_EQ(Ys(envelope), Ys(other));
  EXPECT_NE(&envelope.GetPoint(0), &other.GetPoint(0));
  EXPECT_EQ(envelope.GetChangeStamp(), stamp) << "the stamp is the caller's";

  // Past the reservation it still works, from the heap.
  YEnvelopePoint many[40];
  for (int32_t i = 0; i < 40; ++i) many[i] = YEnvelopePoint(0.02 * i, 0.5, 0.0);
  envelope.AssignPoints(many, 40);
  ASSERT_EQ(envelope.GetPointCount(), 40);
  EXPECT_EQ(envelope.GetPoint(39).x, many[39].x);
}

TEST(YEnvelopeTest, InsertPointPlacesPointsAndRefusesNull) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.1, 0}, {0.3, 0}});
  EXPECT_EQ(envelope.InsertPoint(1, std::make_unique<P>(0.2, 0.0, 0.0)), 1);
  EXPECT_EQ(envelope.InsertPoint(-5, std::make_unique<P>(0.0, 0.0, 0.0)), 0);
  EXPECT_EQ(envelope.InsertPoint(99, std::make_unique<P>(0.4, 0.0, 0.0)), 4);
  EXPECT_EQ(envelope.InsertPoint(2, nullptr), -1);
  EXPECT_EQ(Xs(envelope), (V{0.0, 0.1, 0.2, 0.3, 0.4}));
}

TEST(YEnvelopeTest, SetPointCapacityMovesBetweenInlineAndHeapSlots) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.1, 0}, {0.2, 0}, {0.3, 0}});
  envelope.SetPointCapacity(20);
  EXPECT_EQ(envelope.GetPointCapacity(), 20);
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.2, 0.3}));
  envelope.SetPointCapacity(5);
  EXPECT_EQ(envelope.GetPointCapacity(), 5);
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.2, 0.3}));
  envelope.SetPointCapacity(2);  // the third point is deleted
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.2}));
  envelope.SetPointCapacity(0);
  EXPECT_EQ(envelope.GetPointCount(), 0);
  EXPECT_EQ(envelope.GetPointCapacity(), 0);
}

// ---- scaling and offsets ----

TEST(YEnvelopeTest, ScaleAndOffsetMovePointsAndOptionallyTheRanges) {
  struct Case {
    const char* Name;
    void (*Edit)(YEnvelope&);
    V X, Y;
    double MinX, MaxX, MinY, MaxY;
  };
  const Case cases[] = {
      {"ScaleX", [](YEnvelope& e) { e.ScaleX(2.0, false); }, {0.5, 3.0}, {0.5, 1.5}, 0, 1, 0, 1},
      {"ScaleX range", [](YEnvelope& e) { e.ScaleX(2.0, true); }, {0.5, 3.0}, {0.5, 1.5}, 0, 2, 0, 1},
      {"ScaleY range", [](YEnvelope& e) { e.ScaleY(-1.0, true); }, {0.25, 1.5}, {-0.5, -1.5}, 0, 1, -0.0, -1},
      {"Offset", [](YEnvelope& e) { e.Offset(1.0, -0.5, false); }, {1.25, 2.5}, {0.0, 1.0}, 0, 1, 0, 1},
      {"Offset range", [](YEnvelope& e) { e.Offset(1.0, -0.5, true); }, {1.25, 2.5}, {0.0, 1.0}, 1, 2, -0.5, 0.5},
  };
  for (const Case& test : cases) {
    NextDrawIs(40u);
    YEnvelope envelope;
    SetPoints(envelope, {{0.25, 0.5}, {1.5, 1.5}});
    test.Edit(envelope);
    EXPECT_EQ(Xs(envelope), test.X) << test.Name;
    EXPECT_EQ(Ys(envelope), test.Y) << test.Name;
    EXPECT_EQ(envelope.MinX, test.MinX) << test.Name;
    EXPECT_EQ(envelope.MaxX, test.MaxX) << test.Name;
    EXPECT_EQ(envelope.MinY, test.MinY) << test.Name;
    EXPECT_EQ(envelope.MaxY, test.MaxY) << test.Name;
    EXPECT_EQ(envelope.GetCachedPoint(1).x, test.X[1]) << test.Name;
    EXPECT_EQ(envelope.GetChangeStamp(), 41) << test.Name;
  }
}

TEST(YEnvelopeTest, NormalizeYStretchesOntoTheRange) {
  struct Case {
    V Y;
    bool KeepFirst;
    V Expected;
  };
  const Case cases[] = {
      {{0.2, 0.6}, false, {0.0, 1.0}},
      {{0.2, 0.6}, true, {0.2, 1.0}},
      {{0.6, 0.2, 0.4}, true, {0.6, 0.0, 0.5}},
      {{0.3, 0.3 + 5e-11}, false, {0.3, 0.3 + 5e-11}},  // no spread: untouched
      {{0.3}, false, {0.3}},
  };
  for (const Case& test : cases) {
    YEnvelope envelope;
    envelope.SetPointCapacity(0);
    for (double y : test.Y) envelope.AppendPoint(std::make_unique<P>(0.5, y, 0.0));
    const int32_t stamp = envelope.GetChangeStamp();
    envelope.NormalizeY(test.KeepFirst);
    const V ys = Ys(envelope);
    ASSERT_EQ(ys.size(), test.Expected.size());
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], test.Expected[i], 1e-15) << i;
    EXPECT_EQ(envelope.GetChangeStamp(), stamp);
  }
}

// ---- queries ----

TEST(YEnvelopeTest, FindPointIndexNamesTheSegmentStart) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0}, {0.5, 0}, {1.0, 0}});
  struct Case {
    double X;
    int32_t Index;
  };
  for (const Case& test :
       {Case{-0.1, -1}, Case{0.0, 0}, Case{0.25, 0}, Case{0.5, 1}, Case{0.7, 1}, Case{1.0, 3}, Case{2.0, 3}}) {
    EXPECT_EQ(envelope.FindPointIndex(test.X), test.Index) << test.X;
  }
}

TEST(YEnvelopeTest, FlatAndConstantCompareWithinTolerance) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.4}});
  EXPECT_TRUE(envelope.IsFlat());
  EXPECT_FALSE(envelope.IsConstant(0.5));
  SetPoints(envelope, {{0.0, 0.4}, {0.5, 0.4 + 5e-11}, {1.0, 0.4}});
  EXPECT_TRUE(envelope.IsFlat());
  EXPECT_TRUE(envelope.IsConstant(0.4));
  SetPoints(envelope, {{0.0, 0.4}, {0.5, 0.4 + 2e-10}});
  EXPECT_FALSE(envelope.IsFlat());
  EXPECT_FALSE(envelope.IsConstant(0.4));
}

// ---- the cache ----

TEST(YEnvelopeTest, RefreshCacheCopiesOnlyTheFirst32Points) {
  YEnvelope envelope;
  envelope.SetPointCapacity(0);
  for (int32_t i = 0; i < 40; ++i) envelope.AppendPoint(std::make_unique<P>(i / 40.0, 0.5, 0.0));
  envelope.RefreshCache();
  EXPECT_EQ(envelope.GetCachedPoint(31).x, 31 / 40.0);
  // Fewer points later: the entries beyond them stay as they were.
  SetPoints(envelope, {{0.9, 0.9}});
  envelope.RefreshCache();
  EXPECT_EQ(envelope.GetCachedPoint(0).x, 0.9);
  EXPECT_EQ(envelope.GetCachedPoint(1).x, 1 / 40.0);
  EXPECT_THROW(envelope.GetCachedPoint(32), YException);
  EXPECT_THROW(envelope.GetCachedPoint(-1), YException);
}

TEST(YEnvelopeTest, EditCachedPointTakesTheLockAndStepsTheStamp) {
  RecordingLock lock;
  NextDrawIs(10u);
  YEnvelope envelope;
  envelope.SetLock(&lock);
  SetPoints(envelope, {{0.0, 0.1}, {0.5, 0.2}, {1.0, 0.3}});
  envelope.RefreshCache();

  const bool wrote = envelope.EditCachedPoint(1, true, [](P& cached, const YEnvelope& owner) {
    cached.y = owner.GetPoint(2).y + 0.5;
  });
  EXPECT_TRUE(wrote);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.8);
  EXPECT_EQ(envelope.GetPoint(1).y, 0.2);  // the records stay as they were
  EXPECT_EQ(envelope.GetChangeStamp(), 11);
  EXPECT_EQ(lock.Taken[1], 1);
  EXPECT_EQ(lock.Held, 0);

  // Points the envelope does not have, and the end of the cache, are not written.
  int calls = 0;
  const auto count = [&calls](P&, const YEnvelope&) { ++calls; };
  EXPECT_FALSE(envelope.EditCachedPoint(3, true, count));
  EXPECT_FALSE(envelope.EditCachedPoint(-1, true, count));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(envelope.GetChangeStamp(), 11);
  EXPECT_EQ(lock.Held, 0);

  // A busy lock and no waiting: nothing happens.
  lock.Busy = true;
  EXPECT_FALSE(envelope.EditCachedPoint(0, false, count));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(envelope.GetChangeStamp(), 11);
  lock.Busy = false;

  YEnvelope many;
  many.SetPointCapacity(0);
  for (int32_t i = 0; i < 40; ++i) many.AppendPoint(std::make_unique<P>(i / 40.0, 0.5, 0.0));
  EXPECT_TRUE(many.EditCachedPoint(31, true, count));
  EXPECT_FALSE(many.EditCachedPoint(32, true, count));
  EXPECT_EQ(calls, 1);
}

TEST(YEnvelopeTest, CachedPointEditsAndLockedReadersNeverOverlap) {
  // The point parameters write through the one entry on one thread while a
  // curve build reads the cache under the shared lock on another; every read
  // sees a whole write (x and y of one edit together).
  YReadWriteLock lock;
  YEnvelope envelope;
  envelope.SetLock(&lock);
  SetPoints(envelope, {{0.0, 0.0}, {1.0, 1.0}});
  envelope.RefreshCache();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 1; i <= 20000; ++i) {
      envelope.EditCachedPoint(0, true, [i](P& cached, const YEnvelope&) {
        cached.x = i;
        cached.y = -i;
      });
    }
    done = true;
  });
  int torn = 0;
  while (!done) {
    YOptionalLocker shared(&lock, true, YLockable::Shared);
    const P& cached = envelope.GetCachedPoint(0);
    if (cached.x != -cached.y) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(envelope.GetCachedPoint(0).x, 20000.0);
}

// ---- events ----

class Listener : public YEventReceiver {
 public:
  void OnChange(YValueEventArgs* args) {
    Senders.push_back(args->Sender);
    Indexes.push_back(args->Value.GetNumber());
  }
  void OnDeferred(YEventArgs* args) {
    ++Deferred;
    Extra = args->Extra;
  }
  std::vector<void*> Senders;
  std::vector<int64_t> Indexes;
  int Deferred = 0;
  uint64_t Extra = 0;
};

class YEnvelopeEventTest : public YEventTestSupport::EventFixture {};

TEST_F(YEnvelopeEventTest, ChangeRunsAtOnceWithTheIndex) {
  YEnvelope envelope;
  Listener listener;
  envelope.OnChange.AddHandler(&listener, &Listener::OnChange);
  int editor = 0;
  envelope.FireChange(&editor, 3);
  envelope.FireChange(&editor, -1);
  EXPECT_EQ(listener.Indexes, (std::vector<int64_t>{3, -1}));
  EXPECT_EQ(listener.Senders, (std::vector<void*>{&editor, &editor}));
}

TEST_F(YEnvelopeEventTest, DeferredChangeIsPostedOnceUntilItRuns) {
  YEventQueue::GetGlobal().ExecuteAll();
  YEnvelope envelope;
  envelope.PostChangeDeferred();  // no handler: nothing posted
  EXPECT_EQ(envelope.OnChangeDeferred.GetPendingCount(), 0);

  Listener listener;
  envelope.OnChangeDeferred.AddHandler(&listener, &Listener::OnDeferred);
  envelope.PostChangeDeferred();
  envelope.PostChangeDeferred();
  envelope.PostChangeDeferred();
  EXPECT_EQ(envelope.OnChangeDeferred.GetPendingCount(), 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Deferred, 1);
  EXPECT_EQ(listener.Extra, uint64_t(reinterpret_cast<uintptr_t>(&envelope)));
  envelope.PostChangeDeferred();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Deferred, 2);
}

TEST_F(YEnvelopeEventTest, DestroyingTheEnvelopeDisconnectsItsListeners) {
  Listener listener;
  {
    YEnvelope envelope;
    envelope.OnChange.AddHandler(&listener, &Listener::OnChange);
    envelope.OnChangeDeferred.AddHandler(&listener, &Listener::OnDeferred);
    envelope.PostChangeDeferred();
    EXPECT_EQ(listener.GetEventCount(), 2);
    const YEnvelope copy(envelope);
    EXPECT_EQ(copy.OnChange.GetHandlerCount(), 0);
  }
  EXPECT_EQ(listener.GetEventCount(), 0);
  YEventQueue::GetGlobal().ExecuteAll();  // the pending post went with the envelope
  EXPECT_EQ(listener.Deferred, 0);
}

// ---- the cubic ----

TEST(YEnvelopeTest, CubicHermiteCoefficientsMatchExactFractions) {
  for (const HermiteCase& test : HermiteCases) {
    double out[4];
    CubicHermiteCoefficients(out, YCurvePoint{test.In[0], test.In[1]}, test.In[2], YCurvePoint{test.In[3], test.In[4]},
                             test.In[5]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(out[k], test.Out[k], 1e-12 * std::max(1.0, std::fabs(test.Out[k])))
          << "case x0=" << test.In[0] << " coefficient " << k;
    }
  }
  double smoothstep[4];
  CubicHermiteCoefficients(smoothstep, YCurvePoint{0, 0}, 0.0, YCurvePoint{1, 1}, 0.0);
  EXPECT_EQ(smoothstep[0], -2.0);
  EXPECT_EQ(smoothstep[1], 3.0);
  EXPECT_EQ(smoothstep[2], 0.0);
  EXPECT_EQ(smoothstep[3], 0.0);
}

TEST(YEnvelopeTest, CubicHermiteOfZeroWidthIsTheFirstValue) {
  double out[4] = {9, 9, 9, 9};
  CubicHermiteCoefficients(out, YCurvePoint{0.5, 0.25}, 3.0, YCurvePoint{0.5, 0.75}, -2.0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 0.25);
}

}  // namespace
