// The settings operation around Store: locks (a module takes its modular
// plug-in's), one notification per nested load, the parameter lock, the
// undo history, the automation-echo counter, failures reported to the
// caller with the state put back, and a load racing the audio thread and a
// host change.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ModuleTestFixtures.h"
#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "SettingsTestPlugin.h"
#include "core/YException.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "plugin/YAudioPluginWithModules.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

// Whether another thread finds the lock taken.
bool HeldElsewhere(YLockable& lock) {
  bool taken = false;
  std::thread probe([&] {
    taken = lock.Lock(false, YLockable::Exclusive, false);
    if (taken) lock.Unlock(YLockable::Exclusive);
  });
  probe.join();
  return !taken;
}

// A gain module that looks at the locks while its settings are stored and
// can fail half-way through a load.
class ProbingModule : public TestGainModule {
 public:
  explicit ProbingModule(YAudioPlugin* host) : TestGainModule(TestCreationInfo()), Host(host) {}
  void Store(YSettingsArchive& archive) override {
    TestGainModule::Store(archive);
    if (archive.IsStoring()) return;
    HostSetupHeld = HeldElsewhere(Host->GetSetupLock());
    HostProcessingHeld = HeldElsewhere(Host->GetProcessingLock());
    HostListHeld = HeldElsewhere(Host->GetParameterList().GetLock());
    OwnSetupHeld = HeldElsewhere(GetSetupLock());
    OwnProcessingHeld = HeldElsewhere(GetProcessingLock());
  }
  YAudioPlugin* Host;
  bool HostSetupHeld = false, HostProcessingHeld = false, HostListHeld = false;
  bool OwnSetupHeld = false, OwnProcessingHeld = false;
};

// A modules host that stores each slot under "Slot" and its index through
// the slot's store (the nested plug-in's StoreNested).
class ChainHost : public YAudioPluginWithModules {
 public:
  ChainHost() : YAudioPluginWithModules(TestCreationInfo()) { RegisterTestModuleTypes(*this); }
  void Store(YSettingsArchive& archive) override {
    YAudioPluginWithModules::Store(archive);
    for (int32_t i = 0; i < EffectSlots.GetCount(); ++i) {
      YSettingsArchive item = archive.ForSubItem(archive.GetNode().GetOrAddSubItem(NumberedName("Slot", i)));
      EffectSlots[i]->Store(item);
    }
  }
  ProbingModule& AddProbe() {
    auto module = std::make_unique<ProbingModule>(this);
    ProbingModule& added = *module;
    AddEffectSlot(std::make_unique<YEffectSlot>(*this, YString("Probe"), MakeUniqueName(YString("Probe")), YString(),
                                                std::move(module)));
    return added;
  }
  int32_t SlotCount() const { return EffectSlots.GetCount(); }
};

class SettingsOperationTest : public testing::Test {
 protected:
  SettingsOperationTest() {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
  }
  ~SettingsOperationTest() override {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
};

}  // namespace

// ---- locks and nesting ----

TEST_F(SettingsOperationTest, ModuleLoadTakesTheModularPluginsLocks) {
  struct Case {
    const char* Name;
    bool SharesTopLocks;
  };
  for (const Case& c : {Case{"module of a modular plug-in", true}, Case{"plug-in with locks of its own", false}}) {
    SCOPED_TRACE(c.Name);
    ChainHost host;
    host.SharesTopLocks = c.SharesTopLocks;
    host.SetStateFlags(uint8_t(host.GetStateFlags() | YAudioPlugin::StateOwnLocks));
    ProbingModule& module = host.AddProbe();
    ASSERT_EQ(module.SharesTopLocks, c.SharesTopLocks) << "inherited on attach";
    ASSERT_NE(&module.GetSetupLock(), &host.GetSetupLock());

    YXmlNode document(YString("Modulesettings"));
    YSettingsArchive archive(0, document);
    EXPECT_TRUE(module.StoreLock(archive));
    EXPECT_EQ(module.HostSetupHeld, c.SharesTopLocks);
    EXPECT_EQ(module.HostProcessingHeld, c.SharesTopLocks);
    EXPECT_EQ(module.HostListHeld, c.SharesTopLocks);
    EXPECT_EQ(module.OwnSetupHeld, !c.SharesTopLocks);
    EXPECT_EQ(module.OwnProcessingHeld, !c.SharesTopLocks);
    EXPECT_FALSE(HeldElsewhere(host.GetSetupLock())) << "released afterwards";
  }
}

