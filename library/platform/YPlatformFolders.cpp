#include "platform/YPlatformFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Retries a call that fails with EINTR.
template <class F>
auto Retry(F&& call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

PlatformPathKind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return PlatformPathKind::Folder;
  if (S_ISLNK(mode)) return PlatformPathKind::Link;
  return PlatformPathKind::File;
}

}  // namespace

PlatformPathKind PlatformQueryPath(const std::string& path, bool followLinks) {
  if (path.empty()) return PlatformPathKind::Missing;
  struct stat info {};
  const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) return PlatformPathKind::Missing;
  return KindOf(info.st_mode);
}

bool PlatformIsFileSystemRoot(const std::string& path) {
  struct stat root {};
  struct stat info {};
  if (path.empty() || ::lstat("/", &root) != 0 || ::lstat(path.c_str(), &info) != 0) return false;
  return root.st_dev == info.st_dev && root.st_ino == info.st_ino;
}

bool PlatformGetIdentity(const std::string& path, uint64_t& device, uint64_t& node) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  device = uint64_t(info.st_dev);
  node = uint64_t(info.st_ino);
  return true;
}

bool PlatformGetCurrentFolder(std::string& folder) {
  // The buffer grows until the path fits, however long it is.
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (size_t(1) << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
  folder = buffer.data();
  return true;
}

bool PlatformCreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool PlatformRemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool PlatformDeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PlatformMoveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse an existing target in one step: test first.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PlatformCreateLink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool PlatformReadLink(const std::string& path, std::string& target) {
  return PlatformReadLinkAt(AT_FDCWD, path, target);
}

bool PlatformReadLinkAt(int folder, const std::string& name, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (size_t(length) < buffer.size()) {
      target.assign(buffer.data(), size_t(length));
      return true;
    }
    if (buffer.size() > (size_t(1) << 20)) {
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool PlatformGetFileTimes(const std::string& path, int64_t& created, int64_t& written, int64_t& accessed) {
  const int file = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (file < 0) return false;
  struct statx info {};
  const int result = ::statx(file, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info);
  const int error = errno;
  ::close(file);
  if (result != 0) {
    errno = error;
    return false;
  }
  if (S_ISDIR(info.stx_mode)) {
    errno = EISDIR;  // a folder is not opened as a file
    return false;
  }
  written = int64_t(info.stx_mtime.tv_sec);
  accessed = int64_t(info.stx_atime.tv_sec);
  created = (info.stx_mask & STATX_BTIME) ? int64_t(info.stx_btime.tv_sec) : written;
  return true;
}

// ---- folder listings ----

bool PlatformFolderListing::Open(const std::string& folder, bool followLink) {
  Close();
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int descriptor = Retry([&] { return ::open(folder.c_str(), flags); });
  if (descriptor < 0) return false;
  DIR* stream = ::fdopendir(descriptor);
  if (stream == nullptr) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return false;
  }
  Handle = stream;
  return true;
}

bool PlatformFolderListing::Next(PlatformFolderEntry& entry) {
  DIR* stream = static_cast<DIR*>(Handle);
  while (stream != nullptr) {
    errno = 0;
    const dirent* found = ::readdir(stream);
    if (found == nullptr) break;
    const char* name = found->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;

    entry.Name = name;
    entry.IsLink = false;
    entry.IsFolder = false;
    struct stat info {};
    if (::fstatat(::dirfd(stream), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // Gone since it was listed: report it by the listing's own type.
      entry.IsFolder = found->d_type == DT_DIR;
      return true;
    }
    if (S_ISLNK(info.st_mode)) {
      entry.IsLink = true;
      struct stat target {};
      entry.IsFolder = ::fstatat(::dirfd(stream), name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    } else {
      entry.IsFolder = S_ISDIR(info.st_mode);
    }
    return true;
  }
  Close();
  return false;
}

void PlatformFolderListing::Close() {
  if (Handle != nullptr) ::closedir(static_cast<DIR*>(Handle));
  Handle = nullptr;
}

// ---- environment and known folders ----

bool PlatformGetEnvironment(const char* name, std::string& value) {
  const char* text = ::getenv(name);
  if (text == nullptr) return false;
  value = text;
  return true;
}

namespace {

// Where a known folder lies. A folder is looked up in this order: the
// environment variable (its first ":"-separated entry for a list), the key of
// the user's user-dirs.dirs file, then the default beneath `Base` (or the
// default alone, absolute, when the row has no base). Values that are not
// absolute are ignored, as the XDG rules require.
struct KnownFolderRow {
  PlatformKnownFolder Folder;
  const char* Variable;     // environment variable, or nullptr
  bool IsList;              // the variable holds a ":"-separated list
  const char* UserDirsKey;  // key in user-dirs.dirs, or nullptr
  bool HasBase;
  PlatformKnownFolder Base;
  const char* Default;
};

constexpr KnownFolderRow KnownFolders[] = {
    {PlatformKnownFolder::UserData, "XDG_DATA_HOME", false, nullptr, true, PlatformKnownFolder::Home, ".local/share"},
    {PlatformKnownFolder::SharedData, "XDG_DATA_DIRS", true, nullptr, false, PlatformKnownFolder::Home,
     "/usr/local/share"},
    {PlatformKnownFolder::UserApplications, nullptr, false, nullptr, true, PlatformKnownFolder::UserData,
     "applications"},
    {PlatformKnownFolder::SharedApplications, nullptr, false, nullptr, true, PlatformKnownFolder::SharedData,
     "applications"},
    {PlatformKnownFolder::Documents, nullptr, false, "XDG_DOCUMENTS_DIR", true, PlatformKnownFolder::Home,
     "Documents"},
    {PlatformKnownFolder::Desktop, nullptr, false, "XDG_DESKTOP_DIR", true, PlatformKnownFolder::Home, "Desktop"},
    {PlatformKnownFolder::Downloads, nullptr, false, "XDG_DOWNLOAD_DIR", true, PlatformKnownFolder::Home, "Downloads"},
    {PlatformKnownFolder::Music, nullptr, false, "XDG_MUSIC_DIR", true, PlatformKnownFolder::Home, "Music"},
    {PlatformKnownFolder::Videos, nullptr, false, "XDG_VIDEOS_DIR", true, PlatformKnownFolder::Home, "Videos"},
    {PlatformKnownFolder::Pictures, nullptr, false, "XDG_PICTURES_DIR", true, PlatformKnownFolder::Home, "Pictures"},
    {PlatformKnownFolder::Programs, nullptr, false, nullptr, false, PlatformKnownFolder::Home, "/usr/lib"},
    {PlatformKnownFolder::Fonts, nullptr, false, nullptr, false, PlatformKnownFolder::Home, "/usr/share/fonts"},
    {PlatformKnownFolder::Temporary, "TMPDIR", false, nullptr, false, PlatformKnownFolder::Home, "/tmp"},
};

// Drops trailing "/" (the root keeps its one).
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string JoinFolder(const std::string& base, const char* name) {
  if (base.empty()) return std::string();
  return base == "/" ? "/" + std::string(name) : base + "/" + name;
}

std::string HomeFolder() {
  std::string home;
  if (PlatformGetEnvironment("HOME", home) && !home.empty() && home[0] == '/') return WithoutTrailingSlash(home);
  // No usable $HOME: the account's entry.
  std::vector<char> buffer(4096);
  struct passwd account {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (size_t(1) << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::string();
  return WithoutTrailingSlash(found->pw_dir);
}

// The value of `key` in the user's user-dirs.dirs file: a line such as
// XDG_MUSIC_DIR="$HOME/Music" (shell quoting, "$HOME" only at the start) or
// with an absolute path. Empty when the file or the key is missing or the
// value is neither form.
std::string ReadUserDirsEntry(const char* key, const std::string& home) {
  std::string config;
  if (!PlatformGetEnvironment("XDG_CONFIG_HOME", config) || config.empty() || config[0] != '/') {
    if (home.empty()) return std::string();
    config = home + "/.config";
  }
  FILE* file = std::fopen((WithoutTrailingSlash(config) + "/user-dirs.dirs").c_str(), "re");
  if (file == nullptr) return std::string();
  std::string result;
  const size_t keyLength = std::strlen(key);
  char line[4096];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (std::strncmp(p, key, keyLength) != 0 || p[keyLength] != '=' || p[keyLength + 1] != '"') continue;
    p += keyLength + 2;
    std::string value;
    for (; *p != 0 && *p != '"'; ++p) {
      if (*p == '\\' && p[1] != 0) ++p;
      value += *p;
    }
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') continue;
    result = WithoutTrailingSlash(value);  // the last line for a key wins, as in the shell
  }
  std::fclose(file);
  return result;
}

}  // namespace

std::string PlatformGetKnownFolder(PlatformKnownFolder folder) {
  if (folder == PlatformKnownFolder::Home) return HomeFolder();
  for (const KnownFolderRow& row : KnownFolders) {
    if (row.Folder != folder) continue;
    std::string value;
    if (row.Variable != nullptr && PlatformGetEnvironment(row.Variable, value)) {
      if (row.IsList) value = value.substr(0, value.find(':'));
      if (!value.empty() && value[0] == '/') return WithoutTrailingSlash(value);
    }
    if (row.UserDirsKey != nullptr) {
      value = ReadUserDirsEntry(row.UserDirsKey, HomeFolder());
      if (!value.empty()) return value;
    }
    if (!row.HasBase) return row.Default;
    return JoinFolder(PlatformGetKnownFolder(row.Base), row.Default);
  }
  return std::string();
}
