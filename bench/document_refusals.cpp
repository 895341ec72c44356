// What refusing a hostile document file costs beside loading a good one,
// through the framework's file entry (LoadFromFile, which presets, preset
// stores, settings, window state, style stores, favourites and descriptions
// read through), each file written once into a temporary folder:
//
//   DocumentFileCase/case:0   the product's preset file, as the plug-in saves
//                             it (XML text; taken);
//   DocumentFileCase/case:1   a preset store of 5 000 of those presets in 50
//                             folders, packed as a store saves them (YBX;
//                             taken, with the store's limits);
//   DocumentFileCase/case:2   16 M empty elements, zlib-compressed (65 KB);
//   DocumentFileCase/case:3   empty elements as plain text, just below the
//                             file size limit;
//   DocumentFileCase/case:4   100 000 elements nested in each other;
//   DocumentFileCase/case:5   a file of 2 GiB (sparse);
//   DocumentFileCase/case:6   a file of 2 GiB that starts as YBX (sparse);
//   DocumentFileCase/case:7   YBX whose text record counts 4 G bytes;
//   DocumentFileCase/case:8   a zlib stream of 300 MiB of zero bytes;
//   DocumentFileCase/case:9   a FIFO nobody writes to;
//   DocumentFileCase/case:10  a symbolic link to /dev/zero;
//   DocumentFileCase/case:11  4 M packed presets, zlib-compressed, read with
//                             a store's limits;
//   DocumentFileCase/case:12  the product's state as it saves it for a host,
//                             written to a file (taken);
//   DocumentFileCase/case:13  plain YBX just below a store's size limit with
//                             more elements than a store may hold.
//
// The time is the benchmark's own; `peak_MB` is the most heap the load held
// at once beyond what was held before it (every malloc and free of the
// program counted, the pages the settings tree's record pools take included;
// the pools keep their pages, so for figures that share none with an earlier
// case run one case a process: --benchmark_filter='case:3$'), `file_KB` the
// file's size, `items` the elements and attributes of a document that loaded;
// the label is the refusal's message.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchHeap.h"
#include "core/YException.h"
#include "core/YWarning.h"
#include "presets/YPresetStore.h"
#include "product/ProductTestSupport.h"
#include "system/YFileStream.h"
#include "system/YHashedName.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

