#pragma once
// YFileStream: a YStream over a file. YConsoleStream: the same over the
// process's standard input and output.
//
// Saving never destroys the old file before the new one is complete: opening
// with StreamOpenWrite | StreamOpenCreate writes into a temporary file in the
// same folder, and the save is committed (the temporary file renamed over the
// path) when the stream is closed successfully:
//   - Commit() finishes the save and raises when it cannot;
//   - Close(), a new Open() and the destructor commit silently;
//   - the destructor drops the save instead (old file intact, temporary file
//     removed) when a write has failed or when it runs while an exception that
//     arose after the open unwinds the stack;
//   - Abort() drops the save explicitly.
// A save whose write failed is never committed. Other modes work on the file
// in place.
//
// Every write (a save or in place) follows symbolic links only to a regular
// file, or, for a save, to a missing name in an existing folder; the
// temporary file lies in that target's folder, never elsewhere. A FIFO,
// device, socket or folder, a link to one, a loop of links and a link into a
// missing folder are refused at the open without waiting (none of them is
// ever opened), and nothing is written, created or replaced. A save keeps
// the old file's owner and group, and refuses a file it cannot give them or
// one with other names (hard links), which a new file would part from it;
// a write in place writes to all of its names (see PlatformBeginSave).

#include <cstdint>
#include <string>

#include "platform/YPlatformFile.h"
#include "system/YStream.h"

// Open flags. StreamOpenRegular, with StreamOpenRead: only a regular file
// (links followed) is opened, checked on the opened handle; a FIFO, device or
// socket is refused at once, without waiting for a writer or reading a byte.
enum : uint8_t {
  StreamOpenRead = 1,
  StreamOpenWrite = 2,
  StreamOpenCreate = 4,
  StreamOpenRegular = 8,
};

// The path as the system takes it (UTF-8; an 8-bit literal is read as Latin-1).
std::string GetSystemPath(const YString& path);
// The system's text for the calling thread's current error number.
YString GetErrnoText();

class YFileStream : public YNamedStream {
 public:
  // A closed stream with an empty name.
  YFileStream();
  // Opens at once; the exceptions of Open pass to the caller.
  YFileStream(const YString& path, uint8_t flags);
  ~YFileStream() override;

  // Closes what is open (committing a pending save), then opens `path` (an
  // empty path reopens the previous name) and returns the file's size.
  // Raises "Empty filename cannot be created. This is an internal error." and
  // the "could not be opened" / "could not be created" messages (code 257);
  // with StreamOpenRegular, "File "{0}" is not a regular file; it is not
  // read." (code 257) for anything else. A refused write raises (code 257)
  // "File "{0}" is not a regular file; it is not written.", "File "{0}" is a
  // link to "{1}", which is not a regular file; it is not written.", "File
  // "{0}" is a link that never reaches a file (a loop of links, or more than
  // 40 in a row); it is not written." or "File "{0}" is a link to "{1}",
  // whose folder does not exist; it is not written."; a save also "File "{0}"
  // is owned by user {3} and group {4}, which a new file in its place could
  // not keep; it is not written." and "File "{0}" is one of {5} names of the
  // same file (hard links); a new file in its place would part it from the
  // others, so it is not written." (each also as "File "{0}" is a link to
  // "{1}", ..." when reached through a link).
  int64_t Open(const YString& path, uint8_t flags);
  // Opens a regular file for reading (StreamOpenRead | StreamOpenRegular) and
  // returns its size; one larger than maxSize is closed again before a byte
  // is read, raising "File "{0}" holds {1} bytes, more than the {2} it may
  // hold; it is not read." (code 256).
  int64_t OpenWithin(const YString& path, int64_t maxSize);
  // Closes the file; a pending save is committed when no write failed, else
  // dropped. Reports nothing.
  void Close();
  // Closes the file and commits a pending save; on failure the old file stays
  // as it was, the temporary file is removed and "Error writing to file..."
  // (code 256) is raised, or the refusal of Open (code 257) when the target
  // has been replaced meanwhile by something other than a regular file, or by
  // one with other names or another owner or group.
  void Commit();
  // Closes the file; a pending save is dropped (the old file stays).
  void Abort();
  // Raises "File stream is not initialized." (code 258) when closed.
  void CheckOpen() const;

  // True while a save waits for its commit.
  bool IsSavePending() const { return Save.IsPending(); }
  // The file size measured right after the last successful open.
  int64_t GetSizeAtOpen() const { return SizeAtOpen; }

  void Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  void Truncate() override;
  int64_t GetSize() override;
  bool IsOpen() override;

 protected:
  // A stream on handles it does not own (never closed by it).
  YFileStream(PlatformFileHandle readHandle, PlatformFileHandle writeHandle);

  [[noreturn]] void RaiseWriteError() const;
  [[noreturn]] void RaiseSeekError() const;
  // Raises the refusal's message, if any (`target`: where the links led).
  void RaiseIfRefused(PlatformWriteRefusal refusal, const std::string& target) const;

  PlatformFileHandle ReadHandle = PlatformInvalidFile;
  PlatformFileHandle WriteHandle = PlatformInvalidFile;

 private:
  // Closes the handles (when owned); the pending save is the caller's matter.
  void CloseHandles();
  void DropSave();

  int64_t SizeAtOpen = 0;
  bool OwnsHandles = true;
  bool WriteFailed = false;
  int ExceptionsAtOpen = 0;
  PlatformSave Save;  // the pending save, if any
};

// The process console: reads standard input, writes standard output. It never
// closes them.
class YConsoleStream : public YFileStream {
 public:
  YConsoleStream();
  // A console on other handles (tests).
  YConsoleStream(PlatformFileHandle input, PlatformFileHandle output);
  ~YConsoleStream() override;

  void Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // One line of at most size - 1 bytes, cut at its last CR, then its last LF.
  // LineEndOfStream (buffer untouched) when nothing could be read, else
  // LineComplete: a longer line comes back in pieces.
  int32_t ReadLine(char* buffer, int64_t size) override;
  // The text as UTF-8, no line end.
  void WriteText(const YString& text) override;
  // The text, then LF alone.
  void WriteLine(const YString& text) override;
};
