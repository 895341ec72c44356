#include "params/YParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/YEventLock.h"
#include "core/YNoWaitScope.h"
#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "params/YTypedParameters.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// Counts the runs of one event's handler.
class Listener : public YEventReceiver {
 public:
  void OnEvent(YEventArgs* args) {
    ++Count;
    LastSender = args->Sender;
  }
  int Count = 0;
  void* LastSender = nullptr;
};

// The untyped parameter's number handling, with a counter of processing moves.
class CountingParameter : public YDoubleParameter {
 public:
  CountingParameter() : YDoubleParameter(YValueStore::Own<double>(0.0), 0.0, 1.0) {}
  void SetProcessingNormalized(double x) override {
    ++ProcessingCalls;
    YDoubleParameter::SetProcessingNormalized(x);
  }
  int ProcessingCalls = 0;
};

class CountingSwitch : public YSwitchParameter {
 public:
  void SetProcessingNormalized(double x) override {
    ++ProcessingCalls;
    YSwitchParameter::SetProcessingNormalized(x);
  }
  int ProcessingCalls = 0;
};

// A modulation that stores one attribute while it has settings.
class FakeModulation : public YParameterModulationBase {
 public:
  void Serialize(const YSettingsArchive& archive) override {
    const YHashedName key(YString("Depth"));
    if (archive.IsStoring()) {
      if (Depth != 0) archive.GetNode().SetAttribute(key, YVariant(Depth));
    } else {
      Depth = archive.GetNode().HasAttribute(key) ? archive.GetNode().GetAttribute().GetInt() : 0;
    }
  }
  int32_t Depth = 0;
};

class OwnedLink : public YParameterLinkObject {
 public:
  explicit OwnedLink(int* destroyed) : Destroyed(destroyed) {}
  ~OwnedLink() override { ++*Destroyed; }
  int* Destroyed;
};

class YParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

TEST_F(YParameterTest, ConstructionDefaults) {
  YParameter parameter;
  EXPECT_EQ(parameter.GetFlagsA(), 0xd8);
  EXPECT_EQ(parameter.GetFlagsB(), 0x85);
  EXPECT_EQ(parameter.GetFlagsC(), 0x4f);
  EXPECT_EQ(parameter.GetFlagsD(), 0x00);
  EXPECT_EQ(parameter.GetFlagsE(), 0x5e);
  EXPECT_EQ(parameter.GetFlagsF(), 0x00);
  EXPECT_EQ(parameter.GetType(), 1);
  EXPECT_EQ(parameter.GetValue(), nullptr);
  EXPECT_EQ(parameter.GetNormalized(), 0.0);
  EXPECT_EQ(parameter.GetDefaultNormalized(), 0.5);
  EXPECT_EQ(parameter.GetStepCount(), 0);
  EXPECT_FALSE(parameter.ApplyGainFactor(2.0));
  EXPECT_EQ(parameter.GetMaximumStep(), 1.7e308);
  EXPECT_EQ(parameter.GetHostIndex(), 0);
  EXPECT_EQ(parameter.GetOwner(), nullptr);
  for (int32_t slot = 0; slot < YParameter::LinkSlotCount; ++slot) EXPECT_EQ(parameter.GetLinkTarget(slot).Index, -1);
  EXPECT_EQ(parameter.GetPresentation().Byte2, 1);
  EXPECT_EQ(parameter.GetPresentation().Size, 100);
  EXPECT_EQ(parameter.TextToNormalized(YTextView("0,25")), 0.25);
}

