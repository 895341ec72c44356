#include "system/YResourceLibrary.h"

#include <cstring>
#include <limits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "system/YXmlDocument.h"
#include "system/YXmlTextWriter.h"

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

constexpr int32_t CompressionQuality = YResourceLibrary::CompressionQuality;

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

}  // namespace

void RaiseResourceLibraryCorrupt() {
  ThrowException(YString("Resource library file is corrupt."), YException::General);
}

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

void YResourceLibrary::Reset() {
  Resources.Clear(true);
  Clear();
  Data = YBuffer();
}

void YResourceLibrary::LoadFromStream(YStream& stream) {
  Reset();

  ReadRequiredUInt32(stream);  // written as 0, not used
  const int64_t indexSize = ReadRequiredUInt32(stream);
  const int64_t dataSize = ReadRequiredUInt32(stream);

  // Both parts are read piece by piece, so a header that claims more than
  // the stream holds costs no more memory than the stream delivers.
  YMemoryStream index;
  if (YStream::CopyTo(stream, index, indexSize) != indexSize) RaiseStreamReadError();
  index.Seek(0, YStream::SeekStart);
  ::LoadFromStream(*this, index, FileDocumentLimits);

  YMemoryStream data;
  if (YStream::CopyTo(stream, data, dataSize) != dataSize) RaiseStreamReadError();
  data.Detach(Data);
  ReadIndex();
}

void YResourceLibrary::LoadFromMemory(const void* memory, int64_t size) {
  Reset();

  const auto* bytes = static_cast<const unsigned char*>(memory);
  if (bytes == nullptr || size < HeaderSize) RaiseStreamReadError();
  const int64_t indexSize = ReadUInt32(bytes + 4);
  const int64_t dataSize = ReadUInt32(bytes + 8);
  if (indexSize > size - HeaderSize || dataSize > size - HeaderSize - indexSize) RaiseStreamReadError();

  YMemoryStream index;
  index.Attach(static_cast<const void*>(bytes + HeaderSize), indexSize);
  ::LoadFromStream(*this, index, FileDocumentLimits);
  Data = YBuffer::Borrow(bytes + HeaderSize + indexSize, dataSize);
  ReadIndex();
}

void YResourceLibrary::SaveToStream(YStream& stream, IndexForm form) const {
  YMemoryStream index;
  if (form == IndexAsXmlText)
    WriteXmlText(*this, index, true, true);
  else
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
  if (size < 0 || (size > 0 && data == nullptr)) ThrowException(YString("Trying to write a block of negative size."));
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