TEST_F(SettingsOperationTest, StoringTakesNoLock) {
  ChainHost host;
  host.SharesTopLocks = true;
  ProbingModule& module = host.AddProbe();
  host.GetSetupLock().Lock(true, YLockable::Exclusive, false);
  std::atomic<bool> done{false};
  std::thread store([&] {
    YXmlNode document(YString("Modulesettings"));
    YSettingsArchive archive(YSettingsArchive::Storing, document);
    module.StoreLock(archive);
    done = true;
  });
  store.join();
  host.GetSetupLock().Unlock(YLockable::Exclusive);
  EXPECT_TRUE(done);
}

TEST_F(SettingsOperationTest, ModularLoadNotifiesOnceForTheOutermostPlugin) {
  ChainHost host;
  host.SharesTopLocks = true;
  ProbingModule& first = host.AddProbe();
  ProbingModule& second = host.AddProbe();
  host.Options.LifeFlags |= YPluginOptions::Initialized;
  ASSERT_TRUE(PrepareForBlocks(host, 48000.0, 256));
  first.SetGainDb(-6.0);
  YXmlNode document(YString("Chainsettings"));
  YSettingsArchive storing(YSettingsArchive::Storing, document);
  ASSERT_TRUE(host.StoreLock(storing));
  ASSERT_NE(document.FindSubItem(YString("Slot1")), nullptr);

  first.SetGainDb(0.0);
  YSettingsArchive loading(0, document);
  EXPECT_TRUE(host.StoreLock(loading));
  EXPECT_DOUBLE_EQ(first.Gain.GetNumber(), -6.0);
  // The host forwards its notification to each module once; the modules'
  // own loads inside it add nothing.
  EXPECT_EQ(first.SettingsLoadedCount, 1);
  EXPECT_EQ(second.SettingsLoadedCount, 1);

  // A module loaded on its own is brought up to date by its own load.
  YXmlNode alone(YString("Modulesettings"));
  YSettingsArchive single(0, alone);
  EXPECT_TRUE(first.StoreLock(single));
  EXPECT_EQ(first.SettingsLoadedCount, 2);
  EXPECT_EQ(second.SettingsLoadedCount, 1);
  EXPECT_FALSE(host.StoreInProgress);
  EXPECT_FALSE(first.StoreInProgress);
}

