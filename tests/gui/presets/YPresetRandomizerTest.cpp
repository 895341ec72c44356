// Random settings crossed from the stored presets: the crossing counts
// against Python's math, and the store cases run against a model whose draws
// are glibc's jrand48 from the same state: which preset is the base, how
// many presets are crossed in (every crossing draws, so the final state
// tells), the weighted folders (negative weights counting as none), "Merge"
// and "Iterations", the post-processing switch, the notifications and the
// preset button; and a shape generator's harmonic post-processing.

#include "gui/presets/YPresetRandomizer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/YControl.h"
#include "gui/presets/YPresetBar.h"
#include "gui/presets/YPresetManager.h"
#include "generator/YSignalGenerator.h"
#include "presets/PresetTestSupport.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"
#include "windows/ClipboardTestSupport.h"
#include "windows/YWindows.h"

namespace ypresetrandomizer_test {

using PresetTest::Key;
using PresetTest::Parse;
using StreamTest::Narrow;

TEST(RandomizerCrossCountTest, FollowsTheFormulasAsPythonComputesThem) {
  const std::string script =
      "import math\n"
      "out = []\n"
      "for c in range(0, 301):\n"
      "    n = min(math.trunc(c ** 0.4), 7)\n"
      "    out.append(1 if n < 2 else n)\n"
      "    out.append(max(min(c // 2, 8), min(c, 3)))\n"
      "print(\" \".join(map(str, out)))\n";
  std::istringstream in(RunCommand("python3 -c '" + script + "'"));
  for (int32_t c = 0; c <= 300; ++c) {
    int32_t plain = -1, multi = -1;
    in >> plain >> multi;
    ASSERT_TRUE(in) << c;
    EXPECT_EQ(RandomizerCrossCount(c, false), plain) << c;
    EXPECT_EQ(RandomizerCrossCount(c, true), multi) << c;
  }
  // The cases the store tests rely on.
  EXPECT_EQ(RandomizerCrossCount(2, false), 1);
  EXPECT_EQ(RandomizerCrossCount(19, true), 8);
  EXPECT_EQ(RandomizerCrossCount(49, false), 4);
}

// An owner that keeps a copy of each tree it is given, with the flags of its
// root at that moment.
class Owner : public YPresetable {
 public:
  bool LoadPreset(YXmlNode& preset, YPresetWindow*) override {
    Trees.push_back(std::make_unique<YXmlNode>());
    Trees.back()->CopyFrom(preset);
    Flags.push_back(preset.GetRoot()->GetFlags());
    if (Refuse) throw YException(YString(), YString::FromCString("refused"), 0);
    return Answer;
  }
  void PostProcessRandom() override { ++PostProcessed; }
  std::string Value(size_t i = 0) const { return Narrow(Trees[i]->GetAttributeText(Key("Value"), YString())); }
  std::vector<std::unique_ptr<YXmlNode>> Trees;
  std::vector<uint8_t> Flags;
  int32_t PostProcessed = 0;
  bool Refuse = false;
  bool Answer = true;
};

// glibc's jrand48 on a copy of the shared state.
class Jrand48 {
 public:
  explicit Jrand48(uint64_t state) {
    x[0] = uint16_t(state);
    x[1] = uint16_t(state >> 16);
    x[2] = uint16_t(state >> 32);
  }
  uint32_t Next() { return uint32_t(jrand48(x)); }
  uint64_t State() const { return uint64_t(x[0]) | uint64_t(x[1]) << 16 | uint64_t(x[2]) << 32; }

