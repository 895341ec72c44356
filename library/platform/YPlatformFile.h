#pragma once
// The system calls behind the file, console and mapped-file streams. Paths are
// UTF-8. Every failing call returns its failure value (-1, false or nullptr)
// and leaves the reason in errno for GetLastErrorText; interrupted calls are
// retried.

#include <cstdint>
#include <string>

using PlatformFileHandle = int;
constexpr PlatformFileHandle PlatformInvalidFile = -1;
constexpr PlatformFileHandle PlatformStandardInput = 0;
constexpr PlatformFileHandle PlatformStandardOutput = 1;

// Opens an existing file for reading.
PlatformFileHandle PlatformOpenFile(const std::string& path);
// Opens an existing file for reading without waiting: a FIFO with no writer
// opens at once instead of blocking (the handle reads without waiting; for a
// regular file that changes nothing). A folder fails with EISDIR.
PlatformFileHandle PlatformOpenFileNoWait(const std::string& path);
// True when the handle is open on a regular file (not a FIFO, device, socket
// or folder).
bool PlatformIsRegularFile(PlatformFileHandle file);
// Closes a handle; the invalid handle is ignored.
bool PlatformCloseFile(PlatformFileHandle file);

// Reads up to count bytes; fewer only at the end of the data. Returns the
// number read, or -1 on an error.
int64_t PlatformReadFile(PlatformFileHandle file, void* buffer, int64_t count);
// Writes all count bytes (repeating partial writes); false when a write fails
// or writes nothing.
bool PlatformWriteFile(PlatformFileHandle file, const void* data, int64_t count);
// Moves the position (origin 0 start, 1 current, 2 end; any other origin fails
// with EINVAL). Returns the new position or -1.
int64_t PlatformSeekFile(PlatformFileHandle file, int64_t offset, int32_t origin);
// The file's size, or -1.
int64_t PlatformGetFileSize(PlatformFileHandle file);
bool PlatformTruncateFile(PlatformFileHandle file, int64_t length);
// Makes the written data durable.
bool PlatformSyncFile(PlatformFileHandle file);

// Writing. A write lands on the path itself or, when the path is a symbolic
// link, on the name its chain of links ends at (so the link survives). It
// lands only on a regular file, or on a missing name in an existing folder:
// a FIFO, device, socket or folder there, or a link to one, is refused
// (NotRegular; errno EISDIR for a folder, else EINVAL), and so is a loop of
// links or a chain of more than PlatformMaxLinkHops (LinkLoop; errno ELOOP)
// and a link into a folder that does not exist (MissingFolder; errno ENOENT).
// A refused write opens, creates and replaces nothing, and never waits.
// Each name is examined on a handle that is no open of the file (O_PATH):
// nothing that is not a regular file is ever opened, not even for a moment,
// whatever is swapped in meanwhile.
enum class PlatformWriteRefusal : int32_t {
  Accepted,
  NotRegular,
  LinkLoop,
  MissingFolder,
  OwnerNotKept,  // a save: the new file could not be given the old one's owner and group
  SharedFile,    // a save: the old file has other names (hard links) a new file would part from it
};
constexpr int32_t PlatformMaxLinkHops = 40;

// A save in progress: the folder of its target, held open from the check to
// the rename, so that a path swapped in between cannot redirect the save.
// Not copyable: it owns that folder's handle until the save ends.
struct PlatformSave {
  PlatformSave() = default;
  PlatformSave(const PlatformSave&) = delete;
  PlatformSave& operator=(const PlatformSave&) = delete;
  ~PlatformSave();

  bool IsPending() const { return Folder != PlatformInvalidFile; }

  PlatformFileHandle Folder = PlatformInvalidFile;
  std::string TargetName;  // the target's name in Folder
  std::string TempName;    // the temporary file's name in Folder
  // Where the links led (the path itself without a link), also when refused.
  std::string Target;
  PlatformWriteRefusal Refusal = PlatformWriteRefusal::Accepted;  // why the last call failed, if refused
  // The target as last examined (for OwnerNotKept and SharedFile): its owner,
  // group and number of names.
  uint32_t TargetOwner = 0;
  uint32_t TargetGroup = 0;
  uint64_t TargetLinks = 0;
  // The temporary file's owner and group, which the target must still have
  // (or be missing) at the commit.
  uint32_t TempOwner = 0;
  uint32_t TempGroup = 0;
};

// Begins a save to `path`: a new empty temporary file, open for reading and
// writing, in the target's folder (never in any other), with the target's
// owner, group and access mode (the process's own and its default mode for
// new files when it is missing). An existing target with more than one name
// is refused (SharedFile; errno EMLINK): renaming a new file over one name
// would part it from the others, which would keep the old data. A target
// whose owner and group the new file cannot be given is refused
// (OwnerNotKept; errno from fchown, EPERM when not permitted). On failure the
// invalid handle, the reason in errno and save.Refusal, and nothing created.
PlatformFileHandle PlatformBeginSave(const std::string& path, PlatformSave& save);
// Ends a pending save by renaming the temporary file over the target in one
// step, in the held folder, after checking there once more that the target
// is missing or a regular file with one name and the temporary file's owner
// and group (else Refusal NotRegular, SharedFile or OwnerNotKept). False when
// the check or the rename fails; the temporary file is then removed. The save
// has ended either way.
bool PlatformCommitSave(PlatformSave& save);
// Ends a pending save without touching the target: the temporary file is
// removed. Nothing pending, nothing done.
void PlatformDropSave(PlatformSave& save);
// Opens an existing file for writing in place under the same rules (a
// missing file fails with ENOENT); `target` receives where the links led.
// The file is opened read-write only through the examined handle itself
// (/proc/self/fd), so what is opened is the regular file that was checked;
// without /proc mounted it fails with ENOENT. Its other names share the write.
PlatformFileHandle PlatformOpenFileToWrite(const std::string& path, PlatformWriteRefusal& refusal,
                                           std::string& target);

// Maps `size` bytes of a file read-only; nullptr on failure (a size of 0 fails
// with EINVAL). Unmap with the same size.
const void* PlatformMapFile(PlatformFileHandle file, int64_t size);
void PlatformUnmapFile(const void* view, int64_t size);

// A connected pair of handles (for tests of the console stream).
bool PlatformCreatePipe(PlatformFileHandle& readEnd, PlatformFileHandle& writeEnd);

// For tests: from now on, writing a file beyond `bytes` fails (EFBIG) instead
// of stopping the process; a negative value removes the limit. Returns false
// when the limit could not be set.
bool PlatformSetFileSizeLimitForTest(int64_t bytes);
