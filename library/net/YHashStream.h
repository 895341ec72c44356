#pragma once
// YCryptoHashStream: the base of the write-only hash streams. What is written
// is not stored but hashed, so every service that writes to a stream (raw
// bytes, text and lines, runs of zeros, copies from another stream) can feed
// a digest. After Finish the stream holds the digest of everything written
// since construction or the last Reset.
//
// The base offers a generic block buffer: a derived class that sets a block
// size in its constructor gets every written byte collected into blocks of
// that size, each handed to ProcessBlock as soon as it is complete. A class
// that hashes byte-wise (MD5) leaves the block size at 0 and overrides Write.
//
// Reading, positions, sizes, flushing and truncating are not services of a
// hash stream: they keep the YStream defaults, which raise "not implemented".
// No error changes the hash state.

#include <cstdint>
#include <memory>

#include "system/YStream.h"

class YCryptoHashStream : public YStream {
 public:
  YCryptoHashStream() = default;
  ~YCryptoHashStream() override;

  // Block buffering. A block size of 0 or less raises "Cryptographic hash
  // stream has not been initialized." (code 0) and changes nothing; a count
  // of 0 or less writes nothing.
  void Write(const void* data, int64_t count) override;

  // Starts a new message: buffered bytes are discarded.
  virtual void Reset();
  // Completes the digest. The base zero-pads a partial block and processes it
  // (no marker byte, no length); algorithms with their own padding override it.
  virtual void Finish();
  // Writes the digest, GetDigestSize bytes, into target with one Write call.
  // Valid after Finish.
  virtual void WriteDigest(YStream& target) = 0;
  // The digest length in bytes.
  virtual int32_t GetDigestSize() = 0;
  // Consumes one block of block-size bytes; the base does nothing.
  virtual void ProcessBlock(const unsigned char* block);

 protected:
  // Turns on the base buffering with blocks of `size` bytes (size > 0); a
  // derived constructor calls it once.
  void SetBlockSize(int64_t size);

  int64_t GetBlockSize() const { return BlockSize; }
  int64_t GetFill() const { return Fill; }
  // The Fill bytes waiting for a complete block.
  const unsigned char* GetBlock() const { return Block.get(); }

 private:
  int64_t BlockSize = 0;                   // bytes per ProcessBlock; 0 without base buffering
  int64_t Fill = 0;                        // bytes waiting; 0 <= Fill < BlockSize between calls
  std::unique_ptr<unsigned char[]> Block;  // BlockSize bytes, or none
};
