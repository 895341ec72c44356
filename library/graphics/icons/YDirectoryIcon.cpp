#include "graphics/icons/YDirectoryIcon.h"

#include <memory>

#include "core/YException.h"
#include "core/YIdMap.h"
#include "core/YStringCompare.h"
#include "core/YStringMap.h"
#include "graphics/YBitmap.h"
#include "graphics/icons/BuiltInIcons.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"

namespace {

// The built-in icons, in the order of BuiltInIcons.
enum BuiltInIcon : int32_t {
  ProfileIcon = 0,
  DocumentsIcon,
  DownloadsIcon,
  DesktopIcon,
  FolderIcon,
  AudioIcon,
  ImageIcon,
  TextIcon,
  FileIcon,
  BuiltInIconCount,
};
static_assert(BuiltInIconsCount == BuiltInIconCount, "one embedded image per built-in icon");

// Built-in icons are drawn at half their pixel size.
constexpr int8_t HalfSize = 2;

// The special folders with their own icons, compared in this order.
struct SpecialFolder {
  int32_t Kind;
  BuiltInIcon Icon;
};
constexpr SpecialFolder SpecialFolders[] = {
    {YDataFolders::Profile, ProfileIcon},
    {YDataFolders::Documents, DocumentsIcon},
    {YDataFolders::Downloads, DownloadsIcon},
    {YDataFolders::Desktop, DesktopIcon},
};

// The file-type filters with their icons, tried in this order.
struct FileKind {
  YStaticFileFilter Filter;
  BuiltInIcon Icon;
};
constexpr FileKind FileKinds[] = {
    {AudioFileFilter, AudioIcon},
    {ImageFileFilter, ImageIcon},
    {TextFileFilter, TextIcon},
};

// Both caches own their bitmaps and delete them when the library unloads.
struct IconCaches {
  IconCaches() = default;
  IconCaches(const IconCaches&) = delete;
  IconCaches& operator=(const IconCaches&) = delete;
  ~IconCaches() {
    Pictures.ForEach([](const YString&, YBitmap* bitmap) { delete bitmap; });
    Pictures.Clear();
  }

  // Full path of a ".directoryicon" file (ignoring case) to its picture.
  YStringPtrMap<YBitmap> Pictures;
  // The identity of an embedded image (its bytes' address) to its bitmap.
  YIdMap<YBitmap> BuiltIn;
};

IconCaches& Caches() {
  static IconCaches caches;
  return caches;
}

YBitmap* GetBuiltInIcon(BuiltInIcon icon) {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  BuiltInIcons[icon].GetBytes(data, size);
  const int64_t key = int64_t(reinterpret_cast<intptr_t>(data));
  IconCaches& caches = Caches();
  if (YBitmap* cached = caches.BuiltIn.Find(key)) return cached;
  auto bitmap = std::make_unique<YBitmap>();
  bitmap->LoadYIMGFromMemory(data, size);
  bitmap->SetPixelScale(HalfSize);
  YBitmap* result = bitmap.get();
  caches.BuiltIn.Insert(key, std::move(bitmap));
  return result;
}

// The picture of a ".directoryicon" file, read once; null (and nothing
// cached) when it cannot be read.
YBitmap* GetPicture(const YString& file) {
  IconCaches& caches = Caches();
  if (YBitmap* cached = caches.Pictures.Find(file)) return cached;
  auto bitmap = std::make_unique<YBitmap>();
  try {
    bitmap->LoadPNGFile(file);
  } catch (const YException&) {
    return nullptr;
  }
  // Gray and palette pictures come in palette mode, which the rasteriser
  // does not draw from.
  bitmap->ExpandPalette();
  if (bitmap->GetWidth() >= DirectoryIconHalvingWidth) bitmap->SetPixelScale(HalfSize);
  YBitmap* result = bitmap.get();
  caches.Pictures.Set(file, bitmap.release());
  return result;
}

// Searches the folder and the folders above it for a picture file; true
// when one was found (the picture, or null when it could not be read).
bool FindPicture(const YString& folder, YBitmap*& picture) {
  const YString fileName(DirectoryIconFileName);
  YString current = folder;
  while (true) {
    const YString candidate = YFile::CombinePath(current, fileName);
    if (YFile::Exists(candidate)) {
      // Only a regular file is read: a FIFO of that name would block the
      // listing that asks for the icon.
      picture = YFile::IsRegularFile(candidate) ? GetPicture(candidate) : nullptr;
      return true;
    }
    // The root is the last folder searched: its parent would be itself.
    const YString parent = YFile::GetPath(current);
    if (parent.IsEmpty() || parent == current) return false;
    current = parent;
  }
}

BuiltInIcon FolderIconOf(const YString& folder) {
  for (const SpecialFolder& special : SpecialFolders) {
    const YString path = YDataFolders::GetSystemFolder(special.Kind);
    // A folder the system does not have matches nothing.
    if (!path.IsEmpty() && CompareNoCase(folder.View(), path.View()) == 0) return special.Icon;
  }
  return FolderIcon;
}

BuiltInIcon FileIconOf(const YString& file) {
  for (const FileKind& kind : FileKinds)
    if (GetStaticFileFilterList(kind.Filter).Accept(file)) return kind.Icon;
  return FileIcon;
}

}  // namespace

YBitmap* GetDirectoryIcon(const YString& path) {
  try {
    if (!YFile::IsDirectory(path)) return GetBuiltInIcon(FileIconOf(path));
    YBitmap* picture = nullptr;
    if (YFile::IsAccessibleDirectory(path) && FindPicture(path, picture)) return picture;
    return GetBuiltInIcon(FolderIconOf(path));
  } catch (const YException&) {
    // The built-in images are part of the library and read without error;
    // nothing here is reported.
    return nullptr;
  }
}