 private:
  unsigned short x[3];
};

// A preset of the model: its attributes in document order.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The model of one crossing run over presets that hold only attributes: the
// base is taken uniformly, then n presets are crossed in; each crossing
// picks uniformly, then the merge draws once for the value and once per
// attribute of the crossed preset, copying it when the draw is a multiple
// of three. Gives the final attributes.
std::map<std::string, std::string> CrossModel(Jrand48& random, std::vector<Attributes> presets, int32_t n) {
  std::map<std::string, std::string> result;
  const uint32_t base = random.Next() % uint32_t(presets.size());
  for (const auto& [name, value] : presets[base]) result[name] = value;
  presets.erase(presets.begin() + base);
  for (int32_t k = 0; k < n && !presets.empty(); ++k) {
    const uint32_t index = random.Next() % uint32_t(presets.size());
    random.Next();
    for (const auto& [name, value] : presets[index]) {
      if (random.Next() % 3 == 0) result[name] = value;
    }
    presets.erase(presets.begin() + index);
  }
  return result;
}

// Presets "P0" ... named in store order, each with "Value" = its index and
// an attribute of its own, "Own<i>".
std::string PresetsXml(int32_t count, int32_t first = 0, const std::string& extra = "") {
  std::string xml;
  for (int32_t i = first; i < first + count; ++i) {
    const std::string n = std::to_string(i);
    xml += "<preset name='P" + n + "' Value='" + n + "' Own" + n + "='1'" + extra + "/>";
  }
  return xml;
}

std::vector<Attributes> ModelPresets(int32_t count, int32_t first = 0) {
  std::vector<Attributes> presets;
  for (int32_t i = first; i < first + count; ++i) {
    const std::string n = std::to_string(i);
    presets.push_back(Attributes{{"name", "P" + n}, {"Value", n}, {"Own" + n, "1"}});
  }
  return presets;
}

std::map<std::string, std::string> AttributesOf(const YXmlNode& node) {
  std::map<std::string, std::string> out;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    const auto& name = a->GetName().GetName();
    std::string key;
    for (int32_t i = 0; i < name.GetLength(); ++i) key += char(name[i]);
    out[key] = Narrow(a->GetValue().ToString());
  }
  return out;
}

class PresetRandomizerTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTest::FileTestFixture::SetUp();
    YWindows::SetWindowSystem(&System);
    Manager.SetPresetType(&Presets, YString::FromCString("RandomizerType"), nullptr);
    Manager.OnRandomized.AddHandler(&Events, &Listener::Randomized);
    Manager.OnPresetLoaded.AddHandler(&Events, &Listener::Loaded);
  }
  void TearDown() override {
    YWindows::SetWindowSystem(nullptr);
    FileTest::FileTestFixture::TearDown();
  }
  void MakeStore(const std::string& xml) {
    Parse(Manager.Root, "<r>" + xml + "</r>");
    Manager.SaveStore();
  }
  // Runs from the state; the model starts from the same one.
  Jrand48 Run(uint64_t state) {
    YRandom::SetState(state);
    Manager.RandomizeByPresets();
    return Jrand48(state);
  }
  // The loaded tree's attributes without the ones the randomizer adds.
  std::map<std::string, std::string> Loaded() {
    EXPECT_EQ(Presets.Trees.size(), 1u);
    if (Presets.Trees.empty()) return {};
    return AttributesOf(*Presets.Trees[0]);
  }

  struct Listener : YEventReceiver {
    void Randomized(YEventArgs* args) {
      ++RandomizedCount;
      Sender = args->Sender;
    }
    void Loaded(YEventArgs*) { ++LoadedCount; }
    int32_t RandomizedCount = 0;
    int32_t LoadedCount = 0;
    void* Sender = nullptr;
  };
  ClipboardTest::ClipboardSystem System;
  Owner Presets;
  YPresetManager Manager;
  Listener Events;
};

const uint64_t Seeds[] = {1, 42, 0x123456789ABull, 0xFFFFFFFFFFFFull, 77777};

TEST_F(PresetRandomizerTest, ARandomizerFolderOfThreeCrossesOneMorePreset) {
  MakeStore("<preset name='Outside' Value='x'/><Directory Name='Randomizer'>" + PresetsXml(3) + "</Directory>");
  for (const uint64_t seed : Seeds) {
    Presets.Trees.clear();
    Presets.Flags.clear();
    Jrand48 model = Run(seed);
    model.Next();  // the folder's coin: without "Randomizer Multi" the folder stays
    const auto expected = CrossModel(model, ModelPresets(3), 1);
    auto loaded = Loaded();
    EXPECT_EQ(loaded, expected) << seed;
    EXPECT_EQ(YRandom::GetState(), model.State()) << seed;
    // Loaded as a preset made by the randomizer, with "ActivePreset".
    ASSERT_EQ(Presets.Flags.size(), 1u);
    EXPECT_EQ(Presets.Flags[0] & (YXmlNode::PresetDocument | YXmlNode::UserFlag1),
              YXmlNode::PresetDocument | YXmlNode::UserFlag1);
    const YXmlNode* active = Presets.Trees[0]->FindSubItem(YString("ActivePreset"));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Narrow(active->GetAttributeText(Key("Edit"), YString())), "1");
  }
  EXPECT_EQ(Presets.PostProcessed, 5);
  EXPECT_EQ(Events.RandomizedCount, 5);
  EXPECT_EQ(Events.Sender, &Manager);
  EXPECT_EQ(Events.LoadedCount, 5);
}

