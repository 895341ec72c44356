#include "net/YResourceLibrary.h"

#include <cstring>
#include <limits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "net/YMD5Stream.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YXmlDocument.h"

namespace {

const YHashedName& IdName() {
  static const YHashedName name = YHashedName::FromAscii("id");
  return name;
}
const YHashedName& OffsetName() {
  static const YHashedName name = YHashedName::FromAscii("offset");
  return name;
}
const YHashedName& SizeName() {
  static const YHashedName name = YHashedName::FromAscii("size");
  return name;
}
const YHashedName& CompressedName() {
  static const YHashedName name = YHashedName::FromAscii("compressed");
  return name;
}
const YHashedName& FileStartName() {
  static const YHashedName name = YHashedName::FromAscii("filestart");
  return name;
}
const YHashedName& FileSizeName() {
  static const YHashedName name = YHashedName::FromAscii("filesize");
  return name;
}
const YHashedName& PathName() {
  static const YHashedName name = YHashedName::FromAscii("path");
  return name;
}

// Quality handed to the compression layers: zlib level 9, bzip2 block size 9.
constexpr int32_t CompressionQuality = 100;

uint32_t ReadUInt32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteUInt32(YStream& stream, uint32_t value) {
  const unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  stream.Write(bytes, 4);
}

uint32_t ReadRequiredUInt32(YStream& stream) {
  unsigned char bytes[4];
  if (stream.Read(bytes, 4) != 4) RaiseStreamReadError();
  return ReadUInt32(bytes);
}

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

void RaiseResourceLibraryCorrupt() { ThrowException(YString("Resource library file is corrupt."), YException::General); }

// ---------------------------------------------------------------------------
// YResource

YStream& YResource::OpenStream() {
  if (!Compressed) {
    Memory.Seek(0, YStream::SeekStart);
    return Memory;
  }
  Zlib.Close();
  Memory.Seek(0, YStream::SeekStart);
  Zlib.Open(&Memory, false, CompressionQuality);
  return Zlib;
}

YMemoryStream& YResource::GetMemoryStream() {
  if (Compressed) ThrowException(YString("Attempt to attach compressed resource using memory-stream."));
  Memory.Seek(0, YStream::SeekStart);
  return Memory;
}

void YResourceList::Clear(bool freeArray) {
  Entries.clear();
  if (freeArray) Entries.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// YResourceLibrary

YResourceLibrary::YResourceLibrary() = default;

YResourceLibrary::~YResourceLibrary() {
  // The entries point into the tree and the data block: drop them first.
  Resources.Clear(true);
}

void YResourceLibrary::LoadFromStream(YStream& stream) {
  Resources.Clear(true);
  Clear();
  Data = YBuffer();

  ReadRequiredUInt32(stream);  // written as 0, not used
  const int64_t indexSize = ReadRequiredUInt32(stream);
  const int64_t dataSize = ReadRequiredUInt32(stream);

  // Both parts are read piece by piece, so a header that claims more than
  // the stream holds costs no more memory than the stream delivers.
  YMemoryStream index;
  if (YStream::CopyTo(stream, index, indexSize) != indexSize) RaiseStreamReadError();
  index.Seek(0, YStream::SeekStart);
  ::LoadFromStream(*this, index);

  YMemoryStream data;
  if (YStream::CopyTo(stream, data, dataSize) != dataSize) RaiseStreamReadError();
  data.Detach(Data);
  ReadIndex();
}

void YResourceLibrary::LoadFromMemory(const void* memory, int64_t size) {
  Resources.Clear(true);
  Clear();
  Data = YBuffer();

  const auto* bytes = static_cast<const unsigned char*>(memory);
  if (bytes == nullptr || size < HeaderSize) RaiseStreamReadError();
  const int64_t indexSize = ReadUInt32(bytes + 4);
  const int64_t dataSize = ReadUInt32(bytes + 8);
  if (indexSize > size - HeaderSize || dataSize > size - HeaderSize - indexSize) RaiseStreamReadError();

  YMemoryStream index;
  index.Attach(static_cast<const void*>(bytes + HeaderSize), indexSize);
  ::LoadFromStream(*this, index);
  Data = YBuffer::Borrow(bytes + HeaderSize + indexSize, dataSize);
  ReadIndex();
}

void YResourceLibrary::SaveToStream(YStream& stream) const {
  YMemoryStream index;
  ::SaveToStream(*this, index, true);
  if (index.GetSize() > int64_t(UINT32_MAX) || Data.GetSize() > int64_t(UINT32_MAX))
    ThrowException(YString("Resource library is too large."), YException::InvalidArgument);
  WriteUInt32(stream, 0);
  WriteUInt32(stream, uint32_t(index.GetSize()));
  WriteUInt32(stream, uint32_t(Data.GetSize()));
  stream.Write(index.GetData(), index.GetSize());
  if (Data.GetSize() > 0) stream.Write(Data.GetData(), Data.GetSize());
}

void YResourceLibrary::ReadIndex() {
  Resources.Clear(true);
  YXmlNode& list = GetOrAddSubItem(YString("resources"));
  YXmlSubItemIterator it(list, YString("resource"));
  while (it.Next()) {
    YXmlNode& node = *it.GetCurrent();
    auto entry = std::make_unique<YResource>();
    entry->Node = &node;
    entry->Name = node.GetRequiredAttribute(IdName()).ToString();
    entry->Compressed = node.HasAttribute(CompressedName()) && node.GetAttribute().GetInt() != 0;
    const int64_t size = node.GetRequiredAttribute(SizeName()).GetInt();
    const int64_t offset = node.GetRequiredAttribute(OffsetName()).GetInt();
    if (offset < 0 || size < 0 || offset > Data.GetSize() || size > Data.GetSize() - offset)
      RaiseResourceLibraryCorrupt();
    if (size > 0) entry->Memory.Attach(static_cast<const void*>(Data.GetData() + offset), size);
    Resources.Append(std::move(entry));
  }
}

void YResourceLibrary::AddResource(const YString& name, const void* data, int64_t size, bool compress) {
  if (size < 0 || (size > 0 && data == nullptr))
    ThrowException(YString("Trying to write a block of negative size."));
  YMemoryStream packed;
  if (compress) {
    YZlibStream zlib;
    zlib.Open(&packed, true, CompressionQuality);
    zlib.Write(data, size);
    zlib.Finish();
    zlib.Close();
  } else if (size > 0) {
    packed.Write(data, size);
  }
  const int64_t offset = Data.GetSize();
  const int64_t stored = packed.GetSize();
  if (stored > int64_t(INT32_MAX) - offset)
    ThrowException(YString("Resource library is too large."), YException::InvalidArgument);

  // The old entries view the old block: they go before it is replaced.
  Resources.Clear(false);
  YBuffer grown(offset + stored);
  if (offset > 0) std::memcpy(grown.GetData(), Data.GetData(), size_t(offset));
  if (stored > 0) std::memcpy(grown.GetData() + offset, packed.GetData(), size_t(stored));
  Data = std::move(grown);

  YXmlNode& element = GetOrAddSubItem(YString("resources")).AddSubItem(YString("resource"));
  element.SetAttribute(IdName(), YVariant(name));
  element.SetAttribute(OffsetName(), YVariant(int32_t(offset)));
  element.SetAttribute(SizeName(), YVariant(int32_t(stored)));
  if (compress) element.SetAttribute(CompressedName(), YVariant(int32_t(1)));
  ReadIndex();
}

YResource* YResourceLibrary::Find(const YString& name) const {
  for (int32_t i = 0; i < Resources.GetCount(); ++i)
    if (CompareNoCase(Resources[i].Name.View(), name.View()) == 0) return &Resources[i];
  return nullptr;
}

YResource& YResourceLibrary::FindResource(const YString& name) {
  YResource* entry = Find(name);
  if (entry == nullptr) {
    YFormat message(YString("Cannot find requested resource ({0})."));
    message << name;
    ThrowException(message);
  }
  entry->Memory.Seek(0, YStream::SeekStart);
  return *entry;
}

bool YResourceLibrary::HasResource(const YString& name) const { return Find(name) != nullptr; }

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

void YLargeResourceFile::Attach(const unsigned char* base, YStream* library, int64_t start, int64_t size,
                                int64_t end, int32_t compression, bool scramble) {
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
  const uint32_t flags = ReadUInt32(trailer + DigestSize + 8);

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
    if ((flags & ResourceLibraryBzip2) != 0) {
      YBzip2Stream bzip2;
      bzip2.Open(&block, false, CompressionQuality);
      InflateAll(bzip2, inflated, GetInflateLimit());
    } else {
      YZlibStream zlib;
      zlib.Open(&block, false, CompressionQuality);
      zlib.SetScramble((flags & ResourceLibraryScramble) != 0);
      InflateAll(zlib, inflated, GetInflateLimit());
    }
    definition = &inflated;
  }

  YMD5Stream md5;
  md5.Write(definition->GetData(), definition->GetSize());
  md5.Finish();
  if (std::memcmp(md5.GetDigest(), trailer, size_t(DigestSize)) != 0) RaiseResourceLibraryCorrupt();

  definition->Seek(0, YStream::SeekStart);
  ::LoadFromStream(*this, *definition);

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
