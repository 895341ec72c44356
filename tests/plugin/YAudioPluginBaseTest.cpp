#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "core/YEventQueue.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

std::string Text(const YString& text) { return Utf8Of(text); }

// Runs what the GUI tick would run.
void RunGuiTick() { YEventQueue::GetGlobal().ExecuteAll(); }

class CountingPlugin : public FixturePlugin {
 public:
  void RequestHook() override { ++Hooks; }
  void ResetArpeggiator() override { ++ArpeggiatorResets; }
  void OnControllerNotification(int32_t code, int32_t channel) override { Notifications.push_back({code, channel}); }
  int32_t Hooks = 0;
  int32_t ArpeggiatorResets = 0;
  std::vector<std::pair<int32_t, int32_t>> Notifications;
};

TEST(AudioPluginBaseConstruction, NamesFlagsAndContextDefaults) {
  FixturePlugin plugin(YString("Tarnwick"));
  EXPECT_EQ(Text(plugin.GetClassName()), "Tarnwick");
  EXPECT_EQ(Text(plugin.GetName()), "Tarnwick");
  EXPECT_EQ(Text(plugin.GetCategory()), "Test");
  EXPECT_EQ(plugin.GetKindFlags(), 0x10);
  EXPECT_EQ(plugin.GetStateFlags(), 0x02);
  EXPECT_EQ(&plugin.GetSettingsContext(), &plugin.GetOwnContext());
  EXPECT_EQ(&plugin.GetWindowContext(), &plugin.GetOwnContext());
  EXPECT_FALSE(plugin.GetOwnContext().HasScratchBufferPool());
  const YPluginOptionBlock& options = plugin.GetOwnContext().Options;
  EXPECT_EQ(options.Numbers1[0], 32);
  EXPECT_EQ(options.Numbers1[1], 2048);
  EXPECT_EQ(options.Numbers3[1], 8);
  // Parameters register themselves in declaration order.
  ASSERT_EQ(plugin.GetParameters().GetCount(), 5);
  EXPECT_EQ(plugin.GetParameters()[0], &plugin.Gain);
  EXPECT_EQ(plugin.GetParameters()[4], &plugin.Level);
  EXPECT_EQ(plugin.Gain.GetOwner(), &plugin);

  plugin.SetClassName(YString("Compressor"), YString("Dynamics"));
  EXPECT_EQ(Text(plugin.GetName()), "Compressor");
  EXPECT_EQ(Text(plugin.GetFurtherName(2)), "Compressor");
  EXPECT_EQ(Text(plugin.GetCategory()), "Dynamics");
}

TEST(AudioPluginBaseBuses, BusNameTable) {
  struct Case {
    bool Input;
    int32_t BusCount;
    int32_t Index;
    const char* Name;
  } cases[] = {
      {true, 2, 0, "In"},   {true, 2, 1, "Sidechain"}, {true, 1, 0, "In"},     {true, 1, 5, "In"},
      {true, 3, 2, "In 3"}, {true, 3, 0, "In 1"},      {true, 0, 0, "In 1"},   {false, 1, 0, "Out"},
      {false, 1, 3, "Out"}, {false, 0, 0, "Out"},      {false, 2, 1, "Out 2"}, {false, 4, 0, "Out 1"},
  };
  for (const Case& c : cases) {
    FixturePlugin plugin;
    if (c.Input) {
      plugin.InputBusCount = c.BusCount;
      EXPECT_EQ(Text(plugin.GetInputBusName(c.Index)), c.Name) << c.BusCount << " " << c.Index;
    } else {
      plugin.OutputBusCount = c.BusCount;
      EXPECT_EQ(Text(plugin.GetOutputBusName(c.Index)), c.Name) << c.BusCount << " " << c.Index;
    }
  }
}