TEST_F(YParameterTest, InitSetsNames) {
  struct Case {
    const char* Display;
    const char* Identifier;
    const char* ExpectedIdentifier;
    const char* ExpectedDisplay;
    bool Stored;
  };
  const Case cases[] = {
      {"Gain", "", "Gain", "Gain", true},
      {"Gain", "OutGain", "OutGain", "Gain", true},
      {"Gain", "~", "", "Gain", false},
      {"", "Ignored", "", "", true},
  };
  for (const Case& c : cases) {
    YParameter parameter;
    parameter.Init(nullptr, YString::FromCString(c.Display), YString::FromCString(c.Identifier), YString("help"));
    EXPECT_EQ(Utf8(YString::FromString4(parameter.GetIdentifier())), c.ExpectedIdentifier) << c.Display;
    EXPECT_EQ(Utf8(parameter.GetDisplayName(false)), c.ExpectedDisplay);
    EXPECT_EQ(parameter.IsStored(), c.Stored);
    EXPECT_EQ(Utf8(parameter.GetDescription()), "help");
  }
}

TEST_F(YParameterTest, SettingsNames) {
  struct Case {
    const char* Identifier;
    bool Current;
    bool BaseName;
    uint8_t ExtraC;
    uint8_t ExtraD;
    const char* Expected;
  };
  const Case cases[] = {
      {"Gain", true, false, 0, 0, "#Gain"},
      {"Gain", false, false, 0, 0, "parameterGain"},
      {"Band 12", true, false, 0, 0, "#Band 12"},
      {"Band 12", true, true, 0, 0, "#Band"},
      {"Band 12", false, true, 0, 0, "parameterBand"},
      {"Gain2", true, true, YParameter::FlagKeepLastChar, 0, "#Gain2"},
      {"Mix 34", true, true, YParameter::FlagKeepLastChar, YParameter::FlagKeepSecondLastChar, "#Mix34"},
      {"42", true, true, 0, 0, "#"},
  };
  for (const Case& c : cases) {
    YParameter parameter;
    parameter.Init(nullptr, YString::FromCString(c.Identifier), YString(), YString());
    parameter.SetFlagsC(uint8_t(parameter.GetFlagsC() | c.ExtraC));
    parameter.SetFlagsD(uint8_t(parameter.GetFlagsD() | c.ExtraD));
    EXPECT_EQ(Utf8(parameter.GetSettingsName(c.Current, c.BaseName)), c.Expected) << c.Identifier;
  }
  // Without the strip flag the base-name form keeps the digits.
  YParameter plain;
  plain.Init(nullptr, YString("Band 3"), YString(), YString());
  plain.SetFlagsE(uint8_t(plain.GetFlagsE() & ~YParameter::FlagStripDigits));
  EXPECT_EQ(Utf8(plain.GetSettingsName(true, true)), "#Band 3");
}

TEST_F(YParameterTest, SecondDisplayNameNeedsFlag) {
  YParameter parameter;
  parameter.Init(nullptr, YString("LFO 1 - Rate"), YString("Rate"), YString());
  parameter.SetSecondDisplayName(YString("Rate"));
  EXPECT_EQ(Utf8(parameter.GetDisplayName(true)), "LFO 1 - Rate");
  parameter.SetFlagsC(uint8_t(parameter.GetFlagsC() | YParameter::FlagSecondName));
  EXPECT_EQ(Utf8(parameter.GetDisplayName(true)), "Rate");
  EXPECT_EQ(Utf8(parameter.GetDisplayName(false)), "LFO 1 - Rate");
}

TEST_F(YParameterTest, HostListNames) {
  YParameter parameter;
  parameter.Init(nullptr, YString("Gain"), YString(), YString());
  EXPECT_EQ(Utf8(GetHostListName(YString(), parameter)), "Gain");
  EXPECT_EQ(Utf8(GetHostListName(YString("Band 1"), parameter)), "Band 1 - Gain");
  EXPECT_EQ(Utf8(GetHostListName(YString("Band 1 - "), parameter)), "Band 1 - Gain");
}

