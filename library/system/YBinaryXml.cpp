#include "system/YBinaryXml.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "core/YCodec.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "system/YMemoryStream.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the magic is compared as a little-endian number");

constexpr unsigned char CommandElement = 'X';
constexpr unsigned char CommandAttribute = 'A';
constexpr unsigned char CommandValue = 'V';
constexpr unsigned char CommandEnd = '/';
constexpr unsigned char CommandDocumentEnd = '~';

// Stands for a zero character, which cannot be written inside a name.
constexpr unsigned char ZeroReplacement = '?';
// Names are narrowed through a stack area of this many bytes at a time.
constexpr int32_t NamePiece = 256;
// The rest of a document is read in pieces of this size.
constexpr int64_t ReadPiece = 65536;

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool IsWellFormedUtf8(const unsigned char* bytes, int64_t count) {
  int64_t i = 0;
  while (i < count) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int32_t follow = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (count - i - 1 < follow) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (int32_t k = 2; k <= follow; ++k)
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    i += 1 + follow;
  }
  return true;
}

const YCodec& Utf8Codec() {
  static const YCodec* const codec = YCodec::Find(YString("utf8"));
  return *codec;
}

// The name bytes [start, start + length) of the block, one character each.
YString Latin1Name(const YBuffer& block, int64_t start, int64_t length) {
  return YString::FromView(YTextView(reinterpret_cast<const char*>(block.GetData() + start), int32_t(length)));
}

bool IsAscii(const unsigned char* bytes, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (bytes[i] >= 0x80) return false;
  return true;
}

// The length of the zero-terminated name at offset (its zero must lie inside the block).
int64_t ReadNameLength(const YBuffer& block, int64_t offset) {
  const int64_t length = block.GetStringLength(offset);
  if (length > int64_t(std::numeric_limits<int32_t>::max())) ThrowException(YString("Data range not available."));
  return length;
}

YString ElementName(const YBuffer& block, int64_t start, int64_t length) {
  const unsigned char* bytes = block.GetData() + start;
  if (IsAscii(bytes, length) || !IsWellFormedUtf8(bytes, length)) return Latin1Name(block, start, length);
  return Utf8Codec().Decode(YBuffer::Borrow(bytes, length));
}

YString AttributeName(const YBuffer& block, int64_t start, int64_t length) {
  YString name = Latin1Name(block, start, length);
  // Names stored with blanks lose every blank and control character.
  bool hasBlank = false;
  for (int32_t i = 0; i < name.GetLength() && !hasBlank; ++i) hasBlank = name[i] == u' ';
  if (hasBlank) name.RemoveWhitespace();
  return name;
}

[[noreturn]] void RaiseRecordOutsideElement() {
  ThrowException(YString("Invalid YBX data: a record stands before the root element."));
}

}  // namespace

void RaiseXmlTooDeep(int32_t depth) {
  YFormat message(YString("The document is nested deeper than {0} levels."));
  message << int64_t(depth);
  throw YXmlLimitException(message);
}

void YXmlTreeBudget::RaiseTooMany() const {
  YFormat message(YString("The document holds more than {0} elements and attributes."));
  message << Limits.Items;
  throw YXmlLimitException(message);
}

// ---- writing ----

void WriteUtf8(YbxWriteBuffer& writer, const YString& text, bool terminate) {
  const YTextView view = text.View();
  bool ascii = true;
  for (int32_t i = 0; i < view.Length && ascii; ++i) ascii = view[i] < 0x80;
  if (ascii) {
    // Narrowed on the stack: names cost no allocation.
    unsigned char piece[NamePiece];
    for (int32_t at = 0; at < view.Length;) {
      int32_t n = 0;
      for (; n < NamePiece && at < view.Length; ++n, ++at) {
        const char16_t c = view[at];
        piece[n] = c == 0 ? ZeroReplacement : static_cast<unsigned char>(c);
      }
      writer.Put(piece, n);
    }
  } else {
    YBuffer bytes = Utf8Codec().Encode(text, false);
    unsigned char* data = bytes.GetData();
    for (int64_t i = 0; i < bytes.GetSize(); ++i)
      if (data[i] == 0) data[i] = ZeroReplacement;
    writer.Put(data, bytes.GetSize());
  }
  if (terminate) {
    const unsigned char zero = 0;
    writer.Put(&zero, 1);
  }
}

void WriteText8(YbxWriteBuffer& writer, YTextView text, bool terminate) {
  unsigned char piece[NamePiece];
  for (int32_t at = 0; at < text.Length;) {
    int32_t n = 0;
    for (; n < NamePiece && at < text.Length; ++n, ++at) {
      char16_t c = text[at];
      if (c > 0xFF) c = RemoveAccent(c);
      unsigned char byte = static_cast<unsigned char>(c & 0xFF);
      if (byte == 0) byte = ZeroReplacement;
      piece[n] = byte;
    }
    writer.Put(piece, n);
  }
  if (terminate) {
    const unsigned char zero = 0;
    writer.Put(&zero, 1);
  }
}

