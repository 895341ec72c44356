#pragma once
// The framework's data folders: the user's and the system's known folders,
// resolved once per process, and the data paths built on them. The user data
// root is the user's data folder followed by the vendor name, the shared data
// root the system's shared data folder followed by the same name. A
// plug-in's own files live in its module's subfolder; the framework's shared
// files lie directly in a root.
//
// Folders that cannot be resolved stay empty in the cache; a data path built
// on an empty root raises instead of becoming a path relative to the current
// folder.

#include <cstdint>

#include "core/YString.h"

class YDataFolders {
 public:
  YDataFolders() = delete;

  // The vendor folder beneath both data roots.
  static constexpr char VendorName[] = "Corvane";

  // The kinds of system folder.
  enum Kind : int32_t {
    SharedDataRoot = 0,   // shared data + vendor
    UserDataRoot = 1,     // user data + vendor
    Profile = 2,          // the user's home folder
    CommonDocuments = 3,  // none on this system: the documents folder
    Documents = 4,
    ProgramFiles = 5,
    CommonProgramFiles = 6,
    CommonStartMenu = 7,
    StartMenu = 8,
    CommonPrograms = 9,
    Programs = 10,
    CommonDesktop = 11,  // none on this system (empty)
    Desktop = 12,
    SystemFolder = 13,         // none on this system (empty)
    SharedLibraryFolder = 14,  // shared data + vendor + "/LIB"
    Fonts = 15,
    Downloads = 16,
    Music = 17,
    Videos = 18,
    Pictures = 19,
    SystemTemporary = 20,
    Temporary = 21,  // user data root + "/!temp", created on every request
    KindCount = 22,
  };

  // The cached folder of the kind ("" when it could not be resolved). Kind 21
  // is created with its missing parents on every request and raises
  // "Could not create path \"{0}\"." when it cannot be. A kind outside 0 to
  // 21 raises "Index out of range.".
  static YString GetSystemFolder(int32_t kind);

  // The shared data root joined with the subfolder, created when missing
  // (a failed creation is not reported: the path is returned anyway).
  static YString GetDataPath_Global(const YString& subfolder);
  // The user data root joined with the subfolder. When it does not exist: the
  // shared folder's path when falling back is asked for (the user folder is
  // not created), else the user folder is created.
  static YString GetDataPath_User(const YString& subfolder, bool fallBackToShared);
  // The user data root (created when missing) joined with the file name.
  // With copyWhenMissing and nothing at that path, the shared data root's
  // file or folder of that name is copied there first, when there is one.
  static YString GetDataPath_File_User(const YString& fileName, bool copyWhenMissing);
  // The shared data root joined with the file name.
  static YString GetDataPath_File_Global(const YString& fileName);
  // As the two above, inside the module's subfolder.
  static YString GetDataPath_File_UserOfModule(const YString& moduleName, const YString& fileName,
                                               bool copyWhenMissing);
  static YString GetDataPath_File_GlobalOfModule(const YString& moduleName, const YString& fileName);

  // For tests: forgets the resolved folders, so that the next request reads
  // the environment again.
  static void ResetForTest();
};