// The second name and the unprefixed name are kept apart from the parameter
// until it gets one; before that both read as empty.
TEST_F(YParameterTest, SecondAndUnprefixedNamesReadEmptyUntilSet) {
  YParameter parameter;
  parameter.Init(nullptr, YString("Rate"), YString(), YString());
  parameter.SetFlagsC(uint8_t(parameter.GetFlagsC() | YParameter::FlagSecondName));
  EXPECT_EQ(Utf8(parameter.GetDisplayName(true)), "");
  EXPECT_EQ(Utf8(parameter.GetUnprefixedName()), "");

  // The name before the first prefixing stays the unprefixed one.
  parameter.PrefixDisplayName(YString("LFO 1"));
  parameter.PrefixDisplayName(YString("Band 2"));
  EXPECT_EQ(Utf8(parameter.GetDisplayName(false)), "Band 2 - LFO 1 - Rate");
  EXPECT_EQ(Utf8(parameter.GetUnprefixedName()), "Rate");
  EXPECT_EQ(Utf8(parameter.GetDisplayName(true)), "");
  parameter.SetSecondDisplayName(YString("Speed"));
  EXPECT_EQ(Utf8(parameter.GetDisplayName(true)), "Speed");
  EXPECT_EQ(Utf8(parameter.GetUnprefixedName()), "Rate");
}

TEST_F(YParameterTest, OwnedLinkTargetsAreDeleted) {
  int destroyed = 0;
  {
    YParameter parameter;
    // Clearing a slot of a parameter that has none changes nothing.
    parameter.ClearLinkTarget(0);
    parameter.SetLinkTarget(0, 3, new OwnedLink(&destroyed), YParameter::LinkOwned);
    for (int32_t slot = 1; slot < YParameter::LinkSlotCount; ++slot)
      EXPECT_EQ(parameter.GetLinkTarget(slot).Index, -1);
    OwnedLink borrowed(&destroyed);
    parameter.SetLinkTarget(1, 4, &borrowed, 0);
    EXPECT_EQ(parameter.GetLinkTarget(0).Index, 3);
    parameter.SetLinkTarget(0, 5, new OwnedLink(&destroyed), YParameter::LinkOwned);
    EXPECT_EQ(destroyed, 1);
    parameter.ClearLinkTarget(1);
    EXPECT_EQ(destroyed, 1);
  }
  // The second owned object with the parameter, the borrowed one on its own.
  EXPECT_EQ(destroyed, 3);
}

// ---- change publication ----

TEST_F(YParameterTest, TwoChangesPostOneUpdate) {
  YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
  parameter.Init(nullptr, YString("Mix"), YString(), YString());
  Listener listener;
  parameter.UpdateEvent.AddHandler(&listener, &Listener::OnEvent);

  parameter.SetNormalized(0.25);
  parameter.SetNormalized(0.75);
  EXPECT_EQ(listener.Count, 0);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(listener.LastSender, static_cast<YParameterBase*>(&parameter));

  // After the tick, the next change posts again.
  parameter.SetNormalized(0.5);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Count, 2);
}

TEST_F(YParameterTest, PostUpdateWithoutHandlersPostsNothing) {
  YParameter parameter;
  const int32_t before = YEventQueue::GetGlobal().GetCount();
  EXPECT_TRUE(parameter.PostUpdate());
  EXPECT_EQ(YEventQueue::GetGlobal().GetCount(), before);
}

// With nobody listening a post asks for no lock at all, on a thread that may
// wait as on one that only tries: the event lock is not even asked for (each
// waiting request is counted on a watched thread).
TEST_F(YParameterTest, PostWithoutHandlersAsksForNoLock) {
  YEventLock& eventLock = YEventLock::Get();
  const bool wasActive = eventLock.IsActive();
  eventLock.SetActive(true);
  YParameter parameter;
  const YNoWaitScope::Watch watch;
  const int64_t before = YNoWaitScope::GetWaitingRequests();
  EXPECT_TRUE(parameter.PostUpdate());
  EXPECT_TRUE(parameter.TryPostUpdate());
  EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), before);
  // A listener makes the post take the event lock again: the counter sees it.
  Listener listener;
  parameter.UpdateEvent.AddHandler(&listener, &Listener::OnEvent);
  const int64_t listened = YNoWaitScope::GetWaitingRequests();
  EXPECT_TRUE(parameter.PostUpdate());
  EXPECT_GT(YNoWaitScope::GetWaitingRequests(), listened);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Count, 1);
  eventLock.SetActive(wasActive);
}

