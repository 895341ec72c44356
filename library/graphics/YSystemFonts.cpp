#include "graphics/YSystemFonts.h"

#include "graphics/YFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "core/YArray.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YStringCompare.h"
#include "core/YWarning.h"
#include "platform/YPlatformFolders.h"
#include "platform/YPlatformUtf8.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t WholeText = 2147483647;

struct SystemFontState {
  YPointerArray<YFontFileInfo> List;
  bool Scanned = false;
  bool FoldersOverridden = false;
  YStringArray Folders;
};

SystemFontState& State() {
  static SystemFontState state;
  return state;
}

YString FromSystemText(const std::string& text) {
  const std::u16string wide = PlatformFromUtf8(text);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

void AddFolder(YStringArray& folders, const YString& folder) {
  if (folder.IsEmpty()) return;
  for (const YString& present : folders)
    if (present == folder) return;
  folders.Add(folder);
}

// fontconfig's font directories; when it names none, the usual folders.
void GetFontconfigFolders(YStringArray& folders) {
  FcConfig* config = FcInitLoadConfig();
  if (config != nullptr) {
    FcStrList* list = FcConfigGetFontDirs(config);
    if (list != nullptr) {
      while (FcChar8* dir = FcStrListNext(list))
        AddFolder(folders, FromSystemText(reinterpret_cast<const char*>(dir)));
      FcStrListDone(list);
    }
    FcConfigDestroy(config);
  }
  if (!folders.IsEmpty()) return;
  AddFolder(folders, YString("/usr/share/fonts"));
  AddFolder(folders, YString("/usr/local/share/fonts"));
  const std::string userData = PlatformGetKnownFolder(PlatformKnownFolder::UserData);
  if (!userData.empty()) AddFolder(folders, YFile::CombinePath(FromSystemText(userData), YString("fonts")));
  const std::string home = PlatformGetKnownFolder(PlatformKnownFolder::Home);
  if (!home.empty()) AddFolder(folders, YFile::CombinePath(FromSystemText(home), YString(".fonts")));
}

// Appends the font files of a folder and its sub-folders as full paths.
void ListFontFiles(const YString& folder, const YFileFilterList& filter, YStringArray& files) {
  if (folder.IsEmpty() || !YFile::IsDirectory(folder)) return;
  YFile::GetFileList(false, true, YString(), folder, true, files, &filter);
}

// The cache's bounds: a record is its element and up to four attributes, so
// the items allow more than 50 000 font files (a system with every font
// package holds a few thousand); a larger or damaged cache is refused and
// the fonts scanned again.
constexpr YDocumentLimits FontCacheLimits{int64_t(8) << 20, int64_t(8) << 20, {262144, 16, int64_t(1) << 20}};

// Reads the cache into the list, removing each found path from files and
// each stale record from the document.
void LoadCache(const YString& cachePath, YXmlNode& document, YStringArray& files, SystemFontState& state) {
  LoadFromFile(document, cachePath, FontCacheLimits);
  static const YHashedName PathKey = YHashedName::FromAscii("Path");
  YXmlNode* record = document.GetFirstSubItem();
  while (record != nullptr) {
    YXmlNode* next = record->GetNext();
    if (record->GetName().CompareNoCaseNoAccents(0, YTextView("Font"), 0, WholeText) == 0) {
      const YString path = record->GetAttributeText(PathKey, YString());
      const int32_t index = FindSortedStringNoCase(0, files.GetCount() - 1, files, path.View());
      if (index >= 0) {
        auto info = std::make_unique<YFontFileInfo>();
        info->Store(YSettingsArchive(0, *record));
        state.List.Add(std::move(info));
        files.RemoveAt(index);
      } else {
        document.RemoveSubItem(record, false);
      }
    }
    record = next;
  }
}

// Writes the cache. A save that is refused or fails is told as a warning
// with its reason (the fonts are listed all the same, and the files are
// opened again at the next start).
void SaveCache(const YXmlNode& document, const YString& cachePath) {
  try {
    SaveToFile(document, cachePath, false);
  } catch (const YException& error) {
    ShowWarningBox(error.GetMessage());
  }
}

// Opens one font file through FreeType by its UTF-8 path and describes it;
// false for a file FreeType cannot open or one without a family name.
bool ReadFontFile(const YString& path, YFontFileInfo& info) {
  FT_Library library = GetFreeTypeLibrary();
  // FreeType takes the path as the system does: UTF-8.
  const std::string systemPath = GetSystemPath(path);
  FT_Face face = nullptr;
  if (FT_New_Face(library, systemPath.c_str(), 0, &face) != 0) return false;
  struct Closer {
    FT_Face Face;
    ~Closer() { FT_Done_Face(Face); }
  } closer{face};
  info.Path = path;
  try {
    info.SetFromFace(face);
  } catch (const YException&) {
    return false;
  }
  return true;
}

void Scan(SystemFontState& state) {
  state.List.DeleteAll();
  YFileFilterList filter;
  filter.Add(YString(), YString("ttf;otf"));
  YStringArray files;
  ListFontFiles(YDataFolders::GetDataPath_Global(YString("Fonts")), filter, files);
  if (files.IsEmpty()) {
    YStringArray folders;
    GetSystemFontFolders(folders);
    for (const YString& folder : folders) ListFontFiles(folder, filter, files);
  }
  files.SortNoCase();
  // Folders may lie inside each other (a configured folder and one of its
  // sub-folders): each file is read once.
  for (int32_t i = files.GetCount() - 1; i > 0; --i)
    if (files[i] == files[i - 1]) files.RemoveAt(i);

  const YString cachePath = YDataFolders::GetDataPath_File_User(YString(SystemFontCacheName), false);
  YXmlNode document(YString("YSystemFontCacheAll"));
  const bool loaded = YGuard("Load font cache", false, [&] {
    LoadCache(cachePath, document, files, state);
    return true;
  });
  if (!loaded) {
    // A cache that could not be read is written anew.
    document.Clear();
    document.SetName(YString("YSystemFontCacheAll"));
  }

  bool changed = false;
  for (const YString& path : files) {
    auto info = std::make_unique<YFontFileInfo>();
    if (!ReadFontFile(path, *info)) continue;
    YXmlNode& record = document.AddSubItem(YString("Font"));
    info->Store(YSettingsArchive(YSettingsArchive::Storing, record));
    state.List.Add(std::move(info));
    changed = true;
  }
  if (changed) YGuard("Save font cache", [&] { SaveCache(document, cachePath); });
  SortSystemFontList();
}

int32_t CompareFaces(const YFontFileInfo& a, const YFontFileInfo& b) {
  return CompareNoCase(a.Face.View(), b.Face.View(), WholeText);
}

}  // namespace

