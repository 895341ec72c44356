#include "net/YLargeResourceLibrary.h"

#include <algorithm>
#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "net/YMD5Stream.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YXmlDocument.h"

namespace {

constexpr int32_t CompressionQuality = YResourceLibrary::CompressionQuality;

// Inflates the whole of source into target, refusing more than limit bytes.
void InflateAll(YStream& source, YMemoryStream& target, int64_t limit) {
  auto piece = std::make_unique<unsigned char[]>(size_t(YStream::CopyPiece));
  for (;;) {
    const int64_t got = source.Read(piece.get(), YStream::CopyPiece);
    if (got > 0) {
      if (got > limit - target.GetSize()) RaiseResourceLibraryCorrupt();
      target.Write(piece.get(), got);
    }
    if (got < YStream::CopyPiece) break;
  }
  target.Seek(0, YStream::SeekStart);
}

}  // namespace

// ---------------------------------------------------------------------------
// YLargeResourceFile

YLargeResourceFile::~YLargeResourceFile() { Release(); }

void YLargeResourceFile::Release() noexcept {
  try {
    ZlibLayer.Close();
    Bzip2Layer.Close();
  } catch (const YException&) {
    // Reading layers close without raising.
  }
  View.Clear();
}

void YLargeResourceFile::Attach(const unsigned char* base, YStream* library, int64_t start, int64_t size, int64_t end,
                                int32_t compression, bool scramble) {
  Release();
  Library = library;
  Start = start;
  Size = size;
  if (start < 0 || size < 0 || start > end) RaiseResourceLibraryCorrupt();
  if (compression == Stored && size > end - start) RaiseResourceLibraryCorrupt();

  YStream* source = nullptr;
  if (base != nullptr && start < end) {
    View.Attach(static_cast<const void*>(base + start), end - start);
    source = &View;
  } else {
    if (library == nullptr) RaiseResourceLibraryCorrupt();
    library->Seek(start, YStream::SeekStart);
    source = library;
  }
  switch (compression) {
    case Zlib:
      ZlibLayer.Open(source, false, CompressionQuality);
      ZlibLayer.SetScramble(scramble);
      source = &ZlibLayer;
      break;
    case Bzip2:
      Bzip2Layer.Open(source, false, CompressionQuality);
      source = &Bzip2Layer;
      break;
    default:
      break;
  }
  Limit.Attach(source, size, compression == Stored, false);
}

int64_t YLargeResourceFile::Read(void* buffer, int64_t count) { return Limit.Read(buffer, count); }

// ---------------------------------------------------------------------------
// YLargeResourceLibrary

const YHashedName& YLargeResourceLibrary::FileStartName() {
  static const YHashedName name = YHashedName::FromAscii("filestart");
  return name;
}
const YHashedName& YLargeResourceLibrary::FileSizeName() {
  static const YHashedName name = YHashedName::FromAscii("filesize");
  return name;
}
const YHashedName& YLargeResourceLibrary::PathName() {
  static const YHashedName name = YHashedName::FromAscii("path");
  return name;
}

YLargeResourceLibrary::YLargeResourceLibrary() = default;
YLargeResourceLibrary::~YLargeResourceLibrary() = default;

void YLargeResourceLibrary::Open(const YString& path) {
  Stream = nullptr;
  Base = nullptr;
  Mapping.Open(path);
  Load(Mapping);
}

