#include "plugin/YModulationSourceList.h"

#include <algorithm>

#include "core/YStringCompare.h"
#include "modulation/YVoiceModulationContext.h"

namespace {
// Stored names of key-tracking sources may carry this prefix.
constexpr char NotePrefix[] = "Note ";
constexpr int32_t NotePrefixLength = 5;
}  // namespace

YModulationSourceEntry::~YModulationSourceEntry() = default;

YModulationSourceList::~YModulationSourceList() = default;

int32_t YModulationSourceList::Add(std::unique_ptr<YModulationSourceEntry> entry) {
  Entries.push_back(std::move(entry));
  return GetCount() - 1;
}

int32_t YModulationSourceList::FindExact(YTextView name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (CompareNoCase(Entries[size_t(i)]->GetName().View(), name) == 0) return i;
  }
  return -1;
}

int32_t YModulationSourceList::FindSource(YTextView name) const {
  const int32_t found = FindExact(name);
  if (found >= 0) return found;
  if (name.Length <= NotePrefixLength) return -1;
  if (CompareNoCase(name, YTextView(NotePrefix, NotePrefixLength), NotePrefixLength) != 0) return -1;
  YString rest = YString::FromView(name).Mid(NotePrefixLength, name.Length - NotePrefixLength);
  const char16_t first = rest[0];
  if (first >= u'a' && first <= u'z') rest.MutableChars()[0] = char16_t(first - u'a' + u'A');
  return FindExact(rest.View());
}

const float* YModulationSourceList::GetSourceBlock(YVoiceModulationContext& voice, const YParameter* target,
                                                   int32_t index, int32_t n) {
  YSourceBlock& record = voice.GetSourceBlock(index);
  YModulationSourceEntry* entry = Get(index);
  if (entry != nullptr && voice.IsSourceActive(index)) {
    if (record.RenderedLength != 0 && !entry->NeedsNewRender()) return record.Block.Data();
    record.RenderedLength = int16_t(std::min(n, 32767));
    record.Block.Resize(n, false);
    entry->RenderBlock(voice, record.HasVoiceState ? record.VoiceState : nullptr, target, record.Block.Data(), n);
    return record.Block.Data();
  }
  record.RenderedLength = int16_t(std::min(n, 32767));
  record.Block.Resize(n, false);
  std::fill(record.Block.Data(), record.Block.Data() + n, 0.0f);
  return record.Block.Data();
}