// A change while the update still waits for the GUI tick posts nothing more,
// whether the post may wait for the event lock, only tries it, or runs in a
// no-wait scope; the one update then comes once.
TEST_F(YParameterTest, AWaitingUpdateIsNotPostedAgain) {
  enum class Path { Post, TryPost, PostWithoutWaiting };
  YEventLock& eventLock = YEventLock::Get();
  const bool wasActive = eventLock.IsActive();
  eventLock.SetActive(true);
  for (const Path path : {Path::Post, Path::TryPost, Path::PostWithoutWaiting}) {
    SCOPED_TRACE(int(path));
    YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
    Listener listener;
    parameter.UpdateEvent.AddHandler(&listener, &Listener::OnEvent);
    parameter.SetNormalized(0.25);
    const int32_t waiting = YEventQueue::GetGlobal().GetCount();
    EXPECT_EQ(parameter.UpdateEvent.GetPendingCount(), 1);
    switch (path) {
      case Path::Post:
        EXPECT_TRUE(parameter.PostUpdate());
        break;
      case Path::TryPost:
        EXPECT_TRUE(parameter.TryPostUpdate());
        break;
      case Path::PostWithoutWaiting: {
        const YNoWaitScope noWait;
        EXPECT_TRUE(parameter.SetNormalized(0.75));
        break;
      }
    }
    EXPECT_EQ(YEventQueue::GetGlobal().GetCount(), waiting);
    EXPECT_EQ(parameter.UpdateEvent.GetPendingCount(), 1);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(listener.Count, 1);
  }
  eventLock.SetActive(wasActive);
}

TEST_F(YParameterTest, DestroyedParameterLeavesTheQueue) {
  Listener listener;
  {
    YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
    parameter.UpdateEvent.AddHandler(&listener, &Listener::OnEvent);
    parameter.SetNormalized(0.5);
  }
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Count, 0);
}

TEST_F(YParameterTest, SendChangeRoutes) {
  struct Case {
    bool HostRegistered;
    bool Edited;
    bool ForceNotify;
    int ProcessingCalls;
    int ValueChanged;
    int EditedCount;
  };
  const Case cases[] = {
      {false, false, false, 1, 0, 0},
      {true, false, false, 0, 1, 0},
      {true, true, false, 0, 1, 1},
      {true, false, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CountingParameter parameter;
    parameter.Init(nullptr, YString("Mix"), YString(), YString());
    if (c.HostRegistered) parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagHostRegistered));
    Listener valueChanged, edited, update;
    parameter.ValueChangedEvent.AddHandler(&valueChanged, &Listener::OnEvent);
    parameter.EditedEvent.AddHandler(&edited, &Listener::OnEvent);
    parameter.UpdateEvent.AddHandler(&update, &Listener::OnEvent);
    parameter.SendChange(c.Edited, c.ForceNotify, true);
    EXPECT_EQ(parameter.ProcessingCalls, c.ProcessingCalls);
    EXPECT_EQ(valueChanged.Count, c.ValueChanged);
    EXPECT_EQ(edited.Count, c.EditedCount);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(update.Count, 1);
  }
}

TEST_F(YParameterTest, SendChangeOnSwitchAlwaysMovesProcessing) {
  CountingSwitch parameter;
  parameter.Init(nullptr, YString("Enable"), YString(), YString(), false, 0, false);
  parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagHostRegistered));
  Listener notify;
  parameter.NotifyEvent.AddHandler(&notify, &Listener::OnEvent);
  parameter.SendChange(false, false, false);
  EXPECT_EQ(parameter.ProcessingCalls, 1);
  EXPECT_EQ(notify.Count, 1);
}

