#include "system/YFile.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "platform/YPlatformFolders.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileInternal.h"
#include "system/YFileStream.h"

using YFileInternal::RaiseFileError;
using YFileInternal::ToSystem;

namespace {

constexpr char16_t Slash = u'/';
constexpr char16_t Backslash = u'\\';

// Bytes CopyFile moves per read (one heap block per copy: host threads may
// have small stacks).
constexpr int64_t CopyBlock = 65536;

int32_t FindLast(const YString& text, char16_t character) {
  for (int32_t i = text.GetLength() - 1; i >= 0; --i)
    if (text[i] == character) return i;
  return -1;
}

// The index of the separator before the name part: the last backslash, else
// the last "/"; -1 when there is none.
int32_t NameSeparator(const YString& path) {
  const int32_t backslash = FindLast(path, Backslash);
  return backslash >= 0 ? backslash : FindLast(path, Slash);
}

bool IsLoneSeparator(const YString& text) {
  return text.GetLength() == 1 && (text[0] == Slash || text[0] == Backslash);
}

// The second part's first folder is "..": ".." alone, or ".." and "/".
bool StartsWithParent(const YString& text) {
  return text[0] == u'.' && text[1] == u'.' && (text.GetLength() == 2 || text[2] == Slash);
}

// The first part (ending in "/") ends in a ".." folder: "../" or ".../../".
bool EndsWithParent(const YString& text) {
  const int32_t n = text.GetLength();
  if (n < 3 || text[n - 1] != Slash || text[n - 2] != u'.' || text[n - 3] != u'.') return false;
  return n == 3 || text[n - 4] == Slash;
}

// The folders of a path split at "/": "/a/b" gives "", "a", "b"; an empty
// field between two separators is an empty part; the root gives one empty part.
void SplitPath(const YString& path, YStringArray& parts) {
  if (path.GetLength() == 1 && path[0] == Slash) {
    parts.Add(YString());
    return;
  }
  int32_t start = 0;
  for (int32_t i = 0; i <= path.GetLength(); ++i) {
    if (i == path.GetLength() || path[i] == Slash) {
      parts.Add(path.Mid(start, i - start));
      start = i + 1;
    }
  }
}

}  // namespace

// ---- helpers shared by the YFile sources ----

std::string YFileInternal::ToSystem(const YString& path) { return GetSystemPath(path); }

