#include "platform/YPlatformFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

PlatformFileHandle PlatformOpenFile(const std::string& path, bool write) {
  return OpenExisting(path, write ? O_RDWR : O_RDONLY);
}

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

std::string PlatformResolveSaveTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link: replaced like a missing file
  std::string result(resolved);
  std::free(resolved);
  return result;
}

PlatformFileHandle PlatformCreateTempFileBeside(const std::string& target, std::string& tempPath) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string stem = slash == std::string::npos ? target : target.substr(slash + 1);
  if (stem.size() > MaxTempStem) stem.resize(MaxTempStem);
  std::string pattern = folder + "." + stem + ".saving-XXXXXX";
  const int file = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (file < 0) return PlatformInvalidFile;

  struct stat info {};
  const mode_t mode = ::stat(target.c_str(), &info) == 0 ? mode_t(info.st_mode & 07777)
                                                         : mode_t(0666 & ~CurrentUmask());
  if (::fchmod(file, mode) != 0) {
    const int error = errno;
    ::close(file);
    ::unlink(pattern.c_str());
    errno = error;
    return PlatformInvalidFile;
  }
  tempPath = pattern;
  return file;
}

bool PlatformRenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PlatformRemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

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