TEST(AudioPluginBaseSetup, SetupResetsTransportMetersAndProcessingValues) {
  struct Case {
    double Rate;
    double Decay;
    double Fall;
  } cases[] = {{0.0, 0.0, 0.0}, {48000.0, std::exp(-1.0 / 48000.0), 40.0 / 48000.0}};
  for (const Case& c : cases) {
    CountingPlugin plugin;
    plugin.Initialize();
    plugin.InternalSampleRate = c.Rate;
    plugin.Transport.Tempo = 133;
    plugin.Gain.SetNormalized(0.8);
    plugin.SetParameterEdited(10, plugin.IndexOfParameter(&plugin.Gain), 0.9);
    plugin.Setup_Locked();
    EXPECT_DOUBLE_EQ(plugin.MeterDecayFactor, c.Decay);
    EXPECT_DOUBLE_EQ(plugin.MeterFallRate, c.Fall);
    EXPECT_EQ(plugin.Transport.Tempo, -1.0);
    EXPECT_EQ(plugin.Transport.SamplePosition, -1);
    EXPECT_EQ(plugin.Transport.TimeSignatureNumerator, 4);
    EXPECT_EQ(plugin.GetActiveRampCount(), 0);
    EXPECT_NEAR(plugin.Gain.GetProcessingNormalized(), 0.8, 1e-12);
    EXPECT_NE(plugin.GetStateFlags() & YAudioPluginRoot::StateSetupDone, 0);

    // The GUI set-up runs on the next tick, once however often it was asked.
    plugin.Setup_Locked();
    RunGuiTick();
    EXPECT_EQ(plugin.Hooks, 1);
  }
}

TEST(AudioPluginBaseRequests, RequestsRunOnTheGuiTick) {
  CountingPlugin plugin;
  plugin.Initialize();
  ASSERT_EQ(plugin.GetParameterList().GetCount(), 4);

  plugin.ClearParametersRequest.ExecuteLater(nullptr, YEventArgs{nullptr, &plugin, 0});
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 4);
  RunGuiTick();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 0);
  EXPECT_EQ(plugin.ArpeggiatorResets, 1);

  plugin.RebuildRequest.ExecuteLater(nullptr, YEventArgs{nullptr, &plugin, 0});
  RunGuiTick();
  EXPECT_EQ(plugin.BuildTableCount, 1);
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 4);

  plugin.SetListFlags(YAudioPluginBase::ListIgnoreRebuild);
  plugin.RebuildRequest.ExecuteImmediately(YEventArgs{nullptr, &plugin, 0});
  EXPECT_EQ(plugin.BuildTableCount, 1);

  plugin.HookRequest.ExecuteLater(nullptr, YEventArgs{nullptr, &plugin, 0});
  RunGuiTick();
  EXPECT_EQ(plugin.Hooks, 1);

  plugin.SetParameterFromHost(0, 0, 0.5);
  plugin.ReinitializeRequest.ExecuteImmediately(YEventArgs{nullptr, &plugin, 0});
  EXPECT_TRUE(plugin.HasListFlag(YAudioPluginBase::ListResetRamps));
}

TEST(AudioPluginBaseRequests, DestroyedPluginLeavesNoPendingRequest) {
  {
    CountingPlugin plugin;
    plugin.HookRequest.ExecuteLater(nullptr, YEventArgs{nullptr, &plugin, 0});
  }
  RunGuiTick();  // must not reach the destroyed plug-in
  EXPECT_EQ(YEventQueue::GetGlobal().GetCount(), 0);
}

TEST(AudioPluginBaseRequests, ControllerNotificationCarriesCodeAndChannel) {
  CountingPlugin plugin;
  plugin.DispatchControllerEvent(7, 0.5, 3, 11);
  RunGuiTick();
  EXPECT_TRUE(plugin.Notifications.empty());
  plugin.ControllerNotificationFlag = true;
  plugin.DispatchControllerEvent(7, 0.5, 3, 11);
  plugin.DispatchControllerEvent(7, 0.5, -1, -2);
  RunGuiTick();
  EXPECT_EQ(plugin.Notifications, (std::vector<std::pair<int32_t, int32_t>>{{11, 3}, {-2, -1}}));
}