TEST_F(SettingsOperationTest, NestedPluginsIgnoreThePresetFlagUnlessAsked) {
  struct Case {
    const char* Name;
    uint8_t RootFlags;
    double ModuleBypassAfter;  // the module's "Bypass" (a global option) after loading
  };
  const Case cases[] = {
      {"settings", 0, 1.0},
      {"preset", YXmlNode::PresetDocument, 1.0},
      {"preset that nested plug-ins obey", YXmlNode::PresetDocument | YXmlNode::UserFlag1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChainHost host;
    ProbingModule& module = host.AddProbe();
    module.SetBypassState(true);
    YXmlNode document(YString("Chainsettings"));
    YSettingsArchive storing(YSettingsArchive::Storing, document);
    ASSERT_TRUE(host.StoreLock(storing));
    module.SetBypassState(false);
    document.SetFlags(c.RootFlags);
    YSettingsArchive loading(0, document);
    EXPECT_TRUE(host.StoreLock(loading));
    EXPECT_EQ(module.Bypass.GetNormalized(), c.ModuleBypassAfter);
    EXPECT_EQ(document.GetFlags(), c.RootFlags) << "the flags are put back";
  }
}

// ---- after a load ----

TEST_F(SettingsOperationTest, LoadEndsWithEmptyUndoHistoryAndHostUpdate) {
  FakePluginInterface interface;
  auto owned = std::make_unique<SettingsTestPlugin>();
  SettingsTestPlugin& plugin = *owned;
  interface.AttachPlugin(std::move(owned), YString("VST3"));
  plugin.Undo.UndoStoreSettings(true);
  plugin.Undo.UndoStoreSettings(true);
  ASSERT_GT(plugin.Undo.GetStepCount(), 0);

  YXmlNode document(YString("Testsettings"));
  document.SetAttribute(YHashedName::FromAscii("#"), YVariant(int8_t(1)));
  document.SetAttribute(YHashedName::FromAscii("#Mix"), YVariant(0.5));
  interface.Calls.clear();
  ASSERT_TRUE(plugin.LoadFrom(document));
  EXPECT_EQ(plugin.Undo.GetStepCount(), 0);
  EXPECT_EQ(plugin.Undo.GetCursor(), 0);
  EXPECT_FALSE(plugin.Undo.CanUndo());
  EXPECT_EQ(plugin.SettingsLoadedCount, 1);
  EXPECT_EQ(interface.HostUpdateRequest.load(), 2);
  EXPECT_GE(interface.Count("perform-no-gesture"), 1) << "the loaded value is sent to the host";
  const int32_t mix = plugin.IndexOfParameter(&plugin.Mix);
  EXPECT_DOUBLE_EQ(plugin.GetParameterList().GetEntry(mix)->LastSent, 0.5) << "cached host values refreshed";
}

// A settings operation holds back only its own thread's host values and
// edits, and only while it runs: afterwards (also after a failing load, and
// inside an echo scope the caller had raised) the thread is as before.
TEST_F(SettingsOperationTest, TheEchoScopeOfASettingsOperationEndsWithIt) {
  struct Case {
    const char* Name;
    bool OuterScope;
    bool Fail;
  };
  for (const Case& c : {Case{"balanced", false, false}, Case{"inside a scope of the caller", true, false},
                        Case{"failing", false, true}}) {
    SCOPED_TRACE(c.Name);
    class FailingPlugin : public SettingsTestPlugin {
     public:
      void Store(YSettingsArchive& archive) override {
        InsideSuspended = IsAutomationSuspended();
        if (Fail) ThrowException(YString("broken"));
        SettingsTestPlugin::Store(archive);
      }
      bool Fail = false;
      bool InsideSuspended = false;
    } plugin;
    plugin.Initialize();
    plugin.Fail = c.Fail;
    std::optional<YAutomationEchoScope> outer;
    if (c.OuterScope) outer.emplace(plugin);
    YXmlNode document(YString("Testsettings"));
    EXPECT_EQ(plugin.LoadFrom(document), !c.Fail);
    EXPECT_TRUE(plugin.InsideSuspended);
    EXPECT_EQ(plugin.IsAutomationSuspended(), c.OuterScope);
    outer.reset();
    EXPECT_FALSE(plugin.IsAutomationSuspended());
    EXPECT_FALSE(plugin.StoreInProgress);
    EXPECT_FALSE(HeldElsewhere(plugin.GetSetupLock()));
  }
}

TEST_F(SettingsOperationTest, FailedLoadIsReportedAndThePreviousStateComesBack) {
  class HalfwayPlugin : public SettingsTestPlugin {
   public:
    void Store(YSettingsArchive& archive) override {
      SettingsTestPlugin::Store(archive);
      if (archive.IsLoading() && FailOnce) {
        FailOnce = false;
        throw std::runtime_error("half-way");
      }
    }
    bool FailOnce = false;
  };
  struct Case {
    const char* Name;
    bool Preset;
  };
  for (const Case& c : {Case{"settings", false}, Case{"preset", true}}) {
    SCOPED_TRACE(c.Name);
    HalfwayPlugin plugin;
    plugin.Initialize();
    plugin.Mix.SetNormalized(0.25);
    YXmlNode document(YString("Testsettings"));
    document.SetAttribute(YHashedName::FromAscii("#"), YVariant(int8_t(1)));
    document.SetAttribute(YHashedName::FromAscii("#Mix"), YVariant(0.75));
    plugin.FailOnce = true;
    ReportCapture capture;
    EXPECT_FALSE(c.Preset ? plugin.LoadPresetDocument(document) : plugin.LoadSettingsDocument(document));
    EXPECT_DOUBLE_EQ(plugin.MixNumber, 0.25) << "the half-applied document is undone";
    EXPECT_EQ(Utf8Of(plugin.LastStoreFailure), "half-way");
    EXPECT_EQ(ReportCapture::Get().size(), 1u);
    EXPECT_TRUE(plugin.LoadSettingsDocument(document));
    EXPECT_DOUBLE_EQ(plugin.MixNumber, 0.75);
  }
}

// ---- the parameter lock ----

TEST_F(SettingsOperationTest, LockedParameterSurvivesALoad) {
  struct Case {
    const char* Name;
    bool Enabled;
    bool LinkEnabled;
    int32_t Mode;
    bool Preset;
    double MixAfter;
  };
  const Case cases[] = {
      {"locked, preset", true, true, 0, true, 0.2},
      {"locked, settings carrying the lock", true, true, 0, false, 0.2},
      {"lock off", false, true, 0, true, 0.9},
      {"link disabled", true, false, 0, true, 0.9},
      {"hold mode keeps the link's value", true, true, YParameterLock::HoldMode, true, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SettingsTestPlugin plugin(0, 0, true);
    plugin.Initialize();
    ASSERT_NE(plugin.ParameterLock, nullptr);
    YParameterLock& lock = *plugin.ParameterLock;
    lock.Active = c.Enabled;
    lock.Mode = c.Mode;
    YParameterLink& link = SettingsTestPlugin::AddLink(lock, "Mix");
    link.ParameterEnabled = c.LinkEnabled;
    link.Value.SetNormalized(0.6);
    plugin.Mix.SetNormalized(0.9);
    plugin.Tone.SetNormalized(0.9);
    YXmlNode document(YString("Testsettings"));
    ASSERT_TRUE(plugin.SaveTo(document));

    plugin.Mix.SetNormalized(0.2);
    plugin.Tone.SetNormalized(0.2);
    document.SetFlags(c.Preset ? YXmlNode::PresetDocument : 0);
    ASSERT_TRUE(plugin.LoadFrom(document));
    EXPECT_DOUBLE_EQ(plugin.MixNumber, c.MixAfter);
    EXPECT_DOUBLE_EQ(plugin.ToneNumber, 0.9) << "unlocked parameters load";
    EXPECT_EQ(plugin.ParameterLock->LoadDepth, 0);
  }
}

TEST_F(SettingsOperationTest, LockCapturesOnceAcrossNestedLoads) {
  SettingsTestPlugin plugin(0, 0, true);
  plugin.Initialize();
  YParameterLock& lock = *plugin.ParameterLock;
  lock.Active = true;
  YParameterLink& link = SettingsTestPlugin::AddLink(lock, "Mix");
  plugin.Mix.SetNormalized(0.3);
  lock.BeginSettingsOperation();
  plugin.Mix.SetNormalized(0.8);
  lock.BeginSettingsOperation();  // a nested load: nothing captured again
  EXPECT_DOUBLE_EQ(link.Value.GetNormalized(), 0.3);
  lock.EndSettingsOperation();
  EXPECT_DOUBLE_EQ(plugin.MixNumber, 0.8) << "restored only by the outermost end";
  lock.EndSettingsOperation();
  EXPECT_DOUBLE_EQ(plugin.MixNumber, 0.3);
  EXPECT_EQ(lock.LoadDepth, 0);

  // A load that switches the lock off (or on) half-way, with nested loads
  // after that: the outermost begin decides, and the depth comes back to 0.
  for (const bool onAtStart : {true, false}) {
    SCOPED_TRACE(onAtStart ? "switched off by the load" : "switched on by the load");
    lock.Active = onAtStart;
    plugin.Mix.SetNormalized(0.3);
    lock.BeginSettingsOperation();
    lock.Active = !onAtStart;
    plugin.Mix.SetNormalized(0.8);
    lock.BeginSettingsOperation();
    lock.EndSettingsOperation();
    lock.EndSettingsOperation();
    EXPECT_EQ(lock.LoadDepth, 0);
    EXPECT_DOUBLE_EQ(plugin.MixNumber, onAtStart ? 0.3 : 0.8);
  }
}

TEST_F(SettingsOperationTest, LockLinkWithoutValidTargetKeepsItsValue) {
  const int32_t targets[] = {YParameterLink::NoTarget, 100000};
  for (int32_t target : targets) {
    SCOPED_TRACE(target);
    SettingsTestPlugin plugin(0, 0, true);
    plugin.Initialize();
    YParameterLock& lock = *plugin.ParameterLock;
    lock.Active = true;
    YParameterLink& link = SettingsTestPlugin::AddLink(lock, "Mix");
    link.SetTargetIndex(target);
    link.Value.SetNormalized(0.6);
    lock.BeginSettingsOperation();
    lock.EndSettingsOperation();
    EXPECT_DOUBLE_EQ(link.Value.GetNormalized(), 0.6);
    EXPECT_EQ(lock.LoadDepth, 0);
  }
}

TEST_F(SettingsOperationTest, LockStoreAndReset) {
  SettingsTestPlugin plugin(0, 0, true);
  plugin.Initialize();
  YParameterLock& lock = *plugin.ParameterLock;
  EXPECT_FALSE(lock.Active) << "a new lock is off and empty";
  EXPECT_EQ(lock.GetLinks().GetCount(), 0);

  YXmlNode empty(YString("ParamLock"));
  lock.Store(YSettingsArchive(YSettingsArchive::Storing, empty));
  EXPECT_EQ(empty.GetAttributeCount() + empty.GetSubItemCount(), 0);

  lock.Active = true;
  lock.Mode = YParameterLock::HoldMode;
  SettingsTestPlugin::AddLink(lock, "Tone");
  YXmlNode stored(YString("ParamLock"));
  lock.Store(YSettingsArchive(YSettingsArchive::Storing, stored));
  EXPECT_TRUE(stored.HasAttribute(YHashedName::FromAscii("Enabled")));
  EXPECT_EQ(stored.GetSubItemCount(), 1);

  lock.Reset();
  EXPECT_FALSE(lock.Active);
  EXPECT_EQ(lock.GetLinks().GetCount(), 0);
  EXPECT_EQ(lock.Mode, YParameterLock::HoldMode) << "the mode stays";
  lock.Store(YSettingsArchive(0, stored));
  EXPECT_TRUE(lock.Active);
  ASSERT_EQ(lock.GetLinks().GetCount(), 1);
  EXPECT_EQ(lock.GetLinks()[0]->GetTargetIndex(), plugin.IndexOfParameter(&plugin.Tone));
}

// ---- threads ----

// A load while the audio thread processes blocks and a host thread changes a
// parameter: run under ThreadSanitizer by tools/test-tsan.sh.
TEST_F(SettingsOperationTest, LoadRacesAudioAndHostChanges) {
  FakePluginInterface interface;
  auto owned = std::make_unique<SettingsTestPlugin>(2, 1, true);
  SettingsTestPlugin& plugin = *owned;
  interface.AttachPlugin(std::move(owned), YString("VST3"));
  interface.SetSampleRate(48000.0);
  interface.SetMaxBlockLength(256);
  interface.SetChannelCounts(2, 2);
  interface.UpdateChannelCount(false);
  // Two documents that differ in "Mix", loaded in turn.
  YXmlNode first(YString("Testsettings")), second(YString("Testsettings"));
  YXmlNode* documents[2] = {&first, &second};
  const double mixes[2] = {0.4, 0.7};
  for (int32_t i = 0; i < 2; ++i) {
    plugin.Mix.SetNormalized(mixes[i]);
    ASSERT_TRUE(plugin.SaveTo(*documents[i]));
  }
  const int32_t tone = plugin.IndexOfParameter(&plugin.Tone);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(256, 0.25f), inR(256, -0.25f), outL(256), outR(256);
    while (!stop.load()) {
      float* inputs[2] = {inL.data(), inR.data()};
      float* outputs[2] = {outL.data(), outR.data()};
      interface.ProcessAudio(inputs, outputs, 256);
    }
  });
  std::thread host([&] {
    double value = 0.0;
    while (!stop.load()) {
      plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, tone, value);
      value = value > 0.9 ? 0.0 : value + 0.1;
      std::this_thread::yield();
    }
  });
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_TRUE(plugin.LoadFrom(*documents[i % 2]));
    EXPECT_DOUBLE_EQ(plugin.MixNumber, mixes[i % 2]);
  }
  stop = true;
  audio.join();
  host.join();
}

