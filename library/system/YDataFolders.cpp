#include "system/YDataFolders.h"

#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "platform/YPlatformFolders.h"
#include "system/YFile.h"
#include "system/YFileInternal.h"

namespace {

// How an entry is made from its known folder.
enum class Rule {
  Plain,       // the folder itself
  Vendor,      // folder + "/" + vendor
  VendorLib,   // folder + "/" + vendor + "/LIB"
  Unresolved,  // no such folder on this system
  SameAsDocuments,
  UserTemporary,  // the user data root + "/!temp"
};

struct KindRow {
  PlatformKnownFolder Source;
  Rule How;
};

// One row per kind, in kind order. Where the known folders lie (the XDG
// locations) is the platform layer's table.
constexpr KindRow KindRows[YDataFolders::KindCount] = {
    {PlatformKnownFolder::SharedData, Rule::Vendor},          // 0 shared data root
    {PlatformKnownFolder::UserData, Rule::Vendor},            // 1 user data root
    {PlatformKnownFolder::Home, Rule::Plain},                 // 2 profile
    {PlatformKnownFolder::Documents, Rule::SameAsDocuments},  // 3 common documents
    {PlatformKnownFolder::Documents, Rule::Plain},            // 4 documents
    {PlatformKnownFolder::Programs, Rule::Plain},             // 5 program files
    {PlatformKnownFolder::Programs, Rule::Plain},             // 6 common program files
    {PlatformKnownFolder::SharedApplications, Rule::Plain},   // 7 common start menu
    {PlatformKnownFolder::UserApplications, Rule::Plain},     // 8 start menu
    {PlatformKnownFolder::SharedApplications, Rule::Plain},   // 9 common programs
    {PlatformKnownFolder::UserApplications, Rule::Plain},     // 10 programs
    {PlatformKnownFolder::Desktop, Rule::Unresolved},         // 11 common desktop
    {PlatformKnownFolder::Desktop, Rule::Plain},              // 12 desktop
    {PlatformKnownFolder::Home, Rule::Unresolved},            // 13 system folder
    {PlatformKnownFolder::SharedData, Rule::VendorLib},       // 14 shared library folder
    {PlatformKnownFolder::Fonts, Rule::Plain},                // 15 fonts
    {PlatformKnownFolder::Downloads, Rule::Plain},            // 16 downloads
    {PlatformKnownFolder::Music, Rule::Plain},                // 17 music
    {PlatformKnownFolder::Videos, Rule::Plain},               // 18 videos
    {PlatformKnownFolder::Pictures, Rule::Plain},             // 19 pictures
    {PlatformKnownFolder::Temporary, Rule::Plain},            // 20 system temporary folder
    {PlatformKnownFolder::UserData, Rule::UserTemporary},     // 21 framework temporary folder
};

struct FolderCache {
  YCriticalSection Lock;
  bool Resolved = false;
  YString Entries[YDataFolders::KindCount];
};

// Created on first use, thread-safely; the folders are resolved once per
// process.
FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

YString Vendor() { return YString(YDataFolders::VendorName); }

// Fills every entry; runs once, under the lock.
void Resolve(FolderCache& cache) {
  cache.Resolved = true;
  for (int32_t kind = 0; kind < YDataFolders::KindCount; ++kind) {
    const KindRow& row = KindRows[kind];
    if (row.How == Rule::Unresolved || row.How == Rule::SameAsDocuments || row.How == Rule::UserTemporary) continue;
    const std::string found = PlatformGetKnownFolder(row.Source);
    if (found.empty()) continue;
    YString folder = YFile::MakeAbsolute(YFileInternal::FromSystem(found));
    if (row.How == Rule::Vendor) folder = YFile::CombinePath(folder, Vendor());
    if (row.How == Rule::VendorLib) folder = YFile::CombinePath(YFile::CombinePath(folder, Vendor()), YString("LIB"));
    cache.Entries[kind] = folder;
  }
  cache.Entries[YDataFolders::CommonDocuments] = cache.Entries[YDataFolders::Documents];
  const YString& userRoot = cache.Entries[YDataFolders::UserDataRoot];
  if (!userRoot.IsEmpty()) cache.Entries[YDataFolders::Temporary] = YFile::CombinePath(userRoot, YString("!temp"));
}

YString CachedFolder(int32_t kind) {
  if (kind < 0 || kind >= YDataFolders::KindCount) ThrowException(YString("Index out of range."));
  FolderCache& cache = Cache();
  YLocker lock(&cache.Lock);
  if (!cache.Resolved) Resolve(cache);
  return cache.Entries[kind];
}

// The folder of the kind, or a raise when it could not be resolved: a data
// path must never turn into one relative to the current folder.
YString RequiredFolder(int32_t kind) {
  YString folder = CachedFolder(kind);
  if (folder.IsEmpty()) {
    YFormat message = YFormat::FromLiteral("Could not resolve the system folder {0}.");
    message << kind;
    ThrowException(message);
  }
  return folder;
}

// The guard names in the reports of these operations: the module's names for
// them (the folders are the module's data folders).
constexpr char GlobalPathOperation[] = "YModule::GetDataPath_Global";
constexpr char UserPathOperation[] = "YModule::GetDataPath_User";
constexpr char UserFileOperation[] = "YModule::GetDataPath_File_User";

// Creates the folder; failures are dropped (the caller returns the path).
void CreateQuietly(const char* operationName, const YString& folder) {
  YGuard(operationName, [&] { YFile::CreateFullPath(folder); });
}

// Gives the user's file a first copy from the shared folder; copy failures
// are dropped.
YString CopyWhenMissing(const char* operationName, const YString& userPath, const YString& sharedPath) {
  if (!YFile::Exists(userPath) && YFile::Exists(sharedPath))
    YGuard(operationName, [&] { YFile::CopyTree(sharedPath, userPath); });
  return userPath;
}

}  // namespace

