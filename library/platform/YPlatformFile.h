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

// Opens an existing file for reading, or for reading and writing.
PlatformFileHandle PlatformOpenFile(const std::string& path, bool write);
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

// Safe saving: the file a save to `path` must replace (a symbolic link is
// followed to the file it names, so the link survives the save); `path`
// itself when it does not exist yet.
std::string PlatformResolveSaveTarget(const std::string& path);
// Creates a new empty temporary file, open for reading and writing, in the
// folder of `target`, with the access mode of `target` (or the process's
// default mode for new files when it does not exist). Its path goes to
// tempPath.
PlatformFileHandle PlatformCreateTempFileBeside(const std::string& target, std::string& tempPath);
// Replaces `to` by `from` in one step (same file system).
bool PlatformRenameFile(const std::string& from, const std::string& to);
bool PlatformRemoveFile(const std::string& path);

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