YString YFileInternal::FromSystem(const std::string& path) {
  const std::u16string wide = PlatformFromUtf8(path);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

void YFileInternal::RaiseFileError(const char* pattern, const YString& path) {
  YString reason;
  GetLastErrorText(reason);  // before anything else can change errno
  YFormat message = YFormat::FromLiteral(pattern);
  message << path;
  YString text(message.GetText());
  text.Append(u' ');
  text.Append(reason);
  ThrowException(text);
}

void YFileInternal::RaiseFileError(const char* pattern, const YString& path, const YString& secondPath) {
  YString reason;
  GetLastErrorText(reason);
  YFormat message = YFormat::FromLiteral(pattern);
  message << path << secondPath;
  YString text(message.GetText());
  text.Append(u' ');
  text.Append(reason);
  ThrowException(text);
}

// ---- path texts ----

YString YFile::MakeAbsolute(YString path) {
  if (path.IsEmpty()) return path;
  path.ReplaceChar(Backslash, Slash);
  if (path[0] != Slash) {
    std::string current;
    if (PlatformGetCurrentFolder(current)) {
      YString absolute = YFileInternal::FromSystem(current);
      if (absolute[absolute.GetLength() - 1] != Slash) absolute.Append(Slash);
      absolute.Append(path);
      path = absolute;
    }
    // An unreadable current folder leaves the path relative: queries on it
    // then simply find nothing.
  }
  const int32_t length = path.GetLength();
  if (length > 1 && path[length - 1] == Slash) path.Delete(length - 1, 1);
  return path;
}

YString YFile::CombinePath(YString first, YString second) {
  if (first.IsEmpty() || (first.GetLength() == 1 && first[0] == Backslash)) return second;
  if (second.IsEmpty() || IsLoneSeparator(second)) return first;

  if (first[first.GetLength() - 1] != Slash) first.Append(Slash);
  if (second[0] == Slash) second.Delete(0, 1);

  while (first.GetLength() >= 2 && StartsWithParent(second)) {
    if (EndsWithParent(first)) break;  // "../" cannot be climbed out of
    second.Delete(0, second.GetLength() == 2 ? 2 : 3);
    // Cut after the last "/" before the final one: the last folder goes.
    int32_t cut = -1;
    for (int32_t i = first.GetLength() - 2; i >= 0; --i) {
      if (first[i] == Slash) {
        cut = i;
        break;
      }
    }
    if (cut < 0)
      first = YString();
    else
      first.Delete(cut + 1, first.GetLength() - cut - 1);
  }
  first.Append(second);
  return first;
}

YString YFile::GetPath(const YString& path) {
  const int32_t separator = NameSeparator(path);
  if (separator < 0) return YString();
  // An item of the root lies in "/"; the root itself has no folder part.
  if (separator == 0 && path[0] == Slash) return path.GetLength() > 1 ? path.Mid(0, 1) : YString();
  return path.Mid(0, separator);
}

YString YFile::GetFileName(const YString& path) {
  const int32_t separator = NameSeparator(path);
  if (separator < 0) return path;
  return path.Mid(separator + 1, path.GetLength() - separator - 1);
}

YString YFile::GetFileTitle(const YString& path) {
  YString name = GetFileName(path);
  const int32_t dot = FindLast(name, u'.');
  if (dot >= 0) name.Delete(dot, name.GetLength() - dot);
  return name;
}

YString YFile::GetExtension(const YString& path) {
  const YString name = GetFileName(path);
  const int32_t dot = FindLast(name, u'.');
  if (dot < 0) return YString();
  return name.Mid(dot + 1, name.GetLength() - dot - 1);
}

YString YFile::GetRelativePath(const YString& path, const YString& base) {
  // Paths are the file system's: "/a/B" and "/a/b" are different folders.
  if (path == base) return YString();
  if (base.IsEmpty()) return path;

  YStringArray pathParts;
  YStringArray baseParts;
  SplitPath(path, pathParts);
  SplitPath(base, baseParts);
  int32_t shared = 0;
  while (shared < pathParts.GetCount() && shared < baseParts.GetCount() && pathParts[shared] == baseParts[shared])
    ++shared;
  if (shared == 0) return path;

  YString result;
  for (int32_t i = shared; i < baseParts.GetCount(); ++i) result = CombinePath(result, YString(".."));
  for (int32_t i = shared; i < pathParts.GetCount(); ++i) result = CombinePath(result, pathParts[i]);
  return result;
}

// ---- queries ----

bool YFile::Exists(const YString& path) {
  if (path.IsEmpty()) return true;
  return PlatformQueryPath(ToSystem(path), false) != PlatformPathKind::Missing;
}

bool YFile::IsFile(const YString& path) {
  if (path.IsEmpty()) return false;
  return PlatformQueryPath(ToSystem(path), true) == PlatformPathKind::File;
}

bool YFile::IsRegularFile(const YString& path) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(ToSystem(path)), error);
}

bool YFile::IsDirectory(const YString& path) {
  if (path.IsEmpty()) return true;
  return PlatformQueryPath(ToSystem(path), true) == PlatformPathKind::Folder;
}

bool YFile::IsAccessibleDirectory(const YString& path) {
  if (path.IsEmpty()) return true;
  if (path[0] != Slash) return false;
  return PlatformQueryPath(ToSystem(path), true) == PlatformPathKind::Folder;
}

bool YFile::IsLink(const YString& path) {
  if (path.IsEmpty()) return false;
  return PlatformQueryPath(ToSystem(path), false) == PlatformPathKind::Link;
}