// The two macros named "Drive" and "Tone" and linked to "Mix", the modulator
// linked to "Tone".
void NameAndLinkTheMacros(SettingsTestPlugin& plugin) {
  for (int32_t k = 0; k < 2; ++k) {
    plugin.MultiParameters[k]->Name = YString::FromCString(k == 0 ? "Drive" : "Tone");
    SettingsTestPlugin::AddLink(*plugin.MultiParameters[k], "Mix");
  }
  SettingsTestPlugin::AddLink(*plugin.Modulators[0], "Tone");
}

// A host state that lacks macros (or their names) or modulators that a
// plug-in storing every one saves still loads: the rest of it applies, the
// missing parts return to their initial state, and the editor is told. What
// a user's settings add, such as the parameter lock, it need not hold and is
// no notice; nor is a macro without links, which a macro may be.
TEST_F(SettingsOperationTest, HostStatesLackingMacrosOrModulatorsLoadTheRest) {
  SettingsTestPlugin plugin(2, 1, true);
  plugin.StoresEveryModulationElement = true;
  plugin.Initialize();
  NameAndLinkTheMacros(plugin);
  plugin.Mix.SetNormalized(0.25);
  YXmlNode saved(YString("Testsettings"));
  ASSERT_TRUE(plugin.SaveTo(saved));
  ASSERT_EQ(saved.FindSubItem(YString("ParamLock")), nullptr) << "the lock is off: not saved";
  ASSERT_NE(saved.FindSubItem(YString("LFOs")), nullptr);

  // The user switches the lock on: the plug-in's own state now has it.
  plugin.ParameterLock->Active = true;
  SettingsTestPlugin::AddLink(*plugin.ParameterLock, "Tone");
  YXmlNode earlier(YString("Testsettings"));
  earlier.CopyFrom(saved);
  EXPECT_TRUE(plugin.LoadStateDocument(earlier)) << Utf8Of(plugin.LastStoreFailure);
  EXPECT_EQ(Utf8Of(plugin.TakeStateNotice()), "") << "a whole state is no notice";

  struct Case {
    const char* Name;
    void (*Edit)(YXmlNode& document);
    // What the macros are after the load: names and link counts.
    const char* Names[2];
    int32_t Links[2];
    int32_t ModulatorLinks;
    bool Lacking = true;
  };
  const Case cases[] = {
      {"no macros", [](YXmlNode& d) { d.RemoveSubItems(YString("MultiParameters")); }, {nullptr, nullptr}, {0, 0}, 1},
      {"no second macro",
       [](YXmlNode& d) { d.FindSubItem(YString("MultiParameters"))->RemoveSubItems(YString("MultiParameter1")); },
       {"Drive", nullptr},
       {1, 0},
       1},
      {"a macro without its name",
       [](YXmlNode& d) {
         d.FindSubItem(YString("MultiParameters"))
             ->FindSubItem(YString("MultiParameter0"))
             ->RemoveAttribute(YHashedName::FromAscii("Name"));
       },
       {nullptr, "Tone"},
       {1, 1},
       1},
      {"a macro without its link",
       [](YXmlNode& d) {
         d.FindSubItem(YString("MultiParameters"))
             ->FindSubItem(YString("MultiParameter1"))
             ->RemoveSubItems(YString("Parameter"));
       },
       {"Drive", "Tone"},
       {1, 0},
       1,
       false},
      {"no modulators", [](YXmlNode& d) { d.RemoveSubItems(YString("LFOs")); }, {"Drive", "Tone"}, {1, 1}, 0},
  };

  plugin.Mix.SetNormalized(0.75);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YXmlNode document(YString("Testsettings"));
    document.CopyFrom(saved);
    c.Edit(document);
    const int32_t loadedBefore = plugin.SettingsLoadedCount;
    EXPECT_TRUE(plugin.LoadStateDocument(document)) << Utf8Of(plugin.LastStoreFailure);
    EXPECT_GT(plugin.SettingsLoadedCount, loadedBefore);
    EXPECT_EQ(Utf8Of(plugin.TakeStateNotice()), c.Lacking ? YAudioPlugin::PartialStateNotice : "");
    EXPECT_EQ(Utf8Of(plugin.TakeStateNotice()), "") << "the notice is told once";
    EXPECT_DOUBLE_EQ(plugin.Mix.GetNormalized(), 0.25) << "the rest of the state loaded";
    for (int32_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      YMultiParameter& macro = *plugin.MultiParameters[k];
      if (c.Names[k] != nullptr)
        EXPECT_EQ(Utf8Of(macro.Name), c.Names[k]);
      else
        EXPECT_NE(Utf8Of(macro.Name), k == 0 ? "Drive" : "Tone") << "back to its initial name";
      EXPECT_EQ(macro.GetLinks().GetCount(), c.Links[k]);
    }
    EXPECT_EQ(plugin.Modulators[0]->GetLinks().GetCount(), c.ModulatorLinks);
    // The same document is a preset's to take: presets keep their rules.
    YXmlNode preset(YString("Testsettings"));
    preset.CopyFrom(document);
    EXPECT_TRUE(plugin.LoadSettingsDocument(preset)) << Utf8Of(plugin.LastStoreFailure);
    YXmlNode whole(YString("Testsettings"));
    whole.CopyFrom(saved);
    ASSERT_TRUE(plugin.LoadStateDocument(whole));
    plugin.Mix.SetNormalized(0.75);
  }
}

