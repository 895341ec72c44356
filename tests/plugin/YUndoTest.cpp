#include "plugin/YUndo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "core/CountingAllocator.h"
#include "core/YException.h"
#include "core/YNoWaitScope.h"
#include "core/YVariant.h"
#include "platform/YPlatformClock.h"

namespace {

// The test clock: tests move it by hand.
uint32_t TestNow = 0;
uint32_t ReadTestClock() { return TestNow; }

// A plug-in whose host list is a vector of normalised values; its settings
// document holds one "P" sub-item per value.
class FakePlugin : public YUndoTarget {
 public:
  explicit FakePlugin(std::vector<double> values) : Values(std::move(values)) {}

  int32_t GetUndoEntryCount() const override { return int32_t(Values.size()); }
  double GetUndoEntryValue(int32_t index) const override {
    if (WhileReading) WhileReading();
    return Values.at(size_t(index));
  }
  void ApplyUndoEntryValue(int32_t index, double value) override {
    Values.at(size_t(index)) = value;
    ++Applied;
    if (OnApply) OnApply(index, value);
  }
  void StoreUndoSettings(YXmlNode& document) override {
    if (StoreFailure) StoreFailure();
    for (double value : Values) document.AddSubItem(YString("P")).SetValue(YVariant(value));
    ++Stores;
  }
  void LoadUndoSettings(YXmlNode& document) override {
    LoadedName = document.GetName() == YString("Undo");
    size_t i = 0;
    for (YXmlNode* item = document.GetFirstSubItem(); item != nullptr && i < Values.size(); item = item->GetNext())
      Values[i++] = item->GetValue().GetDouble();
    ++Loads;
  }
  void SyncCachedHostValues() override { ++Syncs; }
  void UpdateUndoButtons(bool canUndo, bool canRedo) override {
    UndoEnabled = canUndo;
    RedoEnabled = canRedo;
    ++ButtonUpdates;
  }

  std::vector<double> Values;
  std::function<void(int32_t, double)> OnApply;
  std::function<void()> StoreFailure;
  // Runs inside GetUndoEntryValue, that is under the history's lock.
  std::function<void()> WhileReading;
  int Applied = 0;
  int Stores = 0;
  int Loads = 0;
  int Syncs = 0;
  int ButtonUpdates = 0;
  bool UndoEnabled = false;
  bool RedoEnabled = false;
  bool LoadedName = false;
};

class YUndoHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestNow = 100000;
    PlatformSetTestClock(&ReadTestClock);
    History.ResumeUndo();  // what the end of initialisation does
  }
  void TearDown() override { PlatformSetTestClock(nullptr); }

  // An edit as the plug-in base reports it: the old (cached) value first.
  void Edit(int32_t index, double value, uint32_t afterMilliseconds = 0) {
    TestNow += afterMilliseconds;
    History.UndoStore(index, Plugin.Values[size_t(index)]);
    Plugin.Values[size_t(index)] = value;
  }

  FakePlugin Plugin{{0.1, 0.2, 0.3, 0.4}};
  YUndoHistory History{Plugin};
};

// ---- grouping by time ----

struct GroupingCase {
  const char* Name;
  struct Step {
    uint32_t After;
    int32_t Index;
  };
  std::vector<Step> Edits;
  int32_t ExpectedSteps;
};

