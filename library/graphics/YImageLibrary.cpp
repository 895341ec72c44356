#include "graphics/YImageLibrary.h"

#include <algorithm>
#include <mutex>

#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YModule.h"

namespace {

constexpr char YimgExtension[] = "yimg";

// The registry's name order: the whole texts, ignoring case and accents.
int32_t CompareNames(const YString& a, YTextView b) { return a.CompareNoCaseNoAccents(0, b, 0, 2147483647); }

bool IsYimgExtension(const YString& extension) {
  return extension.GetLength() == 4 && extension.CompareNoCaseNoAccents(0, YimgExtension, 0, 4) == 0;
}

}  // namespace

// ---- YImageEntry ----

void YImageEntry::FinishImage() {
  Image.ApplyColorAdjustment(Adjustment);
  // The rasteriser draws nothing from a palette-mode source.
  Image.ExpandPalette();
  // Written only when it changes: other threads read the known size while
  // an image they share is completed.
  if (Width != Image.GetWidth() || Height != Image.GetHeight()) SetKnownSize(Image.GetWidth(), Image.GetHeight());
}

void YImageEntry::InitFromFile(const YString& path, const YColorAdjustment& adjustment) {
  const YString extension = YFile::GetExtension(path);
  if (!extension.IsEmpty() && !IsYimgExtension(extension)) {
    Adjustment = adjustment;
    Image.LoadImageFile(path);
    FinishImage();
    Loaded = true;
    return;
  }
  Adjustment = adjustment;
  Path = path;
  if (extension.IsEmpty()) Path.Append(".yimg");
  if (YFile::Exists(Path)) {
    YFileStream file(Path, StreamOpenRead);
    const YBitmap::YIMGHeader header = YBitmap::ReadYIMGHeader(file);
    file.Close();
    SetKnownSize(header.Width, header.Height);
    return;
  }
  Path = YModule::ChangeExtension(Path, "png");
  Image.LoadImageFile(Path);
  FinishImage();
  Loaded = true;
}

void YImageEntry::LoadImage() {
  if (Source != nullptr) {
    try {
      const YBitmap* source = Source->Decode(INT32_MAX);
      Image.Free();
      Image.CopyFrom(*source);
    } catch (const YException&) {
      ThrowException(YString("Error loading image from a copy."));
    }
  } else if (Data != nullptr) {
    try {
      Image.LoadYIMGFromMemory(Data, DataSize);
    } catch (const YException&) {
      ThrowException(YString("Error loading image from a data storage."));
    }
  } else {
    try {
      YFileStream file(Path, StreamOpenRead);
      Image.LoadYIMG(file);
      file.Close();
    } catch (const YException&) {
      ThrowException(YFormat::FromLiteral("Error loading image {0}.") << Path);
    }
  }
}

std::recursive_mutex& YImageEntry::LoadingLock() {
  YImageEntry* root = this;
  for (;;) {
    if (root->HalfOf != nullptr)
      root = root->HalfOf;
    else if (root->Source != nullptr)
      root = root->Source;
    else
      return root->OwnLoadingLock;
  }
}

int64_t YImageEntry::GetDecodeWeight(int32_t rows) const {
  const int64_t pixels = int64_t(Width) * std::clamp(rows, 0, Height);
  return HalfOf != nullptr ? pixels * 5 : pixels;
}

YImageEntry::~YImageEntry() = default;

void YImageEntry::Fail() {
  Reader.reset();
  Image.Free();
  SetKnownSize(0, 0);
  Loaded = true;
}

YBitmap* YImageEntry::GetImage() { return GetImageRows(INT32_MAX); }

bool YImageEntry::DecodesByRows() const {
  return Source == nullptr && (HalfOf != nullptr || Data != nullptr) && !Adjustment.Enabled;
}