TEST(AudioPluginBaseNesting, NestedRebuildRequestReachesTheParentAtOnce) {
  CountingPlugin parent;
  CountingPlugin nested;
  nested.ConnectToParent(parent);
  EXPECT_TRUE(nested.IsNested());
  EXPECT_EQ(nested.GetParent(), &parent);
  EXPECT_EQ(&nested.GetSetupLock(), &parent.GetSetupLock());
  EXPECT_EQ(&nested.GetProcessingLock(), &parent.GetProcessingLock());
  EXPECT_EQ(&nested.GetSettingsContext(), &parent.GetOwnContext());
  EXPECT_EQ(&nested.GetScratchBufferPool(), &parent.GetScratchBufferPool());

  nested.RebuildRequest.ExecuteImmediately(YEventArgs{nullptr, &nested, 0});
  EXPECT_EQ(nested.BuildTableCount, 1);
  EXPECT_EQ(parent.BuildTableCount, 1);

  nested.SetListFlags(YAudioPluginBase::ListIgnoreRebuild);
  nested.RebuildRequest.ExecuteImmediately(YEventArgs{nullptr, &nested, 0});
  EXPECT_EQ(parent.BuildTableCount, 1);
}

TEST(AudioPluginBaseNesting, ModulePathJoinsTheNames) {
  FixturePlugin top(YString("Tarnwick"));
  FixturePlugin module(YString("Compressor"));
  FixturePlugin band(YString("Band"));
  module.ConnectToParent(top);
  band.ConnectToParent(module);
  EXPECT_EQ(Text(top.GetModulePath()), "Tarnwick");
  EXPECT_EQ(Text(band.GetModulePath()), "Tarnwick - Compressor - Band");
}

TEST(AudioPluginBaseNesting, HostChangeOfANestedParameterGoesToItsOwner) {
  FixturePlugin top;
  FixturePlugin module;
  module.ConnectToParent(top);
  module.Initialize();
  top.Initialize();
  top.HostFlags = YAudioPluginBase::HostChangesAtOnce;
  top.AddNestedEntry(*module.GetParameterList().GetEntry(0), YString("Module"));
  const int32_t copy = top.GetParameterList().GetCount() - 1;
  EXPECT_EQ(Text(top.GetParameterList().GetEntryName(copy)), "Module - Gain");
  module.HostFlags = YAudioPluginBase::HostChangesAtOnce;
  top.SetParameterFromHost(0, copy, 0.25);
  EXPECT_NEAR(module.Gain.GetNormalized(), 0.25, 1e-12);
  EXPECT_NEAR(module.Gain.GetProcessingNormalized(), 0.25, 1e-12);
}

class OwnedObject : public YPluginAttachedObject {
 public:
  explicit OwnedObject(int* deaths) : Deaths(deaths) {}
  ~OwnedObject() override { ++*Deaths; }
  int* Deaths;
};

TEST(AudioPluginBaseAttachments, OwnedObjectsDieWithTheirSlot) {
  int deaths = 0;
  OwnedObject borrowed(&deaths);
  {
    FixturePlugin plugin;
    plugin.SetAttachment(0, 5, YAudioPluginRoot::AttachmentOwned, new OwnedObject(&deaths));
    plugin.SetAttachment(1, 6, 1, &borrowed);
    plugin.SetAttachment(0, 7, YAudioPluginRoot::AttachmentOwned, new OwnedObject(&deaths));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(plugin.GetAttachment(0).Id, 7);
    plugin.SetAttachment(8, 1, YAudioPluginRoot::AttachmentOwned, nullptr);  // outside: ignored
  }
  EXPECT_EQ(deaths, 2);
}

TEST(AudioPluginBaseStore, StoreWritesTheNamingMarkAndLoadsBack) {
  FixturePlugin plugin;
  plugin.Gain.SetNormalized(0.75);
  plugin.Bypass.SetNormalized(1.0);
  YXmlNode* node = YXmlNode::Create(YString("settings"));
  YSettingsArchive writing(YSettingsArchive::Storing, *node);
  plugin.Store(writing);
  ASSERT_TRUE(node->HasAttribute(YHashedName::FromAscii("#")));
  EXPECT_TRUE(node->GetAttribute().GetBool());
  EXPECT_TRUE(node->HasAttribute(YHashedName::FromAscii("#Gain")));

  FixturePlugin loaded;
  YSettingsArchive reading(0, *node);
  loaded.Store(reading);
  EXPECT_TRUE(reading.HasCurrentNaming());
  EXPECT_NEAR(loaded.Gain.GetNormalized(), 0.75, 1e-12);
  EXPECT_TRUE(loaded.Bypass.IsOn());
  YXmlNode::Delete(node);
}