YString YDataFolders::GetSystemFolder(int32_t kind) {
  if (kind == Temporary) {
    const YString folder = RequiredFolder(kind);
    YFile::CreateFullPath(folder);
    return folder;
  }
  return CachedFolder(kind);
}

YString YDataFolders::GetDataPath_Global(const YString& subfolder) {
  const YString path = YFile::MakeAbsolute(YFile::CombinePath(RequiredFolder(SharedDataRoot), subfolder));
  CreateQuietly(GlobalPathOperation, path);
  return path;
}

YString YDataFolders::GetDataPath_User(const YString& subfolder, bool fallBackToShared) {
  const YString path = YFile::MakeAbsolute(YFile::CombinePath(RequiredFolder(UserDataRoot), subfolder));
  if (YFile::Exists(path)) return path;
  if (fallBackToShared) return GetDataPath_Global(subfolder);
  CreateQuietly(UserPathOperation, path);
  return path;
}

YString YDataFolders::GetDataPath_File_User(const YString& fileName, bool copyWhenMissing) {
  const YString path = YFile::CombinePath(GetDataPath_User(YString(), false), fileName);
  if (!copyWhenMissing) return path;
  return CopyWhenMissing(UserFileOperation, path, GetDataPath_File_Global(fileName));
}

YString YDataFolders::GetDataPath_File_Global(const YString& fileName) {
  return YFile::CombinePath(RequiredFolder(SharedDataRoot), fileName);
}

YString YDataFolders::GetDataPath_File_UserOfModule(const YString& moduleName, const YString& fileName,
                                                    bool copyWhenMissing) {
  const YString path = YFile::CombinePath(GetDataPath_User(moduleName, false), fileName);
  if (!copyWhenMissing) return path;
  return CopyWhenMissing(UserFileOperation, path, GetDataPath_File_GlobalOfModule(moduleName, fileName));
}

YString YDataFolders::GetDataPath_File_GlobalOfModule(const YString& moduleName, const YString& fileName) {
  return YFile::CombinePath(YFile::CombinePath(RequiredFolder(SharedDataRoot), moduleName), fileName);
}

void YDataFolders::ResetForTest() {
  FolderCache& cache = Cache();
  YLocker lock(&cache.Lock);
  cache.Resolved = false;
  for (YString& entry : cache.Entries) entry = YString();
}
