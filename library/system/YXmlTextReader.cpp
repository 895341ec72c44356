#include "system/YXmlTextReader.h"

#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "system/YBinaryXml.h"
#include "system/YStream.h"
#include "system/YXmlDocument.h"
#include "system/YInflateLimitStream.h"
#include "system/YXmlEntities.h"
#include "system/YZlibStream.h"

namespace {

// Count and Position of a codec source are 32-bit.
constexpr int64_t MaxRefill = INT32_MAX;
// A byte order mark is never longer.
constexpr int32_t LongestByteOrderMark = 3;
constexpr int32_t OutsideTextContext = 32;

// The entity table of the reader: decoding needs no lookup, so one shared
// read-only instance serves every thread.
const YXmlEntityTable& ReaderEntities() {
  static const YXmlEntityTable table;
  return table;
}

// Raises "Invalid file contents. " followed by the formatted message (code 256).
[[noreturn]] void RaiseContents(const char* pattern, const YString& context) {
  YFormat format = YFormat::FromLiteral(pattern);
  format << context;
  ThrowException(format, YException::StreamData);
}

// A character named in a message: a space when there is none.
YString CharacterText(char16_t c) {
  if (c == 0) return YString(" ");
  return YString::FromUtf16(&c, 1);
}

// The next token, consuming a one-character token too (the scanner leaves it
// for NextDelimiter).
YString ReadWholeToken(YXmlTextScanner& scanner) {
  YString token = scanner.ReadToken();
  if (token.GetLength() == 1 && scanner.GetClass(token[0]) == YXmlTextScanner::ClassSingle) scanner.ReadSpecial();
  return token;
}

void ParseClosingTag(YXmlTextScanner& scanner, YString& name) {
  name = ReadWholeToken(scanner);
  if (scanner.ReadSpecial() != u'>')
    RaiseContents("Invalid file contents. Invalid closing element syntax. '{0}'", name);
}

// "<!": a CDATA section (handed on as text), a comment or a declaration
// (both dropped).
void ParseDeclaration(YXmlParseHandler& handler, YXmlTextScanner& scanner) {
  const char16_t first = scanner.NextCharacter();
  if (first == u'[') {
    const YString section = scanner.ReadTextUntil(u'[');
    YString content = scanner.ReadUntilString(YString("]]>"));
    if (CompareNoCase(section, "CDATA") != 0) return;
    content.TrimLeft();
    content.TrimRight();
    // A CDATA section cannot stop the parse.
    if (!content.IsEmpty()) handler.OnText(content);
    return;
  }
  if (first == u'-') {
    scanner.ReadUntilString(YString("-->"));
    return;
  }
  scanner.ReadUntilChar(u'>', true);
}

// Reads the attributes of a start tag into the list; returns the special
// character that ended the tag ("?" for the "?>" of an instruction).
char16_t ParseAttributes(YXmlParseHandler& handler, YXmlTextScanner& scanner, YXmlAttributeList& attributes) {
  const YXmlEntityTable& entities = ReaderEntities();
  for (;;) {
    const char16_t special = scanner.ReadSpecial();
    if (special != 0) return special;
    const YString name = ReadWholeToken(scanner);
    if (name.GetLength() == 1 && name[0] == u'?') {
      const char16_t end = scanner.ReadSpecial();
      if (end != u'>')
        RaiseContents("Invalid file contents. Invalid special element sequence. '{0}'", CharacterText(end));
      return u'?';
    }
    const char16_t equals = scanner.ReadSpecial();
    if (equals != u'=') {
      RaiseContents("Invalid file contents. Invalid character found where attribute was expected. '{0}'",
                    CharacterText(equals));
    }
    // Quoted: the raw text up to the next double quote. Unquoted: one word.
    // After any other special character: the word that follows it.
    YString value = scanner.ReadSpecial() == u'"' ? scanner.ReadUntilChar(u'"', false) : ReadWholeToken(scanner);
    handler.OnAttribute(attributes.GetCount());
    attributes.Add(YHashedName(name), YVariant(entities.Decode(static_cast<YString&&>(value))));
  }
}

}  // namespace

// ---- tree builder ----

bool YXmlTreeBuilder::OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) {
  if (closing) {
    if (Current == nullptr || CompareNoCase(name, Current->GetName()) != 0) {
      ThrowException(YString("Invalid file contents. Invalid closing element name."), YException::StreamData);
    }
    --Depth;
    // The root may itself stand inside a larger tree: its closing ends the
    // document, whatever its parent is.
    if (Current == Root) {
      Current = nullptr;
      return true;
    }
    Current = Current->GetParent();
    return false;
  }
  Budget.AddElement(Depth, attributes.GetCount());
  if (Current == nullptr) {
    Root->SetName(name);
    Current = Root;
    RootOpened = true;
  } else {
    Current = &Current->AddSubItem(name);
  }
  ++Depth;
  attributes.MoveAllTo(Current->GetAttributes());
  return false;
}