bool YFile::IsHidden(const YString& folder, const YString& name) {
  if (folder.IsEmpty()) return false;
  return name.IsEmpty() || name[0] == u'.';
}

int64_t YFile::GetFileSize(const YString& path) {
  try {
    // Opened without waiting: a FIFO has no size, and an open that waited for
    // its writer would never return.
    YFileStream stream(path, StreamOpenRead | StreamOpenRegular);
    return stream.GetSize();
  } catch (const YException&) {
    return -1;
  }
}

bool YFile::GetFileTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite, YDateTime* lastAccess) {
  int64_t created = 0;
  int64_t written = 0;
  int64_t accessed = 0;
  if (!PlatformGetFileTimes(ToSystem(path), created, written, accessed))
    RaiseFileError("Cannot retrieve file time of  \"{0}\".", path);
  if (creation != nullptr) *creation = YDateTime::FromUnixSeconds(created);
  if (lastWrite != nullptr) *lastWrite = YDateTime::FromUnixSeconds(written);
  if (lastAccess != nullptr) *lastAccess = YDateTime::FromUnixSeconds(accessed);
  return true;
}

int64_t YFile::GetLastWriteMilliseconds(const YString& path) {
  // The standard library reads the system's nanosecond time (st_mtim).
  const std::filesystem::path file(ToSystem(path));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  std::filesystem::file_time_type written{};
  if (!error && std::filesystem::is_directory(status)) error = std::make_error_code(std::errc::is_a_directory);
  if (!error) written = std::filesystem::last_write_time(file, error);
  if (error) {
    errno = error.value();
    RaiseFileError("Cannot retrieve file time of  \"{0}\".", path);
  }
  const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
  return int64_t(std::chrono::floor<std::chrono::milliseconds>(since1970).count());
}

// ---- single changes ----

void YFile::CreatePath(const YString& folder) {
  if (IsDirectory(folder)) return;
  if (PlatformCreateFolder(ToSystem(folder))) return;
  // Another thread or process may have made it in the meantime.
  if (IsDirectory(folder)) return;
  RaiseFileError("Could not create path \"{0}\".", folder);
}

void YFile::CreateFullPath(const YString& folder) {
  if (IsDirectory(folder)) return;
  for (int32_t i = 0; i < folder.GetLength(); ++i)
    if (folder[i] == Slash) CreatePath(folder.Mid(0, i));
  CreatePath(folder);
  if (!IsDirectory(folder)) RaiseFileError("Could not create path \"{0}\".", folder);
}

void YFile::Delete(const YString& file) {
  // Removing a name needs no change to the file's own permissions (changing
  // them would follow a link to its target).
  if (!PlatformDeleteFile(ToSystem(file))) RaiseFileError("Could not delete file \"{0}\".", file);
}

void YFile::Rename(const YString& oldPath, const YString& newPath) {
  if (oldPath == newPath) return;
  if (!PlatformMoveNoReplace(ToSystem(oldPath), ToSystem(newPath)))
    RaiseFileError("Could not rename file \"{0}\" to \"{1}\".", oldPath, newPath);
}

void YFile::RemoveDirectory(const YString& folder) {
  if (!PlatformRemoveFolder(ToSystem(folder))) RaiseFileError("Could not remove directory \"{0}\".", folder);
}

void YFile::CopyFile(const YString& source, const YString& target) {
  YFileStream input(source, StreamOpenRead);
  YFileStream output(target, StreamOpenWrite | StreamOpenCreate);
  const std::unique_ptr<uint8_t[]> block = std::make_unique_for_overwrite<uint8_t[]>(CopyBlock);
  for (;;) {
    const int64_t got = input.Read(block.get(), CopyBlock);
    if (got > 0) output.Write(block.get(), got);
    if (got < CopyBlock) break;
  }
  input.Close();
  output.Commit();
}
