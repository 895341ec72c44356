#include "core/YCodec.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/YArray.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "core/YStringMap.h"

namespace {

// Longest text a decoder produces: beyond it the string's block size would
// not fit its 32-bit field.
constexpr int64_t MaxDecodedLength = int64_t(1) << 29;

// Characters are appended to a line in runs of this many.
constexpr int32_t LineRun = 64;

constexpr char16_t Replacement = 0xFFFD;

// A text with room for `room` characters, ready to be written through
// MutableChars() and closed with SetLength().
YString ReserveText(int64_t room) {
  if (room > MaxDecodedLength) throw std::bad_array_new_length();
  YString text;
  text.Reserve(int32_t(room));
  return text;
}

// ---- decoders: one byte in, 0 to 2 UTF-16 units out ----

// Bytes are characters 0 to 255.
struct ByteDecoder {
  int32_t Feed(unsigned char byte, char16_t* out) {
    out[0] = byte;
    return 1;
  }
};

struct CodePageDecoder {
  const char16_t* Table;
  int32_t Feed(unsigned char byte, char16_t* out) {
    out[0] = byte < 128 ? char16_t(byte) : Table[byte - 128];
    return 1;
  }
};

// UTF-8. A broken sequence (a lead byte followed by a byte that is not a
// continuation byte) gives U+0001 and consumes the interrupting byte. An
// overlong form, or a value above U+10FFFF, gives U+FFFD. The byte order
// mark U+FEFF is dropped wherever it stands; stray continuation bytes and
// the bytes 248 to 255 are skipped.
struct Utf8Decoder {
  int32_t Expected = 0;  // continuation bytes still to come
  uint32_t Value = 0;
  uint32_t Minimum = 0;  // smallest value the sequence's length may carry

  int32_t Feed(unsigned char byte, char16_t* out) {
    if (Expected == 0) {
      if (byte < 0x80) {
        out[0] = byte;
        return 1;
      }
      if (byte >= 0xC0 && byte < 0xE0) return Start(1, byte & 0x1F, 0x80);
      if (byte >= 0xE0 && byte < 0xF0) return Start(2, byte & 0x0F, 0x800);
      if (byte >= 0xF0 && byte < 0xF8) return Start(3, byte & 0x07, 0x10000);
      return 0;
    }
    if ((byte & 0xC0) != 0x80) {
      Expected = 0;
      out[0] = 1;
      return 1;
    }
    Value = Value * 64 + (byte & 0x3F);
    if (--Expected > 0) return 0;
    if (Value < Minimum || Value > 0x10FFFF) {
      out[0] = Replacement;
      return 1;
    }
    if (Value >= 0x10000) {
      out[0] = char16_t(0xD7C0 + (Value >> 10));
      out[1] = char16_t(0xDC00 + (Value & 0x3FF));
      return 2;
    }
    if (Value == 0xFEFF) return 0;
    out[0] = char16_t(Value);
    return 1;
  }