// ---- host list entries ----

// A host list entry that writes what it hears into a shared log.
class LoggingEntry : public YParameterListEntry {
 public:
  LoggingEntry(std::string name, std::string* log) : EntryName(std::move(name)), Log(log) {}
  void HearEdit() override { Note("edit"); }
  void HearGesture(YParameterGestureArgs& gesture) override {
    Note("gesture" + std::to_string(gesture.Kind));
    if (gesture.Kind == YParameterGestureArgs::MenuRequest) gesture.Kind = -1;
  }
  void HearHostSync() override { Note("sync"); }
  void HearValueChange() override { Note("value"); }
  std::function<void()> After;

 private:
  void Note(const std::string& what) {
    *Log += EntryName + ":" + what + " ";
    if (After) After();
  }
  std::string EntryName;
  std::string* Log;
};

// Fires every change an entry can hear, the event handlers' kind first.
void SendEverything(YParameter& parameter) {
  parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagHostRegistered));
  parameter.SendChange(true, false, false);
  YParameterGestureArgs gesture;
  gesture.Kind = YParameterGestureArgs::GestureBegins;
  parameter.SendGesture(gesture);
  parameter.SendHostSync();
}

TEST_F(YParameterTest, HostEntriesHearWhatTheyAskForInLinkOrderAfterTheEvents) {
  const uint8_t all = YParameterListEntry::HearsEdits | YParameterListEntry::HearsGestures |
                      YParameterListEntry::HearsHostSyncs | YParameterListEntry::HearsValueChanges;
  struct Case {
    uint8_t FirstHears;
    uint8_t SecondHears;
    const char* Log;
  };
  const Case cases[] = {
      {all, 0, "a:value a:edit a:gesture0 a:sync "},
      {all, all, "a:value b:value a:edit b:edit a:gesture0 b:gesture0 a:sync b:sync "},
      // A nested plug-in's entry and its parent's copy (no value changes, no
      // host interface).
      {all, YParameterListEntry::HearsEdits | YParameterListEntry::HearsGestures,
       "a:value a:edit b:edit a:gesture0 b:gesture0 a:sync "},
      {YParameterListEntry::HearsHostSyncs, YParameterListEntry::HearsValueChanges, "b:value a:sync "},
  };
  for (const Case& c : cases) {
    std::string log;
    YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
    LoggingEntry a("a", &log), b("b", &log);
    parameter.LinkHostEntry(a, c.FirstHears);
    if (c.SecondHears != 0) parameter.LinkHostEntry(b, c.SecondHears);
    SendEverything(parameter);
    EXPECT_EQ(log, c.Log) << int(c.FirstHears) << " " << int(c.SecondHears);
  }

  // The events' own handlers run before the entries.
  std::string log;
  YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
  LoggingEntry a("a", &log);
  parameter.LinkHostEntry(a, all);
  Listener edited;
  parameter.EditedEvent.AddHandler(&edited, &Listener::OnEvent);
  a.After = [&] { log += std::to_string(edited.Count) + " "; };
  parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagHostRegistered));
  parameter.SendChange(true, false, false);
  EXPECT_EQ(log, "a:value 0 a:edit 1 ");
}

TEST_F(YParameterTest, AHandledMenuRequestComesBackFromTheEntries) {
  std::string log;
  YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
  LoggingEntry a("a", &log);
  parameter.LinkHostEntry(a, YParameterListEntry::HearsGestures);
  YParameterGestureArgs gesture;
  gesture.Kind = YParameterGestureArgs::MenuRequest;
  parameter.SendGesture(gesture);
  EXPECT_EQ(gesture.Kind, -1);
}

