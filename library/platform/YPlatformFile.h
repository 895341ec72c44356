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
// links or a chain of more than PlatformMaxLinkHops (LinkLoop; errno ELOOP).
// A refused write opens, creates and replaces nothing, and never waits: the
// target is examined without being opened.
enum class PlatformWriteRefusal : int32_t { Accepted, NotRegular, LinkLoop };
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
};

// Begins a save to `path`: a new empty temporary file, open for reading and
// writing, in the target's folder (never in any other), with the target's
// access mode (the process's default mode for new files when it is missing).
// On failure the invalid handle, the reason in errno and save.Refusal, and
// nothing created.
PlatformFileHandle PlatformBeginSave(const std::string& path, PlatformSave& save);
// Ends a pending save by renaming the temporary file over the target in one
// step, in the held folder, after checking there once more that the target
// is a regular file or missing (else Refusal NotRegular). False when the
// check or the rename fails; the temporary file is then removed. The save
// has ended either way.
bool PlatformCommitSave(PlatformSave& save);
// Ends a pending save without touching the target: the temporary file is
// removed. Nothing pending, nothing done.
void PlatformDropSave(PlatformSave& save);
// Opens an existing file for writing in place under the same rules (a
// missing file fails with ENOENT); `target` receives where the links led.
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