TEST_F(YUndoHistoryTest, EditsAreGroupedByTime) {
  const GroupingCase cases[] = {
      {"same parameter 500 ms apart", {{0, 0}, {500, 0}, {500, 0}}, 1},
      {"same parameter 2100 ms apart", {{0, 0}, {2100, 0}, {2100, 0}}, 3},
      {"same parameter just inside 2000 ms", {{0, 0}, {1999, 0}}, 1},
      {"same parameter at 2000 ms", {{0, 0}, {2000, 0}}, 2},
      {"other parameter 100 ms later", {{0, 0}, {100, 1}}, 1},
      {"other parameter 199 ms later", {{0, 0}, {199, 1}}, 1},
      {"other parameter 200 ms later", {{0, 0}, {200, 1}}, 2},
      {"other parameter 300 ms later", {{0, 0}, {300, 1}}, 2},
      {"chain of quick edits keeps joining", {{0, 0}, {150, 1}, {150, 2}, {150, 3}}, 1},
      {"a parameter of the open step joins after 1 s", {{0, 0}, {100, 1}, {1000, 0}}, 1},
  };
  for (const GroupingCase& c : cases) {
    FakePlugin plugin({0.1, 0.2, 0.3, 0.4});
    YUndoHistory history(plugin);
    history.ResumeUndo();
    double value = 0.5;
    for (const GroupingCase::Step& step : c.Edits) {
      TestNow += step.After;
      history.UndoStore(step.Index, plugin.Values[size_t(step.Index)]);
      plugin.Values[size_t(step.Index)] = value;
      value += 0.01;
    }
    EXPECT_EQ(history.GetStepCount(), c.ExpectedSteps) << c.Name;
  }
}

TEST_F(YUndoHistoryTest, GroupedEditsUndoToTheValuesBeforeTheFirstEdit) {
  Edit(0, 0.5);
  Edit(0, 0.6, 500);
  Edit(1, 0.7, 100);
  Edit(0, 0.8, 500);
  ASSERT_EQ(History.GetStepCount(), 1);
  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.1);
  EXPECT_DOUBLE_EQ(Plugin.Values[1], 0.2);
  History.Redo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.8);
  EXPECT_DOUBLE_EQ(Plugin.Values[1], 0.7);
}

TEST_F(YUndoHistoryTest, ReleasingAGestureStartsANewStep) {
  Edit(0, 0.5);
  History.CloseOpenGroup();
  EXPECT_FALSE(History.HasOpenGroup());
  Edit(0, 0.6, 100);
  EXPECT_EQ(History.GetStepCount(), 2);
}

// A new step carries the current value of a parameter of the previous step
// when it changed since that step was recorded.
TEST_F(YUndoHistoryTest, NewStepCarriesChangedParametersOfThePreviousStep) {
  struct Case {
    const char* Name;
    double NewA;
    std::vector<std::pair<int32_t, double>> SecondStep;
  };
  const Case cases[] = {
      {"A changed", 0.5, {{0, 0.5}, {1, 0.2}}},
      {"A set to its old value", 0.1, {{1, 0.2}}},
      {"A changed by less than 1e-6", 0.1 + 5e-7, {{1, 0.2}}},
  };
  for (const Case& c : cases) {
    FakePlugin plugin({0.1, 0.2});
    YUndoHistory history(plugin);
    history.ResumeUndo();
    history.UndoStore(0, plugin.Values[0]);
    plugin.Values[0] = c.NewA;
    TestNow += 300;
    history.UndoStore(1, plugin.Values[1]);
    plugin.Values[1] = 0.9;
    ASSERT_EQ(history.GetStepCount(), 2) << c.Name;
    const YUndoSnapshot::ItemArray items = history.GetStepItems(1);
    ASSERT_EQ(items.GetCount(), int32_t(c.SecondStep.size())) << c.Name;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
      EXPECT_EQ(items[i].Index, c.SecondStep[size_t(i)].first) << c.Name;
      EXPECT_DOUBLE_EQ(items[i].Value, c.SecondStep[size_t(i)].second) << c.Name;
    }
  }
}

TEST_F(YUndoHistoryTest, ReEditedParameterOfThePreviousStepKeepsItsOldValueOnce) {
  Edit(0, 0.5);
  Edit(1, 0.6, 100);
  Edit(0, 0.7, 2100);  // new step; parameter 0 was in the previous step
  const YUndoSnapshot::ItemArray items = History.GetStepItems(1);
  ASSERT_EQ(items.GetCount(), 2);
  EXPECT_EQ(items[0].Index, 0);
  EXPECT_DOUBLE_EQ(items[0].Value, 0.5);
  EXPECT_EQ(items[1].Index, 1);
  EXPECT_DOUBLE_EQ(items[1].Value, 0.6);
}

