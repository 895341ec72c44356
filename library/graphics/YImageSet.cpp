#include "graphics/YImageSet.h"

#include <algorithm>
#include <memory>

#include "core/YException.h"
#include "core/YNumberText.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YImageLibrary.h"
#include "system/YFile.h"

namespace {

// Entries narrower than this are never chosen while another one is left.
constexpr int32_t MinChosenWidth = 8;

// Whether an adjustment changes an image at all.
bool ChangesImage(const YColorAdjustment& adjustment) {
  return adjustment.Enabled && (adjustment.ColorizeColor.Alpha != 0 || adjustment.HasAmounts());
}

YImageEntry* FindInLibraries(const YString& name, const YImageLibrary* library) {
  YImageEntry* entry = library != nullptr ? library->Find(name) : nullptr;
  return entry != nullptr ? entry : GetGlobalImageLibrary().Find(name);
}

}  // namespace

YImageSet::~YImageSet() {
  for (YImageEntry* entry : OwnEntries) delete entry;
}

bool YImageSet::AddImage(const YString& name, YImageLibrary* library, const YColorAdjustment& adjustment,
                         const YString& folder) {
  YImageEntry* entry = FindInLibraries(name, library);
  if (entry == nullptr) {
    if (library == nullptr || folder.IsEmpty()) return false;
    auto loaded = std::make_unique<YImageEntry>();
    try {
      loaded->InitFromFile(YFile::CombinePath(folder, name), YColorAdjustment());
    } catch (const YException&) {
      return false;
    }
    entry = library->Add(name, std::move(loaded));
  }
  if (library != nullptr && ChangesImage(adjustment)) {
    YString key = name;
    key.Append(u'#');
    YString text;
    adjustment.ToText(text);
    key.Append(text);
    YImageEntry* variant = FindInLibraries(key, library);
    if (variant == nullptr) {
      auto made = std::make_unique<YImageEntry>();
      made->Source = entry;
      made->Adjustment = adjustment;
      made->SetKnownSize(entry->GetWidth(), entry->GetHeight());
      variant = library->Add(key, std::move(made));
    }
    entry = variant;
  }
  InsertAt(0, entry, false);
  return true;
}

void YImageSet::InsertAt(int32_t index, YImageEntry* entry, bool owned) {
  if (owned) {
    // Recorded first, so the set deletes the entry even when the insertion
    // below fails.
    try {
      OwnEntries.Add(entry);
    } catch (...) {
      delete entry;
      throw;
    }
  }
  Entries.InsertAt(std::clamp(index, 0, Entries.GetCount()), entry);
}

void YImageSet::LoadImageSeries(const YString& name, YImageLibrary* library, const YColorAdjustment& adjustment,
                                const YString& folder) {
  if (name.IsEmpty() || !AddImage(name, library, adjustment, folder)) return;
  // The digits at the end, never the first character.
  int32_t start = name.GetLength();
  while (start > 1 && name[start - 1] >= u'0' && name[start - 1] <= u'9') --start;
  int64_t next = 2;
  if (start < name.GetLength()) {
    int64_t value = 0;
    for (int32_t i = start; i < name.GetLength() && value <= MaxSeriesNumber; ++i)
      value = value * 10 + (name[i] - u'0');
    next = value + 1;
  }
  const YString base = name.Mid(0, start);
  for (int64_t n = next; n <= MaxSeriesNumber; ++n) {
    YString member = base;
    YString number;
    FormatInteger(number, n, 10, 0, u' ');
    member.Append(number);
    if (!AddImage(member, library, adjustment, folder)) return;
  }
}

YImageEntry* YImageSet::GetEntryForSize(int32_t size, bool allowHalving) {
  const int32_t count = Entries.GetCount();
  if (count == 0) return nullptr;
  int32_t chosen = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t width = Entries[i]->GetWidth();
    if (width < MinChosenWidth) continue;
    if (i != count - 1 && width + 2 < size) continue;
    chosen = i;
    break;
  }
  if (chosen < 0) return Entries[count - 1];
  YImageEntry* entry = Entries[chosen];
  const int32_t width = entry->GetWidth();
  const int32_t height = entry->GetHeight();
  if (allowHalving && chosen == 0 && width % 2 == 0 && width / 2 + 2 >= size && height % 2 == 0) {
    // The entry's own half, shared with every set that shows the image at
    // this size.
    if (YImageEntry* half = entry->GetHalf(); half != nullptr) {
      InsertAt(0, half, false);
      return half;
    }
  }
  return entry;
}

YBitmap* YImageSet::GetImageForSize(int32_t size, bool allowHalving) {
  YImageEntry* entry = GetEntryForSize(size, allowHalving);
  return entry != nullptr ? entry->GetImage() : nullptr;
}