bool YXmlTreeBuilder::OnText(const YString& text) {
  YString trimmed = text;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) return false;
  if (Current == nullptr) {
    YFormat message(YString("Text outside of any element. '{0}'"));
    message << trimmed.Mid(0, OutsideTextContext);
    ThrowException(message);
  }
  YVariant& value = Current->GetValue();
  if (!value.IsEmpty()) value.AppendText(" ");
  value.AppendText(trimmed);
  return false;
}

// ---- stream lines ----

void RaiseLineTooLong(int64_t maxLineBytes) {
  YFormat message(YString("The document holds a line longer than {0} bytes."));
  message << maxLineBytes;
  throw YXmlLimitException(message);
}

YXmlStreamLines::YXmlStreamLines(YStream& stream, const YCodec& codec, int64_t bufferSize, int64_t maxLineBytes)
    : Stream(&stream),
      Codec(&codec),
      Storage(bufferSize < LongestByteOrderMark ? LongestByteOrderMark : bufferSize),
      MaxLineBytes(maxLineBytes) {
  Buffer = Storage.GetData();
  BufferSize = Storage.GetSize() < MaxRefill ? Storage.GetSize() : MaxRefill;
  Count = 0;
  Position = 0;
  DetectByteOrderMark();
}

void YXmlStreamLines::FillAtLeast(int32_t wanted) {
  while (Count - Position < wanted) {
    if (Position > 0) {
      std::memmove(Buffer, Buffer + Position, size_t(Count - Position));
      Count -= Position;
      Position = 0;
    }
    const int64_t room = BufferSize - Count;
    if (room <= 0) return;
    const int64_t got = Stream->Read(Buffer + Count, room);
    if (got <= 0) return;
    Count += int32_t(got < room ? got : room);
  }
}

void YXmlStreamLines::DetectByteOrderMark() {
  FillAtLeast(LongestByteOrderMark);
  const unsigned char* bytes = Buffer + Position;
  const int32_t available = Count - Position;
  if (available >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    Position += 3;
    Codec = YCodec::Find(YString("utf-8"));
    CodecFixed = true;
  } else if (available >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    Position += 2;
    Codec = YCodec::Find(YString("utf-16"));
    CodecFixed = true;
  }
}

