#include "system/YFileStream.h"

#include <cerrno>
#include <exception>

#include "core/YException.h"
#include "core/YFormat.h"
#include "platform/YPlatformUtf8.h"

namespace {

// Why a write is refused (nothing was written, created or replaced). {0} is
// the name as given, {1} where its links led, {2} the most links followed,
// {3} and {4} the target's owner and group, {5} its number of names.
constexpr char IrregularText[] = "File \"{0}\" is not a regular file; it is not written.";
constexpr char LinkToIrregularText[] =
    "File \"{0}\" is a link to \"{1}\", which is not a regular file; it is not written.";
constexpr char LinkLoopText[] =
    "File \"{0}\" is a link that never reaches a file (a loop of links, or more than {2} in a row); it is not "
    "written.";
constexpr char LinkIntoMissingFolderText[] =
    "File \"{0}\" is a link to \"{1}\", whose folder does not exist; it is not written.";
constexpr char OwnerNotKeptText[] =
    "File \"{0}\" is owned by user {3} and group {4}, which a new file in its place could not keep; it is not "
    "written.";
constexpr char LinkToOwnerNotKeptText[] =
    "File \"{0}\" is a link to \"{1}\", owned by user {3} and group {4}, which a new file in its place could not "
    "keep; it is not written.";
constexpr char SharedFileText[] =
    "File \"{0}\" is one of {5} names of the same file (hard links); a new file in its place would part it from "
    "the others, so it is not written.";
constexpr char LinkToSharedFileText[] =
    "File \"{0}\" is a link to \"{1}\", one of {5} names of the same file (hard links); a new file in its place "
    "would part it from the others, so it is not written.";

// The refusal's text, direct or through a link.
YString RefusalText(PlatformWriteRefusal refusal, bool throughLink) {
  switch (refusal) {
    case PlatformWriteRefusal::LinkLoop:
      return YString(LinkLoopText);
    case PlatformWriteRefusal::MissingFolder:
      return YString(LinkIntoMissingFolderText);
    case PlatformWriteRefusal::OwnerNotKept:
      return throughLink ? YString(LinkToOwnerNotKeptText) : YString(OwnerNotKeptText);
    case PlatformWriteRefusal::SharedFile:
      return throughLink ? YString(LinkToSharedFileText) : YString(SharedFileText);
    default:
      return throughLink ? YString(LinkToIrregularText) : YString(IrregularText);
  }
}

[[noreturn]] void RaiseNegativeWrite() { ThrowException(YString("Trying to write a block of negative size.")); }
[[noreturn]] void RaiseNegativeRead() { ThrowException(YString("Trying to read a block of negative size.")); }

}  // namespace

std::string GetSystemPath(const YString& path) {
  if (path.IsWide()) return PlatformToUtf8(path.WideChars(), path.GetLength());
  std::u16string wide(size_t(path.GetLength()), u'\0');
  for (int32_t i = 0; i < path.GetLength(); ++i) wide[size_t(i)] = path[i];
  return PlatformToUtf8(wide.data(), int32_t(wide.size()));
}

YString GetErrnoText() {
  YString text;
  GetLastErrorText(text);
  return text;
}

// ---- YFileStream ----

YFileStream::YFileStream() = default;

YFileStream::YFileStream(const YString& path, uint8_t flags) { Open(path, flags); }

YFileStream::YFileStream(PlatformFileHandle readHandle, PlatformFileHandle writeHandle)
    : ReadHandle(readHandle), WriteHandle(writeHandle), OwnsHandles(false) {}

YFileStream::~YFileStream() {
  // A save is kept only when every write succeeded and the stream is not being
  // destroyed by an exception that arose while it was open.
  if (IsSavePending() && (WriteFailed || std::uncaught_exceptions() > ExceptionsAtOpen))
    Abort();
  else
    Close();
}