// ---- undo and redo ----

TEST_F(YUndoHistoryTest, UndoRightAfterOneStepThenRedo) {
  Edit(2, 0.9);
  EXPECT_TRUE(History.CanUndo());
  EXPECT_FALSE(History.CanRedo());
  EXPECT_TRUE(Plugin.UndoEnabled);
  EXPECT_FALSE(Plugin.RedoEnabled);

  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[2], 0.3);
  EXPECT_EQ(History.GetStepCount(), 2);  // the step and the state it undid
  EXPECT_EQ(History.GetCursor(), 1);
  EXPECT_FALSE(History.CanUndo());
  EXPECT_TRUE(History.CanRedo());
  EXPECT_FALSE(Plugin.UndoEnabled);
  EXPECT_TRUE(Plugin.RedoEnabled);

  History.Redo();
  EXPECT_DOUBLE_EQ(Plugin.Values[2], 0.9);
  EXPECT_TRUE(History.CanUndo());
  EXPECT_FALSE(History.CanRedo());

  // Undo and redo again walk the same two states.
  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[2], 0.3);
  History.Redo();
  EXPECT_DOUBLE_EQ(Plugin.Values[2], 0.9);
}

TEST_F(YUndoHistoryTest, UndoAndRedoWalkSeveralSteps) {
  Edit(0, 0.5);
  Edit(1, 0.6, 2100);
  Edit(2, 0.7, 2100);
  const std::vector<double> states[] = {{0.5, 0.6, 0.7, 0.4},
                                        {0.5, 0.6, 0.3, 0.4},
                                        {0.5, 0.2, 0.3, 0.4},
                                        {0.1, 0.2, 0.3, 0.4}};
  for (int i = 1; i < 4; ++i) {
    History.Undo();
    EXPECT_EQ(Plugin.Values, states[i]) << "undo " << i;
  }
  EXPECT_FALSE(History.CanUndo());
  History.Undo();  // nothing left: no change
  EXPECT_EQ(Plugin.Values, states[3]);
  for (int i = 2; i >= 0; --i) {
    History.Redo();
    EXPECT_EQ(Plugin.Values, states[i]) << "redo to " << i;
  }
  EXPECT_FALSE(History.CanRedo());
  // Back at the newest state, undo takes one step again at the first press
  // and records nothing new.
  History.Undo();
  EXPECT_EQ(Plugin.Values, states[1]);
  EXPECT_EQ(History.GetStepCount(), 4);
}

TEST_F(YUndoHistoryTest, NewEditAfterUndoDropsTheRedoSteps) {
  Edit(0, 0.5);
  Edit(1, 0.6, 2100);
  History.Undo();  // parameter 1 back to 0.2
  ASSERT_TRUE(History.CanRedo());
  Edit(3, 0.8, 2100);
  EXPECT_FALSE(History.CanRedo());
  EXPECT_EQ(History.GetStepCount(), 2);
  History.Redo();  // nothing to redo
  EXPECT_DOUBLE_EQ(Plugin.Values[1], 0.2);
  History.Undo();
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.5, 0.2, 0.3, 0.4}));
  History.Undo();
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
}

