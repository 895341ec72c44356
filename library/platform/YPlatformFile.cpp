#include "platform/YPlatformFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/YPlatformFolders.h"

namespace {

// Largest piece handed to one read or write call (the kernel caps single
// transfers near 2 GiB anyway).
constexpr int64_t MaxTransfer = int64_t(1) << 30;
// Keeps a temporary name inside the file system's name limit.
constexpr size_t MaxTempStem = 180;

// The process's mask for new files, read without changing it (umask() itself
// would race with other threads creating files).
mode_t CurrentUmask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 022;
  char line[256];
  mode_t mask = 022;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Umask:", 6) == 0) {
      mask = mode_t(std::strtoul(line + 6, nullptr, 8)) & 0777;
      break;
    }
  }
  std::fclose(status);
  return mask;
}

PlatformFileHandle OpenExisting(const std::string& path, int mode) {
  int file = -1;
  do {
    file = ::open(path.c_str(), mode | O_CLOEXEC);
  } while (file < 0 && errno == EINTR);
  if (file < 0) return PlatformInvalidFile;
  // A folder opens for reading but is no file to stream.
  struct stat info {};
  if (::fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(file);
    errno = EISDIR;
    return PlatformInvalidFile;
  }
  return file;
}

}  // namespace

PlatformFileHandle PlatformOpenFile(const std::string& path) { return OpenExisting(path, O_RDONLY); }