int64_t YFileStream::Open(const YString& path, uint8_t flags) {
  Close();
  if (!path.IsEmpty()) Name = path;
  if (Name.IsEmpty()) ThrowException(YString("Empty filename cannot be created. This is an internal error."));

  const std::string systemPath = GetSystemPath(Name);
  PlatformFileHandle file = PlatformInvalidFile;
  if (flags & StreamOpenWrite) {
    if (flags & StreamOpenCreate) {
      file = PlatformBeginSave(systemPath, Save);
      if (file == PlatformInvalidFile) RaiseIfRefused(Save.Refusal, Save.Target);
    } else {
      PlatformWriteRefusal refusal = PlatformWriteRefusal::Accepted;
      std::string target;
      file = PlatformOpenFileToWrite(systemPath, refusal, target);
      if (file == PlatformInvalidFile) RaiseIfRefused(refusal, target);
    }
  } else if (flags & StreamOpenRegular) {
    file = PlatformOpenFileNoWait(systemPath);
    if (file != PlatformInvalidFile && !PlatformIsRegularFile(file)) {
      PlatformCloseFile(file);
      YFormat message(YString("File \"{0}\" is not a regular file; it is not read."));
      message << Name;
      ThrowException(message, YException::StreamOpen);
    }
  } else if (flags & StreamOpenRead) {
    file = PlatformOpenFile(systemPath);
  } else {
    errno = EINVAL;  // neither reading nor writing: no mode to open with
  }

  if (file == PlatformInvalidFile) {
    YFormat message((flags & StreamOpenCreate)
                        ? YString("File \"{0}\" could not be created. Make sure there is no write-protected file "
                                  "already existing.\nError: \"{1}\".")
                        : YString("File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\"."));
    message << Name << GetErrnoText();
    ThrowException(message, YException::StreamOpen);
  }

  ReadHandle = WriteHandle = file;
  OwnsHandles = true;
  WriteFailed = false;
  ExceptionsAtOpen = std::uncaught_exceptions();
  SizeAtOpen = GetSize();
  return SizeAtOpen;
}

int64_t YFileStream::OpenWithin(const YString& path, int64_t maxSize) {
  const int64_t size = Open(path, StreamOpenRead | StreamOpenRegular);
  if (size <= maxSize) return size;
  Close();
  YFormat message(YString("File \"{0}\" holds {1} bytes, more than the {2} it may hold; it is not read."));
  message << Name << size << maxSize;
  ThrowException(message, YException::StreamData);
}

void YFileStream::CloseHandles() {
  if (OwnsHandles) {
    PlatformCloseFile(ReadHandle);
    if (WriteHandle != ReadHandle) PlatformCloseFile(WriteHandle);
  }
  ReadHandle = WriteHandle = PlatformInvalidFile;
}

void YFileStream::DropSave() { PlatformDropSave(Save); }

void YFileStream::Close() {
  if (IsSavePending() && WriteFailed) {
    Abort();
    return;
  }
  try {
    Commit();
  } catch (const YException&) {
    // Close reports nothing; Commit has already dropped the save.
  }
}

void YFileStream::Abort() {
  CloseHandles();
  DropSave();
}

void YFileStream::Commit() {
  if (!IsSavePending()) {
    CloseHandles();
    return;
  }
  if (WriteFailed) {
    Abort();
    errno = EIO;
    RaiseWriteError();
  }
  // The data must be on disk before the rename makes it the file: otherwise a
  // crash could leave an empty file where the old one was.
  const bool synced = PlatformSyncFile(WriteHandle);
  int error = errno;
  const bool closed = PlatformCloseFile(WriteHandle);
  if (synced && !closed) error = errno;
  ReadHandle = WriteHandle = PlatformInvalidFile;
  if (!synced || !closed) {
    DropSave();
    errno = error;
    RaiseWriteError();
  }
  if (!PlatformCommitSave(Save)) {
    RaiseIfRefused(Save.Refusal, Save.Target);
    RaiseWriteError();
  }
}

void YFileStream::CheckOpen() const {
  if (ReadHandle == PlatformInvalidFile && WriteHandle == PlatformInvalidFile)
    ThrowException(YString("File stream is not initialized."), YException::StreamNotInitialized);
}

void YFileStream::RaiseWriteError() const {
  YFormat message("Error writing to file \"{0}\", error \"{1}\".");
  message << Name << GetErrnoText();
  ThrowException(message, YException::StreamData);
}

void YFileStream::RaiseIfRefused(PlatformWriteRefusal refusal, const std::string& target) const {
  if (refusal == PlatformWriteRefusal::Accepted) return;
  const std::u16string wide = PlatformFromUtf8(target);
  const YString targetText = YString::FromUtf16(wide.data(), int32_t(wide.size()));
  const bool throughLink = target != GetSystemPath(Name);
  YFormat message(RefusalText(refusal, throughLink));
  message << Name << targetText << PlatformMaxLinkHops << int64_t(Save.TargetOwner) << int64_t(Save.TargetGroup)
          << int64_t(Save.TargetLinks);
  ThrowException(message, YException::StreamOpen);
}

