#pragma once
// YBufferedStream: the base of the block-cipher streams. It cuts the bytes
// written to it into plain blocks of P bytes, has the subclass encipher each
// block into C bytes for the inner stream, and reverses that when reading. A
// block mode (YCipherBlockMode) decides how blocks are chained and how the
// last, short block is written. The byte layout this produces is what other
// programs read: it must not change.
//
// A stream is used in one direction: written (then Finish) or read.

#include <cstdint>
#include <memory>

#include "core/YBuffer.h"
#include "system/YStream.h"

// How the buffering stream treats each block on its way through the cipher.
class YCipherBlockMode {
 public:
  virtual ~YCipherBlockMode();
  // Plain block size P and cipher block size C (both positive).
  virtual void Init(int32_t plainSize, int32_t cipherSize) = 0;
  // Before enciphering a plain block of count bytes (P for a full block):
  // true when the block is to be enciphered, false when its first count bytes
  // are to be written as the mode left them.
  virtual bool PrepareEncode(unsigned char* block, int32_t& count) = 0;
  // After enciphering: the number of cipher bytes to write.
  virtual int32_t FinishEncode(unsigned char* cipherBlock) = 0;
  // Before deciphering a block of count bytes read from the inner stream:
  // true when it is to be deciphered, false when its bytes are delivered as
  // the mode left them.
  virtual bool PrepareDecode(unsigned char* block, int32_t& count) = 0;
  // After deciphering: the number of plain bytes to deliver.
  virtual int32_t FinishDecode(unsigned char* plainBlock) = 0;
};

// Every block is enciphered whole; the last short block is padded with zero
// bytes, which a reader receives as data.
class YZeroPadBlockMode : public YCipherBlockMode {
 public:
  void Init(int32_t plainSize, int32_t cipherSize) override;
  bool PrepareEncode(unsigned char* block, int32_t& count) override;
  int32_t FinishEncode(unsigned char* cipherBlock) override;
  bool PrepareDecode(unsigned char* block, int32_t& count) override;
  int32_t FinishDecode(unsigned char* plainBlock) override;

 private:
  int32_t PlainSize = 0;
  int32_t CipherSize = 0;
};

// Cipher block chaining with a zero start value: full block k is enciphered as
// E(plain k XOR cipher k-1); a short last block is written unenciphered as its
// bytes XOR the preceding full plain block (zeros when there was none), so the
// output is exactly as long as the input.
class YChainedBlockMode : public YCipherBlockMode {
 public:
  void Init(int32_t plainSize, int32_t cipherSize) override;
  bool PrepareEncode(unsigned char* block, int32_t& count) override;
  int32_t FinishEncode(unsigned char* cipherBlock) override;
  bool PrepareDecode(unsigned char* block, int32_t& count) override;
  int32_t FinishDecode(unsigned char* plainBlock) override;

  int32_t GetLastCount() const { return LastCount; }
  // Replaces B, the value the next block is chained to (n bytes): a start
  // value other than zero, set before the first block.
  void SetStartValue(const unsigned char* value);

 protected:
  // Covers the short last block of count bytes, in place, writing and reading
  // alike: the plain mode XORs its first bytes (at most n) with A.
  virtual void MaskTail(unsigned char* block, int32_t count);
  const unsigned char* GetLastCipher() const { return LastCipher.GetData(); }
  int32_t GetRegisterSize() const { return RegisterSize; }

 private:
  int32_t PlainSize = 0;
  int32_t CipherSize = 0;
  int32_t RegisterSize = 0;  // min(P, C)
  int32_t LastCount = 0;
  YBuffer LastPlain;   // A: the last full plain block (when reading: first the cipher block being deciphered)
  YBuffer LastCipher;  // B: the last cipher block
};

class YBufferedStream;

// The chaining above, except that the short last block is enciphered as in
// cipher feedback: its bytes are XORed with E(the last cipher block), or
// E(the start value) when no full block came before. No plain byte reaches
// the inner stream unchanged, and the output stays as long as the input.
// The cipher is the stream that owns the mode; P and C must be equal.
class YChainedFeedbackTailMode : public YChainedBlockMode {
 public:
  explicit YChainedFeedbackTailMode(YBufferedStream& cipher) : Cipher(cipher) {}

 protected:
  void MaskTail(unsigned char* block, int32_t count) override;

 private:
  YBufferedStream& Cipher;
  YBuffer Keystream;
};

class YBufferedStream : public YStream {
 public:
  // The number is kept for the subclass (a key or algorithm selector).
  explicit YBufferedStream(int32_t number = 0);
  // Deletes the mode and frees both blocks; never touches the inner stream.
  ~YBufferedStream() override;

  // Gathers bytes into plain blocks and writes each full one enciphered.
  // Raises "Buffering stream has not been initialized." (code 258) before the
  // subclass has sized the blocks.
  void Write(const void* data, int64_t count) override;
  // Delivers deciphered bytes; fewer than asked means the data ended.
  int64_t Read(void* buffer, int64_t count) override;

  // Writes the last, short block as the mode says. Call once after the last Write.
  virtual void Finish();
  // One block of P plain bytes to C cipher bytes.
  virtual void EncipherBlock(const unsigned char* plainBlock, unsigned char* cipherBlock) = 0;
  // One block of C cipher bytes to P plain bytes.
  virtual void DecipherBlock(const unsigned char* cipherBlock, unsigned char* plainBlock) = 0;

  // The stream the cipher bytes go to or come from (not owned).
  void SetInner(YStream* inner) { Inner = inner; }
  YStream* GetInner() const { return Inner; }
  int32_t GetNumber() const { return Number; }
  int32_t GetPlainSize() const { return int32_t(PlainBlock.GetSize()); }
  int32_t GetCipherSize() const { return int32_t(CipherBlock.GetSize()); }

 protected:
  // Sizes the two blocks and takes the mode, initialised with P and C. Sizes
  // must be positive.
  void Prepare(int32_t plainSize, int32_t cipherSize, std::unique_ptr<YCipherBlockMode> mode);

  // Raises "Buffering stream has not been initialized." (code 258) until the
  // blocks are sized and the inner stream is set.
  void CheckReady() const;

 private:
  // Reads up to C bytes into the cipher block, as many as the inner stream has.
  int32_t ReadCipherBlock();

  int32_t Number;
  YStream* Inner = nullptr;
  YBuffer PlainBlock;
  YBuffer CipherBlock;
  int32_t PlainPosition = 0;  // writing: bytes held; reading: next plain byte to deliver (0: none pending)
  int32_t PlainLength = 0;    // reading: plain bytes the last deciphered block gave
  int32_t RawPosition = 0;    // reading: next raw byte of a short block to deliver (0: none pending)
  int32_t RawLength = 0;      // reading: length of that short block
  std::unique_ptr<YCipherBlockMode> Mode;
};
