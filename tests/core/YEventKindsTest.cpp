#include "core/YEventKinds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "YEventTestSupport.h"
#include "core/YEventQueue.h"
#include "core/YShortcutEvent.h"

namespace {

using YEventTestSupport::CountReports;

// ---- argument records ----

TEST(YEventKindsTest, RecordsBeginWithQueueSenderAndExtra) {
  EXPECT_EQ(offsetof(YBareEventArgs, Queue), 0u);
  EXPECT_EQ(offsetof(YBareEventArgs, Sender), sizeof(void*));
  EXPECT_EQ(offsetof(YEventArgs, Extra), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(YValueEventArgs, Extra), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(YValueEventArgs, Value), 3 * sizeof(void*));
  EXPECT_EQ(sizeof(YEventValue), 8u);
  EXPECT_EQ(offsetof(YPairEventArgs, First), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(YPairEventArgs, Second), 4 * sizeof(void*));
  EXPECT_EQ(offsetof(YShortcutEventArgs, KeyCode), 3 * sizeof(void*));
  EXPECT_TRUE(YPlainEvent::Postable);
  EXPECT_TRUE(YValueEvent::Postable);
  EXPECT_FALSE(YTextEvent::Postable);
}

TEST(YEventKindsTest, ValueKeepsTheIntegerFormInItsFirstFourBytes) {
  YEventValue value;
  value.SetNumber(-1);
  value.SetInteger(-2);
  EXPECT_EQ(value.GetInteger(), -2);
  // Little-endian: the 32-bit form is the low half of the 64-bit one; the
  // upper half is cleared.
  EXPECT_EQ(value.GetNumber(), int64_t(0xFFFFFFFEu));
  value.SetNumber(int64_t(0x123456789ABCDEF0));
  EXPECT_EQ(value.GetInteger(), int32_t(0x9ABCDEF0u));
  int target = 0;
  value.SetPointer(&target);
  EXPECT_EQ(value.GetPointer(), &target);
}

// ---- the kinds through events ----

class Receiver : public YEventReceiver {
 public:
  void OnBare(YBareEventArgs* args) { Senders.push_back(args->Sender); }
  void OnValue(YValueEventArgs* args) { Integers.push_back(args->Value.GetInteger()); }
  void OnPair(YPairEventArgs* args) {
    Senders.push_back(args->First);
    Senders.push_back(args->Second);
  }
  void OnText(YTextEventArgs* args) { Texts.push_back(args->Text); }