TEST_F(YParameterTest, HostEntriesLeaveTheChainWhicheverGoesFirst) {
  std::string log;
  const uint8_t edits = YParameterListEntry::HearsEdits;
  {
    // Entries destroyed before the parameter, the middle one first.
    YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
    LoggingEntry a("a", &log);
    {
      LoggingEntry b("b", &log);
      LoggingEntry c("c", &log);
      parameter.LinkHostEntry(a, edits);
      parameter.LinkHostEntry(b, edits);
      parameter.LinkHostEntry(c, edits);
      b.LeaveParameter();
      EXPECT_EQ(parameter.GetHostEntryCount(), 2);
      parameter.SendChange(true, false, false);
      EXPECT_EQ(log, "a:edit c:edit ");
    }
    EXPECT_EQ(parameter.GetHostEntryCount(), 1);
    // Linking again moves an entry to the end instead of adding it twice.
    LoggingEntry d("d", &log);
    parameter.LinkHostEntry(d, edits);
    parameter.LinkHostEntry(a, edits);
    log.clear();
    parameter.SendChange(true, false, false);
    EXPECT_EQ(log, "d:edit a:edit ");
    EXPECT_EQ(parameter.GetHostEntryCount(), 2);
  }
  // The parameter destroyed first: the entry is left unlinked.
  LoggingEntry a("a", &log);
  {
    YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
    parameter.LinkHostEntry(a, edits);
  }
  a.LeaveParameter();
}

TEST_F(YParameterTest, AnEntryThatLeavesOrRaisesWhileHearingDoesNotStopTheOthers) {
  std::string log;
  const uint8_t edits = YParameterListEntry::HearsEdits;
  YDoubleParameter parameter(YValueStore::Own<double>(0.0), 0.0, 1.0);
  LoggingEntry a("a", &log), b("b", &log), c("c", &log);
  parameter.LinkHostEntry(a, edits);
  parameter.LinkHostEntry(b, edits);
  parameter.LinkHostEntry(c, edits);
  // b leaves during a's call: it is not called, c still is.
  a.After = [&] { b.LeaveParameter(); };
  parameter.SendChange(true, false, false);
  EXPECT_EQ(log, "a:edit c:edit ");
  log.clear();
  a.After = [] { throw std::runtime_error("entry failed"); };
  parameter.SendChange(true, false, false);
  EXPECT_EQ(log, "a:edit c:edit ");
}

TEST_F(YParameterTest, AnEntryThatDestroysItsParameterEndsTheRun) {
  std::string log;
  const uint8_t edits = YParameterListEntry::HearsEdits;
  auto parameter = std::make_unique<YDoubleParameter>(YValueStore::Own<double>(0.0), 0.0, 1.0);
  LoggingEntry a("a", &log), b("b", &log);
  parameter->LinkHostEntry(a, edits);
  parameter->LinkHostEntry(b, edits);
  a.After = [&] { parameter.reset(); };
  YParameter* raw = parameter.get();
  raw->SendChange(true, false, false);
  EXPECT_EQ(log, "a:edit ");
  EXPECT_EQ(parameter, nullptr);
}

// ---- storing ----

class YParameterStoreTest : public YParameterTest {
 protected:
  void SetUp() override {
    YParameterTest::SetUp();
    Gain.Init(nullptr, YString("Gain"), YString(), YString());
  }
  void Store(YXmlNode& node, bool baseName = false) {
    Gain.Serialize(YSettingsArchive(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, node), baseName);
  }
  void Load(YXmlNode& node, bool current = true) {
    Gain.Serialize(YSettingsArchive(current ? YSettingsArchive::CurrentNaming : 0, node), false);
  }
  static bool Has(const YXmlNode& node, const char* name) {
    return node.FindAttribute(YHashedName(YString::FromCString(name))) != nullptr;
  }

  YGainParameter Gain{YValueStore::Own<double>(0.0)};
};

