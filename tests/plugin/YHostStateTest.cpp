// The host state chunk: root name, compressed YBX that a standard zlib
// inflates, round trip, other document forms, and refusal of broken chunks
// with the plug-in's state kept.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HeapPeak.h"
#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "TestData.h"
#include "core/YBuffer.h"
#include "core/YException.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

namespace {

// Can be told to fail while storing or half-way through loading.
class StateGainPlugin : public GainFixturePlugin {
 public:
  void Store(YSettingsArchive& archive) override {
    if (archive.IsStoring() && FailSaving) ThrowException(YString("disk on fire"));
    GainFixturePlugin::Store(archive);
    if (archive.IsLoading() && FailLoadingAfterApply) {
      FailLoadingAfterApply = false;
      ThrowException(YString("broken half-way"));
    }
  }
  bool FailSaving = false;
  bool FailLoadingAfterApply = false;
};

struct StateRig {
  StateRig() {
    auto plugin = std::make_unique<StateGainPlugin>();
    Plugin = plugin.get();
    Plugin->SetName(YString("My Plug 2.1"));
    Host.AttachPlugin(std::move(plugin), YString("VST3"));
  }
  YBuffer Save() {
    YMemoryStream stream;
    EXPECT_TRUE(Host.SaveState(stream));
    YBuffer chunk;
    stream.Detach(chunk);
    return chunk;
  }
  FakePluginInterface Host;
  StateGainPlugin* Plugin = nullptr;
};

YBuffer BufferOf(const std::vector<unsigned char>& bytes) {
  YBuffer buffer(int64_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
  return buffer;
}

std::vector<unsigned char> BytesOf(const YBuffer& buffer) {
  return std::vector<unsigned char>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool AnyReportContains(const std::string& text) {
  for (const std::string& report : ReportCapture::Get())
    if (report.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(HostState, RootNameKeepsLettersAndDigits) {
  struct Case {
    const char* Name;
    const char* Root;
  };
  const Case cases[] = {{"A b-c", "Abcsettings"},
                        {"My Plug 2.1", "MyPlug21settings"},
                        {"", "settings"},
                        {"T\xe4st\t_9", "Tst9settings"}};
  for (const Case& c : cases)
    EXPECT_EQ(Utf8Of(YAudioPluginInterface::MakeStateRootName(YString::FromCString(c.Name))), c.Root) << c.Name;
}

TEST(HostState, ChunkIsZlibCompressedYbxRootedByTheName) {
  StateRig rig;
  rig.Plugin->GainDb = 3.5;
  const YBuffer chunk = rig.Save();

  // A standard zlib, not ours, inflates it.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tarnwick-hoststate-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path chunkFile = dir / "chunk.bin", inflatedFile = dir / "chunk.ybx";
  {
    std::ofstream out(chunkFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(chunk.GetData()), chunk.GetSize());
  }
  const std::string command =
      "python3 -c \"import sys,zlib; open(sys.argv[2],'wb').write(zlib.decompress(open(sys.argv[1],'rb').read()))\" "
      "'" +
      chunkFile.string() + "' '" + inflatedFile.string() + "' 2>/dev/null";
  if (std::system("python3 -c 'import zlib' 2>/dev/null") != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "python3 with zlib is not available";
  }
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<unsigned char> inflated = ReadFile(inflatedFile);
  fs::remove_all(dir);

  // The inflated bytes are exactly the checked-in YBX document
  // (UPDATE_GOLDENS=1 rewrites it; look at the change before committing it).
  const fs::path golden = TestSourcePath("tests/plugin/data/host_state_chunk.ybx");
  if (const char* update = std::getenv("UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1") {
    std::ofstream out(golden, std::ios::binary);
    out.write(reinterpret_cast<const char*>(inflated.data()), std::streamsize(inflated.size()));
  }
  const std::vector<unsigned char> expected = ReadFile(golden);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(inflated, expected);

  // And they read as a YBX document rooted "MyPlug21settings".
  YXmlNode document;
  YMemoryStream stream;
  const YBuffer inflatedBuffer = BufferOf(inflated);
  stream.AttachBuffer(inflatedBuffer);
  LoadFromStream(document, stream);
  EXPECT_EQ(Utf8Of(document.GetName()), "MyPlug21settings");
}

TEST(HostState, RoundTripRestoresTheSettings) {
  StateRig rig;
  rig.Plugin->Gain.GetDoubleValue().SetNumber(-7.5);
  const YBuffer chunk = rig.Save();
  rig.Plugin->Gain.GetDoubleValue().SetNumber(12.0);
  const int32_t loadedBefore = rig.Plugin->SettingsLoadedCount;
  EXPECT_TRUE(rig.Host.LoadState(chunk));
  EXPECT_DOUBLE_EQ(rig.Plugin->GainDb, -7.5);
  EXPECT_EQ(rig.Plugin->SettingsLoadedCount, loadedBefore + 1);
}

TEST(HostState, BypassTravelsInTheChunk) {
  StateRig rig;
  ASSERT_TRUE(rig.Plugin->SetBypassState(true));
  const YBuffer on = rig.Save();
  ASSERT_TRUE(rig.Plugin->SetBypassState(false));
  const YBuffer off = rig.Save();
  EXPECT_TRUE(rig.Host.LoadState(on));
  EXPECT_TRUE(rig.Plugin->Bypass.IsOn());
  EXPECT_TRUE(rig.Host.LoadState(off)) << "a chunk without the key loads as off";
  EXPECT_FALSE(rig.Plugin->Bypass.IsOn());
}

// The "Bypass" option in the plug-in's element: written only when on, read
// as off when missing, and left alone by presets and by plug-ins that offer
// no bypass options.
TEST(HostState, BypassOptionIsAGlobalOptionOfTheElement) {
  const YHashedName key = YHashedName::FromAscii("Bypass");
  struct Case {
    const char* Name;
    bool Offered;
    bool Preset;
    bool On;            // the plug-in's state when storing
    bool Written;       // "Bypass" = 1 in the element afterwards
    bool LoadedFromOn;  // the state after loading an element with "Bypass" = 1 into a plug-in that is off
  };
  const Case cases[] = {
      {"on", true, false, true, true, true},
      {"off", true, false, false, false, true},
      {"preset", true, true, true, false, false},
      {"not offered", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StateGainPlugin plugin;
    if (!c.Offered) plugin.Options.FeatureFlags &= uint8_t(~YPluginOptions::BypassParameter);
    plugin.SetBypassState(c.On);
    ASSERT_EQ(plugin.Bypass.IsOn(), c.On);
    YXmlNode stored(YString("Pluginsettings"));
    if (c.Preset) stored.SetFlags(YXmlNode::UserFlag0);
    YSettingsArchive writing(YSettingsArchive::Storing, stored);
    plugin.Store(writing);
    EXPECT_EQ(stored.HasAttribute(key), c.Written);
    if (c.Written) {
      EXPECT_EQ(stored.GetAttribute().GetInt(), 1);
    }

    YXmlNode loaded(YString("Pluginsettings"));
    if (c.Preset) loaded.SetFlags(YXmlNode::UserFlag0);
    loaded.SetAttribute(key, YVariant(int8_t(1)));
    plugin.SetBypassState(false);
    YSettingsArchive reading(0, loaded);
    plugin.Store(reading);
    EXPECT_EQ(plugin.Bypass.IsOn(), c.LoadedFromOn);
  }
}

TEST(HostState, OtherDocumentFormsAreRead) {
  StateRig rig;
  rig.Plugin->Gain.GetDoubleValue().SetNumber(-3.0);
  YXmlNode document(YString("Othersettings"));
  {
    YSettingsArchive archive(YSettingsArchive::Storing, document);
    rig.Plugin->Store(archive);
  }
  struct Case {
    const char* Name;
    bool Text;
    bool Compressed;
  };
  const Case cases[] = {{"XML text", true, false}, {"plain YBX", false, false}, {"compressed XML text", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetDisableYBX(c.Text);
    YMemoryStream stream;
    SaveToStream(document, stream, c.Compressed);
    SetDisableYBX(false);
    YBuffer chunk;
    stream.Detach(chunk);
    rig.Plugin->Gain.GetDoubleValue().SetNumber(9.0);
    EXPECT_TRUE(rig.Host.LoadState(chunk));  // another root name is read all the same
    EXPECT_DOUBLE_EQ(rig.Plugin->GainDb, -3.0);
  }
}

TEST(HostState, BrokenChunksAreRefusedAndTheStateIsKept) {
  StateRig rig;
  rig.Plugin->Gain.GetDoubleValue().SetNumber(-7.5);
  const std::vector<unsigned char> whole = BytesOf(rig.Save());
  rig.Plugin->Gain.GetDoubleValue().SetNumber(4.0);

  struct Case {
    const char* Name;
    std::vector<unsigned char> Bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"truncated to half", std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() / 2)},
      {"last byte missing", std::vector<unsigned char>(whole.begin(), whole.end() - 1)},
      {"garbage", {0x01, 0x02, 0x03, 0x04, 0x05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ReportCapture capture;
    const int32_t loadedBefore = rig.Plugin->SettingsLoadedCount;
    EXPECT_FALSE(rig.Host.LoadState(BufferOf(c.Bytes)));
    EXPECT_DOUBLE_EQ(rig.Plugin->GainDb, 4.0);
    EXPECT_EQ(rig.Plugin->SettingsLoadedCount, loadedBefore);
    EXPECT_TRUE(AnyReportContains("Error loading plugin settings for My Plug 2.1."));
  }
}

// States past the size limit are refused as they are read and cost about
// the limit: the plug-in's own state padded to inflate to 64 MiB, a zlib
// stream of 64 MiB of zeros, and plain YBX larger than the limit.
TEST(HostState, OverLargeStatesAreRefusedAtTheLimitAsTheyAreRead) {
  constexpr int64_t MiB = int64_t(1) << 20;
  static const std::string text(size_t(MiB), 'x');
  StateRig rig;
  rig.Plugin->Gain.GetDoubleValue().SetNumber(-7.5);
  const YBuffer whole = rig.Save();
  YXmlNode padded;
  {
    YMemoryStream stream;
    stream.AttachBuffer(whole);
    LoadFromStream(padded, stream);
  }
  const YString borrowed = YString::BorrowLiteral(text.c_str(), int32_t(text.size()));
  for (int32_t k = 0; k < 64; ++k)
    padded.SetAttribute(YHashedName::FromAscii(("Padding" + std::to_string(k)).c_str()), YVariant(borrowed));
  auto saved = [&](bool compress) {
    YMemoryStream stream;
    SaveToStream(padded, stream, compress);
    YBuffer bytes;
    stream.Detach(bytes);
    return bytes;
  };
  auto zeros = [&] {
    YMemoryStream stream;
    YZlibStream zlib;
    zlib.Open(&stream, true, 100);
    const std::vector<unsigned char> block(size_t(MiB), 0);
    for (int32_t k = 0; k < 64; ++k) zlib.Write(block.data(), MiB);
    zlib.Finish();
    zlib.Close();
    YBuffer bytes;
    stream.Detach(bytes);
    return bytes;
  };
  struct Case {
    const char* Name;
    YBuffer Bytes;
  };
  const Case cases[] = {{"a valid document inflating to 64 MiB", saved(true)},
                        {"a zlib stream of 64 MiB of zeros", zeros()},
                        {"plain YBX of 64 MiB", saved(false)}};
  rig.Plugin->Gain.GetDoubleValue().SetNumber(4.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ReportCapture capture;
    const int32_t loadedBefore = rig.Plugin->SettingsLoadedCount;
    bool taken = true;
    int64_t peak = 0;
    {
      const HeapPeakScope heap;
      taken = rig.Host.LoadState(c.Bytes);
      peak = heap.Get();
    }
    EXPECT_FALSE(taken);
    EXPECT_DOUBLE_EQ(rig.Plugin->GainDb, 4.0);
    EXPECT_EQ(rig.Plugin->SettingsLoadedCount, loadedBefore);
    if (peak >= 0) {
      EXPECT_LT(peak, 4 * YAudioPluginInterface::MaxStateSize) << "held far more than the limit";
    }
  }
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
}

TEST(HostState, FailureWhileApplyingPutsTheStateBack) {
  StateRig rig;
  rig.Plugin->Gain.GetDoubleValue().SetNumber(-7.5);
  const YBuffer chunk = rig.Save();
  rig.Plugin->Gain.GetDoubleValue().SetNumber(4.0);
  rig.Plugin->FailLoadingAfterApply = true;
  ReportCapture capture;
  EXPECT_FALSE(rig.Host.LoadState(chunk));
  EXPECT_DOUBLE_EQ(rig.Plugin->GainDb, 4.0);
  EXPECT_TRUE(AnyReportContains("broken half-way"));
}

TEST(HostState, FailedSaveWritesNothingAndSaysWhy) {
  StateRig rig;
  rig.Plugin->FailSaving = true;
  ReportCapture capture;
  YMemoryStream stream;
  YString reason;
  EXPECT_FALSE(rig.Host.SaveState(stream, &reason));
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(Utf8Of(reason), "disk on fire");
  EXPECT_TRUE(AnyReportContains("Error saving plugin settings for My Plug 2.1.\n\ndisk on fire"));
}