TEST_F(YUndoHistoryTest, AtMost32StepsAreKept) {
  // 40 steps, each setting parameter 0 to the step's number / 100.
  for (int step = 1; step <= 40; ++step) Edit(0, step / 100.0, 2100);
  EXPECT_EQ(History.GetStepCount(), YUndoStack::Limit);
  // The oldest kept step holds the value before step 9.
  const YUndoSnapshot::ItemArray oldest = History.GetStepItems(0);
  ASSERT_EQ(oldest.GetCount(), 1);
  EXPECT_DOUBLE_EQ(oldest[0].Value, 0.08);

  // The first undo records the current state inside the same limit, so the
  // walk back ends at the oldest step still held.
  int undone = 0;
  while (History.CanUndo() && undone < 100) {
    History.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, YUndoStack::Limit - 1);
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.09);
  EXPECT_EQ(History.GetStepCount(), YUndoStack::Limit);
}

// ---- settings snapshots ----

TEST_F(YUndoHistoryTest, SettingsSnapshotsDropOnlyUnchangedDuplicates) {
  struct Case {
    const char* Name;
    bool KeepFirst;
    bool ChangeBetween;
    bool KeepSecond;
    int32_t ExpectedSteps;
  };
  const Case cases[] = {
      {"twice unchanged, duplicates dropped", false, false, false, 1},
      {"twice unchanged, second kept", false, false, true, 2},
      {"changed in between", false, true, false, 2},
  };
  for (const Case& c : cases) {
    FakePlugin plugin({0.1, 0.2});
    YUndoHistory history(plugin);
    history.ResumeUndo();
    history.UndoStoreSettings(c.KeepFirst);
    if (c.ChangeBetween) plugin.Values[1] = 0.7;
    history.UndoStoreSettings(c.KeepSecond);
    EXPECT_EQ(history.GetStepCount(), c.ExpectedSteps) << c.Name;
    EXPECT_EQ(history.GetCursor(), c.ExpectedSteps) << c.Name;
    EXPECT_EQ(plugin.Syncs, 2) << c.Name;
  }
}

TEST_F(YUndoHistoryTest, SettingsSnapshotClosesTheOpenStep) {
  Edit(0, 0.5);
  History.UndoStoreSettings(false);
  EXPECT_FALSE(History.HasOpenGroup());
  Edit(0, 0.6, 100);
  EXPECT_EQ(History.GetStepCount(), 3);
}

TEST_F(YUndoHistoryTest, SettingsStepUndoesAndRedoesThroughTheDocument) {
  History.UndoStoreSettings(false);
  Plugin.Values = {0.9, 0.8, 0.7, 0.6};  // e.g. a preset loaded
  History.Undo();
  EXPECT_TRUE(Plugin.LoadedName);
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(Plugin.Loads, 1);
  EXPECT_EQ(Plugin.Stores, 2);  // the snapshot and the state before the undo
  History.Redo();
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.9, 0.8, 0.7, 0.6}));
  History.Undo();  // one press after the redo, nothing stored again
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(Plugin.Stores, 2);
  EXPECT_EQ(History.GetUndoSuspendCount(), 0);
  EXPECT_EQ(YUndoHistory::GetRestoreCount(), 0);
}

TEST_F(YUndoHistoryTest, ParameterStepAfterSettingsStepUndoesBoth) {
  History.UndoStoreSettings(false);
  Plugin.Values = {0.9, 0.8, 0.7, 0.6};
  Edit(1, 0.5, 100);
  History.Undo();
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.9, 0.8, 0.7, 0.6}));
  History.Undo();
  EXPECT_EQ(Plugin.Values, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_FALSE(History.CanUndo());
}

// ---- suspension ----

TEST_F(YUndoHistoryTest, NothingIsRecordedWhileSuspended) {
  FakePlugin plugin({0.1, 0.2});
  YUndoHistory history(plugin);  // counter 1, as from construction
  EXPECT_EQ(history.GetUndoSuspendCount(), 1);
  history.UndoStore(0, 0.1);
  history.UndoStoreSettings(true);
  EXPECT_EQ(history.GetStepCount(), 0);
  EXPECT_EQ(plugin.Stores, 0);

  history.ResumeUndo();
  history.UndoStore(0, 0.1);
  EXPECT_EQ(history.GetStepCount(), 1);
  history.SuspendUndo();  // e.g. around chain loading
  TestNow += 5000;
  history.UndoStore(1, 0.2);
  EXPECT_EQ(history.GetStepCount(), 1);
}

