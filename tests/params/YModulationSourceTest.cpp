#include <gtest/gtest.h>

#include <string>

#include "LinkTestOwner.h"
#include "ValueTestText.h"
#include "params/YModulationSource.h"

namespace {

// Leaves the process-wide switch as it found it.
struct AllRangesSwitch {
  explicit AllRangesSwitch(bool on) : Before(YLinkOwner::GetAllRangesEnabled()) {
    YLinkOwner::SetAllRangesEnabled(on);
  }
  ~AllRangesSwitch() { YLinkOwner::SetAllRangesEnabled(Before); }
  bool Before;
};

// A source with `count` links aimed at Gain, Mix, Depth, ... in turn.
void AddLinks(YModulationSource& source, LinkTestOwner& owner, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* link = new YParameterLink(nullptr);
    link->SetTargetIndex(i % owner.GetLinkTargetCount());
    source.GetLinks().Add(link);
  }
  source.AttachLinks();
}

TEST(ModulationSourceTest, TargetSlotsFollowTheRangesSwitches) {
  AllRangesSwitch off(false);
  LinkTestOwner owner;
  YModulationSource source(&owner);
  EXPECT_FALSE(source.HasTargets());
  EXPECT_FALSE(source.CreateTargets());
  source.SetRangesEnabled(true);
  EXPECT_TRUE(source.CreateTargets());
  ASSERT_TRUE(source.HasTargets());
  YTargetSlotParameter* first = source.GetTargetSlot(0, 0);
  EXPECT_FALSE(source.CreateTargets());
  EXPECT_EQ(source.GetTargetSlot(0, 0), first);
  EXPECT_EQ(owner.GetRegisteredSourceCount(), 1);
  source.SetRangesEnabled(false);
  EXPECT_TRUE(source.CreateTargets());
  EXPECT_FALSE(source.HasTargets());
  EXPECT_EQ(owner.GetRegisteredSourceCount(), 0);
  EXPECT_FALSE(source.CreateTargets());
  // The process-wide switch makes every source create them.
  YLinkOwner::SetAllRangesEnabled(true);
  EXPECT_TRUE(source.CreateTargets());
  EXPECT_TRUE(source.HasTargets());
  YModulationSource another(&owner);
  EXPECT_TRUE(another.HasTargets());
  EXPECT_EQ(owner.GetRegisteredSourceCount(), 2);
}

TEST(ModulationSourceTest, SlotsAreNamedAndTheLastFourSortLateAndCannotBeModulated) {
  AllRangesSwitch on(true);
  LinkTestOwner owner;
  YModulationSource source(&owner);
  const char* kinds[3] = {"Value", "MaxValue", "Range"};
  for (int32_t slot = 0; slot < YModulationSource::TargetSlotCount; ++slot) {
    for (int32_t kind = 0; kind < YModulationSource::TargetSlotKinds; ++kind) {
      const YTargetSlotParameter* parameter = source.GetTargetSlot(slot, kind);
      ASSERT_NE(parameter, nullptr);
      EXPECT_EQ(Utf8(parameter->GetDisplayName(false)), "Parameter " + std::to_string(slot + 1) + " " + kinds[kind]);
      EXPECT_EQ(parameter->GetSlot(), slot);
      EXPECT_EQ(parameter->GetKind(), kind);
      EXPECT_EQ(parameter->GetLock(), &source.GetLock());
      const bool late = slot >= 4;
      EXPECT_EQ(parameter->GetHostOrder(), late ? 120000 : 0);
      EXPECT_EQ((parameter->GetFlagsC() & YParameter::FlagModulatable) != 0,
                (YParameter::DefaultFlagsC & YParameter::FlagModulatable) != 0 && !late);
      EXPECT_FALSE(parameter->IsStored());
    }
  }
  EXPECT_EQ(source.GetTargetSlot(8, 0), nullptr);
  EXPECT_EQ(source.GetTargetSlot(0, 3), nullptr);
}

TEST(ModulationSourceTest, AttachLinksHandsOverOwnerAndLockAndResetDeletesThem) {
  AllRangesSwitch off(false);
  LinkTestOwner owner;
  YModulationSource source(&owner);
  source.AttachLinks();
  source.Reset();
  AddLinks(source, owner, 2);
  for (YParameterLink* link : source.GetLinks()) {
    EXPECT_EQ(link->GetOwner(), &owner);
    EXPECT_EQ(link->Value.GetLock(), &source.GetLock());
    EXPECT_EQ(link->MaxValue.GetLock(), &source.GetLock());
  }
  EXPECT_EQ(source.GetLinks()[1]->Value.GetTargetParameter(), &owner.Mix);
  source.Reset();
  EXPECT_EQ(source.GetLinks().GetCount(), 0);
}

// ---- target slots ----

class TargetSlotTest : public ::testing::Test {
 protected:
  TargetSlotTest() : Ranges(true), Source(&Owner) { AddLinks(Source, Owner, 2); }

  YTargetSlotParameter& Slot(int32_t slot, int32_t kind) { return *Source.GetTargetSlot(slot, kind); }
  YParameterLink& Link(int32_t index) { return *Source.GetLinks()[index]; }

  AllRangesSwitch Ranges;
  LinkTestOwner Owner;
  YModulationSource Source;
};

