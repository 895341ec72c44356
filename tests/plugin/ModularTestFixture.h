#pragma once
// A modular plug-in with the test module types ("TestGain", "TestDelay" and
// whatever RegisterMoreTypes adds before initialisation), prepared for
// 48 kHz stereo blocks of up to MaxBlock samples (256 unless a derived
// fixture sets it before SetUp).

#include <gtest/gtest.h>

#include "ModuleTestFixtures.h"
#include "plugin/YAudioPluginModular.h"

class ModularPluginTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterTestModuleTypes(Plugin));
    RegisterMoreTypes();
    Plugin.Initialize();
    ASSERT_TRUE(PrepareForBlocks(Plugin, 48000.0, MaxBlock));
    Gain = Plugin.FindModuleType(YTextView("TestGain"));
    Delay = Plugin.FindModuleType(YTextView("TestDelay"));
    ASSERT_NE(Gain, nullptr);
    ASSERT_NE(Delay, nullptr);
  }
  void TearDown() override { Plugin.Deinitialize(); }
  virtual void RegisterMoreTypes() {}

  int32_t MaxBlock = 256;
  YAudioPluginModular Plugin{TestCreationInfo()};
  const YModuleType* Gain = nullptr;
  const YModuleType* Delay = nullptr;
};