// What a saver leaves out is no part a state lacks. Saved from a plug-in with
// one setting for which a saver leaves an element out, and loaded into an
// instance whose macros are named and linked and whose modulator is linked
// (as a product's new instance is), the state loads without a notice and
// saves again as it was: by a plug-in that leaves out what holds nothing
// (a missing macro or modulator loads at its initial state) and by one that
// stores every element. A state that a saver leaving out what holds nothing
// wrote (the earlier saver, without the mark) loads into one that stores
// every element without a notice too.
void ClearLinks(YModulationSource& source) {
  YLocker lock(&source.GetLock());
  source.GetLinks().Clear();
}

TEST_F(SettingsOperationTest, WhatTheSaverLeavesOutIsNoPartTheStateLacks) {
  struct Case {
    const char* Name;
    void (*Edit)(SettingsTestPlugin& plugin);
  };
  const Case cases[] = {
      {"a modulator's link switched off",
       [](SettingsTestPlugin& p) {
         for (YParameterLink* link : p.Modulators[0]->GetLinks()) link->ParameterEnabled = false;
       }},
      {"a modulator without links", [](SettingsTestPlugin& p) { ClearLinks(*p.Modulators[0]); }},
      {"a macro without links", [](SettingsTestPlugin& p) { ClearLinks(*p.MultiParameters[1]); }},
      {"a macro with an empty name", [](SettingsTestPlugin& p) { p.MultiParameters[1]->Name = YString(); }},
      {"a macro without name and links",
       [](SettingsTestPlugin& p) {
         p.MultiParameters[1]->Name = YString();
         ClearLinks(*p.MultiParameters[1]);
       }},
  };
  auto bytesOf = [](const YXmlNode& document) {
    YMemoryStream stream;
    SaveToStream(document, stream, false);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
  };
  struct Savers {
    const char* Name;
    bool Saving;
    bool Loading;
  };
  const Savers savers[] = {{"what holds nothing left out", false, false},
                           {"every element stored", true, true},
                           {"the earlier saver's state, loaded storing every element", false, true}};
  for (const Savers& pair : savers) {
    SCOPED_TRACE(pair.Name);
    auto make = [](SettingsTestPlugin& plugin, bool every) {
      plugin.StoresEveryModulationElement = every;
      plugin.Initialize();
      NameAndLinkTheMacros(plugin);
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      SettingsTestPlugin source(2, 1);
      make(source, pair.Saving);
      c.Edit(source);
      YXmlNode saved(YString("Testsettings"));
      ASSERT_TRUE(source.SaveTo(saved));

      SettingsTestPlugin fresh(2, 1);
      make(fresh, pair.Loading);
      YXmlNode document(YString("Testsettings"));
      document.CopyFrom(saved);
      EXPECT_TRUE(fresh.LoadStateDocument(document)) << Utf8Of(fresh.LastStoreFailure);
      EXPECT_EQ(Utf8Of(fresh.TakeStateNotice()), "");
      YXmlNode again(YString("Testsettings"));
      ASSERT_TRUE(fresh.SaveTo(again));
      // The earlier saver's state is saved again in this saver's form.
      if (pair.Saving == pair.Loading) {
        EXPECT_EQ(bytesOf(again), bytesOf(saved)) << "saved again, the same";
      }
    }
  }
}

