#pragma once
// Folder listings: the listing cursor YFileFinder with its entry record
// YFileEntry, the file-type filter YFileFilterList, and the folder predicate
// of YFile::GetFileList (whose listing services are declared in YFile.h).
//
// A cursor on a folder returns its entries ("." and ".." never; hidden entries
// like any other). A cursor on an empty path returns the drives (on this
// system the one root, "/") and then the user's profile, desktop, documents
// and downloads folders as full paths.

#include <cstdint>
#include <vector>

#include "core/YString.h"
#include "core/YStringArray.h"
#include "platform/YPlatformFolders.h"
#include "system/YFileFilterTable.h"

// One listed entry. The caller owns it; the cursor refills it on every step.
class YFileEntry {
 public:
  YFileEntry() = default;
  virtual ~YFileEntry();

  // Receives the system's record of a folder entry; this one takes the
  // folder and link flags from it.
  virtual void SetFindData(const PlatformFolderEntry& data);

  // A plain entry name for folder contents, "/" for the drive, a full path
  // for a special folder.
  YString Name;
  // A folder (or a link to one), the drive, or a special folder.
  bool IsDirectory = false;
  // Only for special folders: Name is a whole path.
  bool HasFullPath = false;
  bool IsSpecialFolder = false;
  // The entry itself is a symbolic link (listings never descend into one).
  bool IsLink = false;
};

// An ordered list of file-type rows, each a label and its extensions, that
// accepts a file name by its extension.
class YFileFilterList {
 public:
  YFileFilterList() = default;
  YFileFilterList(const YFileFilterList&) = delete;
  YFileFilterList& operator=(const YFileFilterList&) = delete;
  virtual ~YFileFilterList();

  // Appends a row; the ";"-separated extensions are split and sorted
  // case-insensitively. A row without extensions accepts every name.
  void Add(const YString& label, const YString& extensions);
  // Appends one of the process's static rows.
  void Add(const YFileFilterRow& row);

  // True when a row accepts the name's extension (compared without regard to
  // letter case and accents); false when no row does or there are no rows.
  virtual bool Accept(const YString& name) const;

  int32_t GetCount() const { return int32_t(Rows.size()); }
  const YString& GetLabel(int32_t index) const;
  // The row's extensions, sorted.
  const YStringArray& GetExtensions(int32_t index) const;

 private:
  struct Row {
    YString Label;
    YStringArray Extensions;
  };
  const Row& RowAt(int32_t index) const;

  std::vector<Row> Rows;
};

// Decides which folders a listing enters.
class YFileFolderPredicate {
 public:
  virtual ~YFileFolderPredicate();
  // False leaves the folder (and everything in it) out of the listing.
  virtual bool Accept(const YString& folder) = 0;
};

// The listing cursor.
class YFileFinder {
 public:
  // Raises "Could not access path \"{0}\" to get file list." followed by the
  // system's reason when a non-empty folder is not an absolute path to a
  // folder that can be listed. The filter decides about files only. Without
  // followLink a folder path that is itself a link is refused the same way
  // (tree operations never list through a link).
  YFileFinder(const YString& folder, bool returnDirs, bool returnFiles, const YFileFilterList* filter = nullptr,
              bool followLink = true);
  YFileFinder(const YFileFinder&) = delete;
  YFileFinder& operator=(const YFileFinder&) = delete;
  ~YFileFinder();

  // Fills the entry with the next listed entry; false when there is none (and
  // from then on).
  bool Next(YFileEntry& entry);

 private:
  YString Folder;
  bool ReturnDirs;
  bool ReturnFiles;
  const YFileFilterList* Filter;
  PlatformFolderListing Listing;
  // Listing the drives: -1 the drive is next, 0 to 3 the special folder
  // pending, 4 ended. Unused for folder contents.
  int32_t DriveStep = 4;
};

// The process's filter list of one static row (built on first use,
// thread-safely, and kept until the library unloads); never changed. A
// filter outside the table raises "Index out of range.".
const YFileFilterList& GetStaticFileFilterList(YStaticFileFilter filter);