bool YXmlStreamLines::HeadMayBeText() const {
  if (CodecFixed && Codec != YCodec::Find(YString("utf-8"))) return true;
  for (int32_t i = Position; i < Count; ++i) {
    const unsigned char c = Buffer[i];
    if (c == '<') return true;
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

void YXmlStreamLines::SetEncoding(const YString& name) {
  const YCodec* codec = YCodec::Find(name);
  // The byte order mark is what the bytes are; a declaration cannot change it.
  if (!CodecFixed) Codec = codec;
}

bool YXmlStreamLines::ReadLine(YString& line) {
  LineBytes = 0;
  return Codec->ReadLine(*this, line);
}

bool YXmlStreamLines::Refill() {
  // The codec refills only once the buffer is used up, so everything read
  // since the line began is part of it.
  if (LineBytes > MaxLineBytes) RaiseLineTooLong(MaxLineBytes);
  Count = 0;
  Position = 0;
  const int64_t got = Stream->Read(Buffer, BufferSize);
  if (got <= 0) return false;
  Count = int32_t(got < BufferSize ? got : BufferSize);
  LineBytes += Count;
  return true;
}

void YXmlStreamLines::ReadExact(void* data, int64_t count) {
  auto* target = static_cast<unsigned char*>(data);
  const int64_t buffered = Count - Position;
  const int64_t taken = buffered < count ? buffered : count;
  if (taken > 0) {
    std::memcpy(target, Buffer + Position, size_t(taken));
    Position += int32_t(taken);
  }
  const int64_t rest = count - taken;
  if (rest > 0 && Stream->Read(target + taken, rest) != rest) RaiseStreamReadError();
}

// ---- parser ----

bool ParseXmlText(YXmlParseHandler& handler, YXmlTextScanner& scanner, YXmlStreamLines* lines) {
  static const YHashedName EncodingName = YHashedName::FromAscii("encoding");
  const YXmlEntityTable& entities = ReaderEntities();
  scanner.SetXmlClasses();
  int32_t markup = 0;
  YXmlAttributeList attributes;
  YString name;
  for (;;) {
    const YString text = entities.Decode(scanner.ReadTextUntil(u'<'));
    if (!text.IsEmpty() && handler.OnText(text)) return true;
    if (scanner.IsEnd()) break;

    const char16_t special = scanner.ReadSpecial();
    if (special == u'/') {
      ParseClosingTag(scanner, name);
      if (handler.OnElement(name, attributes, true)) return true;
    } else if (special == u'!') {
      ParseDeclaration(handler, scanner);
    } else if (special == 0) {
      name = ReadWholeToken(scanner);
      if (name.IsEmpty()) RaiseContents("Invalid file contents. No element name found. '{0}'", YString(" "));
      // "<?...?>": a processing instruction, never reported to the handler.
      const bool instruction = name[0] == u'?';
      const char16_t end = ParseAttributes(handler, scanner, attributes);
      if (end == u'>') {
        if (!instruction && handler.OnElement(name, attributes, false)) return true;
      } else if (end == u'/') {
        const char16_t close = scanner.ReadSpecial();
        if (close != u'>') {
          RaiseContents("Invalid file contents. Invalid element finishing sequence. '{0}'", CharacterText(close));
        }
        if (!instruction) {
          if (handler.OnElement(name, attributes, false)) return true;
          if (handler.OnElement(name, attributes, true)) return true;
        }
      } else if (end != u'?') {
        RaiseContents("Invalid file contents. Special character found where attribute was expected. '{0}'",
                      CharacterText(end));
      }
      if (instruction && lines != nullptr && scanner.GetSource() == lines) {
        if (const YXmlAttribute* encoding = attributes.Find(EncodingName)) {
          lines->SetEncoding(encoding->GetValue().ToString());
        }
      }
      attributes.Clear();
    }
    // Any other special character after "<" is passed over.
    ++markup;
  }
  return markup > 0;
}

// ---- loaders ----

void LoadXmlText(YXmlNode& node, YStream& stream, const YXmlTreeLimits& limits) {
  node.Clear();
  YXmlTreeBuilder builder(node, limits);
  YXmlStreamLines lines(stream, *YCodec::Find(YString("utf-8")), YXmlStreamLines::DefaultBufferSize, limits.LineBytes);
  // Binary data (a zlib stream of zeros inflates to NULs) is refused on its
  // head, not scanned to a limit as text.
  if (!lines.HeadMayBeText()) ThrowException(YString(NotXmlTextError), YException::StreamData);
  YXmlTextScanner scanner(&lines);
  if (!ParseXmlText(builder, scanner, &lines)) ThrowException(YString("Error parsing a XML file."));
  // Checked on the builder, not on the name: a node that had a name before
  // would otherwise pass an empty document off as loaded.
  if (!builder.HasRoot()) ThrowException(YString("The XML does not contain any elements."));
}

void LoadXmlTextFromString(YXmlNode& node, const YString& text) {
  node.Clear();
  YXmlTreeBuilder builder(node);
  YXmlTextScanner scanner;
  scanner.SetText(text);
  if (!ParseXmlText(builder, scanner)) ThrowException(YString("Error parsing a XML file."));
  if (!builder.HasRoot()) ThrowException(YString("The XML does not contain any elements."));
}

void LoadXmlTextMaybeCompressed(YXmlNode& node, YStream& stream) {
  LoadXmlTextMaybeCompressed(node, stream, MaxInflatedSize);
}

void LoadXmlTextMaybeCompressed(YXmlNode& node, YStream& stream, int64_t inflateLimit, const YXmlTreeLimits& limits) {
  int64_t start = 0;
  try {
    start = stream.GetPosition();
  } catch (const YException&) {
    start = 0;
  }
  try {
    YZlibStream zlib;
    zlib.Open(&stream, false, 100);
    YInflateLimitStream limited(zlib, inflateLimit);
    LoadXmlText(node, limited, limits);
    // The parse stops at the root's closing tag; reading on to the end of the
    // compressed data lets zlib check its trailer, so cut or damaged data is
    // refused instead of passing as a whole document.
    unsigned char rest[256];
    while (limited.Read(rest, sizeof rest) > 0) {
    }
    zlib.Close();
    return;
  } catch (const YXmlLimitException&) {
    throw;
  } catch (const YException&) {
    // Not compressed text (or not text at all): try the plain form.
  }
  stream.Seek(start, YStream::SeekStart);
  LoadXmlText(node, stream, limits);
}