namespace {

// The target names of the links the test adds to a state, in turn: present
// ones, an outdated one the word similarity finds, one missing name many
// links repeat and missing names of their own.
std::string StoredTargetName(int32_t i) {
  switch (i % 5) {
    case 0:
      return "Mix";
    case 1:
      return "Tone old";
    case 2:
      return "Gone";
    case 3:
      return "Tone";
    default:
      return "Missing " + std::to_string(i);
  }
}

// The state with `count` more links on the first macro and on the modulator.
void AddStoredLinks(YXmlNode& document, int32_t count) {
  YXmlNode* macro = document.FindSubItem(YString("MultiParameters"))->FindSubItem(YString("MultiParameter0"));
  YXmlNode* lfo = document.FindSubItem(YString("LFOs"))->GetFirstSubItem();
  for (int32_t i = 0; i < count; ++i) {
    for (YXmlNode* source : {macro, lfo}) {
      YXmlNode& link = source->AddSubItem(YString("Parameter"));
      link.SetAttribute(YHashedName::FromAscii("ParameterName"),
                        YVariant(YString::FromCString(StoredTargetName(i).c_str())));
      link.SetAttribute(YHashedName::FromAscii("FullRange"), YVariant(int32_t(1)));
    }
  }
}

}  // namespace

// Links naming parameters the plug-in does not have: a host state with many
// of them loads every link to the same target as before (present names, a
// renamed one found by word similarity, missing ones bound to nothing), and
// says so once: one line naming how many links were dropped. One missing
// link is told as the lookup tells it; links that all find a parameter, a
// renamed one too, are not told at all.
TEST_F(SettingsOperationTest, LinksToMissingParametersLoadAsBeforeAndAreToldOnce) {
  SettingsTestPlugin plugin(2, 1);
  plugin.StoresEveryModulationElement = true;
  plugin.Initialize();
  NameAndLinkTheMacros(plugin);
  YXmlNode original(YString("Testsettings"));
  ASSERT_TRUE(plugin.SaveTo(original));
  constexpr int32_t Count = 40;
  YXmlNode many(YString("Testsettings"));
  many.CopyFrom(original);
  AddStoredLinks(many, Count);

  {
    ReportCapture reports;
    ASSERT_TRUE(plugin.LoadStateDocument(many)) << Utf8Of(plugin.LastStoreFailure);
    const int32_t mix = plugin.IndexOfParameter(&plugin.Mix);
    const int32_t tone = plugin.IndexOfParameter(&plugin.Tone);
    int32_t dropped = 0;
    for (YModulationSource* source : {static_cast<YModulationSource*>(plugin.MultiParameters[0]),
                                      static_cast<YModulationSource*>(plugin.Modulators[0].get())}) {
      ASSERT_EQ(source->GetLinks().GetCount(), Count + 1);
      for (int32_t i = 0; i < Count; ++i) {
        const YParameterLink& link = *source->GetLinks()[i + 1];
        const std::string name = StoredTargetName(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(Utf8Of(link.GetTargetName()), name) << "a link keeps its stored name";
        const int32_t expected = name == "Mix" ? mix : name == "Tone" || name == "Tone old" ? tone : -1;
        EXPECT_EQ(link.GetTargetIndex(), expected);
        dropped += expected < 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(reports.Get(),
              std::vector<std::string>{"Parameters don't exist! Module 'SettingsTest', " + std::to_string(dropped) +
                                       " links dropped, the first to parameter 'Gone'"});
  }

  const struct {
    const char* Added;
    std::vector<std::string> Told;
  } cases[] = {
      {"Gone", {"Parameter doesn't exist! Module 'SettingsTest', parameter 'Gone'"}},
      {"Tone old", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Added);
    YXmlNode document(YString("Testsettings"));
    document.CopyFrom(original);
    YXmlNode& link = document.FindSubItem(YString("MultiParameters"))
                         ->FindSubItem(YString("MultiParameter0"))
                         ->AddSubItem(YString("Parameter"));
    link.SetAttribute(YHashedName::FromAscii("ParameterName"), YVariant(YString::FromCString(c.Added)));
    ReportCapture reports;
    ASSERT_TRUE(plugin.LoadStateDocument(document)) << Utf8Of(plugin.LastStoreFailure);
    EXPECT_EQ(reports.Get(), c.Told);
  }
}