PlatformFileHandle PlatformOpenFileNoWait(const std::string& path) {
  return OpenExisting(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

bool PlatformIsRegularFile(PlatformFileHandle file) {
  struct stat info {};
  return ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

bool PlatformCloseFile(PlatformFileHandle file) {
  if (file < 0) return true;
  // Linux releases the descriptor even when close is interrupted: no retry.
  return ::close(file) == 0;
}

int64_t PlatformReadFile(PlatformFileHandle file, void* buffer, int64_t count) {
  if (count < 0) {
    errno = EINVAL;
    return -1;
  }
  int64_t total = 0;
  while (total < count) {
    const int64_t piece = count - total < MaxTransfer ? count - total : MaxTransfer;
    const ssize_t got = ::read(file, static_cast<char*>(buffer) + total, size_t(piece));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}

bool PlatformWriteFile(PlatformFileHandle file, const void* data, int64_t count) {
  if (count < 0) {
    errno = EINVAL;
    return false;
  }
  int64_t total = 0;
  while (total < count) {
    const int64_t piece = count - total < MaxTransfer ? count - total : MaxTransfer;
    const ssize_t put = ::write(file, static_cast<const char*>(data) + total, size_t(piece));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    total += put;
  }
  return true;
}

int64_t PlatformSeekFile(PlatformFileHandle file, int64_t offset, int32_t origin) {
  int whence = 0;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      errno = EINVAL;
      return -1;
  }
  return int64_t(::lseek(file, off_t(offset), whence));
}

int64_t PlatformGetFileSize(PlatformFileHandle file) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return -1;
  return int64_t(info.st_size);
}

bool PlatformTruncateFile(PlatformFileHandle file, int64_t length) {
  if (length < 0) {
    errno = EINVAL;
    return false;
  }
  int result = 0;
  do {
    result = ::ftruncate(file, off_t(length));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool PlatformSyncFile(PlatformFileHandle file) {
  int result = 0;
  do {
    result = ::fsync(file);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// ---- writing ----

namespace {

// Where a write lands: the target's folder, held open, and its name there;
// for an existing target, a handle on it that is no open of the file
// (O_PATH), on which it was examined.
struct WriteTarget {
  WriteTarget() = default;
  WriteTarget(const WriteTarget&) = delete;
  WriteTarget& operator=(const WriteTarget&) = delete;
  ~WriteTarget() {
    if (Folder >= 0) ::close(Folder);
    if (Node >= 0) ::close(Node);
  }
  // Hands the folder's handle over to the caller.
  int TakeFolder() {
    const int folder = Folder;
    Folder = -1;
    return folder;
  }

  int Folder = -1;
  int Node = -1;
  std::string Path;  // where the links led
  std::string Name;
  bool Exists = false;
  struct stat Info {};
};

// Fails with the refusal and its errno.
bool Refuse(PlatformWriteRefusal& refusal, PlatformWriteRefusal why, int error) {
  refusal = why;
  errno = error;
  return false;
}

int OpenFolderOf(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  int handle = -1;
  do {
    handle = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// A handle on the name itself, a link not followed: O_PATH opens nothing, so
// a FIFO or a device found there is examined without its open taking place.
int OpenNode(int folder, const std::string& name) {
  int handle = -1;
  do {
    handle = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// Examines one name in its held folder on a handle of its own. False with
// errno on a failure; true with target.Node and target.Info for a regular
// file or a link (the caller follows it), true without a node for a missing
// name.
bool ExamineName(WriteTarget& target, PlatformWriteRefusal& refusal) {
  if (target.Name.empty() || target.Name == "." || target.Name == "..")
    return Refuse(refusal, PlatformWriteRefusal::NotRegular, EISDIR);
  const int node = OpenNode(target.Folder, target.Name);
  if (node < 0) return errno == ENOENT;
  target.Node = node;
  if (::fstat(node, &target.Info) != 0) return false;
  // The only check of the type, on the handle the write then opens through.
  if (S_ISREG(target.Info.st_mode) || S_ISLNK(target.Info.st_mode)) return true;
  return Refuse(refusal, PlatformWriteRefusal::NotRegular, S_ISDIR(target.Info.st_mode) ? EISDIR : EINVAL);
}

// Follows `path` through its links, one at a time and without opening any
// of them, to the name a write lands on. Each step examines the name on a
// handle of its own in its folder's held handle, and the last folder stays
// held, so what was checked is what the caller writes beside.
bool ResolveWriteTarget(const std::string& path, WriteTarget& target, PlatformWriteRefusal& refusal) {
  refusal = PlatformWriteRefusal::Accepted;
  target.Path = path;
  for (int32_t hops = 0;; ++hops) {
    const int folder = OpenFolderOf(target.Path, target.Name);
    if (folder < 0) {
      if (errno == ELOOP) return Refuse(refusal, PlatformWriteRefusal::LinkLoop, ELOOP);
      // A link into a folder that is not there says so; a path of the
      // caller's own into one fails as any missing folder does.
      if (errno == ENOENT && hops > 0) return Refuse(refusal, PlatformWriteRefusal::MissingFolder, ENOENT);
      return false;
    }
    target.Folder = folder;
    if (!ExamineName(target, refusal)) return false;
    target.Exists = target.Node >= 0;
    if (!target.Exists || S_ISREG(target.Info.st_mode)) return true;
    if (hops == PlatformMaxLinkHops) return Refuse(refusal, PlatformWriteRefusal::LinkLoop, ELOOP);
    std::string text;
    if (!PlatformReadLinkAt(target.Node, std::string(), text)) return false;
    ::close(target.Node);
    target.Node = -1;
    ::close(target.TakeFolder());
    if (text.empty()) {
      errno = ENOENT;
      return false;
    }
    const size_t slash = target.Path.rfind('/');
    target.Path = text[0] == '/' || slash == std::string::npos ? text : target.Path.substr(0, slash + 1) + text;
  }
}

// A name for a temporary file that no other save picks at the same time.
std::string TempName(const std::string& target) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
    bits = (uint64_t(::getpid()) << 32) ^ uint64_t(::time(nullptr));
  bits ^= counter.fetch_add(0x9E3779B97F4A7C15u, std::memory_order_relaxed);
  std::string name = "." + target.substr(0, MaxTempStem) + ".saving-";
  for (int i = 0; i < 6; ++i, bits /= 62) name += Letters[bits % 62];
  return name;
}

// Creates the temporary file in the held folder; never follows a link, and
// never opens anything that was there before (O_EXCL).
int CreateTempFile(int folder, const std::string& target, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TempName(target);
    const int file = ::openat(folder, tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0 || (errno != EEXIST && errno != EINTR)) return file;
  }
  errno = EEXIST;
  return -1;
}

// Notes the examined target's owner, group and names in the save.
void NoteTarget(PlatformSave& save, const struct stat& info) {
  save.TargetOwner = uint32_t(info.st_uid);
  save.TargetGroup = uint32_t(info.st_gid);
  save.TargetLinks = uint64_t(info.st_nlink);
}

// Gives the new file the old one's owner and group, then its mode (a change
// of owner clears the set-user and set-group bits, so the mode comes last);
// the process's own and its default mode for a new name. The owner is
// changed only where it differs (some file systems refuse any change).
// Notes the owner and group the file has then in the save.
bool TakeOverOwnerAndMode(int file, const WriteTarget& target, PlatformSave& save) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return false;
  const bool otherOwner = info.st_uid != target.Info.st_uid || info.st_gid != target.Info.st_gid;
  if (target.Exists && otherOwner && ::fchown(file, target.Info.st_uid, target.Info.st_gid) != 0)
    return Refuse(save.Refusal, PlatformWriteRefusal::OwnerNotKept, errno);
  const mode_t mode = target.Exists ? mode_t(target.Info.st_mode & 07777) : mode_t(0666 & ~CurrentUmask());
  if (::fchmod(file, mode) != 0 || ::fstat(file, &info) != 0) return false;
  save.TempOwner = uint32_t(info.st_uid);
  save.TempGroup = uint32_t(info.st_gid);
  return true;
}

// The commit's second look at the target, in the held folder and without
// opening it: missing, or a regular file with one name and the temporary
// file's owner and group.
bool TargetStillTakesTheSave(PlatformSave& save) {
  struct stat info {};
  if (::fstatat(save.Folder, save.TargetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (!S_ISREG(info.st_mode))
    return Refuse(save.Refusal, PlatformWriteRefusal::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  NoteTarget(save, info);
  if (info.st_nlink > 1) return Refuse(save.Refusal, PlatformWriteRefusal::SharedFile, EMLINK);
  if (uint32_t(info.st_uid) != save.TempOwner || uint32_t(info.st_gid) != save.TempGroup)
    return Refuse(save.Refusal, PlatformWriteRefusal::OwnerNotKept, EPERM);
  return true;
}

}  // namespace

PlatformSave::~PlatformSave() { PlatformDropSave(*this); }

PlatformFileHandle PlatformBeginSave(const std::string& path, PlatformSave& save) {
  PlatformDropSave(save);
  WriteTarget target;
  const bool resolved = ResolveWriteTarget(path, target, save.Refusal);
  save.Target = target.Path;
  if (!resolved) return PlatformInvalidFile;
  if (target.Exists) {
    NoteTarget(save, target.Info);
    if (target.Info.st_nlink > 1) {
      Refuse(save.Refusal, PlatformWriteRefusal::SharedFile, EMLINK);
      return PlatformInvalidFile;
    }
  }

  std::string tempName;
  const int file = CreateTempFile(target.Folder, target.Name, tempName);
  if (file < 0) return PlatformInvalidFile;
  if (!TakeOverOwnerAndMode(file, target, save)) {
    const int error = errno;
    ::close(file);
    ::unlinkat(target.Folder, tempName.c_str(), 0);
    errno = error;
    return PlatformInvalidFile;
  }
  save.TargetName = target.Name;
  save.TempName = tempName;
  save.Folder = target.TakeFolder();
  return file;
}

bool PlatformCommitSave(PlatformSave& save) {
  if (!save.IsPending()) {
    errno = EINVAL;
    return false;
  }
  // The check and the rename use the folder held since the save began: only
  // what is swapped in within this folder between the two can differ.
  const bool done = TargetStillTakesTheSave(save) &&
                    ::renameat(save.Folder, save.TempName.c_str(), save.Folder, save.TargetName.c_str()) == 0;
  if (done) save.TempName.clear();
  const int error = errno;
  PlatformDropSave(save);
  errno = error;
  return done;
}

void PlatformDropSave(PlatformSave& save) {
  if (!save.IsPending()) return;
  if (!save.TempName.empty()) ::unlinkat(save.Folder, save.TempName.c_str(), 0);
  ::close(save.Folder);
  save.Folder = PlatformInvalidFile;
  save.TempName.clear();
  save.TargetName.clear();
}

PlatformFileHandle PlatformOpenFileToWrite(const std::string& path, PlatformWriteRefusal& refusal,
                                           std::string& targetPath) {
  WriteTarget target;
  const bool resolved = ResolveWriteTarget(path, target, refusal);
  targetPath = target.Path;
  if (!resolved) return PlatformInvalidFile;
  if (!target.Exists) {
    errno = ENOENT;
    return PlatformInvalidFile;
  }
  // Opened through the examined handle, not by name again: the file opened
  // is the regular file the check saw, whatever the name holds by now.
  const std::string self = "/proc/self/fd/" + std::to_string(target.Node);
  int file = -1;
  do {
    file = ::open(self.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (file < 0 && errno == EINTR);
  return file < 0 ? PlatformInvalidFile : file;
}

const void* PlatformMapFile(PlatformFileHandle file, int64_t size) {
  if (size <= 0 || uint64_t(size) > uint64_t(SIZE_MAX)) {
    errno = size == 0 ? EINVAL : EFBIG;
    return nullptr;
  }
  void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, file, 0);
  return view == MAP_FAILED ? nullptr : view;
}

void PlatformUnmapFile(const void* view, int64_t size) {
  if (view != nullptr && size > 0) ::munmap(const_cast<void*>(view), size_t(size));
}

bool PlatformCreatePipe(PlatformFileHandle& readEnd, PlatformFileHandle& writeEnd) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

bool PlatformSetFileSizeLimitForTest(int64_t bytes) {
  std::signal(SIGXFSZ, bytes < 0 ? SIG_DFL : SIG_IGN);
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes < 0 ? limit.rlim_max : rlim_t(bytes);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