namespace {

// 'X', the name, the attributes and the value of one element.
void WriteElementStart(const YXmlNode& node, YbxWriteBuffer& writer) {
  writer.Put(&CommandElement, 1);
  WriteUtf8(writer, node.GetName(), true);
  for (const YXmlAttribute* attribute = node.GetAttributes().GetFirst(); attribute != nullptr;
       attribute = attribute->GetNext()) {
    writer.Put(&CommandAttribute, 1);
    WriteText8(writer, attribute->GetName().GetName().View(), true);
    WriteRecord(attribute->GetValue(), writer);
  }
  if (!node.GetValue().IsEmpty()) {
    writer.Put(&CommandValue, 1);
    WriteRecord(node.GetValue(), writer);
  }
}

}  // namespace

void WriteYbxRecords(const YXmlNode& node, YbxWriteBuffer& writer, int32_t depth) {
  // Pre-order walk over the tree's own links: start an element on the way
  // down, end it on the way up.
  const YXmlNode* current = &node;
  WriteElementStart(*current, writer);
  for (;;) {
    if (const YXmlNode* first = current->GetFirstSubItem()) {
      current = first;
      WriteElementStart(*current, writer);
      continue;
    }
    for (;;) {
      if (current == &node) {
        writer.Put(depth < 1 ? &CommandDocumentEnd : &CommandEnd, 1);
        return;
      }
      writer.Put(&CommandEnd, 1);
      if (const YXmlNode* next = current->GetNext()) {
        current = next;
        WriteElementStart(*current, writer);
        break;
      }
      current = current->GetParent();
    }
  }
}

void SaveYbx(const YXmlNode& node, YStream& stream) {
  YbxWriteBuffer writer(stream, YbxWriteBuffer::DefaultCapacity);
  writer.Put(YbxMagicBytes, sizeof(YbxMagicBytes));
  WriteYbxRecords(node, writer, 0);
  writer.FlushBuffer();
}

// ---- reading ----

void LoadYbx(YXmlNode& node, YStream& stream, const YXmlTreeLimits& limits) {
  node.Clear();
  unsigned char magic[4];
  int64_t got = 0;
  while (got < int64_t(sizeof(magic))) {
    const int64_t n = stream.Read(magic + got, int64_t(sizeof(magic)) - got);
    if (n <= 0) break;
    if (n > int64_t(sizeof(magic)) - got) RaiseStreamReadError();
    got += n;
  }
  uint32_t number = 0;
  std::memcpy(&number, magic, sizeof(number));
  if (got != int64_t(sizeof(magic)) || number != YbxMagic) ThrowException(YString("Not an YBX file."));

  // The piece comes from the heap: host threads can have small stacks.
  YMemoryStream memory;
  const std::unique_ptr<unsigned char[]> piece(new unsigned char[ReadPiece]);
  for (;;) {
    const int64_t n = stream.Read(piece.get(), ReadPiece);
    if (n <= 0) break;
    if (n > ReadPiece) RaiseStreamReadError();
    memory.Write(piece.get(), n);
    if (n < ReadPiece) break;
  }
  YBuffer block;
  memory.Detach(block);
  ParseYbxRecords(node, block, 0, limits);
}

void ParseYbxRecords(YXmlNode& node, const YBuffer& block, int64_t offset, const YXmlTreeLimits& limits) {
  YXmlTreeBudget budget(limits);
  YXmlNode* current = nullptr;
  int32_t depth = 0;
  const int64_t size = block.GetSize();
  const unsigned char* data = block.GetData();
  for (;;) {
    if (offset < 0 || offset >= size) ThrowException(YString("Unexpected end of YBX data."));
    const unsigned char command = data[offset++];
    switch (command) {
      case CommandElement: {
        const int64_t length = ReadNameLength(block, offset);
        YString name = ElementName(block, offset, length);
        budget.AddElement(depth, 0);
        if (current == nullptr) {
          node.SetName(name);
          current = &node;
          depth = 1;
        } else {
          current = &current->AddSubItem(name);
          ++depth;
        }
        offset += length + 1;
        break;
      }
      case CommandAttribute: {
        if (current == nullptr) RaiseRecordOutsideElement();
        budget.AddItems(1);
        const int64_t length = ReadNameLength(block, offset);
        const YHashedName name(AttributeName(block, offset, length));
        offset += length + 1;
        // Read in place into the new record; a broken value takes the record
        // away again, so no half-read attribute stays behind.
        YVariant& value = current->AddAttribute(name, YVariant());
        try {
          offset = value.ReadRecord(block, offset);
        } catch (...) {
          current->RemoveAttributeRecord(current->GetAttributes().GetLast(), false);
          throw;
        }
        break;
      }
      case CommandValue:
        if (current == nullptr) RaiseRecordOutsideElement();
        offset = current->GetValue().ReadRecord(block, offset);
        break;
      case CommandEnd:
        if (current == nullptr || current == &node) ThrowException(YString("Incorrect YBX ending."));
        current = current->GetParent();
        --depth;
        break;
      case CommandDocumentEnd:
        if (current != &node) ThrowException(YString("Unexpected YBX end."));
        return;
      default:
        ThrowException(YString("Incorrect YBX command identifier."));
    }
  }
}
