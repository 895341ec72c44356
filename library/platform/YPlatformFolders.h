#pragma once
// The system calls behind paths, folders and file queries, and the mapping of
// the user's known folders to the XDG base directories. Paths are UTF-8.
// Every failing call returns its failure value and leaves the reason in errno
// for GetLastErrorText; interrupted calls are retried.

#include <cstdint>
#include <string>

// What a path names. Devices, pipes and sockets count as files.
enum class PlatformPathKind : int32_t { Missing, File, Folder, Link };

// The kind of the path. With followLinks a link reports what it points at (a
// dangling link is Missing); without it a link reports Link.
PlatformPathKind PlatformQueryPath(const std::string& path, bool followLinks);
// True when the path itself (a link is not followed) is the root folder of the
// file system, however it is written ("/", "//", "/tmp/..", a relative path
// that climbs to the root).
bool PlatformIsFileSystemRoot(const std::string& path);

// The identity of the path itself (a link is not followed): its device and
// node numbers. False when nothing is there.
bool PlatformGetIdentity(const std::string& path, uint64_t& device, uint64_t& node);

// The process's current folder; false when it cannot be read.
bool PlatformGetCurrentFolder(std::string& folder);

// Creates one folder (its parent must exist), with the default access mode.
bool PlatformCreateFolder(const std::string& path);
// Removes an empty folder.
bool PlatformRemoveFolder(const std::string& path);
// Removes a file or a link (never what a link points at); fails on a folder.
bool PlatformDeleteFile(const std::string& path);
// Renames or moves a file, folder or link; fails with EEXIST when `to` exists.
bool PlatformMoveNoReplace(const std::string& from, const std::string& to);
// Creates a link at `path` holding the text `target`.
bool PlatformCreateLink(const std::string& target, const std::string& path);
// The text a link holds.
bool PlatformReadLink(const std::string& path, std::string& target);
// The same for the link `name` in an open folder handle (AT_FDCWD: the current
// folder).
bool PlatformReadLinkAt(int folder, const std::string& name, std::string& target);

// Creation, last-write and last-access times of a file, in seconds since
// 1970-01-01 UTC. The file is opened for reading first, so a folder or an
// unreadable file fails. When the file system keeps no creation time, the
// last-write time stands in for it.
bool PlatformGetFileTimes(const std::string& path, int64_t& created, int64_t& written, int64_t& accessed);

// One entry of a folder listing ("." and ".." are never returned).
struct PlatformFolderEntry {
  std::string Name;
  bool IsFolder = false;  // a folder, or a link to one
  bool IsLink = false;    // the entry itself is a link
};

// A listing of one folder, read one entry at a time.
class PlatformFolderListing {
 public:
  PlatformFolderListing() = default;
  PlatformFolderListing(const PlatformFolderListing&) = delete;
  PlatformFolderListing& operator=(const PlatformFolderListing&) = delete;
  ~PlatformFolderListing() { Close(); }

  // Starts listing the folder; false when it cannot be opened. Without
  // followLink a link given as the folder is not opened (ELOOP or ENOTDIR).
  bool Open(const std::string& folder, bool followLink = true);
  // The next entry; false at the end (the listing is then closed).
  bool Next(PlatformFolderEntry& entry);
  void Close();
  bool IsOpen() const { return Handle != nullptr; }

 private:
  void* Handle = nullptr;
};

// The value of an environment variable; false when it is not set.
bool PlatformGetEnvironment(const char* name, std::string& value);

// The user's known folders. Each maps to one XDG location (see the table in
// YPlatformFolders.cpp).
enum class PlatformKnownFolder : int32_t {
  Home,                // $HOME, else the account's home folder
  UserData,            // $XDG_DATA_HOME, else ~/.local/share
  SharedData,          // the first entry of $XDG_DATA_DIRS, else /usr/local/share
  UserApplications,    // UserData + /applications
  SharedApplications,  // SharedData + /applications
  Documents,           // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
  Desktop,             // XDG_DESKTOP_DIR, else ~/Desktop
  Downloads,           // XDG_DOWNLOAD_DIR, else ~/Downloads
  Music,               // XDG_MUSIC_DIR, else ~/Music
  Videos,              // XDG_VIDEOS_DIR, else ~/Videos
  Pictures,            // XDG_PICTURES_DIR, else ~/Pictures
  Programs,            // /usr/lib
  Fonts,               // /usr/share/fonts
  Temporary,           // $TMPDIR, else /tmp
};

// The absolute path of a known folder, without a trailing "/" (the root stays
// "/"); empty when it cannot be resolved (no home folder for the folders
// beneath it). The folder need not exist.
std::string PlatformGetKnownFolder(PlatformKnownFolder folder);