TEST_F(YParameterStoreTest, DefaultIsNotStored) {
  YXmlNode node(YString("settings"));
  Store(node);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  // The base-name form stores the default too.
  Store(node, true);
  EXPECT_TRUE(Has(node, "#Gain"));
}

TEST_F(YParameterStoreTest, RoundTripAndOldName) {
  YXmlNode node(YString("settings"));
  Gain.GetDoubleValue().SetNumber(-6.0);
  Store(node);
  ASSERT_TRUE(Has(node, "#Gain"));
  Gain.GetDoubleValue().SetNumber(3.0);
  Load(node);
  EXPECT_EQ(Gain.GetNumber(), -6.0);
  EXPECT_EQ(Gain.GetProcessingNumber(), -6.0);

  // Older documents name the attribute "parameter" + identifier.
  YXmlNode old(YString("settings"));
  old.SetAttribute(YHashedName(YString("parameterGain")), YVariant(12.5));
  Load(old, false);
  EXPECT_EQ(Gain.GetNumber(), 12.5);
  // A missing attribute loads the default.
  YXmlNode empty(YString("settings"));
  Load(empty);
  EXPECT_EQ(Gain.GetNumber(), 0.0);
}

TEST_F(YParameterStoreTest, LoadingLimitsToRange) {
  YXmlNode node(YString("settings"));
  node.SetAttribute(YHashedName(YString("#Gain")), YVariant(99.0));
  Load(node);
  EXPECT_EQ(Gain.GetNumber(), 24.0);
  node.SetAttribute(YHashedName(YString("#Gain")), YVariant(YString("not a number")));
  Load(node);
  EXPECT_GE(Gain.GetNumber(), -24.0);
  EXPECT_LE(Gain.GetNumber(), 24.0);
}

TEST_F(YParameterStoreTest, UnstoredParameterIsSkipped) {
  YGainParameter hidden(YValueStore::Own<double>(0.0));
  hidden.Init(nullptr, YString("Hidden"), YString("~"), YString());
  hidden.GetDoubleValue().SetNumber(5.0);
  YXmlNode node(YString("settings"));
  hidden.Serialize(YSettingsArchive(YSettingsArchive::Storing, node), true);
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST_F(YParameterStoreTest, PresetDocumentsSkipParametersOutOfPresets) {
  Gain.SetFlagsC(uint8_t(Gain.GetFlagsC() & ~YParameter::FlagInPresets));
  Gain.GetDoubleValue().SetNumber(-3.0);
  YXmlNode preset(YString("preset"));
  preset.SetFlags(YXmlNode::UserFlag0);
  YXmlNode& child = preset.AddSubItem(YString("plugin"));
  Store(child);
  EXPECT_EQ(child.GetAttributeCount(), 0);
  child.SetAttribute(YHashedName(YString("#Gain")), YVariant(6.0));
  Load(child);
  EXPECT_EQ(Gain.GetNumber(), -3.0);

  // The plug-in's own state stores it.
  YXmlNode state(YString("state"));
  Store(state);
  EXPECT_TRUE(Has(state, "#Gain"));
}

TEST_F(YParameterStoreTest, ModulationSubItem) {
  auto owned = std::make_unique<FakeModulation>();
  FakeModulation* modulation = owned.get();
  Gain.SetModulation(std::move(owned));
  EXPECT_NE(Gain.GetFlagsC() & YParameter::FlagModulatable, 0);

  // An empty modulation leaves no trace.
  YXmlNode node(YString("settings"));
  Store(node);
  EXPECT_EQ(node.GetSubItemCount(), 0);

  // At its default the parameter still writes a modulation with settings.
  modulation->Depth = 7;
  Store(node);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  ASSERT_TRUE(node.HasSubItem(YString("MOD#Gain")));

  modulation->Depth = 0;
  Load(node);
  EXPECT_EQ(modulation->Depth, 7);
}

}  // namespace
