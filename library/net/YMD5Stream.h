#pragma once
// YMD5Stream: MD5 (RFC 1321) as a write-only stream. Construct it, write the
// data in any chunking, call Finish once, then take the 16 digest bytes from
// GetDigest (or State) or through WriteDigest. The bytes are in the standard
// order, so a stored digest matches what any MD5 tool computes over the same
// bytes.
//
// The stream hashes byte-wise with its own 64-byte block and does not use the
// base's block buffer. Writing after Finish without Reset continues from the
// digest with the padding counted; it yields no MD5 value of any data.

#include <bit>
#include <cstdint>

#include "net/YHashStream.h"

class YMD5Stream : public YCryptoHashStream {
 public:
  static constexpr int32_t DigestSize = 16;

  // Ready to hash: the initial state of Reset.
  YMD5Stream();
  ~YMD5Stream() override;

  // A count of 0 or less writes nothing.
  void Write(const void* data, int64_t count) override;
  void Reset() override;
  // Appends the padding and the message length and compresses the last
  // block; State is then the digest.
  void Finish() override;
  void WriteDigest(YStream& target) override;
  int32_t GetDigestSize() override { return DigestSize; }
  // MD5 compresses inside Write.
  void ProcessBlock(const unsigned char*) override {}

  // The 16 digest bytes after Finish: State in memory order.
  const unsigned char* GetDigest() const { return reinterpret_cast<const unsigned char*>(State); }

  // A, B, C, D; after Finish, read as 16 bytes in memory order, the digest.
  uint32_t State[4];

 private:
  static_assert(std::endian::native == std::endian::little, "the digest is the state in memory order");

  // Bytes waiting in Block.
  int32_t GetIndex() const { return int32_t((BitCount[0] >> 3) & 63); }

  uint32_t BitCount[2];     // message length in bits modulo 2^64, low word first
  unsigned char Block[64];  // input waiting for compression
};