TEST_F(PresetRandomizerTest, MergeZeroOrIterationsZeroLoadsOnePresetUnchanged) {
  for (const char* attribute : {" Merge='0'", " Iterations='0'", " Merge='1' Iterations='0'", " Iterations='-4'"}) {
    MakeStore(std::string("<Directory Name='Randomizer'") + attribute + ">" + PresetsXml(3) + "</Directory>");
    for (const uint64_t seed : Seeds) {
      Presets.Trees.clear();
      Jrand48 model = Run(seed);
      model.Next();
      const auto expected = CrossModel(model, ModelPresets(3), 0);
      EXPECT_EQ(Loaded(), expected) << attribute << " " << seed;
      EXPECT_EQ(YRandom::GetState(), model.State()) << attribute << " " << seed;
    }
  }
}

TEST_F(PresetRandomizerTest, IterationsFromTheStoreAreHeldToThirtyTwo) {
  MakeStore("<Directory Name='Randomizer' Iterations='2'>" + PresetsXml(6) + "</Directory>");
  Jrand48 model = Run(9);
  model.Next();
  EXPECT_EQ(Loaded(), CrossModel(model, ModelPresets(6), 2));
  EXPECT_EQ(YRandom::GetState(), model.State());

  MakeStore("<Directory Name='Randomizer' Iterations='2000000000'>" + PresetsXml(40) + "</Directory>");
  Presets.Trees.clear();
  model = Run(9);
  model.Next();
  EXPECT_EQ(Loaded(), CrossModel(model, ModelPresets(40), RandomizerMostIterations));
  EXPECT_EQ(YRandom::GetState(), model.State());
}

TEST_F(PresetRandomizerTest, AMultiFolderOfTwentyCrossesEight) {
  MakeStore("<Directory Name='Randomizer Multi'>" + PresetsXml(20) + "</Directory>" + PresetsXml(2, 100));
  for (const uint64_t seed : Seeds) {
    Presets.Trees.clear();
    Jrand48 model = Run(seed);
    // No "Randomizer" folder: no coin.
    const auto expected = CrossModel(model, ModelPresets(20), 8);
    EXPECT_EQ(Loaded(), expected) << seed;
    EXPECT_EQ(YRandom::GetState(), model.State()) << seed;
  }
}

TEST_F(PresetRandomizerTest, TheCoinChoosesBetweenRandomizerAndMulti) {
  MakeStore("<Directory Name='Randomizer'>" + PresetsXml(3) + "</Directory><Directory Name='Randomizer Multi'>" +
            PresetsXml(5, 10) + "</Directory>");
  int32_t fromMulti = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    Presets.Trees.clear();
    Jrand48 model = Run(seed);
    const bool multi = (model.Next() & 1) != 0;
    fromMulti += multi ? 1 : 0;
    // Multi with c = 4: max(min(2, 8), min(4, 3)) = 3 crossings.
    const auto expected = multi ? CrossModel(model, ModelPresets(5, 10), 3) : CrossModel(model, ModelPresets(3), 1);
    EXPECT_EQ(Loaded(), expected) << seed;
    EXPECT_EQ(YRandom::GetState(), model.State()) << seed;
  }
  EXPECT_GT(fromMulti, 0);
  EXPECT_LT(fromMulti, 16);
}

// The first seed from which the model's draw below 100 (after the folder's
// coin) gives the wanted answer.
uint64_t SeedWhere(bool wantZero) {
  for (uint64_t seed = 1; seed < 1000000; ++seed) {
    Jrand48 model(seed);
    model.Next();
    if ((model.Next() % 100 == 0) == wantZero) return seed;
  }
  return 0;
}