TEST_F(YUndoHistoryTest, UndoAndRedoWaitWhileSuspended) {
  Edit(0, 0.5);
  History.SuspendUndo();
  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.5);
  EXPECT_EQ(History.GetCursor(), 1);
  EXPECT_EQ(History.GetStepCount(), 1);
  History.ResumeUndo();
  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.1);
  History.SuspendUndo();
  History.Redo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.1);
  EXPECT_TRUE(History.CanRedo());
}

// Applying a step raises both counters: the values it writes are not
// recorded, neither in this plug-in nor in any other of the process.
TEST_F(YUndoHistoryTest, ApplyingAStepSuspendsRecordingEverywhere) {
  FakePlugin other({0.5});
  YUndoHistory otherHistory(other);
  otherHistory.ResumeUndo();
  int restoreCountSeen = -1;
  Plugin.OnApply = [&](int32_t index, double value) {
    restoreCountSeen = YUndoHistory::GetRestoreCount();
    History.UndoStore(index, value);  // the plug-in reporting its own change
    otherHistory.UndoStore(0, 0.5);
    otherHistory.UndoStoreSettings(true);
  };
  Edit(0, 0.5);
  History.Undo();
  EXPECT_EQ(restoreCountSeen, 1);
  EXPECT_EQ(History.GetStepCount(), 2);
  EXPECT_EQ(otherHistory.GetStepCount(), 0);
  EXPECT_EQ(YUndoHistory::GetRestoreCount(), 0);
  EXPECT_EQ(History.GetUndoSuspendCount(), 0);
}

// ---- failures ----

TEST_F(YUndoHistoryTest, FailuresLeaveTheHistoryUnchanged) {
  struct Case {
    const char* Name;
    bool SystemFailure;
    std::vector<std::string> Reports;
  };
  const Case cases[] = {
      {"YException ends quietly", false, {}},
      {"other exception is reported", true, {"SYSTEM EXCEPTION! YAudioPluginBase::UndoStoreSettings"}},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    FakePlugin plugin({0.1});
    YUndoHistory history(plugin);
    history.ResumeUndo();
    plugin.StoreFailure = [&] {
      if (c.SystemFailure) throw std::runtime_error("broken");
      ThrowException(YString("Store failed."));
    };
    history.UndoStoreSettings(false);
    EXPECT_EQ(history.GetStepCount(), 0) << c.Name;
    EXPECT_EQ(ReportCapture::Get(), c.Reports) << c.Name;
  }
}

TEST_F(YUndoHistoryTest, UndoThatCannotRecordTheCurrentStateDoesNotMove) {
  ReportCapture capture;
  History.UndoStoreSettings(false);
  Plugin.Values[0] = 0.9;
  Plugin.StoreFailure = [] { ThrowException(YString("Store failed.")); };
  History.Undo();
  EXPECT_EQ(Plugin.Loads, 0);
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.9);
  EXPECT_EQ(History.GetCursor(), 1);
  EXPECT_TRUE(History.CanUndo());
  EXPECT_TRUE(ReportCapture::Get().empty());
}

