#include "system/YFileList.h"

#include <cerrno>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YStringCompare.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileInternal.h"

namespace {

// The special folders listed after the drive, in order.
constexpr int32_t SpecialFolders[] = {
    YDataFolders::Profile,
    YDataFolders::Desktop,
    YDataFolders::Documents,
    YDataFolders::Downloads,
};
constexpr int32_t SpecialFolderCount = int32_t(sizeof SpecialFolders / sizeof SpecialFolders[0]);

int32_t CompareNaturalStrings(const YString& left, const YString& right) { return CompareNatural(left, right); }

}  // namespace

// ---- YFileEntry ----

YFileEntry::~YFileEntry() = default;

void YFileEntry::SetFindData(const PlatformFolderEntry& data) {
  IsDirectory = data.IsFolder;
  IsLink = data.IsLink;
}

// ---- YFileFilterList ----

YFileFilterList::~YFileFilterList() = default;

void YFileFilterList::Add(const YString& label, const YString& extensions) {
  Row row;
  row.Label = label;
  Split(extensions, u';', row.Extensions, YString());
  row.Extensions.SortNoCase();
  Rows.push_back(std::move(row));
}

void YFileFilterList::Add(const YFileFilterRow& row) {
  Add(YString::FromCString(row.Label), YString::FromCString(row.Extensions));
}

bool YFileFilterList::Accept(const YString& name) const {
  const YString extension = YFile::GetExtension(name);
  for (const Row& row : Rows) {
    if (row.Extensions.IsEmpty()) return true;
    if (FindSortedStringNoCase(0, row.Extensions.GetCount() - 1, row.Extensions, extension) >= 0) return true;
  }
  return false;
}

const YFileFilterList::Row& YFileFilterList::RowAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) ThrowException(YString("Index out of range."));
  return Rows[size_t(index)];
}

const YString& YFileFilterList::GetLabel(int32_t index) const { return RowAt(index).Label; }

const YStringArray& YFileFilterList::GetExtensions(int32_t index) const { return RowAt(index).Extensions; }

// ---- YFileFolderPredicate ----

YFileFolderPredicate::~YFileFolderPredicate() = default;

// ---- YFileFinder ----

YFileFinder::YFileFinder(const YString& folder, bool returnDirs, bool returnFiles, const YFileFilterList* filter,
                         bool followLink)
    : Folder(folder), ReturnDirs(returnDirs), ReturnFiles(returnFiles), Filter(filter) {
  if (Folder.IsEmpty()) {
    if (ReturnDirs) DriveStep = -1;
    return;
  }
  const std::string path = YFileInternal::ToSystem(Folder);
  if (Folder[0] != u'/') {
    errno = EINVAL;  // only an absolute path names a folder to list
  } else if (PlatformQueryPath(path, true) == PlatformPathKind::Folder) {
    if (Listing.Open(path, followLink)) return;
  } else if (PlatformQueryPath(path, true) != PlatformPathKind::Missing) {
    errno = ENOTDIR;
  }
  YFileInternal::RaiseFileError("Could not access path \"{0}\" to get file list.", Folder);
}

YFileFinder::~YFileFinder() = default;

bool YFileFinder::Next(YFileEntry& entry) {
  if (Listing.IsOpen()) {
    PlatformFolderEntry found;
    while (Listing.Next(found)) {
      entry.Name = YFileInternal::FromSystem(found.Name);
      entry.SetFindData(found);
      if (entry.IsDirectory ? ReturnDirs : (ReturnFiles && (Filter == nullptr || Filter->Accept(entry.Name))))
        return true;
    }
    return false;
  }
  if (DriveStep == -1) {
    entry.Name = YString("/");
    entry.IsDirectory = true;
    entry.IsLink = false;
    DriveStep = 0;
    return true;
  }
  while (DriveStep >= 0 && DriveStep < SpecialFolderCount) {
    const YString folder = YDataFolders::GetSystemFolder(SpecialFolders[DriveStep++]);
    if (folder.IsEmpty()) continue;  // not resolved on this system
    entry.Name = folder;
    entry.IsDirectory = true;
    entry.HasFullPath = true;
    entry.IsSpecialFolder = true;
    entry.IsLink = false;
    return true;
  }
  DriveStep = SpecialFolderCount;
  return false;
}

// ---- YFile lists ----

void YFile::GetFileListRecursed(bool includeDirs, bool includeFiles, const YString& folder, const YString& prefix,
                                bool recursive, YStringArray& list, const YFileFilterList* filter,
                                YFileFolderPredicate* predicate) {
  YGuard("YFile::GetFileListRecursed", [&] {
    if (predicate != nullptr && !predicate->Accept(folder)) return;
    YFileFinder finder(folder, includeDirs || recursive, includeFiles, filter);
    YFileEntry entry;
    while (finder.Next(entry)) {
      const YString listed = CombinePath(prefix, entry.Name);
      if (!entry.IsDirectory) {
        list.Add(listed);
        continue;
      }
      if (includeDirs) list.Add(listed);
      // Never into a link (no cycles, nothing outside the tree), and never
      // from the drive list into the whole file system.
      if (recursive && !entry.IsLink && !folder.IsEmpty())
        GetFileListRecursed(includeDirs, includeFiles, CombinePath(folder, entry.Name), listed, recursive, list,
                            filter, predicate);
    }
  });
}

void YFile::GetFileList(bool includeDirs, bool includeFiles, const YString& baseFolder, const YString& folder,
                        bool recursive, YStringArray& list, const YFileFilterList* filter,
                        YFileFolderPredicate* predicate) {
  const YString absolute = MakeAbsolute(folder);
  const YString prefix = baseFolder.IsEmpty() ? absolute : GetRelativePath(absolute, MakeAbsolute(baseFolder));
  if (IsDirectory(absolute)) {
    GetFileListRecursed(includeDirs, includeFiles, absolute, prefix, recursive, list, filter, predicate);
    list.Sort(CompareNaturalStrings);
    return;
  }
  if (includeFiles && Exists(absolute) && (filter == nullptr || filter->Accept(absolute))) list.Add(prefix);
}

void YFile::GetDriveList(YStringArray& list) { list.Add(YString("/")); }

// ---- the process's static filter lists ----

const YFileFilterList& GetStaticFileFilterList(YStaticFileFilter filter) {
  struct StaticLists {
    StaticLists() {
      for (int32_t i = 0; i < StaticFileFilterCount; ++i) Lists[i].Add(StaticFileFilters[i]);
    }
    YFileFilterList Lists[StaticFileFilterCount];
  };
  static const StaticLists lists;
  if (filter < 0 || filter >= StaticFileFilterCount) ThrowException(YString("Index out of range."));
  return lists.Lists[filter];
}
