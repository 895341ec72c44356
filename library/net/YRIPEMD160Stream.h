#pragma once
// YRIPEMD160Stream: the 160-bit RIPEMD-160 digest (ISO/IEC 10118-3) as a
// write-only stream. It runs on the base's block buffering with 64-byte
// blocks: construct it, write the data in any chunking, call Finish once,
// then take the 20 digest bytes from GetDigest (or State) or through
// WriteDigest. Reset starts a new message and discards buffered bytes.
//
// Writing after Finish without Reset continues from the digest; it yields no
// RIPEMD-160 value of any data.

#include <bit>
#include <cstdint>

#include "net/YHashStream.h"

class YRIPEMD160Stream : public YCryptoHashStream {
 public:
  static constexpr int32_t DigestSize = 20;
  static constexpr int64_t BlockBytes = 64;

  // Ready to hash: the initial state of Reset.
  YRIPEMD160Stream();
  ~YRIPEMD160Stream() override;

  void Reset() override;
  // The standard padding and the message length in bits; State is then the digest.
  void Finish() override;
  // One Write of the 20 digest bytes.
  void WriteDigest(YStream& target) override;
  int32_t GetDigestSize() override { return DigestSize; }
  // Compresses one 64-byte block and counts it.
  void ProcessBlock(const unsigned char* block) override;

  // The 20 digest bytes after Finish: State in memory order.
  const unsigned char* GetDigest() const { return reinterpret_cast<const unsigned char*>(State); }

  // h0 .. h4; after Finish, read as 20 bytes in memory order, the digest.
  uint32_t State[5];

 private:
  static_assert(std::endian::native == std::endian::little, "the digest is the state in memory order");

  // Bytes compressed by ProcessBlock, modulo 2^64, low word first; Finish adds the fill.
  uint32_t ByteCount[2];
};