TEST_F(YUndoHistoryTest, FailingApplyIsReportedAndReleasesTheCounters) {
  ReportCapture capture;
  Edit(0, 0.5);
  Plugin.OnApply = [](int32_t, double) { throw std::runtime_error("broken"); };
  History.Undo();
  EXPECT_EQ(ReportCapture::Get(), std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginBase::Undo"});
  EXPECT_EQ(YUndoHistory::GetRestoreCount(), 0);
  EXPECT_EQ(History.GetUndoSuspendCount(), 0);
  Plugin.OnApply = nullptr;
  TestNow += 5000;
  Edit(1, 0.7);  // recording works again
  EXPECT_FALSE(History.CanRedo());
}

// ---- threads ----

// A plug-in whose values may be read and written from several threads.
// ---- edits from paths that must not wait ----

TEST_F(YUndoHistoryTest, EditsParkedWithoutWaitingKeepTheirOrderAndGrouping) {
  // The grouping table's cases again, made inside a no-wait scope: parked,
  // then recorded as if they had been made directly.
  const GroupingCase cases[] = {
      {"same parameter 500 ms apart", {{0, 0}, {500, 0}, {500, 0}}, 1},
      {"same parameter 2100 ms apart", {{0, 0}, {2100, 0}, {2100, 0}}, 3},
      {"other parameter 199 ms later", {{0, 0}, {199, 1}}, 1},
      {"other parameter 200 ms later", {{0, 0}, {200, 1}}, 2},
  };
  for (const GroupingCase& c : cases) {
    FakePlugin plugin({0.1, 0.2, 0.3, 0.4});
    YUndoHistory history(plugin);
    history.ResumeUndo();
    double value = 0.5;
    {
      const YNoWaitScope noWait;
      const CountingAllocator::Scope allocations;
      const int64_t waits = YNoWaitScope::GetWaitingRequests();
      for (const GroupingCase::Step& step : c.Edits) {
        TestNow += step.After;
        history.UndoStore(step.Index, plugin.Values[size_t(step.Index)]);
        plugin.Values[size_t(step.Index)] = value;
        value += 0.01;
      }
      EXPECT_EQ(allocations.Allocations(), 0) << c.Name;
      EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), waits) << c.Name;
    }
    EXPECT_EQ(history.GetStepCount(), 0) << c.Name << ": nothing recorded on the audio path";
    TestNow += 5000;  // the GUI tick comes later; the edits keep their own times
    history.FlushDeferredEdits();
    EXPECT_EQ(history.GetStepCount(), c.ExpectedSteps) << c.Name;
    EXPECT_EQ(history.GetDroppedEditCount(), 0) << c.Name;
  }
}

TEST_F(YUndoHistoryTest, ParkedEditsAreRecordedBeforeTheNextDirectEditAndUndo) {
  {
    const YNoWaitScope noWait;
    Edit(0, 0.5);
    Edit(1, 0.6, 50);
  }
  // An undo takes the parked step first and then undoes it.
  TestNow += 3000;
  History.Undo();
  EXPECT_DOUBLE_EQ(Plugin.Values[0], 0.1);
  EXPECT_DOUBLE_EQ(Plugin.Values[1], 0.2);
}

TEST_F(YUndoHistoryTest, AnEditWhoseLockIsBusyIsDroppedAndCounted) {
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // Another thread holds the history's lock (through a step it reads).
  std::thread holder([&] {
    Plugin.WhileReading = [&] {
      held.store(true);
      while (!release.load()) std::this_thread::yield();
    };
    Edit(2, 0.9);
    Edit(3, 0.8, 3000);  // a new step reads the previous one's values under the lock
  });
  while (!held.load()) std::this_thread::yield();
  int64_t waits = 0;
  {
    const YNoWaitScope noWait;
    const int64_t before = YNoWaitScope::GetWaitingRequests();
    History.UndoStore(0, 0.1);
    waits = YNoWaitScope::GetWaitingRequests() - before;
  }
  release.store(true);
  holder.join();
  Plugin.WhileReading = nullptr;
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(History.GetDroppedEditCount(), 1);
  History.FlushDeferredEdits();
  EXPECT_EQ(History.GetStepCount(), 2);
}