namespace {

constexpr int64_t MiB = int64_t(1) << 20;
constexpr int64_t GiB = int64_t(1) << 30;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tarnwick-bench-documents-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

YString PathOf(const char* name) { return YString::FromCString((Folder() / name).c_str()); }

// Writes what `produce` puts into the stream into the file, compressed with compress.
template <typename Produce>
YString WriteFile(const char* name, bool compress, Produce produce) {
  const YString path = PathOf(name);
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  if (!compress) {
    produce(static_cast<YStream&>(file));
  } else {
    YZlibStream zlib;
    zlib.Open(&file, true, 100);
    produce(static_cast<YStream&>(zlib));
    zlib.Finish();
    zlib.Close();
  }
  file.Commit();
  return path;
}

// The text piece written count times.
void Repeat(YStream& stream, const std::string& piece, int64_t count) {
  std::string block;
  for (int32_t k = 0; k < 16384; ++k) block += piece;
  const int64_t perBlock = 16384;
  for (int64_t done = 0; done < count; done += perBlock)
    stream.Write(block.data(), int64_t(piece.size()) * std::min(perBlock, count - done));
}

void WriteText(YStream& stream, const std::string& text) { stream.Write(text.data(), int64_t(text.size())); }

int64_t CountItems(const YXmlNode& root) {
  int64_t items = 0;
  YXmlTreeIterator walk(root);
  while (walk.Next()) items += 1 + walk.GetCurrent()->GetAttributeCount();
  return items;
}

// The product's preset document (every preset type's values), as
// YAudioPlugin::SavePresetFile builds it.
void ProductPreset(YXmlNode& document) {
  ProductTestHost host;
  AttachProduct(host, 48000.0, 512);
  document.SetName(YString(YAudioPlugin::PresetRootElement));
  host.GetPlugin()->StorePreset(document, YString());
}

YString GoodPresetFile() {
  YXmlNode document;
  ProductPreset(document);
  const YString path = PathOf("good.preset");
  SaveXmlTextToFile(document, path, false);
  return path;
}

// 50 folders of 100 copies of the product's preset each, packed.
YString GoodStoreFile() {
  YXmlNode preset;
  ProductPreset(preset);
  YXmlNode store(YString("Benchpresets"));
  for (int32_t f = 0; f < 50; ++f) {
    YXmlNode& folder = store.AddSubItem(YString("Directory"));
    folder.SetAttribute(YHashedName::FromAscii("Name"), YVariant(YString::FromCString(std::to_string(f).c_str())));
    for (int32_t p = 0; p < 100; ++p) {
      YXmlNode& copy = folder.AddSubItem(YString("preset"));
      copy.CopyFrom(preset);
      copy.SetName(YString("preset"));
      copy.SetAttribute(YHashedName::FromAscii("name"), YVariant(YString::FromCString(std::to_string(p).c_str())));
    }
  }
  YPresetStore::CompressPresets(store);
  const YString path = PathOf("good.presets");
  SaveToFile(store, path, false);
  return path;
}

// The product's state as the plug-in saves it for a host, as a file: the
// largest document the plug-in writes.
YString GoodStateFile() {
  ProductTestHost host;
  AttachProduct(host, 48000.0, 512);
  const YString path = PathOf("good.state");
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  host.SaveState(file);
  file.Commit();
  return path;
}

YString SparseFile(const char* name, const std::string& start, int64_t size) {
  const YString path = WriteFile(name, false, [&](YStream& s) { WriteText(s, start); });
  std::filesystem::resize_file(Folder() / name, uintmax_t(size));
  return path;
}

YString HostileFile(int64_t kind) {
  switch (kind) {
    case 2:
      return WriteFile("elements.z", true, [](YStream& s) {
        WriteText(s, "<r>");
        Repeat(s, "<a/>", 16 * MiB);
        WriteText(s, "</r>");
      });
    case 3:
      return WriteFile("elements.xml", false, [](YStream& s) {
        WriteText(s, "<r>");
        Repeat(s, "<a/>", (FileDocumentLimits.FileSize - 1024) / 4);
        WriteText(s, "</r>");
      });
    case 4:
      return WriteFile("deep.xml", false, [](YStream& s) { Repeat(s, "<a>", 100000); });
    case 5:
      return SparseFile("large.xml", "<r>", 2 * GiB);
    case 6:
      return SparseFile("large.ybx", std::string("\0YBXXr\0A", 8), 2 * GiB);
    case 7:
      return WriteFile("counts.ybx", false,
                       [](YStream& s) { WriteText(s, std::string("\0YBXXr\0Aa\0u\xff\xff\xff\xff", 15)); });
    case 8:
      return WriteFile("zeros.z", true, [](YStream& s) { Repeat(s, std::string(64, '\0'), 300 * MiB / 64); });
    case 9: {
      const YString path = PathOf("fifo");
      ::mkfifo((Folder() / "fifo").c_str(), 0600);
      return path;
    }
    case 10: {
      std::error_code exists;
      std::filesystem::create_symlink("/dev/zero", Folder() / "zero", exists);
      return PathOf("zero");
    }
    case 12:
      return GoodStateFile();
    case 13: {
      // Plain YBX just below a store's size limit, every element holding a
      // value of 40 bytes: more elements than a store may hold.
      static const std::string value(40, 'v');
      YXmlNode store(YString("Benchpresets"));
      const YString borrowed = YString::BorrowLiteral(value.c_str(), int32_t(value.size()));
      const int64_t count = (PresetStoreLimits.FileSize - 4096) / 48;
      for (int64_t k = 0; k < count; ++k) store.AddSubItem(YString("p")).SetValue(YVariant(borrowed));
      const YString path = PathOf("large.presets");
      SaveToFile(store, path, false);
      return path;
    }
    default:
      // A store's packed presets, far more of them than a store may hold.
      return WriteFile("many.presets", true, [](YStream& s) {
        WriteText(s, "<Benchpresets>\n");
        Repeat(s, "<preset name=\"p\" id=\"1\">$eJwLz0hNTAEABXYByA==</preset>\n", 4 * MiB);
        WriteText(s, "</Benchpresets>\n");
      });
  }
}

void NoWarning(const YString&) {}

void DocumentFileCase(benchmark::State& state) {
  SetWarningDisplay(&NoWarning);
  const int64_t kind = state.range(0);
  const bool good = kind == 0 || kind == 1 || kind == 12;
  const YString path = kind == 0 ? GoodPresetFile() : kind == 1 ? GoodStoreFile() : HostileFile(kind);
  const bool store = kind == 1 || kind == 11 || kind == 13;
  const YDocumentLimits& limits = store ? PresetStoreLimits : FileDocumentLimits;
  // Over every run of the case: the settings tree's record pools keep the
  // pages a first run took, so only the first run shows them.
  static int64_t peaks[16] = {};
  int64_t& peak = peaks[kind];
  int64_t items = 0;
  bool taken = false;
  std::string refusal;
  for (auto _ : state) {
    YXmlNode document;
    const int64_t before = BenchHeapInUse();
    BenchHeapResetPeak();
    try {
      LoadFromFile(document, path, limits);
      taken = true;
    } catch (const YException& error) {
      taken = false;
      refusal = GetSystemPath(error.GetMessage());
    }
    peak = std::max(peak, BenchHeapPeak() - before);
    if (taken) items = CountItems(document);
  }
  if (taken != good) state.SkipWithError("the good files must load, the others must be refused");
  // The refusal's message, without the temporary folder's name.
  const size_t folder = refusal.find(Folder().string());
  if (folder != std::string::npos) refusal.erase(folder, Folder().string().size() + 1);
  state.SetLabel(refusal);
  struct stat info {};
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["file_KB"] = ::stat(GetSystemPath(path).c_str(), &info) == 0 ? double(info.st_size) / 1e3 : 0.0;
  state.counters["items"] = double(items);
  SetWarningDisplay(nullptr);
}

}  // namespace

BENCHMARK(DocumentFileCase)->ArgName("case")->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
