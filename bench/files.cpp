// The file selector's folder work on 10 000 entries:
//   - listing: a folder of 5 000 subfolders and 5 000 files listed into
//     directory nodes (read, made and sorted), in ms per listing;
//   - sorting: the natural-order sorts alone, of 10 000 directory nodes and
//     of 10 000 file-list entries in shuffled order, in us per sort;
//   - leaf test: whether a folder of 10 000 files has a subfolder, asked of
//     the disk (cold: the mark cleared before each test) and answered from
//     the node's mark (cached), per test.
// The folders lie in a folder of the program's own (in memory where the
// system offers it, else in the temporary folder), removed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "BenchDataFolders.h"
#include "core/YString.h"
#include "gui/selector/YDirectorySort.h"
#include "gui/selector/YDirectoryTreeNode.h"
#include "system/YFileList.h"

namespace {

constexpr int EntryCount = 10000;

// In memory (/dev/shm) where the system offers it: making and removing the
// 20 000 entries on a disk under load takes many seconds, and the listing
// reads cached entries either way.
const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0) {
      const auto path = memory / ("tarnwick-bench-files-" + std::to_string(::getpid()));
      if (std::filesystem::create_directories(path, error)) return path;
    }
    return MakeBenchDataRoot("files");
  }();
  return root;
}

YString PathText(const std::filesystem::path& path) { return YString::FromCString(path.string().c_str()); }

// Names as a user's folders hold them: mixed case, numbers of several
// lengths, in no order.
std::vector<std::string> ShuffledNames(int count) {
  std::vector<std::string> names;
  const char* stems[] = {"Take ", "take ", "Drums ", "mix_", "Vocal "};
  for (int i = 0; i < count; ++i) names.push_back(stems[i % 5] + std::to_string(i * 7919 % 100003));
  std::shuffle(names.begin(), names.end(), std::mt19937(12345));
  return names;
}

// "<root>/listing" with 5 000 folders and 5 000 files, "<root>/leaf" with
// 10 000 files; made once.
void MakeFolders() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::vector<std::string> names = ShuffledNames(EntryCount);
  std::filesystem::create_directories(Root() / "listing");
  std::filesystem::create_directories(Root() / "leaf");
  for (int i = 0; i < EntryCount; ++i) {
    if (i % 2 == 0)
      std::filesystem::create_directory(Root() / "listing" / names[size_t(i)]);
    else
      std::ofstream(Root() / "listing" / (names[size_t(i)] + ".wav"));
    std::ofstream(Root() / "leaf" / (names[size_t(i)] + ".wav"));
  }
}

void BM_ListFolder(benchmark::State& state) {
  MakeFolders();
  YDirectoryTreeNode root(PathText(Root() / "listing"), true, false, 0);
  for (auto _ : state) {
    root.DeleteChildren(false, true);
    root.ClearListFlags(YDirectoryTreeNode::Populated);
    root.EnsurePopulated();
    benchmark::DoNotOptimize(root.children.GetCount());
  }
  if (root.children.GetCount() != EntryCount) state.SkipWithError("the listing lost entries");
  state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_SortDirectoryNodes(benchmark::State& state) {
  YTreeNode parent;
  for (const std::string& name : ShuffledNames(EntryCount)) {
    YFileEntry entry;
    entry.Name = YString::FromCString(name.c_str());
    entry.IsDirectory = true;
    parent.AddChild(new YDirectoryTreeNode(YString(), false, false, entry));
  }
  std::vector<YTreeNode*> shuffled(parent.children.begin(), parent.children.end());
  for (auto _ : state) {
    for (int32_t i = 0; i < EntryCount; ++i) parent.children[i] = shuffled[size_t(i)];
    SortDirectoryTreeNodes(parent.children);
    benchmark::DoNotOptimize(parent.children[0]);
  }
  state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_SortDirectoryNodes)->Unit(benchmark::kMicrosecond);

void BM_SortFileListEntries(benchmark::State& state) {
  std::vector<std::unique_ptr<YFileListEntry>> entries;
  YArray<YFileListEntry*, 1> list;
  for (const std::string& name : ShuffledNames(EntryCount)) {
    entries.push_back(std::make_unique<YFileListEntry>());
    entries.back()->Name = YString::FromCString(name.c_str());
    entries.back()->Flags = entries.size() % 3 == 0 ? YFileListEntry::FolderFlag : 0;
    list.Add(entries.back().get());
  }
  for (auto _ : state) {
    for (int32_t i = 0; i < EntryCount; ++i) list[i] = entries[size_t(i)].get();
    SortFileListEntries(list);
    benchmark::DoNotOptimize(list[0]);
  }
  state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_SortFileListEntries)->Unit(benchmark::kMicrosecond);

void BM_LeafTestCold(benchmark::State& state) {
  MakeFolders();
  YDirectoryTreeNode leaf(PathText(Root() / "leaf"), false, false, 0);
  for (auto _ : state) {
    leaf.ClearListFlags(YDirectoryTreeNode::LeafTested);
    benchmark::DoNotOptimize(leaf.IsLeaf());
  }
  if (!leaf.IsLeaf()) state.SkipWithError("a folder of files is no leaf");
}
BENCHMARK(BM_LeafTestCold)->Unit(benchmark::kMicrosecond);

void BM_LeafTestCached(benchmark::State& state) {
  MakeFolders();
  YDirectoryTreeNode leaf(PathText(Root() / "leaf"), false, false, 0);
  leaf.IsLeaf();
  for (auto _ : state) benchmark::DoNotOptimize(leaf.IsLeaf());
}
BENCHMARK(BM_LeafTestCached);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksAndRemove(argc, argv, &Root); }