TEST_F(TargetSlotTest, SlotsForwardToTheRangeParametersOfTheLinkWithTheirNumber) {
  EXPECT_EQ(Slot(0, 0).GetAttached(), &Link(0).Value);
  EXPECT_EQ(Slot(1, 1).GetAttached(), &Link(1).MaxValue);
  EXPECT_EQ(Slot(1, 2).GetAttached(), &Link(1).Range);
  EXPECT_TRUE(Slot(0, 0).SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(Link(0).Value.GetNumber(), 0.25);
  EXPECT_FALSE(Slot(0, 0).SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(Slot(0, 0).GetNormalized(), 0.25);
  EXPECT_DOUBLE_EQ(Slot(1, 1).GetDefaultNormalized(), 1.0);
  Slot(1, 2).SetProcessingNormalized(0.5);
  EXPECT_DOUBLE_EQ(Link(1).Range.GetProcessingNumber(), 0.5);
  // Link 0 aims at Gain: the slot shows and reads decibels.
  EXPECT_EQ(Utf8(Slot(0, 0).GetValueText()), Utf8(Owner.Gain.NormalizedToText(0.25)));
  EXPECT_DOUBLE_EQ(Slot(0, 0).TextToNormalized(YTextView("6")), Owner.Gain.TextToNormalized(YTextView("6")));
  EXPECT_EQ(Utf8(Slot(1, 2).NormalizedToText(0.5)), "50.0%");
}

TEST_F(TargetSlotTest, SlotsWithoutALinkAnswerNothingAndChangeNothing) {
  for (int32_t slot = 2; slot < YModulationSource::TargetSlotCount; ++slot) {
    for (int32_t kind = 0; kind < YModulationSource::TargetSlotKinds; ++kind) {
      YTargetSlotParameter& parameter = Slot(slot, kind);
      EXPECT_EQ(parameter.GetAttached(), nullptr);
      EXPECT_FALSE(parameter.SetNormalized(0.7));
      EXPECT_EQ(parameter.GetNormalized(), 0.0);
      EXPECT_EQ(Utf8(parameter.GetValueText()), "");
      EXPECT_EQ(Utf8(parameter.NormalizedToText(0.3)), "");
      EXPECT_EQ(parameter.TextToNormalized(YTextView("30")), 0.0);
    }
  }
  EXPECT_DOUBLE_EQ(Link(0).Value.GetNumber(), 0.0);
  EXPECT_DOUBLE_EQ(Link(1).Value.GetNumber(), 0.0);
}

// Sets slot 0 again from a listener of link 0's "Value".
struct Reentrant : YEventReceiver {
  void OnNotify(YEventArgs*) {
    ++Calls;
    Answer = Slot->SetNormalized(0.9);
    Text = Utf8(Slot->GetValueText());
  }
  YTargetSlotParameter* Slot = nullptr;
  int32_t Calls = 0;
  bool Answer = true;
  std::string Text;
};

TEST_F(TargetSlotTest, ANestedSetThroughAListenerDoesNothing) {
  Reentrant listener;
  listener.Slot = &Slot(0, 0);
  Link(0).Value.NotifyEvent.AddHandler(&listener, &Reentrant::OnNotify);
  Slot(0, 0).SetNormalized(0.25);
  Slot(0, 0).SetProcessingNormalized(0.25);
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_FALSE(listener.Answer);
  EXPECT_DOUBLE_EQ(Link(0).Value.GetNumber(), 0.25);
  // The text guard is separate: a text is built during the value operation.
  EXPECT_EQ(listener.Text, Utf8(Owner.Gain.NormalizedToText(0.25)));
  // Outside the change the slot works as before.
  EXPECT_TRUE(Slot(0, 0).SetNormalized(0.5));
}

struct SlotNotifyCounter : YEventReceiver {
  void OnNotify(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

TEST_F(TargetSlotTest, TheChangeNotificationAlsoFiresTheSlotsOwnEvent) {
  SlotNotifyCounter counter;
  Slot(1, 0).NotifyEvent.AddHandler(&counter, &SlotNotifyCounter::OnNotify);
  Slot(1, 0).SetProcessingNormalized(0.3);
  EXPECT_EQ(counter.Count, 1);
  // A slot without a link has nothing to notify about.
  Slot(5, 0).NotifyEvent.AddHandler(&counter, &SlotNotifyCounter::OnNotify);
  Slot(5, 0).SetProcessingNormalized(0.3);
  EXPECT_EQ(counter.Count, 1);
}

// Sets and reads the slot again from a handler of the slot's own change
// event, which runs after the source's lock is released: on that thread the
// slot does nothing until the notification is over.
TEST_F(TargetSlotTest, TheSlotsOwnChangeEventCannotSetOrReadItAgain) {
  struct Handler : YEventReceiver {
    void OnNotify(YEventArgs*) {
      ++Calls;
      Set = Slot->SetNormalized(0.9);
      Read = Slot->GetNormalized();
    }
    YTargetSlotParameter* Slot = nullptr;
    int32_t Calls = 0;
    bool Set = true;
    double Read = -1.0;
  } handler;
  YTargetSlotParameter& range = Slot(1, 2);
  handler.Slot = &range;
  range.NotifyEvent.AddHandler(&handler, &Handler::OnNotify);
  range.SetProcessingNormalized(0.3);
  EXPECT_EQ(handler.Calls, 1);
  EXPECT_FALSE(handler.Set);
  EXPECT_EQ(handler.Read, 0.0);
  EXPECT_DOUBLE_EQ(Link(1).Range.GetNumber(), 1.0) << "the nested set changed nothing";
  EXPECT_DOUBLE_EQ(Link(1).Range.GetProcessingNumber(), 0.3);
  // After the notification the slot sets and reads as before.
  EXPECT_TRUE(range.SetNormalized(0.9));
  EXPECT_DOUBLE_EQ(range.GetNormalized(), 0.9);
}

}  // namespace
