#pragma once
// YCodec: a text codec that converts between UTF-16 YStrings and bytes, a
// whole block at once or line by line. Four kinds: "ascii" (one byte per
// character, the default), "utf8", "utf16" (little-endian; a byte order mark
// only through the header operations) and 28 single-byte code pages. Found
// by encoding name with YCodec::Find.
//
// Codec objects hold no per-use state and are shared by all threads. Line
// reading and writing work on a YCodecSource or YCodecSink: a byte buffer
// whose owner moves the bytes from or to somewhere else (YTextReader and
// YTextWriter bind them to a YStream).

#include <atomic>
#include <cstdint>

#include "core/YBuffer.h"
#include "core/YString.h"

// The byte buffer a codec reads lines from. The codec takes bytes at
// Position until Count, then asks the owner to refill the buffer.
class YCodecSource {
 public:
  unsigned char* Buffer = nullptr;
  int64_t BufferSize = 0;
  int32_t Count = 0;     // valid bytes in Buffer
  int32_t Position = 0;  // next byte to take

  // Refills Buffer with one read of up to BufferSize bytes from the source:
  // Count becomes what was read and Position 0. Returns false, with Count and
  // Position 0, when the source has no more data.
  virtual bool Refill() = 0;
  // Reads exactly count bytes straight from the source, bypassing the buffer
  // (headers, before any line is read). Raises "Could not read the required
  // data from stream." (code 256) when fewer are there.
  virtual void ReadExact(void* data, int64_t count) = 0;

 protected:
  ~YCodecSource() = default;
};

// The byte buffer a codec writes text into. Before storing a byte the codec
// hands the held bytes on (FlushBytes) once Count has reached Capacity - 1
// (Capacity - 2 before a 16-bit unit); what remains at the end is the
// owner's to hand on.
class YCodecSink {
 public:
  unsigned char* Buffer = nullptr;
  int64_t Capacity = 0;
  int32_t Count = 0;  // bytes held

  // Writes the held bytes to the target and sets Count to 0.
  virtual void FlushBytes() = 0;
  // Writes bytes straight to the target, bypassing the buffer (headers,
  // before any text).
  virtual void WriteDirect(const void* data, int64_t count) = 0;

  // Stores one byte, handing the held bytes on first when the buffer is full.
  void PutByte(unsigned char byte) {
    if (Count > 0 && Count >= Capacity - 1) FlushBytes();
    Buffer[Count++] = byte;
  }
  // Stores one 16-bit unit, low byte first.
  void PutUnit16(char16_t unit) {
    if (Capacity < 2) {  // a one-byte buffer takes the unit byte by byte
      PutByte(static_cast<unsigned char>(unit & 0xFF));
      PutByte(static_cast<unsigned char>(unit >> 8));
      return;
    }
    if (Count > 0 && Count >= Capacity - 2) FlushBytes();
    Buffer[Count++] = static_cast<unsigned char>(unit & 0xFF);
    Buffer[Count++] = static_cast<unsigned char>(unit >> 8);
  }

 protected:
  ~YCodecSink() = default;
};

class YCodec {
 public:
  // The codec for an encoding name (shared, never null):
  //  - the empty name: "ascii";
  //  - "utf8"/"utf-8" and "utf16"/"utf-16", compared case- and
  //    accent-insensitively: the UTF-8 and UTF-16 codecs;
  //  - any other name: a name or alias of one of the 28 code pages, without
  //    regard to case. "ascii" itself is not a name that Find accepts.
  // Anything else raises "No codec found for encoding {0}." (code 0).
  static const YCodec* Find(const YString& name);

  // The name as Find's callers see it: "ascii", "utf8", "utf16", or the
  // canonical name of a code page.
  virtual YString GetName() const = 0;
  // The text of a byte block, up to a zero byte where a character would
  // begin (a zero unit for UTF-16).
  virtual YString Decode(const YBuffer& bytes) const = 0;
  // The bytes of a text (an 8-bit literal is read as Latin-1) in a new owned
  // block whose size counts every byte written, plus a zero byte (UTF-16: a
  // zero unit) when terminate is true.
  virtual YBuffer Encode(const YString& text, bool terminate) const = 0;
  // Checks a byte order mark at the start of the source (UTF-16 only);
  // "Invalid UTF8 header." (code 0) when it is not there.
  virtual void ReadHeader(YCodecSource& source) const;
  // Writes a byte order mark (UTF-16 only).
  virtual void WriteHeader(YCodecSink& sink) const;
  // Reads one line: carriage returns are dropped, a line feed or a zero
  // character ends the line and is not stored. At the end of the data the
  // characters read so far are the line; returns false when there were none.
  virtual bool ReadLine(YCodecSource& source, YString& line) const = 0;
  // Stores the bytes of a text (as Encode, without a terminator) in the sink.
  virtual void WriteText(YCodecSink& sink, const YString& text) const = 0;
  // The text and one line feed (never a carriage return).
  void WriteLine(YCodecSink& sink, const YString& text) const;

  // The single-byte code pages, in registration order (tests, diagnostics).
  static const YCodec* GetCodePageCodec(int32_t index);

  // Empties the name map and releases the code pages' encoding maps; the
  // next use builds them again. Only while no other thread uses a codec
  // (framework shutdown).
  static void ReleaseTables();

 protected:
  constexpr YCodec() = default;
  ~YCodec() = default;
};

// ---- single-byte code pages ----

// Character-to-byte lookup of one code page, built on its first encoding.
struct YCodePageReverseMap;

// One single-byte code page: its names, canonical name first, ended by the
// first null (at most six are used), and the characters of the bytes 0x80 to
// 0xFF. Bytes 0x00 to 0x7F are ASCII and not stored; U+FFFD marks a byte the
// code page leaves undefined.
struct YCodePage {
  static constexpr int32_t NameSlots = 7;
  const char* Names[NameSlots];
  char16_t Table[128];
  // Published once, on first need (null until then and after ReleaseTables).
  std::atomic<YCodePageReverseMap*> ReverseMap;
};

inline constexpr int32_t CodePageCount = 28;
// Generated by tools/gen_code_pages.py.
extern YCodePage CodePages[CodePageCount];
