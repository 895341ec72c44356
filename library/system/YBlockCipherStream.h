#pragma once
// YBlockCipherStream: the base of the concrete block ciphers. It sizes the
// buffering stream's blocks and chooses its block mode once, at construction;
// a cipher derives from it and enciphers and deciphers single blocks.
//
//   class YToyCipher : public YBlockCipherStream {
//    public:
//     YToyCipher(YStream* inner) : YBlockCipherStream(inner, 8, 8, YBlockMode::Chained) {}
//     void EncipherBlock(const unsigned char* plain, unsigned char* cipher) override;
//     void DecipherBlock(const unsigned char* cipher, unsigned char* plain) override;
//   };

#include <cstdint>

#include "system/YBufferedStream.h"

enum class YBlockMode : int32_t {
  ZeroPad = 0,  // YZeroPadBlockMode
  Chained = 1,  // YChainedBlockMode
};

class YBlockCipherStream : public YBufferedStream {
 public:
  // Sizes must be positive; otherwise raises "Buffering stream has not been
  // initialized." (code 258). The number is kept for the cipher (GetNumber).
  YBlockCipherStream(YStream* inner, int32_t plainSize, int32_t cipherSize, YBlockMode mode, int32_t number = 0);
  ~YBlockCipherStream() override;

  YBlockMode GetBlockMode() const { return BlockMode; }

 private:
  YBlockMode BlockMode;
};
