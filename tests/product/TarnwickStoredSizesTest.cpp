// Stored numbers that size memory or loops, as the product's own state chunk
// brings them from a host: each is held to its range on load, so that it reads
// back held, and the load with its first blocks asks for no more than a stated
// amount of memory on this thread, whatever the number (range ends, just
// beyond, negative, not a number, 2^31 - 1).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "core/CountingAllocator.h"
#include "core/YBuffer.h"
#include "core/YVariant.h"
#include "plugin/YModuleSlot.h"
#include "plugin/YPluginCreation.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

// A named namespace: batched builds compile this file with its neighbours.
namespace stored_sizes_test {

constexpr int32_t BlockLength = 128;
constexpr int32_t Blocks = 4;
// What a load of the product's chunk and its first blocks may ask for on the
// loading thread, freed blocks included. A real load asks for about 7 MB;
// unchecked, a look-ahead delay of 10^8 asked for 1 GB and a modulator block
// size of 10^8 for 2.7 GB.
constexpr int64_t MemoryBound = int64_t(64) << 20;

const double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Where a key sits in the chunk.
enum class Place {
  SpectralDynamics,  // the spectral dynamics module's "PluginSettings"
  EveryModule,       // the root and every module's "PluginSettings"
  EverySlot,         // every module slot's "Plugin" element
};

struct Case {
  const char* Key;
  Place Where;
  double Stored;
  // What the key reads back as after the load: Low .. High.
  int32_t Low;
  int32_t High;
};

// "LookAheadDelay" goes up to the "Look-ahead" parameter's 1 s at the rate;
// the load's update then sets it from that parameter again.
constexpr int32_t LongestLookAhead = 48000;
constexpr int32_t BlockLimit = YAudioPlugin::MaxLFOBlockSizeLimit;
constexpr int32_t Banks = YModuleSlot::MaxBankCount;

const Case Cases[] = {
    {"LookAheadDelay", Place::SpectralDynamics, 0, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, LongestLookAhead, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, LongestLookAhead + 1, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, 1048576, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, 100000000, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, 2147483647, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, -5, 0, LongestLookAhead},
    {"LookAheadDelay", Place::SpectralDynamics, NotANumber, 0, LongestLookAhead},
    // Sizes the modulators' level buffers; every module's own counts too,
    // since the chain takes the smallest.
    {"MaxLFOBlockSize", Place::EveryModule, 0, 0, 0},
    {"MaxLFOBlockSize", Place::EveryModule, BlockLimit, BlockLimit, BlockLimit},
    {"MaxLFOBlockSize", Place::EveryModule, BlockLimit + 1, BlockLimit, BlockLimit},
    {"MaxLFOBlockSize", Place::EveryModule, 100000000, BlockLimit, BlockLimit},
    {"MaxLFOBlockSize", Place::EveryModule, 2147483647, BlockLimit, BlockLimit},
    {"MaxLFOBlockSize", Place::EveryModule, -1, 0, 0},
    {"MaxLFOBlockSize", Place::EveryModule, NotANumber, 0, 0},
    {"BankCount", Place::EverySlot, 1, 1, 1},
    {"BankCount", Place::EverySlot, Banks, Banks, Banks},
    {"BankCount", Place::EverySlot, Banks + 1, Banks, Banks},
    {"BankCount", Place::EverySlot, 2147483647, Banks, Banks},
    {"BankCount", Place::EverySlot, -3, 1, 1},
    {"BankCount", Place::EverySlot, NotANumber, 1, 1},
};

// What a missing key reads as.
int32_t Missing(const char* key) {
  const std::string name(key);
  if (name == "MaxLFOBlockSize") return YAudioPlugin::DefaultMaxLFOBlockSize;
  if (name == "BankCount") return 1;
  return 0;
}

YXmlNode& Document(const YBuffer& chunk, YXmlNode& document) {
  YBuffer copy(chunk.GetSize());
  if (chunk.GetSize() > 0) std::memcpy(copy.GetData(), chunk.GetData(), size_t(chunk.GetSize()));
  YMemoryStream stream;
  stream.AttachBuffer(copy);
  LoadFromStream(document, stream);
  return document;
}

YBuffer Chunk(const YXmlNode& document) {
  YMemoryStream stream;
  SaveToStream(document, stream, true);
  YBuffer chunk;
  stream.Detach(chunk);
  return chunk;
}

// The module slots' elements of the chain.
std::vector<YXmlNode*> Slots(YXmlNode& document) {
  std::vector<YXmlNode*> slots;
  YXmlNode* list = document.FindSubItem(YString("Plugins"));
  if (list == nullptr) return slots;
  for (YXmlNode* slot = list->GetFirstSubItem(); slot != nullptr; slot = slot->GetNext()) slots.push_back(slot);
  return slots;
}

bool IsSpectralDynamics(YXmlNode& slot) {
  const YHashedName name = YHashedName::FromAscii("Name");
  return slot.HasAttribute(name) && Utf8Of(slot.GetAttribute().ToString()) == "SpectralDyn";
}

// The elements that carry the key in this place.
std::vector<YXmlNode*> Targets(YXmlNode& document, Place where) {
  std::vector<YXmlNode*> targets;
  if (where == Place::EveryModule) targets.push_back(&document);
  for (YXmlNode* slot : Slots(document)) {
    YXmlNode* settings = slot->FindSubItem(YString("PluginSettings"));
    if (where == Place::EverySlot) targets.push_back(slot);
    if (settings == nullptr) continue;
    if (where == Place::EveryModule || (where == Place::SpectralDynamics && IsSpectralDynamics(*slot)))
      targets.push_back(settings);
  }
  return targets;
}

// The key as the first of its elements holds it.
int32_t ReadBack(const YBuffer& chunk, const Case& c) {
  YXmlNode document;
  Document(chunk, document);
  const std::vector<YXmlNode*> targets = Targets(document, c.Where);
  if (targets.empty()) return std::numeric_limits<int32_t>::min();
  const YHashedName key = YHashedName::FromAscii(c.Key);
  return targets.front()->HasAttribute(key) ? targets.front()->GetAttribute().GetInt() : Missing(c.Key);
}

class Product {
 public:
  Product() {
    Host.AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
    EXPECT_TRUE(RunBlocks(Host, Blocks, BlockLength));
  }
  ProductTestHost Host;
};

TEST(TarnwickStoredSizes, AStoredSizeIsHeldToItsRangeAndBoundsTheMemoryOfALoad) {
  Product original;
  const YBuffer real = SaveStateChunk(original.Host);
  ASSERT_GT(real.GetSize(), 0);
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Key << " = " << c.Stored);
    YXmlNode document;
    Document(real, document);
    const std::vector<YXmlNode*> targets = Targets(document, c.Where);
    ASSERT_FALSE(targets.empty());
    for (YXmlNode* target : targets) target->SetAttribute(YHashedName::FromAscii(c.Key), YVariant(c.Stored));
    const YBuffer crafted = Chunk(document);

    Product product;
    YBuffer saved;
    {
      const CountingAllocator::Scope memory;
      product.Host.LoadState(crafted);
      saved = SaveStateChunk(product.Host);
      EXPECT_TRUE(RunBlocks(product.Host, Blocks, BlockLength));
      EXPECT_LE(memory.Bytes(), MemoryBound);
    }
    const int32_t held = ReadBack(saved, c);
    EXPECT_GE(held, c.Low);
    EXPECT_LE(held, c.High);
  }
}

}  // namespace stored_sizes_test