void GetSystemFontFolders(YStringArray& folders) {
  SystemFontState& state = State();
  if (state.FoldersOverridden) {
    for (const YString& folder : state.Folders) folders.Add(folder);
    return;
  }
  GetFontconfigFolders(folders);
}

void SetSystemFontFolders(const YStringArray* folders) {
  SystemFontState& state = State();
  state.Folders.Clear();
  state.FoldersOverridden = folders != nullptr;
  if (folders != nullptr)
    for (const YString& folder : *folders) state.Folders.Add(folder);
}

void YFont::ReScanSystemFonts() {
  YGuard("YFont::ReScanSystemFonts", [&] { Scan(State()); });
}

void EnsureSystemFontsScanned() {
  SystemFontState& state = State();
  if (state.Scanned) return;
  state.Scanned = true;
  YFont::ReScanSystemFonts();
}

void SortSystemFontList() {
  SystemFontState& state = State();
  const int32_t count = state.List.GetCount();
  if (count < 2) return;
  std::vector<YFontFileInfo*> records(state.List.begin(), state.List.end());
  state.List.SetCount(0, true);
  StableSort(records.data(), count, [](const YFontFileInfo* left, const YFontFileInfo* right) {
    const int32_t order = CompareFaces(*right, *left);
    if (order != 0) return order < 0;
    if (left->Italic != right->Italic) return left->Italic;
    if (left->Bold != right->Bold) return left->Bold;
    return false;
  });
  for (YFontFileInfo* record : records) state.List.Add(record);
}

void FindSystemFont(const YString& name, bool bold, bool italic, bool acceptOtherStyles, YFontFileInfo& result) {
  EnsureSystemFontsScanned();
  const YPointerArray<YFontFileInfo>& list = State().List;
  int32_t low = 0;
  int32_t high = list.GetCount() - 1;
  int32_t found = -1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = CompareNoCase(list.GetData()[middle]->Face.View(), name.View(), WholeText);
    if (order == 0) {
      found = middle;
      break;
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  if (found < 0) ThrowException(YFormat::FromLiteral("Font {0} was not found in the system.") << name);
  while (found > 0 && CompareNoCase(list.GetData()[found - 1]->Face.View(), name.View(), WholeText) == 0) --found;
  const YFontFileInfo* chosen = nullptr;
  for (int32_t i = found; i < list.GetCount(); ++i) {
    const YFontFileInfo* record = list.GetData()[i];
    if (CompareNoCase(record->Face.View(), name.View(), WholeText) != 0) break;
    if (record->Bold == bold && record->Italic == italic) {
      chosen = record;
      break;
    }
  }
  if (chosen == nullptr) {
    if (!acceptOtherStyles)
      ThrowException(YFormat::FromLiteral("Font {0} was not found in the system with correct styles.") << name);
    chosen = list.GetData()[found];
  }
  result.Path = chosen->Path;
  result.Face = chosen->Face;
  result.Italic = chosen->Italic;
  result.Bold = chosen->Bold;
}

void ClearSystemFontList() {
  SystemFontState& state = State();
  state.List.DeleteAll();
  state.Scanned = false;
}

void DestroySystemFontList() { State().List.DeleteAll(); }

const YPointerArray<YFontFileInfo>& GetSystemFontList() { return State().List; }

bool IsSystemFontListScanned() { return State().Scanned; }
