#pragma once
// YImageSet: one image kept at several sizes, for controls drawn at several
// scales. The entries are searched in order and are expected in ascending
// width; a set built with AddImage or LoadImageSeries from the largest image
// to the smallest ends up that way, since each added image goes first.
//
// Entries found in libraries are borrowed, and so are the half-size copies
// the set draws (each entry keeps its own, shared by every set).

#include <cstdint>

#include "core/YArray.h"
#include "core/YString.h"

class YBitmap;
class YColorAdjustment;
class YImageEntry;
class YImageLibrary;

class YImageSet {
 public:
  // The highest number a series is continued to.
  static constexpr int32_t MaxSeriesNumber = 63;

  YImageSet() = default;
  YImageSet(const YImageSet&) = delete;
  YImageSet& operator=(const YImageSet&) = delete;
  ~YImageSet();

  // Finds the named image in the library, then in the process-wide one; when
  // neither has it and both a library and a folder are given, loads the file
  // folder/name into the library. An adjustment that changes something makes
  // (or reuses) the variant "name#" + its text in the library. The entry goes
  // first in the set. False when the image is not found or cannot be loaded.
  bool AddImage(const YString& name, YImageLibrary* library, const YColorAdjustment& adjustment,
                const YString& folder);
  // Inserts at index, clamped to 0 ... count; an owned entry is deleted with
  // the set.
  void InsertAt(int32_t index, YImageEntry* entry, bool owned);
  // Adds the name, then continues its number (or 2 when it ends in none) up
  // to 63, stopping at the first image that is not found.
  void LoadImageSeries(const YString& name, YImageLibrary* library, const YColorAdjustment& adjustment,
                       const YString& folder);
  // The image to draw at a size: the first entry at least 8 pixels wide whose
  // width + 2 reaches the size (else the last one). With allowHalving, a
  // first entry of even sides whose half still reaches the size puts its
  // half-size copy (YImageEntry::GetHalf) first in the set, and that image is
  // returned. Null for an empty set.
  YBitmap* GetImageForSize(int32_t size, bool allowHalving);
  // The entry GetImageForSize draws, with nothing decoded (the halved entry
  // is the image's own, YImageEntry::GetHalf); null for an empty set.
  YImageEntry* GetEntryForSize(int32_t size, bool allowHalving);

  int32_t GetCount() const { return Entries.GetCount(); }
  YImageEntry* GetEntry(int32_t index) const { return Entries[index]; }

 private:
  YArray<YImageEntry*, 4> Entries;
  YArray<YImageEntry*, 4> OwnEntries;
};
