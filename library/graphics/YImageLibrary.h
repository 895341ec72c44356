#pragma once
// The image registry: controls and styles name their images ("knobA",
// "bypass") and the registry turns a name into a bitmap.
//
// YImageEntry is one named image, loaded on first use from an embedded YIMG
// block, a YIMG file, or (for a colour-adjusted variant) a copy of another
// entry's image. YImageLibrary maps names to entries: 32 buckets chosen by the
// name's YHashedName hash, each a sorted list compared without regard to case
// and accents. The library owns its entries.
//
// Two kinds of library: the process-wide one (GetGlobalImageLibrary) holds
// the product's built-in images, registered once per start of the graphics
// layer; every plug-in object owns one for images found as files and for the
// colour-adjusted variants. Look-ups try the plug-in's library first.
//
// An entry knows its image's size before the pixels are decoded (from the
// YIMG header, or from the entry it is made from); that size is kept in the
// entry, never in a bitmap without pixels: a bitmap handed out always has
// storage for its size, or is empty. Images that a file gives in palette mode
// (gray and palette PNGs, colour-mapped TGAs) are coloured through their
// palette and then expanded to 32 bits before they are handed out.
//
// The registry itself takes no locks: it is used on the editor's thread and
// while the product is constructed; the process-wide library is written only
// by the one-time registration, which takes its own lock. Loading an entry's
// pixels (and making its half-size copy) takes the lock of the entry's family
// (the entry it is made from, through colour-adjusted sources and halves),
// since the process-wide entries, decoded once, are shared by every editor;
// entries of different families load at the same time on different threads
// (an editor's first frame decodes its art ahead on several).
//
// An embedded image is decoded from the top as far as it is asked for
// (GetImageRows): of a film strip, an editor's first picture decodes only the
// rows of the frames it shows. Each entry keeps its half-size copy (GetHalf),
// made once and shared by every image set that draws the image at half size;
// it is halved row by row as far as it is asked for. It also keeps stretched
// copies at up to four sizes (GetScaled), for art drawn at the editor's size.

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/YArray.h"
#include "core/YString.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YImageRows.h"

class YImageEntry {
 public:
  YImageEntry() = default;
  YImageEntry(const YImageEntry&) = delete;
  YImageEntry& operator=(const YImageEntry&) = delete;
  ~YImageEntry();

  // Prepares a file entry. A path with an extension other than "yimg" is
  // loaded now and coloured by the adjustment. Otherwise the path (with
  // ".yimg" appended when it has no extension) is kept with the adjustment:
  // when that file exists only its header is read, else the file of the same
  // name with the extension "png" is loaded now. Raises what the loaders
  // raise.
  void InitFromFile(const YString& path, const YColorAdjustment& adjustment);
  // The image, loaded on the first call. A failed load raises once ("Error
  // loading image from a copy.", "Error loading image from a data storage."
  // or "Error loading image {0}.") and is never retried: later calls return
  // the same empty bitmap.
  YBitmap* GetImage();
  // The image with at least its first rows rows decoded (GetImage for an image
  // that is not decoded from the top: files, colour-adjusted copies). Rows
  // below are transparent black until asked for; once more is asked for, at
  // least twice the rows decoded so far are decoded, so a strip drawn frame by
  // frame is completed in a few steps (each one a new upload for a GPU
  // drawer). Raises as GetImage.
  YBitmap* GetImageRows(int32_t rows);
  // Decodes as GetImageRows does, without handing the image out, unless it
  // (or, of a half-size copy, the image it halves) has been handed out
  // already: rows decoded now would be written while another thread's drawer
  // reads the bitmap. For decoding ahead of a paint on another thread
  // (YImageDecodeAhead). Raises as GetImageRows.
  void DecodeAhead(int32_t rows);
  // The half-size copy (each pixel the 2 x 2 average of YBitmap::HalveFrom),
  // made on the first call and kept with the entry; null when a known side is
  // odd or below 2. Its size is known before anything is decoded.
  YImageEntry* GetHalf();
  // Whether every row is decoded (or the load has failed).
  bool IsComplete() const { return Loaded; }
  // The pixels a decode of the first rows rows makes, those of the image a
  // half halves included: what decoding ahead weighs its entries by.
  int64_t GetDecodeWeight(int32_t rows) const;
  // The source rectangle of the image (pixel centres, inclusive) stretched to
  // width x height with the bilinear sampling of the drawers' StretchBlt
  // (YBitmap::StretchFrom): drawn 1:1 with BlendCopy at full opacity, the same
  // pixels as that stretch onto an unclipped destination, made once per
  // rectangle and size. Up to ScaledLimit sizes are kept, the oldest dropped
  // first; a caller's reference keeps its copy alive. Null for an empty
  // image, size or rectangle. Decodes the whole image; raises as GetImage.
  static constexpr int32_t ScaledLimit = 4;
  std::shared_ptr<YBitmap> GetScaled(const YRect& source, int32_t width, int32_t height);

