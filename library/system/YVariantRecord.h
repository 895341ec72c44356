#pragma once
// The operations of YVariant that need streams: making a (compressed) binary
// block, extracting a value's binary content into a stream, and writing the
// value record of the binary settings form (YBX). Reading a record needs no
// stream and is YVariant::ReadRecord.
//
// A value record is a tag byte and the value's bytes, little-endian:
//   "1" "2" "4" "8"  integers, written in the narrowest width that holds them
//   "f" "d"          float, double
//   "s"              text of code units 0 to 255: one byte each, then a zero
//   "u"              other text: int32 byte count, then UTF-8
//   "b" "z"          block (plain, zlib): int32 size, then the bytes
//   "B" "Z"          the same with an int64 size, for blocks above 2^31 - 1
//   "!"              a value of no known type (never read back)

#include <cstdint>
#include <memory>

#include "core/YVariant.h"
#include "system/YStream.h"

// The output buffer of a YBX writer: records are gathered here and handed to
// the target stream when the buffer fills; large payloads bypass it.
class YbxWriteBuffer {
 public:
  static constexpr int32_t DefaultCapacity = 1024;

  explicit YbxWriteBuffer(YStream& target, int32_t capacity = DefaultCapacity);
  YbxWriteBuffer(const YbxWriteBuffer&) = delete;
  YbxWriteBuffer& operator=(const YbxWriteBuffer&) = delete;

  // Appends bytes, writing the buffered bytes out first when they do not fit;
  // bytes that would not fit an empty buffer go to the stream directly.
  void Put(const void* data, int64_t count);
  // Writes the buffered bytes to the stream and starts again at position 0.
  void FlushBuffer();

  YStream& GetTarget() const { return *Target; }
  int32_t GetCapacity() const { return Capacity; }
  int32_t GetPosition() const { return Position; }
  int32_t GetRoom() const { return Capacity - Position; }

 private:
  YStream* Target;
  std::unique_ptr<unsigned char[]> Buffer;
  int32_t Capacity;
  int32_t Position = 0;
};

// Appends the value's record to the writer.
void WriteRecord(const YVariant& value, YbxWriteBuffer& writer);

// Makes the value a binary block of the bytes; with compress, the block holds
// their zlib data (level 9) and carries the compressed flag. A length below 1
// leaves an empty text.
void SetBuffer(YVariant& value, const void* bytes, int64_t length, bool compress);

// Writes the value's binary content, at most `maximum` bytes, to target and
// returns the number written:
//  - a block: its bytes, inflated when the block is compressed;
//  - a text: decoded from base64 ("$" form and hexadecimal pairs with dollar,
//    plain base64 without), then inflated when decompress is true, falling
//    back to the decoded bytes when they are not zlib data.
// A number raises "Not a buffer variant.". The value is never changed.
int64_t ExtractData(const YVariant& value, YStream& target, bool decompress, bool dollar, int64_t maximum);
