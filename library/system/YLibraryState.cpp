#include "system/YLibraryState.h"

#include <cstring>
#include <new>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YEventLock.h"
#include "core/YLocker.h"
#include "system/YXmlPool.h"

namespace {

constexpr char IncludeOpen[] = "{{{";
constexpr char IncludeClose[] = "}}}";
constexpr int32_t IncludeMarkLength = 3;

int32_t TextLength(const char* text) {
  const size_t length = std::strlen(text);
  return length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length);
}

}  // namespace

YLibraryState& YLibraryState::Get() {
  // Built on first use and destroyed at exit, after the module registry
  // (which takes this instance before it is built itself).
  static YLibraryState state;
  return state;
}

YLibraryState::~YLibraryState() { Shutdown(); }

void YLibraryState::Start() {
  YLocker lock(&RegistryLock);
  if (IsStarted()) return;

  // The embedded container is read in place; a damaged one raises (the
  // stream read error) and the state stays stopped.
  if (EmbeddedResourceData != nullptr && EmbeddedResourceSize > 0)
    Resources.LoadFromMemory(EmbeddedResourceData, EmbeddedResourceSize);

  if (DescriptionList != nullptr) {
    const YDescriptionEntry* entry = DescriptionList;
    for (int64_t i = 0; i < MaxDescriptionCount && entry->Name != nullptr; ++i, ++entry) {
      Descriptions.Set(YString::BorrowLiteral(entry->Name, TextLength(entry->Name)),
                       entry->Text != nullptr ? YString::BorrowLiteral(entry->Text, TextLength(entry->Text))
                                              : YString());
    }
  }

  PriorityPool.SetPriority(StartedPriority);

  Started.store(true, std::memory_order_release);
  YEventLock::Get().SetActive(true);
}

void YLibraryState::Shutdown() {
  YLocker lock(&RegistryLock);
  Started.store(false, std::memory_order_release);
  YEventLock::Get().SetActive(false);

  GeneralPool.StopWorkers();
  PriorityPool.StopWorkers();

  // No module is left, so no codec is in use: the name map and the code
  // pages' reverse maps are built again on next use.
  YCodec::ReleaseTables();

  Resources.Reset();
  Descriptions.Clear();
  // With no module left, the settings-tree pools give their pages back when
  // nothing holds a record (a host may unload the library next).
  GetXmlNodePool().ReleaseUnusedPages();
  GetXmlAttributePool().ReleaseUnusedPages();
  // Likewise the records of the values' binary blocks.
  YBufferPool::Global().ReleaseUnusedPages();
}

void YLibraryState::SetDescriptionList(const YDescriptionEntry* list) {
  YLocker lock(&RegistryLock);
  DescriptionList = list;
}

void YLibraryState::SetEmbeddedResourceBlock(const void* data, int64_t size) {
  YLocker lock(&RegistryLock);
  EmbeddedResourceData = data;
  EmbeddedResourceSize = data != nullptr && size > 0 ? size : 0;
}

YString YLibraryState::GetDescription(YTextView name) const {
  try {
    return ExpandDescription(name, 0);
  } catch (...) {
    // Only memory can run out here; starting never fails otherwise.
    return YString();
  }
}

YString YLibraryState::ExpandDescription(YTextView name, int32_t depth) const {
  if (depth > MaxIncludeDepth) return YString();
  const YString* stored = Descriptions.Find(name);
  if (stored == nullptr) return YString();

  YString text = *stored;
  int32_t open = text.FindNoCase(YTextView(IncludeOpen));
  while (open >= 0) {
    const int32_t close = text.FindNoCase(YTextView(IncludeClose), open + IncludeMarkLength);
    if (close < 0) break;
    const YString include = text.Mid(open + IncludeMarkLength, close - open - IncludeMarkLength);
    const YString expanded = ExpandDescription(include.View(), depth + 1);
    text.Replace(open, close + IncludeMarkLength - open, expanded.View());
    // Searching again where the placeholder began also finds an opening the
    // expansion brought along (the expansion itself holds none that closes).
    open = text.FindNoCase(YTextView(IncludeOpen), open);
  }
  return text;
}

YBufferPool& YLibraryState::GetBufferPool() { return YBufferPool::Global(); }
YRecordPoolBase& YLibraryState::GetNodePool() { return GetXmlNodePool(); }
YRecordPoolBase& YLibraryState::GetAttributePool() { return GetXmlAttributePool(); }