TEST(AudioPluginBaseStore, GroupStoreStopsAtTheNextHeader) {
  FixturePlugin plugin;
  plugin.Mix.SetNormalized(0.5);
  plugin.Bypass.SetNormalized(1.0);
  plugin.Level.SetNormalized(0.25);
  YXmlNode* node = YXmlNode::Create(YString("group"));
  YSettingsArchive writing(YSettingsArchive::Storing, *node);
  EXPECT_TRUE(plugin.StoreParameterGroup(&plugin.Mix, writing));
  EXPECT_TRUE(node->HasAttribute(YHashedName::FromAscii("#Mix")));
  EXPECT_TRUE(node->HasAttribute(YHashedName::FromAscii("#Bypass")));
  EXPECT_FALSE(node->HasAttribute(YHashedName::FromAscii("#Level")));
  EXPECT_FALSE(node->HasAttribute(YHashedName::FromAscii("#Gain")));

  YIntParameter stranger(YValueStore::Own<int32_t>(0), 0, 1);
  EXPECT_FALSE(plugin.StoreParameterGroup(&stranger, writing));
  YXmlNode::Delete(node);
}

TEST(AudioPluginBaseUndo, EditsAreRecordedOnceInitialisationEndsAndCanBeUndone) {
  FixturePlugin plugin;
  FakePluginInterface host;
  plugin.PluginInterface = &host;
  plugin.Initialize();
  plugin.Gain.SetNormalized(0.75);
  plugin.Gain.SendChange(true, false, false);
  EXPECT_FALSE(plugin.Undo.CanUndo());  // recording starts when initialisation ends

  plugin.Undo.ResumeUndo();
  plugin.Gain.SetNormalized(0.25);
  plugin.Gain.SendChange(true, false, false);
  ASSERT_TRUE(plugin.Undo.CanUndo());
  plugin.Undo.Undo();
  EXPECT_NEAR(plugin.Gain.GetNormalized(), 0.75, 1e-12);
  EXPECT_NEAR(plugin.Gain.GetProcessingNormalized(), 0.75, 1e-12);
  // The host hears the restored value, in a gesture of its own.
  ASSERT_GE(host.Calls.size(), 3u);
  EXPECT_EQ(host.Calls[host.Calls.size() - 3].What, "begin");
  EXPECT_EQ(host.Calls[host.Calls.size() - 2].What, "perform");
  EXPECT_NEAR(host.Calls[host.Calls.size() - 2].Value, 0.75, 1e-12);
  EXPECT_EQ(host.Calls.back().What, "end");
}

TEST(AudioPluginBaseNames, StoredNamesResolveThroughTheHostList) {
  FixturePlugin plugin;
  plugin.Initialize();
  YString& log = plugin.GetSettingsContext().ReplacementLog;
  ReportCapture reports;

  // A current name is found as it is and logs nothing.
  YString resolved;
  EXPECT_EQ(plugin.ResolveParameterName(YString("Output - Level"), &resolved), 2);
  EXPECT_EQ(resolved, YString("Output - Level"));
  EXPECT_TRUE(log.IsEmpty());

  // An outdated name finds the entry sharing the most words, and says so.
  EXPECT_EQ(plugin.ResolveParameterName(YString("Output Level old"), &resolved), 2);
  EXPECT_EQ(Utf8Of(log), "Output Level old   >>>>   Output - Level   (similarity!)\n");

  // A name sharing nothing with any entry binds to nothing.
  const YString before = log;
  EXPECT_EQ(plugin.ResolveParameterName(YString("Feedback"), nullptr), -1);
  EXPECT_EQ(log, before);
}

}  // namespace