class SharedPlugin : public YUndoTarget {
 public:
  int32_t GetUndoEntryCount() const override { return 4; }
  double GetUndoEntryValue(int32_t index) const override { return Values[index].load(); }
  void ApplyUndoEntryValue(int32_t index, double value) override { Values[index].store(value); }
  void StoreUndoSettings(YXmlNode& document) override {
    document.AddSubItem(YString("P")).SetValue(YVariant(Values[0].load()));
  }
  void LoadUndoSettings(YXmlNode& document) override {
    if (YXmlNode* item = document.GetFirstSubItem()) Values[0].store(item->GetValue().GetDouble());
  }
  void SyncCachedHostValues() override {}
  void UpdateUndoButtons(bool, bool) override {}

  std::atomic<double> Values[4] = {0.0, 0.0, 0.0, 0.0};
};

// Edits, settings snapshots, gestures, undo and redo from three threads at
// once must leave a consistent history (the sanitizers watch for freed
// snapshots being used).
TEST(YUndoHistoryThreadTest, ConcurrentUseKeepsTheHistoryConsistent) {
  SharedPlugin plugin;
  YUndoHistory history(plugin);
  history.ResumeUndo();
  std::thread editor([&] {
    for (int i = 0; i < 3000; ++i) {
      const int32_t index = i % 4;
      history.UndoStore(index, plugin.Values[index].load());
      plugin.Values[index].store(i / 3000.0);
      if (i % 7 == 0) history.CloseOpenGroup();
    }
  });
  std::thread host([&] {
    for (int i = 0; i < 1000; ++i) {
      history.UndoStoreSettings(i % 2 == 0);
      history.CloseOpenGroup();
    }
  });
  std::thread user([&] {
    for (int i = 0; i < 1000; ++i) {
      if (i % 3 == 2)
        history.Redo();
      else
        history.Undo();
    }
  });
  editor.join();
  host.join();
  user.join();
  EXPECT_LE(history.GetStepCount(), YUndoStack::Limit);
  EXPECT_GE(history.GetCursor(), 0);
  EXPECT_LE(history.GetCursor(), history.GetStepCount());
  EXPECT_EQ(history.GetUndoSuspendCount(), 0);
  EXPECT_EQ(YUndoHistory::GetRestoreCount(), 0);
}

// ---- the stack on its own ----

TEST(YUndoStackTest, StepsWithoutAStepToTakeRaise) {
  YUndoStack stack;
  const auto messageOf = [](auto&& step) {
    try {
      step();
    } catch (const YException& e) {
      std::string text;
      for (int32_t i = 0; i < e.GetMessage().GetLength(); ++i) text += char(e.GetMessage()[i]);
      return text;
    }
    return std::string("no exception");
  };
  EXPECT_EQ(messageOf([&] { stack.StepBack(); }), "Undo is not available.");
  EXPECT_EQ(messageOf([&] { stack.StepForward(); }), "Redo is not available.");
  stack.Push(std::make_unique<YUndoSnapshot>(YUndoSnapshot::KindParameters), false);
  EXPECT_TRUE(stack.CanUndo());
  // One step needs the current state recorded before it can be stepped back to.
  EXPECT_EQ(messageOf([&] { stack.StepBack(); }), "Undo is not available.");
  EXPECT_EQ(stack.GetCursor(), 1);
}

TEST(YUndoStackTest, SnapshotItemsKeepTheFirstValueOfAnIndex) {
  YUndoSnapshot snapshot(YUndoSnapshot::KindParameters);
  for (int32_t i = 0; i < 20; ++i) EXPECT_TRUE(snapshot.AddItem(i, i / 10.0));
  EXPECT_FALSE(snapshot.AddItem(3, 9.0));
  EXPECT_DOUBLE_EQ(snapshot.GetItems()[snapshot.FindItem(3)].Value, 0.3);
  EXPECT_EQ(snapshot.FindItem(20), -1);
  EXPECT_EQ(snapshot.GetItems().GetCapacity(), 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(snapshot.GetItems().GetData()) % 32, 0u);
  EXPECT_EQ(snapshot.GetDocument().GetName(), YString("Undo"));
}

}  // namespace