void YLargeResourceLibrary::Load(YStream& stream) {
  Clear();
  Stream = nullptr;
  Base = nullptr;
  MappedSize = 0;
  Flags = 0;
  DataEnd = 0;

  const int64_t total = stream.GetSize();
  if (total < TrailerSize) RaiseStreamReadError();
  stream.Seek(total - TrailerSize, YStream::SeekStart);
  unsigned char trailer[TrailerSize];
  if (stream.Read(trailer, TrailerSize) != TrailerSize) RaiseStreamReadError();
  uint64_t blockSize = 0;
  for (int32_t i = 7; i >= 0; --i) blockSize = blockSize << 8 | trailer[DigestSize + i];
  uint32_t flags = 0;
  for (int32_t i = 3; i >= 0; --i) flags = flags << 8 | trailer[DigestSize + 8 + i];

  if (blockSize > uint64_t(MaxDefinitionSize)) {
    YFormat message(YString("Invalid large resource library format (incorrect definition size {0})."));
    message << blockSize;
    ThrowException(message);
  }
  const int64_t stored = int64_t(blockSize);
  if (stored > total - TrailerSize) RaiseResourceLibraryCorrupt();
  const int64_t dataEnd = total - TrailerSize - stored;

  YMemoryStream block;
  stream.Seek(dataEnd, YStream::SeekStart);
  if (YStream::CopyTo(stream, block, stored) != stored) RaiseStreamReadError();
  block.Seek(0, YStream::SeekStart);

  YMemoryStream inflated;
  YMemoryStream* definition = &block;
  if ((flags & ResourceLibraryCompressDefinition) != 0) {
    // The digest covers the inflated definition, so a damaged block may not
    // inflate at all; the block is in memory, so invalid content there is
    // damage to the file and reports as such.
    try {
      if ((flags & ResourceLibraryBzip2) != 0) {
        YBzip2Stream bzip2;
        bzip2.Open(&block, false, CompressionQuality);
        InflateAll(bzip2, inflated, std::min(GetInflateLimit(), DefinitionLimits.InflatedSize));
      } else {
        YZlibStream zlib;
        zlib.Open(&block, false, CompressionQuality);
        zlib.SetScramble((flags & ResourceLibraryScramble) != 0);
        InflateAll(zlib, inflated, std::min(GetInflateLimit(), DefinitionLimits.InflatedSize));
      }
    } catch (const YException& error) {
      if (error.GetCode() != YException::StreamData) throw;
      RaiseResourceLibraryCorrupt();
    }
    definition = &inflated;
  }

  YMD5Stream md5;
  md5.Write(definition->GetData(), definition->GetSize());
  md5.Finish();
  if (std::memcmp(md5.GetDigest(), trailer, size_t(DigestSize)) != 0) RaiseResourceLibraryCorrupt();

  definition->Seek(0, YStream::SeekStart);
  ::LoadFromStream(*this, *definition, DefinitionLimits);

  Stream = &stream;
  Flags = flags;
  DataEnd = dataEnd;
  if (&stream == &Mapping) {
    Base = Mapping.GetData();
    MappedSize = Mapping.GetSize();
  }
}

std::unique_ptr<YLargeResourceFile> YLargeResourceLibrary::OpenFile(const YXmlNode& entry) {
  const int64_t start = entry.GetRequiredAttribute(FileStartName()).GetInt64();
  const int64_t size = entry.GetRequiredAttribute(FileSizeName()).GetInt64();
  if (Stream == nullptr) RaiseResourceLibraryCorrupt();
  int32_t compression = YLargeResourceFile::Stored;
  if ((Flags & ResourceLibraryCompressFiles) != 0)
    compression = (Flags & ResourceLibraryBzip2) != 0 ? YLargeResourceFile::Bzip2 : YLargeResourceFile::Zlib;
  auto file = std::make_unique<YLargeResourceFile>();
  // The file data ends where the definition block begins, so no file may
  // reach into the definition or the trailer.
  file->Attach(Base, Stream, start, size, DataEnd, compression, (Flags & ResourceLibraryScramble) != 0);
  return file;
}

bool YLargeResourceLibrary::IsSafeRelativePath(const YString& path) {
  const int32_t length = path.GetLength();
  if (length == 0 || path[0] == u'/' || path[0] == u'\\') return false;
  int32_t partStart = 0;
  for (int32_t i = 0; i <= length; ++i) {
    const char16_t c = i < length ? path[i] : u'/';
    if (c == 0) return false;
    if (c != u'/' && c != u'\\') continue;
    if (i - partStart == 2 && path[partStart] == u'.' && path[partStart + 1] == u'.') return false;
    partStart = i + 1;
  }
  return true;
}

void YLargeResourceLibrary::ExtractFile(const YXmlNode& entry, const YString& targetFolder) {
  const YString path = entry.GetRequiredAttribute(PathName()).ToString();
  if (!IsSafeRelativePath(path)) {
    YFormat message(YString("Unsafe file path in resource library ({0})."));
    message << path;
    ThrowException(message, YException::StreamData);
  }
  std::unique_ptr<YLargeResourceFile> file = OpenFile(entry);
  const YString target = YFile::CombinePath(targetFolder, path);
  const YString folder = YFile::GetPath(target);
  if (!folder.IsEmpty()) YFile::CreateFullPath(folder);
  YFileStream output(target, StreamOpenWrite | StreamOpenCreate);
  const int64_t size = file->GetSize();
  if (YStream::CopyTo(*file, output, size) != size) {
    output.Abort();
    RaiseResourceLibraryCorrupt();
  }
  output.Commit();
}