TEST_F(PresetRandomizerTest, AWeightOfZeroIsChosenOnlyWhenTheDrawIsZero) {
  for (const char* first : {"0", "-100"}) {
    MakeStore(std::string("<Directory Name='Randomizer'>") + "<Directory Name='A' Probability='" + first + "'>" +
              PresetsXml(2) + "</Directory><Directory Name='B' Probability='100' AllowPostProcessing='0'>" +
              PresetsXml(2, 10) + "</Directory></Directory>");
    for (const bool zero : {true, false}) {
      const uint64_t seed = SeedWhere(zero);
      ASSERT_NE(seed, 0u);
      Presets.Trees.clear();
      Presets.PostProcessed = 0;
      Jrand48 model = Run(seed);
      model.Next();
      model.Next();
      const auto expected = zero ? CrossModel(model, ModelPresets(2), 1) : CrossModel(model, ModelPresets(2, 10), 1);
      EXPECT_EQ(Loaded(), expected) << first << " " << zero;
      EXPECT_EQ(YRandom::GetState(), model.State()) << first << " " << zero;
      // B forbids the post-processing.
      EXPECT_EQ(Presets.PostProcessed, zero ? 1 : 0) << first;
    }
  }
}

TEST_F(PresetRandomizerTest, WeightedBasePresetsAndNegativeWeights) {
  // The first preset has a weight: the base is drawn by weight. With weights
  // -50 (as 0), 100 (the default) and 100 the draw r is below 200; the walk
  // subtracts each weight and takes the first preset where r drops below 1:
  // the first for r = 0, the second up to 100, the third above.
  // The weights are set on the stored (packed) elements, or written on the
  // presets before they are packed (packing keeps them outside).
  for (const bool beforePacking : {false, true}) {
    if (beforePacking) {
      MakeStore(
          "<Directory Name='Randomizer' Merge='0'>"
          "<preset name='P0' Value='0' Probability='-50'/><preset name='P1' Value='1'/>"
          "<preset name='P2' Value='2' Probability='100'/></Directory>");
    } else {
      MakeStore("<Directory Name='Randomizer' Merge='0'>" + PresetsXml(3) + "</Directory>");
      YXmlNode* folder = Manager.Root.GetFirstSubItem();
      ASSERT_NE(folder, nullptr);
      YXmlNode* first = folder->GetFirstSubItem();
      first->SetAttribute(Key("Probability"), YVariant(int32_t(-50)));
      first->GetNext()->GetNext()->SetAttribute(Key("Probability"), YVariant(int32_t(100)));
      Manager.SaveStore();
    }
    for (const uint64_t seed : Seeds) {
      Presets.Trees.clear();
      Jrand48 model = Run(seed);
      model.Next();
      const uint32_t r = model.Next() % 200;
      EXPECT_EQ(Narrow(Presets.Trees.at(0)->GetAttributeText(Key("Value"), YString())), r == 0     ? "0"
                                                                                        : r <= 100 ? "1"
                                                                                                   : "2")
          << seed << " " << beforePacking;
      EXPECT_EQ(YRandom::GetState(), model.State()) << seed;
    }
  }
}

TEST_F(PresetRandomizerTest, WithoutRandomizerFoldersAllFiftyPresetsAreCandidates) {
  MakeStore(PresetsXml(20) + "<Directory Name='More'>" + PresetsXml(30, 20) + "</Directory>");
  for (const uint64_t seed : Seeds) {
    Presets.Trees.clear();
    Jrand48 model = Run(seed);
    // c = 49: trunc(49^0.4) = 4.
    EXPECT_EQ(Loaded(), CrossModel(model, ModelPresets(50), 4)) << seed;
    EXPECT_EQ(YRandom::GetState(), model.State()) << seed;
  }
}

TEST_F(PresetRandomizerTest, OnePresetLoadsNothingButStillNotifies) {
  MakeStore("<Directory Name='Randomizer'>" + PresetsXml(1) + "</Directory>");
  Manager.CurrentPreset.Name = YString::FromCString("Was");
  Jrand48 model = Run(5);
  model.Next();
  EXPECT_TRUE(Presets.Trees.empty());
  EXPECT_EQ(YRandom::GetState(), model.State());
  EXPECT_TRUE(Manager.CurrentPreset.Name.IsEmpty());
  EXPECT_EQ(Events.RandomizedCount, 1);
  EXPECT_EQ(Events.LoadedCount, 1);
  EXPECT_EQ(Presets.PostProcessed, 1);
}