  std::vector<void*> Senders;
  std::vector<int32_t> Integers;
  std::vector<YString> Texts;
};

class YEventKindsEventTest : public YEventTestSupport::EventFixture {
 protected:
  YEventQueue Queue;
  Receiver Listener;
};

TEST_F(YEventKindsEventTest, BareValueAndPairEventsRunAndPost) {
  YBareEvent bare;
  YValueEvent value;
  YPairEvent pair;
  bare.AddHandler(&Listener, &Receiver::OnBare);
  value.AddHandler(&Listener, &Receiver::OnValue);
  pair.AddHandler(&Listener, &Receiver::OnPair);

  int a = 0, b = 0;
  EXPECT_TRUE(bare.ExecuteLater(&Queue, YBareEventArgs{nullptr, &a}));
  YValueEventArgs selected{.Sender = this};
  selected.Value.SetInteger(7);
  EXPECT_TRUE(value.ExecuteLater(&Queue, selected));
  selected.Value.SetInteger(8);
  EXPECT_TRUE(value.ExecuteImmediately(selected));
  EXPECT_TRUE(pair.ExecuteImmediately(YPairEventArgs{.First = &a, .Second = &b}));
  EXPECT_EQ(Listener.Integers, (std::vector<int32_t>{8}));

  Queue.ExecuteAll();
  EXPECT_EQ(Listener.Integers, (std::vector<int32_t>{8, 7}));
  EXPECT_EQ(Listener.Senders, (std::vector<void*>{&a, &b, &a}));
}

TEST_F(YEventKindsEventTest, TextEventPassesItsTextAndReleasesIt) {
  YTextEvent text;
  text.AddHandler(&Listener, &Receiver::OnText);
  YString long_(YString::FromCString("a confirmed text far longer than the inline room of a string, kept in a block"));
  ASSERT_EQ(long_.GetKind(), YString::KindBlock);
  EXPECT_TRUE(text.ExecuteImmediately(YTextEventArgs{.Text = long_}));
  ASSERT_EQ(Listener.Texts.size(), 1u);
  EXPECT_TRUE(Listener.Texts[0] == long_);
  // The run's copy is gone: only ours and the listener's remain.
  EXPECT_EQ(long_.GetRefCount(), 2);
}

// ---- the shortcut event ----

struct MatchCase {
  const char* Name;
  int32_t HandlerKey;
  uint8_t HandlerModifiers;
  bool Subset;
  uint8_t HandlerStage;
  int32_t Key;
  uint8_t Modifiers;
  uint8_t Stage;
  bool Matches;
};

class YShortcutMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(YShortcutMatchTest, MatchesOnKeyModifiersAndStage) {
  const MatchCase& c = GetParam();
  YShortcutHandler handler;
  handler.KeyCode = c.HandlerKey;
  handler.Modifiers = c.HandlerModifiers;
  handler.Subset = c.Subset ? 1 : 0;
  handler.Stage = c.HandlerStage;
  YShortcutEventArgs key;
  key.KeyCode = c.Key;
  key.Modifiers = c.Modifiers;
  key.Stage = c.Stage;
  EXPECT_EQ(YShortcutEvent::Matches(handler, key), c.Matches);
}

const MatchCase MatchCases[] = {
    {"LowBitsIgnored", 65, 0x18, false, 0, 65, 0x19, 0, true},
    {"ExactNeedsAllBits", 65, 0x10, false, 0, 65, 0x19, 0, false},
    {"SubsetAllowsMore", 65, 0x10, true, 0, 65, 0x19, 0, true},
    {"SubsetNeedsItsBits", 65, 0x30, true, 0, 65, 0x19, 0, false},
    {"NoModifiers", 65, 0x00, false, 0, 65, 0x07, 0, true},
    {"OtherKey", 65, 0x18, false, 0, 66, 0x18, 0, false},
    {"PreviewStageIsNotMainStage", 65, 0x18, false, 0, 65, 0x18, 1, false},
    {"PreviewStage", 65, 0x18, false, 1, 65, 0x18, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, YShortcutMatchTest, ::testing::ValuesIn(MatchCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Counts the live bound objects.
class Bound : public YShortcutBoundObject {
 public:
  explicit Bound(int* live) : Live(live) { ++*Live; }
  ~Bound() override { --*Live; }
  int* Live;
};

class ShortcutListener : public YEventReceiver {
 public:
  struct Seen {
    int Handler;
    uint8_t Modifiers;
    int32_t BoundKind;
    uint64_t BoundValue;
    bool operator==(const Seen&) const = default;
  };
  void OnFirst(YShortcutEventArgs* key) { Calls.push_back({1, key->Modifiers, key->BoundKind, key->BoundValue}); }
  void OnSecond(YShortcutEventArgs* key) {
    Calls.push_back({2, key->Modifiers, key->BoundKind, key->BoundValue});
    if (Raise) throw std::runtime_error("failed");
  }
  void OnBound(YShortcutEventArgs* key) { Objects.push_back(YShortcutEvent::GetBoundObject(*key)); }

  std::vector<Seen> Calls;
  std::vector<YShortcutBoundObject*> Objects;
  bool Raise = false;
};

class YShortcutEventTest : public YEventTestSupport::EventFixture {
 protected:
  YEventQueue Queue;
  ShortcutListener Listener;
  YShortcutEvent Event;

  bool Press(int32_t keyCode, uint8_t modifiers, uint8_t stage = 0) {
    YShortcutEventArgs key{.Sender = this, .KeyCode = keyCode, .Modifiers = modifiers, .Stage = stage};
    return Event.ExecuteLater(&Queue, key);
  }
};

TEST_F(YShortcutEventTest, KeysNoHandlerWantsAreNotPosted) {
  EXPECT_FALSE(Press(65, 0));  // no handler at all
  Event.AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0x08, false, 0);
  EXPECT_FALSE(Press(66, 0x08));
  EXPECT_FALSE(Press(65, 0x08, 1));
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
  Queue.ExecuteAll();
  EXPECT_TRUE(Listener.Calls.empty());
}

TEST_F(YShortcutEventTest, HasMatchAsksWithoutPostingAndMayKeepTheButtons) {
  Event.AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0x10, false, 0);
  YShortcutEventArgs key{.KeyCode = 65, .Modifiers = 0x11};
  EXPECT_TRUE(Event.HasMatch(key, false));
  // With the left button kept the exact Ctrl entry no longer matches.
  EXPECT_FALSE(Event.HasMatch(key, true));
  key.Modifiers = 0x10;
  EXPECT_TRUE(Event.HasMatch(key, true));
  EXPECT_EQ(Event.GetPendingCount(), 0);
  EXPECT_EQ(Queue.GetCount(), 0);
}

TEST_F(YShortcutEventTest, OnlyMatchingHandlersRunEachWithItsBoundValue) {
  Event.AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0x18, false, 0, 3, 111);
  Event.AddHandler(&Listener, &ShortcutListener::OnSecond, 66, 0x18, false, 0, 4, 222);
  Event.AddHandler(&Listener, &ShortcutListener::OnSecond, 65, 0x10, true, 0, 5, 333);

  YShortcutEventArgs key{.KeyCode = 65, .Modifiers = 0x19};
  EXPECT_TRUE(Event.ExecuteLater(&Queue, key));
  EXPECT_EQ(key.Modifiers, 0x18);  // the caller's record loses the ignored bits
  EXPECT_EQ(key.Queue, &Queue);
  Queue.ExecuteAll();
  EXPECT_EQ(Listener.Calls, (std::vector<ShortcutListener::Seen>{{1, 0x18, 3, 111}, {2, 0x18, 5, 333}}));
}

TEST_F(YShortcutEventTest, RaisingHandlerIsReportedAndTheNextRuns) {
  Listener.Raise = true;
  Event.AddHandler(&Listener, &ShortcutListener::OnSecond, 65, 0, false, 0);
  Event.AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0, false, 0);
  Press(65, 0);
  Queue.ExecuteAll();
  EXPECT_EQ(Listener.Calls.size(), 2u);
  EXPECT_EQ(CountReports("SYSTEM EXCEPTION! YEvent::ExecutePendingEvent"), 1);
}