 private:
  int32_t Start(int32_t expected, uint32_t value, uint32_t minimum) {
    Expected = expected;
    Value = value;
    Minimum = minimum;
    return 0;
  }
};

// UTF-16 little-endian: two bytes per unit; a last odd byte is dropped.
struct Utf16Decoder {
  int32_t Low = -1;  // the first byte of a unit, while the second is missing
  int32_t Feed(unsigned char byte, char16_t* out) {
    if (Low < 0) {
      Low = byte;
      return 0;
    }
    out[0] = char16_t(Low | (byte << 8));
    Low = -1;
    return 1;
  }
};

// Decodes a block up to the first zero character (a zero byte where a
// character begins; for UTF-16 a zero unit).
template <typename Decoder>
YString DecodeBlock(const YBuffer& bytes, Decoder decoder) {
  const int64_t size = bytes.GetSize();
  if (size <= 0) return YString();
  YString text = ReserveText(size + 1);
  char16_t* out = text.MutableChars();
  const unsigned char* data = bytes.GetData();
  int32_t length = 0;
  for (int64_t i = 0; i < size; ++i) {
    const int32_t produced = decoder.Feed(data[i], out + length);
    if (produced == 1 && out[length] == 0) break;
    length += produced;
  }
  text.SetLength(length);
  return text;
}

// The line rules on the decoded characters: carriage returns are dropped, a
// line feed or a zero character ends the line, the end of the data ends it
// too (false when nothing was read).
template <typename Decoder>
bool ReadLineWith(YCodecSource& source, YString& line, Decoder decoder) {
  line = YString();
  char16_t run[LineRun];
  int32_t runLength = 0;
  auto flushRun = [&] {
    if (runLength > 0) line.Append(YTextView(run, runLength));
    runLength = 0;
  };
  for (;;) {
    if (source.Position >= source.Count && !source.Refill()) {
      flushRun();
      return line.GetLength() > 0;
    }
    char16_t units[2] = {};
    const int32_t produced = decoder.Feed(source.Buffer[source.Position++], units);
    for (int32_t i = 0; i < produced; ++i) {
      const char16_t c = units[i];
      if (c == 13) continue;
      if (c == 10 || c == 0) {
        flushRun();
        return true;
      }
      run[runLength++] = c;
      if (runLength == LineRun) flushRun();
    }
  }
}

// ---- encoders: put(byte) for every byte ----

// UTF-8. A surrogate pair becomes one four-byte sequence; a high surrogate
// followed by anything but a low one is dropped together with that unit; a
// lone low surrogate, and a high one at the end, are dropped.
template <typename Put>
void EncodeUtf8(YTextView text, Put&& put) {
  auto putCodePoint = [&](uint32_t cp) {
    if (cp < 0x80) {
      put(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
      put(static_cast<unsigned char>(0xC0 | (cp >> 6)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      put(static_cast<unsigned char>(0xE0 | (cp >> 12)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
      put(static_cast<unsigned char>(0xF0 | (cp >> 18)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
  };
  if (!text.Wide) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.Narrow());
    for (int32_t i = 0; i < text.Length; ++i) putCodePoint(bytes[i]);
    return;
  }
  const char16_t* units = text.WideChars();
  uint32_t high = 0;
  for (int32_t i = 0; i < text.Length; ++i) {
    const uint32_t unit = units[i];
    const bool isHigh = (unit & 0xFC00) == 0xD800;
    const bool isLow = (unit & 0xFC00) == 0xDC00;
    if (high != 0) {
      if (isLow) putCodePoint(((high - 0xD800) << 10) + (unit - 0xDC00) + 0x10000);
      high = 0;
      continue;
    }
    if (isHigh) {
      high = unit;
      continue;
    }
    if (isLow) continue;
    putCodePoint(unit);
  }
}

// Runs encode(text, put) into a new block of at most bytesPerUnit bytes per
// unit, then shrinks it to what was written (and the terminator).
template <typename EncodeFn>
YBuffer EncodeBlock(const YString& text, bool terminate, int64_t bytesPerUnit, int64_t terminatorBytes,
                    EncodeFn&& encode) {
  YBuffer block(int64_t(text.GetLength()) * bytesPerUnit + terminatorBytes);
  unsigned char* out = block.GetData();
  int64_t written = 0;
  encode(text.View(), [&](unsigned char byte) { out[written++] = byte; });
  if (terminate) {
    for (int64_t i = 0; i < terminatorBytes; ++i) out[written++] = 0;
  }
  block.Resize(written);
  return block;
}

// ---- the built-in codecs ----

class YAsciiCodec final : public YCodec {
 public:
  constexpr YAsciiCodec() = default;
  YString GetName() const override { return YString("ascii"); }
  YString Decode(const YBuffer& bytes) const override { return DecodeBlock(bytes, ByteDecoder()); }
  // Characters from 256 up become the low byte of their base letter.
  YBuffer Encode(const YString& text, bool terminate) const override {
    return EncodeBlock(text, terminate, 1, 1, [](YTextView view, auto&& put) {
      for (int32_t i = 0; i < view.Length; ++i) {
        const char16_t c = view[i];
        put(static_cast<unsigned char>((c < 256 ? c : RemoveAccent(c)) & 0xFF));
      }
    });
  }
  bool ReadLine(YCodecSource& source, YString& line) const override {
    return ReadLineWith(source, line, ByteDecoder());
  }
  // The low byte of every character, without base-letter folding.
  void WriteText(YCodecSink& sink, const YString& text) const override {
    const YTextView view = text.View();
    for (int32_t i = 0; i < view.Length; ++i) sink.PutByte(static_cast<unsigned char>(view[i] & 0xFF));
  }
};

class YUtf8Codec final : public YCodec {
 public:
  constexpr YUtf8Codec() = default;
  YString GetName() const override { return YString("utf8"); }
  YString Decode(const YBuffer& bytes) const override { return DecodeBlock(bytes, Utf8Decoder()); }
  YBuffer Encode(const YString& text, bool terminate) const override {
    return EncodeBlock(text, terminate, 3, 1, [](YTextView view, auto&& put) { EncodeUtf8(view, put); });
  }
  bool ReadLine(YCodecSource& source, YString& line) const override {
    return ReadLineWith(source, line, Utf8Decoder());
  }
  void WriteText(YCodecSink& sink, const YString& text) const override {
    EncodeUtf8(text.View(), [&](unsigned char byte) { sink.PutByte(byte); });
  }
};

class YUtf16Codec final : public YCodec {
 public:
  static constexpr unsigned char Mark[2] = {0xFF, 0xFE};

  constexpr YUtf16Codec() = default;
  YString GetName() const override { return YString("utf16"); }
  YString Decode(const YBuffer& bytes) const override { return DecodeBlock(bytes, Utf16Decoder()); }
  YBuffer Encode(const YString& text, bool terminate) const override {
    return EncodeBlock(text, terminate, 2, 2, [](YTextView view, auto&& put) {
      for (int32_t i = 0; i < view.Length; ++i) {
        const char16_t c = view[i];
        put(static_cast<unsigned char>(c & 0xFF));
        put(static_cast<unsigned char>(c >> 8));
      }
    });
  }
  void ReadHeader(YCodecSource& source) const override {
    unsigned char first = 0;
    unsigned char second = 0;
    source.ReadExact(&first, 1);
    source.ReadExact(&second, 1);
    if (first != Mark[0] || second != Mark[1]) ThrowException(YString("Invalid UTF8 header."));
  }
  void WriteHeader(YCodecSink& sink) const override {
    if (sink.Count > 0) sink.FlushBytes();  // keep the order of anything already held
    sink.WriteDirect(&Mark[0], 1);
    sink.WriteDirect(&Mark[1], 1);
  }
  bool ReadLine(YCodecSource& source, YString& line) const override {
    return ReadLineWith(source, line, Utf16Decoder());
  }
  void WriteText(YCodecSink& sink, const YString& text) const override {
    const YTextView view = text.View();
    for (int32_t i = 0; i < view.Length; ++i) sink.PutUnit16(view[i]);
  }
};

constinit const YAsciiCodec AsciiCodec;
constinit const YUtf8Codec Utf8Codec;
constinit const YUtf16Codec Utf16Codec;

}  // namespace

// ---- code pages ----

// 32 buckets chosen by the character's low five bits, each sorted by
// character. Undefined bytes (U+FFFD) have no entry: encoding never writes
// a byte that stands for nothing.
struct YCodePageReverseMap {
  struct Pair {
    char16_t Character;
    unsigned char Byte;
  };
  static constexpr int32_t BucketMask = 31;
  YArray<Pair, 4> Buckets[BucketMask + 1];

  static int32_t Compare(const Pair& a, const Pair& b) { return int32_t(a.Character) - int32_t(b.Character); }
  static int32_t CompareKey(const Pair& a, char16_t key) { return int32_t(a.Character) - int32_t(key); }

  explicit YCodePageReverseMap(const char16_t* table) {
    for (int32_t i = 0; i < 128; ++i) {
      if (table[i] == Replacement) continue;
      Buckets[table[i] & BucketMask].InsertSorted(Pair{table[i], static_cast<unsigned char>(128 + i)}, Compare);
    }
  }

  // The byte of a character from 128 up, or -1.
  int32_t Find(char16_t c) const {
    const auto& bucket = Buckets[c & BucketMask];
    const int32_t index = FindSorted(bucket.GetData(), bucket.GetCount(), c, CompareKey);
    return index < 0 ? -1 : bucket.GetData()[index].Byte;
  }
};

namespace {

// The page's reverse map, built by the first caller that needs it. Threads
// that race build one each; the first to publish wins, the others discard
// theirs.
const YCodePageReverseMap& GetReverseMap(YCodePage& page) {
  if (const YCodePageReverseMap* map = page.ReverseMap.load(std::memory_order_acquire)) return *map;
  auto built = std::make_unique<YCodePageReverseMap>(page.Table);
  YCodePageReverseMap* expected = nullptr;
  if (page.ReverseMap.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
    return *built.release();
  }
  return *expected;
}

class YCodePageCodec final : public YCodec {
 public:
  constexpr explicit YCodePageCodec(YCodePage* page) : Page(page) {}

  YString GetName() const override {
    return YString::BorrowLiteral(Page->Names[0], int32_t(std::strlen(Page->Names[0])));
  }
  YString Decode(const YBuffer& bytes) const override { return DecodeBlock(bytes, CodePageDecoder{Page->Table}); }
  // Characters the page cannot represent are left out.
  YBuffer Encode(const YString& text, bool terminate) const override {
    return EncodeBlock(text, terminate, 1, 1, [this](YTextView view, auto&& put) { EncodeWith(view, put); });
  }
  bool ReadLine(YCodecSource& source, YString& line) const override {
    return ReadLineWith(source, line, CodePageDecoder{Page->Table});
  }
  void WriteText(YCodecSink& sink, const YString& text) const override {
    EncodeWith(text.View(), [&](unsigned char byte) { sink.PutByte(byte); });
  }

 private:
  template <typename Put>
  void EncodeWith(YTextView text, Put&& put) const {
    const YCodePageReverseMap* map = nullptr;
    for (int32_t i = 0; i < text.Length; ++i) {
      const char16_t c = text[i];
      if (c < 128) {
        put(static_cast<unsigned char>(c));
        continue;
      }
      if (map == nullptr) map = &GetReverseMap(*Page);
      const int32_t byte = map->Find(c);
      if (byte >= 0) put(static_cast<unsigned char>(byte));
    }
  }

  YCodePage* Page;
};

template <size_t... I>
constexpr std::array<YCodePageCodec, CodePageCount> MakeCodePageCodecs(std::index_sequence<I...>) {
  return {YCodePageCodec(&CodePages[I])...};
}
constinit const std::array<YCodePageCodec, CodePageCount> CodePageCodecs =
    MakeCodePageCodecs(std::make_index_sequence<CodePageCount>());

// Every name and alias of the code pages, filled on the first lookup that
// needs it and published once.
using YCodePageNameMap = YStringPtrMap<YCodePage>;
std::atomic<YCodePageNameMap*> NameMap{nullptr};

const YCodePageNameMap& GetNameMap() {
  if (const YCodePageNameMap* map = NameMap.load(std::memory_order_acquire)) return *map;
  auto built = std::make_unique<YCodePageNameMap>();
  for (YCodePage& page : CodePages) {
    for (const char* name : page.Names) {
      if (name == nullptr) break;
      built->Set(YString::BorrowLiteral(name, int32_t(std::strlen(name))), &page);
    }
  }
  YCodePageNameMap* expected = nullptr;
  if (NameMap.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *built.release();
  }
  return *expected;
}

}  // namespace

// ---- YCodec ----

const YCodec* YCodec::Find(const YString& name) {
  const YTextView view = name.View();
  if (view.Length == 0) return &AsciiCodec;
  if (CompareNoCase(view, "utf8") == 0 || CompareNoCase(view, "utf-8") == 0) return &Utf8Codec;
  if (CompareNoCase(view, "utf16") == 0 || CompareNoCase(view, "utf-16") == 0) return &Utf16Codec;
  if (const YCodePage* page = GetNameMap().Find(view)) return &CodePageCodecs[size_t(page - CodePages)];
  YFormat message("No codec found for encoding {0}.");
  message << name;
  ThrowException(message);
}

void YCodec::ReadHeader(YCodecSource&) const {}

void YCodec::WriteHeader(YCodecSink&) const {}

void YCodec::WriteLine(YCodecSink& sink, const YString& text) const {
  WriteText(sink, text);
  WriteText(sink, YString("\n"));
}

const YCodec* YCodec::GetCodePageCodec(int32_t index) {
  if (index < 0 || index >= CodePageCount) YArrayDetail::ThrowIndexError();
  return &CodePageCodecs[size_t(index)];
}

void YCodec::ReleaseTables() {
  std::unique_ptr<YCodePageNameMap> names(NameMap.exchange(nullptr, std::memory_order_acq_rel));
  for (YCodePage& page : CodePages) {
    std::unique_ptr<YCodePageReverseMap> map(page.ReverseMap.exchange(nullptr, std::memory_order_acq_rel));
  }
}