TEST_F(PresetRandomizerTest, AFailedLoadCountsAsLoadedARefusedOneDoesNot) {
  MakeStore(PresetsXml(3));
  Presets.Refuse = true;
  Run(3);
  EXPECT_EQ(Presets.Trees.size(), 1u);
  EXPECT_EQ(Events.LoadedCount, 1);
  Presets.Refuse = false;
  Presets.Answer = false;
  Run(3);
  EXPECT_EQ(Events.LoadedCount, 1);
  EXPECT_EQ(Events.RandomizedCount, 2);
}

TEST_F(PresetRandomizerTest, ThePresetButtonShowsNoCurrentPresetAfterwards) {
  MakeStore(PresetsXml(3));
  auto editor = std::make_unique<YControl>();
  YPresetButton* presets = Manager.CreatePresetBar(editor.get(), 1, true, true);
  ASSERT_NE(presets, nullptr);
  ASSERT_TRUE(Manager.StepPreset(nullptr, 1));
  EXPECT_EQ(Narrow(presets->switchedCaption.Get()->Text), "P0");
  Run(11);
  EXPECT_TRUE(Manager.CurrentPreset.Name.IsEmpty());
  EXPECT_TRUE(Manager.CurrentPreset.Id.IsEmpty());
  EXPECT_EQ(Narrow(presets->switchedCaption.Get()->Text), "Presets");
  // The bar's random-settings command runs the same randomizer.
  const size_t before = Presets.Trees.size();
  Manager.GenerateRandomSettings();
  EXPECT_EQ(Presets.Trees.size(), before + 1);
}

// ---- a shape generator's presets ----

class GeneratorPresetsTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTest::FileTestFixture::SetUp();
    YWindows::SetWindowSystem(&System);
    Manager.SetPresetType(&Generator, YString::FromCString(YSignalGenerator::PresetTypeName), nullptr);
    Manager.OnRandomized.AddHandler(&Generator, &YSignalGenerator::OnPresetLoaded);
  }
  void TearDown() override {
    YWindows::SetWindowSystem(nullptr);
    FileTest::FileTestFixture::TearDown();
  }
  // A stored preset of a harmonics generator with the seed.
  void AddPreset(YXmlNode& folder, const char* name, int64_t seed) {
    YSignalGenerator source;
    source.Mode = YSignalGenerator::ModeHarmonics;
    source.Seed = seed;
    YXmlNode& preset = folder.AddSubItem(YString("preset"));
    preset.SetAttribute(Key("name"), YVariant(YString::FromCString(name)));
    source.Store(YSettingsArchive(YSettingsArchive::Storing, preset));
  }
  ClipboardTest::ClipboardSystem System;
  YSignalGenerator Generator;
  YPresetManager Manager;
};

TEST_F(GeneratorPresetsTest, AHarmonicsPresetGetsANewTimbreAfterwards) {
  for (const bool allowed : {true, false}) {
    Manager.Root.Clear();
    Manager.Root.SetName(YString("r"));
    YXmlNode& randomizer = Manager.Root.AddSubItem(YString("Directory"));
    randomizer.SetAttribute(Key("Name"), YVariant(YString("Randomizer")));
    YXmlNode& folder = randomizer.AddSubItem(YString("Directory"));
    folder.SetAttribute(Key("Name"), YVariant(YString("Only")));
    folder.SetAttribute(Key("AllowPostProcessing"), YVariant(int32_t(allowed ? 1 : 0)));
    AddPreset(folder, "A", 1111);
    AddPreset(folder, "B", 1111);
    Manager.SaveStore();
    Generator.Mode = YSignalGenerator::ModeNormal;
    Generator.Seed = 5;
    Generator.RenderPending = false;
    YRandom::SetState(2024);
    Manager.RandomizeByPresets();
    EXPECT_EQ(Generator.Mode, YSignalGenerator::ModeHarmonics) << allowed;
    // The generator's handler of the randomized event asks for a render.
    EXPECT_TRUE(Generator.RenderPending) << allowed;
    // The post-processing draws a new seed; without it the presets' stays.
    if (allowed) {
      EXPECT_NE(Generator.Seed, 1111) << allowed;
    } else {
      EXPECT_EQ(Generator.Seed, 1111) << allowed;
    }
  }
}

}  // namespace ypresetrandomizer_test
