#pragma once
// YTextWriter: writes text to a YStream through a codec. The codec stores
// the bytes in the writer's buffer (its own, or one the caller lends), which
// goes to the stream with one Write whenever it is full.
//
// The bytes still held at the end reach the stream only through Flush or
// Close: the destructor does not write (a failing write could not be
// reported from there).
//
//   YTextWriter writer(stream, *YCodec::Find(YString("utf-8")));
//   writer.WriteHeader();
//   writer.WriteLine(text);
//   writer.Close();

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YString.h"

class YStream;

class YTextWriter final : public YCodecSink {
 public:
  static constexpr int64_t DefaultCapacity = 1024;

  // A writer with a buffer of its own; capacities below 1 count as 1.
  YTextWriter(YStream& target, const YCodec& codec, int64_t capacity = DefaultCapacity);
  // A writer over the caller's buffer, which it never frees.
  YTextWriter(YStream& target, const YCodec& codec, void* buffer, int64_t capacity);
  YTextWriter(const YTextWriter&) = delete;
  YTextWriter& operator=(const YTextWriter&) = delete;
  ~YTextWriter() = default;

  const YCodec& GetCodec() const;
  YStream& GetTarget() const;

  // The codec's byte order mark (UTF-16 only); call it before any text.
  void WriteHeader();
  void WriteText(const YString& text);
  // The text and one line feed.
  void WriteLine(const YString& text);
  // Writes the held bytes to the stream.
  void Flush();
  // Flush, then forgets stream and codec and frees the buffer unless it is
  // borrowed. Afterwards every operation but Close raises "Text writer has
  // not been initialized." (code 258); a second Close does nothing.
  void Close();

  // YCodecSink
  void FlushBytes() override;
  void WriteDirect(const void* data, int64_t count) override;

 private:
  void CheckOpen() const;

  YStream* Target;
  const YCodec* Codec;
  YBuffer Storage;
};