  // The size known for the image: the YIMG header's or the source entry's
  // before loading, the image's own after it.
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }
  void SetKnownSize(int32_t width, int32_t height) {
    Width = width;
    Height = height;
  }

  bool Loaded = false;
  // A colour-adjusted variant's base entry (not owned); else null.
  YImageEntry* Source = nullptr;
  // A lazily loaded YIMG file; else empty.
  YString Path;
  // An embedded YIMG block of the program (not owned); else null and 0.
  const void* Data = nullptr;
  int32_t DataSize = 0;
  YColorAdjustment Adjustment;
  YBitmap Image;

 private:
  // Loads the image by its kind of origin; raises the loader's exception.
  void LoadImage();
  // Colours the image and takes it out of palette mode; the known size
  // becomes the image's.
  void FinishImage();
  // Whether the image is decoded from the top: an embedded block, or the
  // half of an entry, without colour adjustment.
  bool DecodesByRows() const;
  // Decodes (or halves) until rows rows are done; the last row finishes the
  // image. Raises the loader's exception.
  void DecodeRows(int32_t rows);
  // Marks a failed load: empty image and size, never retried.
  void Fail();
  // GetImageRows without handing the image out (under the loading lock).
  YBitmap* Decode(int32_t rows);
  // The loading lock of the entry's family: the lock of the entry it is
  // made from (through its source and the image it halves), whose loading
  // is the only one it reaches into. Entries of other families load at the
  // same time on other threads.
  std::recursive_mutex& LoadingLock();

  int32_t Width = 0;
  int32_t Height = 0;
  // Of an image decoded from the top: the reader of the embedded block (null
  // before the first rows and once complete), and the rows done.
  std::unique_ptr<YIMGRowReader> Reader;
  int32_t ReadyRows = 0;
  // Whether GetImageRows has returned the image to anyone.
  bool HandedOut = false;
  // Of a half-size copy: the entry it halves (its owner); else null.
  YImageEntry* HalfOf = nullptr;
  std::unique_ptr<YImageEntry> Half;
  // The stretched copies of GetScaled, the newest last.
  struct YScaledCopy {
    YRect Source;
    std::shared_ptr<YBitmap> Image;
  };
  std::vector<YScaledCopy> Scaled;
  // The family's loading lock, if this entry is its root (LoadingLock).
  std::recursive_mutex OwnLoadingLock;
};

// One pair of a bucket: the name and the entry the library owns.
struct YNamedImage {
  YString Name;
  YImageEntry* Entry = nullptr;
};
template <>
struct YIsRelocatable<YNamedImage> : std::true_type {};

// One bucket of a library: pairs sorted by name, ignoring case and accents,
// with room for 4 pairs before they move to the heap.
class YNamedImageList {
 public:
  using Pairs = YArray<YNamedImage, 4, false>;

  YNamedImageList() = default;
  YNamedImageList(const YNamedImageList&) = delete;
  YNamedImageList& operator=(const YNamedImageList&) = delete;
  ~YNamedImageList() { Clear(false, true); }

  // Empties the bucket, deleting the entries unless keepEntries (the caller
  // has taken them over); with freeStorage also releases the heap storage.
  void Clear(bool keepEntries, bool freeStorage);

  int32_t GetCount() const { return List.GetCount(); }
  const YNamedImage& operator[](int32_t index) const { return List[index]; }
  bool IsInline() const { return List.IsInline() || List.GetCapacity() == 0; }

  // Inserts in name order; a name equal to one present goes before it.
  void Insert(const YString& name, YImageEntry* entry);
  // The entry under the name (binary search), or null.
  YImageEntry* Find(YTextView name) const;

 private:
  Pairs List;
};

class YImageLibrary {
 public:
  static constexpr int32_t BucketCount = 32;
  static constexpr int32_t BucketMask = BucketCount - 1;

  YImageLibrary() = default;
  YImageLibrary(const YImageLibrary&) = delete;
  YImageLibrary& operator=(const YImageLibrary&) = delete;
  ~YImageLibrary() { Clear(); }

  // Adds the entry under the name and takes it over; does not look for the
  // name first (an equal name goes before the one present). The 32 buckets
  // are made on the first insertion.
  YImageEntry* Add(const YString& name, std::unique_ptr<YImageEntry> entry);
  // The entry under the name, ignoring case and accents, or null. Of a name
  // added twice either entry may be found.
  YImageEntry* Find(const YString& name) const;
  // An unloaded entry for an embedded YIMG block (borrowed: it must outlive
  // the library); only the header is read, for the size. Raises for a damaged
  // header, adding nothing.
  YImageEntry* RegisterEmbedded(const YString& name, const void* data, int32_t size);
  // Deletes every entry and the buckets.
  void Clear();

  int32_t GetCount() const { return Count; }
  // The bucket of a name: its YHashedName hash & 31.
  static int32_t BucketOf(YTextView name);
  // A bucket, or null before the first insertion.
  const YNamedImageList* GetBucket(int32_t index) const { return Buckets ? &Buckets[index] : nullptr; }

 private:
  std::unique_ptr<YNamedImageList[]> Buckets;
  int32_t Count = 0;
};

// An image embedded in the program: its name and the function that gives its
// YIMG bytes (the functions EmbedBytes.cmake writes).
struct YEmbeddedImage {
  const char* Name;
  void (*GetBytes)(const unsigned char*& data, int64_t& size);
};

// The process-wide library. It is emptied, with every entry, when the
// graphics layer stops for the last time (StopImageLibrary).
YImageLibrary& GetGlobalImageLibrary();
// Registers the product's built-in images in the process-wide library, once
// until the library is emptied again: the first call registers them (and
// returns true), every later call does nothing. Thread-safe. A block whose
// header is damaged raises after the others are registered; the registration
// counts as done all the same, so no image is ever registered twice.
bool RegisterBuiltInImages(const YEmbeddedImage* images, int32_t count);
// Counted start and stop of the process-wide library: the last stop empties
// it and opens the built-in registration again.
void StartImageLibrary();
void StopImageLibrary();