void YImageEntry::DecodeRows(int32_t rows) {
  if (HalfOf != nullptr) {
    const YBitmap* base = HalfOf->Decode(rows > INT32_MAX / 2 ? INT32_MAX : 2 * rows);
    if (base->GetWidth() / 2 != Width || base->GetHeight() / 2 != Height) {
      // A source whose pixels do not have the size its header gave: halved
      // whole, as it is.
      Image.HalveFrom(*HalfOf->Decode(INT32_MAX));
      SetKnownSize(Image.GetWidth(), Image.GetHeight());
      Loaded = true;
      return;
    }
    if (Image.IsEmpty()) Image.CreateCleared(Width, Height);
    const int32_t sourceRows = HalfOf->Loaded ? base->GetHeight() : HalfOf->ReadyRows;
    const int32_t done = std::min({rows, Height, sourceRows / 2});
    Image.HalveRowsFrom(*base, ReadyRows, done);
    ReadyRows = done;
    if (ReadyRows >= Height) Loaded = true;
    return;
  }
  try {
    if (!Reader) {
      Reader = std::make_unique<YIMGRowReader>();
      Reader->Start(Image, Data, DataSize);
    }
    Reader->ReadTo(Image, rows);
  } catch (const YException&) {
    ThrowException(YString("Error loading image from a data storage."));
  }
  ReadyRows = Reader->GetRows();
  if (!Reader->IsDone()) return;
  Reader.reset();
  FinishImage();
  Loaded = true;
}

YBitmap* YImageEntry::GetImageRows(int32_t rows) {
  std::lock_guard<std::recursive_mutex> lock(LoadingLock());
  YBitmap* image = Decode(rows);
  HandedOut = true;
  return image;
}

void YImageEntry::DecodeAhead(int32_t rows) {
  std::lock_guard<std::recursive_mutex> lock(LoadingLock());
  if (!HandedOut && (HalfOf == nullptr || !HalfOf->HandedOut)) Decode(rows);
}

YBitmap* YImageEntry::Decode(int32_t rows) {
  if (Loaded) return &Image;
  if (!DecodesByRows()) {
    // Marked first: a failed load is never retried.
    Loaded = true;
    try {
      LoadImage();
    } catch (const YException&) {
      Image.Free();
      SetKnownSize(0, 0);
      throw;
    }
    FinishImage();
    return &Image;
  }
  // The first call always starts the image, so its bitmap has its size.
  rows = std::max(rows, 1);
  if (rows <= ReadyRows) return &Image;
  try {
    DecodeRows(ReadyRows > 0 ? std::max(rows, ReadyRows > INT32_MAX / 2 ? INT32_MAX : 2 * ReadyRows) : rows);
  } catch (const YException&) {
    Fail();
    throw;
  }
  return &Image;
}

std::shared_ptr<YBitmap> YImageEntry::GetScaled(const YRect& source, int32_t width, int32_t height) {
  std::lock_guard<std::recursive_mutex> lock(LoadingLock());
  for (const YScaledCopy& copy : Scaled)
    if (copy.Source == source && copy.Image->GetWidth() == width && copy.Image->GetHeight() == height)
      return copy.Image;
  const YBitmap* image = Decode(INT32_MAX);
  if (image->IsEmpty() || image->IsPaletteMode() || width <= 0 || height <= 0 || source.IsEmpty()) return nullptr;
  auto scaled = std::make_shared<YBitmap>(width, height);
  YRect whole = YRect::FromSize(width, height);
  scaled->StretchFrom(whole, *image, float(source.Left), float(source.Top), float(source.Right), float(source.Bottom),
                      YColor::FromValue(0xFF000000u), YRaster::SampleLinear);
  if (int32_t(Scaled.size()) >= ScaledLimit) Scaled.erase(Scaled.begin());
  Scaled.push_back(YScaledCopy{source, scaled});
  return scaled;
}

