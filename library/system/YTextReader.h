#pragma once
// YTextReader: reads text line by line from a YStream through a codec. It
// keeps a byte buffer (its own, or one the caller lends) that the codec
// decodes from and refills with one Read of the buffer size at a time.
//
//   YTextReader reader(stream, *YCodec::Find(YString("utf-8")));
//   reader.ReadHeader();
//   YString line;
//   while (reader.ReadLine(line)) ...

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YString.h"

class YStream;

class YTextReader final : public YCodecSource {
 public:
  static constexpr int64_t DefaultBufferSize = 1024;

  // A reader with a buffer of its own; sizes below 1 count as 1.
  YTextReader(YStream& source, const YCodec& codec, int64_t bufferSize = DefaultBufferSize);
  // A reader over the caller's buffer, which it never frees.
  YTextReader(YStream& source, const YCodec& codec, void* buffer, int64_t bufferSize);
  YTextReader(const YTextReader&) = delete;
  YTextReader& operator=(const YTextReader&) = delete;
  ~YTextReader() = default;

  const YCodec& GetCodec() const { return *Codec; }
  YStream& GetSource() const { return *Source; }

  // Checks the codec's byte order mark (UTF-16 only); call it before the
  // first line.
  void ReadHeader() { Codec->ReadHeader(*this); }
  // The next line, without its line end; false once the data has ended and
  // no character was left (see YCodec::ReadLine). Stream errors pass through.
  bool ReadLine(YString& line) { return Codec->ReadLine(*this, line); }

  // YCodecSource
  bool Refill() override;
  void ReadExact(void* data, int64_t count) override;

 private:
  void SetBuffer();

  YStream* Source;
  const YCodec* Codec;
  YBuffer Storage;
};