TEST_F(YShortcutEventTest, OwnedBoundObjectsDieWithTheirHandlers) {
  int live = 0;
  auto leaving = std::make_unique<ShortcutListener>();
  auto event = std::make_unique<YShortcutEvent>();
  event->AddHandler(leaving.get(), &ShortcutListener::OnBound, 65, 0, false, 0, std::make_unique<Bound>(&live));
  event->AddHandler(&Listener, &ShortcutListener::OnBound, 65, 0, false, 0, std::make_unique<Bound>(&live));
  YShortcutHandler record;
  record.KeyCode = 65;
  record.BoundKind = YShortcutEvent::BoundOwnedObject;
  record.BoundValue = reinterpret_cast<uintptr_t>(new Bound(&live));
  record.Call = YEventHandler<YShortcutEventArgs>::Make(&Listener, &ShortcutListener::OnBound);
  event->AddHandler(record);
  EXPECT_EQ(live, 3);

  YShortcutEventArgs key{.KeyCode = 65};
  event->ExecuteLater(&Queue, key);
  Queue.ExecuteAll();
  ASSERT_EQ(leaving->Objects.size(), 1u);
  EXPECT_NE(leaving->Objects[0], nullptr);
  EXPECT_EQ(Listener.Objects.size(), 2u);

  leaving.reset();  // disconnects its handler
  EXPECT_EQ(live, 2);
  EXPECT_EQ(event->GetHandlerCount(), 2);
  event.reset();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(Listener.GetEventCount(), 0);
}

TEST_F(YShortcutEventTest, DestroyedWhilePostedRunsNothing) {
  auto event = std::make_unique<YShortcutEvent>();
  event->AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0, false, 0);
  YShortcutEventArgs key{.KeyCode = 65};
  event->ExecuteLater(&Queue, key);
  event->ExecuteLater(&Queue, key);
  EXPECT_EQ(Queue.GetCount(), 2);
  event.reset();
  EXPECT_EQ(Queue.GetCount(), 0);
  Queue.ExecuteAll();
  EXPECT_TRUE(Listener.Calls.empty());
}

TEST_F(YShortcutEventTest, CancelPendingDropsThePosts) {
  Event.AddHandler(&Listener, &ShortcutListener::OnFirst, 65, 0, false, 0);
  Press(65, 0);
  Press(65, 0);
  Event.CancelPending();
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
  Queue.ExecuteAll();
  EXPECT_TRUE(Listener.Calls.empty());
}

}  // namespace
