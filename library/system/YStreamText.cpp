#include "system/YStreamText.h"

#include <array>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"

namespace {

constexpr int32_t LinePiece = 256;
constexpr int32_t TextPiece = 256;
constexpr int32_t HexPiece = 128;
constexpr int32_t Base64Piece = 192;  // a multiple of 3: 256 characters each

constexpr char HexDigits[] = "0123456789ABCDEF";

// Decoding table entries besides the values 0 to 63.
constexpr int8_t Skip = -1;  // LF
constexpr int8_t Stop = -2;  // "=": the data ends here
constexpr int8_t Invalid = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = Invalid;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Base64Alphabet[i])] = int8_t(i);
  table['\n'] = Skip;
  table[static_cast<unsigned char>(Base64Padding)] = Stop;
  return table;
}
constexpr std::array<int8_t, 256> DecodeTable = MakeDecodeTable();

void AppendLatin1(YString& text, const unsigned char* bytes, int32_t count) {
  char16_t units[TextPiece];
  int32_t at = 0;
  while (at < count) {
    int32_t n = 0;
    for (; n < TextPiece && at < count; ++n, ++at) units[n] = char16_t(bytes[at]);
    text.Append(YTextView(units, n));
  }
}

// Reads up to `piece` bytes; a stream's impossible answer counts as the end.
int32_t ReadPiece(YStream& stream, unsigned char* buffer, int32_t piece) {
  const int64_t got = stream.Read(buffer, piece);
  if (got < 1) return 0;
  if (got > piece) RaiseStreamReadError();
  return int32_t(got);
}

// Base64 of the characters [start, end) of text into target.
int32_t DecodeBase64(YStream& target, YTextView text, int32_t start) {
  const int64_t characters = int64_t(text.Length) - start;
  if (characters <= 0) return 0;
  YBuffer bytes((characters + 3) / 4 * 3);
  unsigned char* out = bytes.GetData();
  int64_t stored = 0;
  uint32_t accumulator = 0;
  int32_t group = 0;
  bool invalid = false;
  for (int32_t i = start; i < text.Length; ++i) {
    const char16_t unit = text[i];
    const int8_t value = unit < 256 ? DecodeTable[unit] : Invalid;
    if (value == Skip) continue;
    if (value == Stop) break;
    if (value == Invalid) {
      invalid = true;
      break;
    }
    accumulator = (accumulator << 6) | uint32_t(value);
    if (++group == 4) {
      out[stored++] = uint8_t(accumulator >> 16);
      out[stored++] = uint8_t(accumulator >> 8);
      out[stored++] = uint8_t(accumulator);
      accumulator = 0;
      group = 0;
    }
  }
  if (!invalid) {
    if (group == 2) {
      out[stored++] = uint8_t(accumulator >> 4);
    } else if (group == 3) {
      out[stored++] = uint8_t(accumulator >> 10);
      out[stored++] = uint8_t(accumulator >> 2);
    }
  }
  if (stored > 0) target.Write(out, stored);
  return int32_t(stored);
}

int32_t DecodeHexPairs(YStream& target, YTextView text) {
  int32_t pairs = 0;
  for (int32_t i = 0; i + 1 < text.Length; i += 2) {
    const unsigned char byte = uint8_t((HexCharToValue(text[i]) << 4) | HexCharToValue(text[i + 1]));
    target.Write(&byte, 1);
    ++pairs;
  }
  return pairs;
}

}  // namespace

bool TryReadTextLine(YStream& stream, YString& text) {
  text = YString();
  char buffer[LinePiece];
  int32_t result = YStream::LineEndOfStream;
  do {
    buffer[0] = 0;
    result = stream.ReadLine(buffer, LinePiece);
    int32_t length = 0;
    while (length < LinePiece - 1 && buffer[length] != 0) ++length;
    AppendLatin1(text, reinterpret_cast<const unsigned char*>(buffer), length);
  } while (result == YStream::LineBufferFull);
  return !(result == YStream::LineEndOfStream && text.IsEmpty());
}

YString ReadTextLine(YStream& stream) {
  YString text;
  if (!TryReadTextLine(stream, text))
    ThrowException(YString("Could not load a line from stream."), YException::StreamData);
  return text;
}

void ReadAllText(YStream& stream, YString& text, bool rewind) {
  if (rewind) stream.Seek(0, YStream::SeekStart);
  text = YString();
  unsigned char buffer[TextPiece];
  for (;;) {
    const int32_t got = ReadPiece(stream, buffer, TextPiece);
    if (got == 0) break;
    for (int32_t i = 0; i < got; ++i)
      if (buffer[i] == 0) buffer[i] = 10;
    AppendLatin1(text, buffer, got);
  }
  text.RemoveControlChars();
}

void HexEncode(YStream& stream, YString& text, bool rewind) {
  if (rewind) stream.Seek(0, YStream::SeekStart);
  text = YString();
  unsigned char buffer[HexPiece];
  char16_t units[HexPiece * 2];
  for (;;) {
    const int32_t got = ReadPiece(stream, buffer, HexPiece);
    if (got == 0) break;
    for (int32_t i = 0; i < got; ++i) {
      units[2 * i] = char16_t(HexDigits[buffer[i] >> 4]);
      units[2 * i + 1] = char16_t(HexDigits[buffer[i] & 15]);
    }
    text.Append(YTextView(units, got * 2));
  }
}

void EncodeBase64Text(YStream& stream, YString& text, bool rewind, bool dollar) {
  if (rewind) stream.Seek(0, YStream::SeekStart);
  text = YString();
  if (dollar) text.Append(char16_t(Base64Prefix));
  unsigned char buffer[Base64Piece];
  char16_t units[Base64Piece / 3 * 4];
  for (;;) {
    const int32_t got = ReadPiece(stream, buffer, Base64Piece);
    if (got == 0) break;
    text.Append(YTextView(units, int32_t(Base64Encode(buffer, got, units))));
  }
}

int32_t DecodeBase64Text(YStream& target, const YString& text, bool dollarMode) {
  const YTextView view = text.View();
  if (view.Length <= 0) return 0;
  if (!dollarMode) return DecodeBase64(target, view, 0);
  if (view[0] == char16_t(Base64Prefix)) return DecodeBase64(target, view, 1);
  return DecodeHexPairs(target, view);
}