void YFileStream::RaiseSeekError() const {
  YFormat message("Error performing seek \"{0}\", error \"{1}\".");
  message << Name << GetErrnoText();
  ThrowException(message, YException::StreamData);
}

void YFileStream::Write(const void* data, int64_t count) {
  CheckOpen();
  if (count <= 0) return;
  if (data == nullptr) RaiseNegativeWrite();
  if (!PlatformWriteFile(WriteHandle, data, count)) {
    WriteFailed = true;
    RaiseWriteError();
  }
}

int64_t YFileStream::Read(void* buffer, int64_t count) {
  CheckOpen();
  if (count < 0) RaiseNegativeRead();
  if (count == 0) return 0;
  if (buffer == nullptr) RaiseNegativeRead();
  const int64_t got = PlatformReadFile(ReadHandle, buffer, count);
  if (got < 0) {
    YFormat message("Error reading from file \"{0}\", error \"{1}\".");
    message << Name << GetErrnoText();
    ThrowException(message, YException::StreamData);
  }
  return got;
}

void YFileStream::Seek(int64_t offset, int32_t origin) {
  CheckOpen();
  if (PlatformSeekFile(ReadHandle, offset, origin) < 0) RaiseSeekError();
}

int64_t YFileStream::GetPosition() {
  CheckOpen();
  return PlatformSeekFile(ReadHandle, 0, SeekCurrent);
}

void YFileStream::Flush() {
  // Writes go straight to the system: nothing is held back here.
  CheckOpen();
}

bool YFileStream::IsEnd() {
  CheckOpen();
  return GetPosition() >= SizeAtOpen;
}

void YFileStream::Truncate() {
  CheckOpen();
  const int64_t position = PlatformSeekFile(WriteHandle, 0, SeekCurrent);
  if (position >= 0) PlatformTruncateFile(WriteHandle, position);
}

int64_t YFileStream::GetSize() {
  CheckOpen();
  const int64_t size = PlatformGetFileSize(ReadHandle);
  if (size < 0) RaiseSeekError();
  return size;
}

bool YFileStream::IsOpen() { return ReadHandle != PlatformInvalidFile || WriteHandle != PlatformInvalidFile; }

// ---- YConsoleStream ----

YConsoleStream::YConsoleStream() : YFileStream(PlatformStandardInput, PlatformStandardOutput) {}

YConsoleStream::YConsoleStream(PlatformFileHandle input, PlatformFileHandle output) : YFileStream(input, output) {}

YConsoleStream::~YConsoleStream() { ReadHandle = WriteHandle = PlatformInvalidFile; }

void YConsoleStream::Write(const void* data, int64_t count) {
  CheckOpen();
  if (count <= 0) return;
  if (data == nullptr) RaiseNegativeWrite();
  if (!PlatformWriteFile(WriteHandle, data, count)) RaiseWriteError();
}

int64_t YConsoleStream::Read(void* buffer, int64_t count) {
  CheckOpen();
  if (count < 0) RaiseNegativeRead();
  if (count == 0) return 0;
  if (buffer == nullptr) RaiseNegativeRead();
  const int64_t got = PlatformReadFile(ReadHandle, buffer, count);
  return got < 0 ? 0 : got;  // a failing console counts as ended input
}

int32_t YConsoleStream::ReadLine(char* buffer, int64_t size) {
  CheckOpen();
  if (buffer == nullptr || size < 1) return LineEndOfStream;
  // One byte per call, so nothing after the line end is taken from the input.
  int64_t stored = 0;
  bool readAny = false;
  while (stored < size - 1) {
    char byte = 0;
    if (PlatformReadFile(ReadHandle, &byte, 1) != 1) break;
    readAny = true;
    buffer[stored++] = byte;
    if (byte == 10) break;
  }
  if (!readAny && size > 1) return LineEndOfStream;
  buffer[stored] = 0;
  for (int64_t i = stored; i-- > 0;) {
    if (buffer[i] == 13) {
      buffer[i] = 0;
      stored = i;
      break;
    }
  }
  for (int64_t i = stored; i-- > 0;) {
    if (buffer[i] == 10) {
      buffer[i] = 0;
      break;
    }
  }
  return LineComplete;
}

void YConsoleStream::WriteText(const YString& text) {
  const std::string utf8 = GetSystemPath(text);
  Write(utf8.data(), int64_t(utf8.size()));
}

void YConsoleStream::WriteLine(const YString& text) {
  WriteText(text);
  Write("\n", 1);
}