YImageEntry* YImageEntry::GetHalf() {
  std::lock_guard<std::recursive_mutex> lock(LoadingLock());
  if (!Half) {
    if (Width < 2 || Height < 2 || Width % 2 != 0 || Height % 2 != 0) return nullptr;
    Half = std::make_unique<YImageEntry>();
    Half->HalfOf = this;
    Half->SetKnownSize(Width / 2, Height / 2);
  }
  return Half.get();
}

// ---- YNamedImageList ----

void YNamedImageList::Clear(bool keepEntries, bool freeStorage) {
  if (!keepEntries) {
    for (YNamedImage& pair : List) {
      delete pair.Entry;
      pair.Entry = nullptr;
    }
  }
  List.Clear(false, freeStorage);
}

void YNamedImageList::Insert(const YString& name, YImageEntry* entry) {
  List.InsertSorted(YNamedImage{name, entry},
                    [](const YNamedImage& a, const YNamedImage& b) { return CompareNames(a.Name, b.Name); });
}

YImageEntry* YNamedImageList::Find(YTextView name) const {
  const int32_t index =
      List.FindSorted(name, [](const YNamedImage& pair, YTextView key) { return CompareNames(pair.Name, key); });
  return index < 0 ? nullptr : List[index].Entry;
}

// ---- YImageLibrary ----

int32_t YImageLibrary::BucketOf(YTextView name) { return int32_t(YHashedName::HashOf(name) & uint32_t(BucketMask)); }

YImageEntry* YImageLibrary::Add(const YString& name, std::unique_ptr<YImageEntry> entry) {
  if (!Buckets) Buckets = std::make_unique<YNamedImageList[]>(BucketCount);
  YImageEntry* added = entry.get();
  Buckets[BucketOf(name)].Insert(name, added);
  entry.release();
  ++Count;
  return added;
}

YImageEntry* YImageLibrary::Find(const YString& name) const {
  if (!Buckets) return nullptr;
  return Buckets[BucketOf(name)].Find(name);
}

YImageEntry* YImageLibrary::RegisterEmbedded(const YString& name, const void* data, int32_t size) {
  auto entry = std::make_unique<YImageEntry>();
  entry->Data = data;
  entry->DataSize = size;
  YMemoryStream block;
  block.Attach(data, size);
  const YBitmap::YIMGHeader header = YBitmap::ReadYIMGHeader(block);
  entry->SetKnownSize(header.Width, header.Height);
  return Add(name, std::move(entry));
}

void YImageLibrary::Clear() {
  if (Buckets) {
    for (int32_t i = 0; i < BucketCount; ++i) Buckets[i].Clear(false, true);
  }
  Buckets.reset();
  Count = 0;
}

// ---- the process-wide library ----

namespace {

struct GlobalImages {
  YCriticalSection Lock;
  YImageLibrary Library;
  int32_t StartCount = 0;
  bool BuiltInRegistered = false;
};

GlobalImages& Global() {
  static GlobalImages global;
  return global;
}

}  // namespace

YImageLibrary& GetGlobalImageLibrary() { return Global().Library; }

bool RegisterBuiltInImages(const YEmbeddedImage* images, int32_t count) {
  GlobalImages& global = Global();
  YLocker lock(&global.Lock);
  if (global.BuiltInRegistered) return false;
  global.BuiltInRegistered = true;
  bool damaged = false;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* data = nullptr;
    int64_t size = 0;
    images[i].GetBytes(data, size);
    try {
      global.Library.RegisterEmbedded(YString::FromCString(images[i].Name), data, int32_t(size));
    } catch (const YException&) {
      damaged = true;
    }
  }
  if (damaged) ThrowException(YString("YIMG file is corrupt."));
  return true;
}

void StartImageLibrary() {
  GlobalImages& global = Global();
  YLocker lock(&global.Lock);
  ++global.StartCount;
}

void StopImageLibrary() {
  GlobalImages& global = Global();
  YLocker lock(&global.Lock);
  if (global.StartCount <= 0 || --global.StartCount > 0) return;
  global.Library.Clear();
  global.BuiltInRegistered = false;
}
