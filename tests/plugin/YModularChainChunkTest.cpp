// A host state chunk holding a modular chain, checked against what Python's
// zlib and an independent reader of the binary document form found in a
// chunk these tests wrote (data/chain_state_chunk.z, read by
// data/make_chain_chunk_expectation.py into
// data/chain_state_chunk_expected.txt): the chunk inflates with the system's
// zlib to the size Python found, our reader sees the same "Output" and
// "Plugin" elements (the cells column by column), a chunk written now lists
// the same cells, and the stored chunk loads the chain back.
//
// UPDATE_GOLDENS=1 rewrites data/chain_state_chunk.z; then run the script by
// hand and look at the change of the expected file before committing both.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModuleTestFixtures.h"
#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "TestData.h"
#include "core/YBuffer.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

namespace fs = std::filesystem;

struct Cell {
  int32_t Row;
  int32_t Column;
  const char* Type;
};

// Placed out of column order on purpose.
const Cell ChainCells[] = {
    {3, 5, "TestGain"}, {0, 5, "TestDelay"}, {1, 0, "TestGain"}, {0, 15, "TestGain"}, {5, 2, "TestDelay"}};
constexpr int32_t DisabledRow = 2;

// A modular plug-in with the test module types behind a host interface.
struct ChainChunkRig {
  ChainChunkRig() {
    auto plugin = std::make_unique<YAudioPluginModular>(TestCreationInfo());
    Plugin = plugin.get();
    RegisterTestModuleTypes(*Plugin);
    Host.AttachPlugin(std::move(plugin), YString("VST3"));
    PrepareForBlocks(*Plugin, 48000.0, 256);
  }
  void BuildChain() {
    for (const Cell& cell : ChainCells) {
      const YModuleType* type = Plugin->FindModuleType(YString::FromCString(cell.Type));
      ASSERT_NE(type, nullptr);
      ASSERT_NE(Plugin->SetModule(cell.Row, cell.Column, *type, false), nullptr);
    }
    Plugin->OutputEnabled[DisabledRow] = 0;
    Plugin->RebuildProcessors();
  }
  std::vector<unsigned char> Save() {
    YMemoryStream stream;
    EXPECT_TRUE(Host.SaveState(stream));
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetSize());
  }

  FakePluginInterface Host;
  YAudioPluginModular* Plugin = nullptr;
};

std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Inflated by the system's zlib; empty when it refuses the data.
std::vector<unsigned char> Inflate(const std::vector<unsigned char>& chunk, uLongf room) {
  std::vector<unsigned char> out(room);
  uLongf length = room;
  if (uncompress(out.data(), &length, chunk.data(), uLong(chunk.size())) != Z_OK) return {};
  out.resize(length);
  return out;
}

// The expectation's lines: "root", "output" and "plugin" entries in order,
// and the inflated size apart.
struct Expectation {
  std::vector<std::string> Lines;
  uLongf InflatedSize = 0;
};

Expectation ReadExpectation() {
  Expectation expectation;
  std::ifstream file(TestSourcePath("tests/plugin/data/chain_state_chunk_expected.txt"));
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("inflated ", 0) == 0) {
      expectation.InflatedSize = uLongf(std::stoul(line.substr(9)));
      continue;
    }
    expectation.Lines.push_back(line);
  }
  return expectation;
}

std::string AttributeText(const YXmlNode& node, const char* key) {
  if (!node.HasAttribute(YHashedName::FromAscii(key))) return "?";
  return Utf8Of(node.GetAttribute().ToString());
}

// The same lines as the expectation, read by this framework's own reader.
std::vector<std::string> DescribeDocument(const std::vector<unsigned char>& inflated) {
  YBuffer buffer(int64_t(inflated.size()));
  std::copy(inflated.begin(), inflated.end(), buffer.GetData());
  YMemoryStream stream;
  stream.AttachBuffer(buffer);
  YXmlNode document;
  LoadFromStream(document, stream);
  std::vector<std::string> lines = {"root " + Utf8Of(document.GetName())};
  for (const YXmlNode* child = document.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    const std::string name = Utf8Of(child->GetName());
    if (name.rfind("Output", 0) == 0) {
      const std::string enabled =
          child->HasAttribute(YHashedName::FromAscii("Enabled")) ? AttributeText(*child, "Enabled") : "1";
      lines.push_back("output " + name + " " + enabled);
    }
  }
  if (const YXmlNode* plugins = document.FindSubItem(YString("Plugins"))) {
    for (const YXmlNode* plugin = plugins->GetFirstSubItem(); plugin != nullptr; plugin = plugin->GetNext()) {
      if (Utf8Of(plugin->GetName()) != "Plugin") continue;
      lines.push_back("plugin " + AttributeText(*plugin, "X") + " " + AttributeText(*plugin, "Y") + " " +
                      AttributeText(*plugin, "Name"));
    }
  }
  return lines;
}

class ModularChainChunk : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Rig.BuildChain());
    Chunk = Rig.Save();
    ASSERT_FALSE(Chunk.empty());
    const fs::path stored = TestSourcePath("tests/plugin/data/chain_state_chunk.z");
    if (const char* update = std::getenv("UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1") {
      std::ofstream out(stored, std::ios::binary);
      out.write(reinterpret_cast<const char*>(Chunk.data()), std::streamsize(Chunk.size()));
    }
    Stored = ReadFile(stored);
    ASSERT_FALSE(Stored.empty());
    Expected = ReadExpectation();
    ASSERT_GT(Expected.InflatedSize, 0u);
    ASSERT_FALSE(Expected.Lines.empty());
  }

  ChainChunkRig Rig;
  std::vector<unsigned char> Chunk;
  std::vector<unsigned char> Stored;
  Expectation Expected;
};

TEST_F(ModularChainChunk, StoredChunkInflatesToWhatPythonRead) {
  // Exactly the size Python found: one byte less of room must not do.
  EXPECT_TRUE(Inflate(Stored, Expected.InflatedSize - 1).empty());
  const std::vector<unsigned char> inflated = Inflate(Stored, Expected.InflatedSize);
  ASSERT_EQ(inflated.size(), size_t(Expected.InflatedSize));
  EXPECT_EQ(DescribeDocument(inflated), Expected.Lines);
}

TEST_F(ModularChainChunk, ChunkWrittenNowListsTheCellsColumnByColumn) {
  const std::vector<unsigned char> inflated = Inflate(Chunk, uLongf(Chunk.size()) * 64 + 65536);
  ASSERT_FALSE(inflated.empty());
  EXPECT_EQ(DescribeDocument(inflated), Expected.Lines);
}

TEST_F(ModularChainChunk, StoredChunkLoadsTheChainBack) {
  ChainChunkRig fresh;
  YBuffer block(int64_t(Stored.size()));
  std::copy(Stored.begin(), Stored.end(), block.GetData());
  ASSERT_TRUE(fresh.Host.LoadState(block));
  for (const Cell& cell : ChainCells) {
    YModuleSlot* slot = fresh.Plugin->GetModule(cell.Row, cell.Column);
    ASSERT_NE(slot, nullptr) << cell.Row << "," << cell.Column;
    EXPECT_EQ(Utf8Of(slot->GroupName), cell.Type);
  }
  EXPECT_EQ(fresh.Plugin->OutputEnabled[DisabledRow], 0);
  EXPECT_EQ(fresh.Plugin->GetSubPluginCount(), Rig.Plugin->GetSubPluginCount());
}

}  // namespace
