#include "net/YBlowfishStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/YRandom.h"
#include "net/YByteWords.h"

YBlowfishStream::YBlowfishStream(YStream* inner) {
  SetInner(inner);
  auto mode = std::make_unique<YChainedFeedbackTailMode>(*this);
  Chain = mode.get();
  Prepare(BlockBytes, BlockBytes, std::move(mode));
}

YBlowfishStream::~YBlowfishStream() = default;

void YBlowfishStream::CheckKey() const {
  if (!Keyed) RaiseNoKey();
}

void YBlowfishStream::Write(const void* data, int64_t count) {
  CheckKey();
  if (count > 0 && RandomStart && !StartDone) {
    unsigned char start[BlockBytes];
    StrongRandomBytes(start, sizeof start);
    CheckReady();
    GetInner()->Write(start, sizeof start);
    Chain->SetStartValue(start);
    StartDone = true;
  }
  YCryptoStream::Write(data, count);
}

int64_t YBlowfishStream::Read(void* buffer, int64_t count) {
  CheckKey();
  if (count > 0 && RandomStart && !StartDone) {
    CheckReady();
    unsigned char start[BlockBytes];
    const int64_t got = ReadAvailable(*GetInner(), start, sizeof start);
    if (got == 0) return 0;  // an empty message has no start value
    if (got < BlockBytes) RaiseStreamReadError();
    Chain->SetStartValue(start);
    StartDone = true;
  }
  return YCryptoStream::Read(buffer, count);
}

uint32_t YBlowfishStream::Round(uint32_t x) const {
  return ((S[0][x >> 24] + S[1][(x >> 16) & 255]) ^ S[2][(x >> 8) & 255]) + S[3][x & 255];
}

// Deciphering is enciphering with the P-array in reverse order.
template <bool Reverse>
void YBlowfishStream::Rounds(uint32_t& left, uint32_t& right) const {
  const auto key = [this](int i) { return Reverse ? P[PWords - 1 - i] : P[i]; };
  uint32_t l = left, r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= key(i);
    r ^= Round(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= key(16);
  l ^= key(17);
  left = l;
  right = r;
}

void YBlowfishStream::Encipher(uint32_t& left, uint32_t& right) const { Rounds<false>(left, right); }
void YBlowfishStream::Decipher(uint32_t& left, uint32_t& right) const { Rounds<true>(left, right); }

void YBlowfishStream::EncipherBlock(const unsigned char* plainBlock, unsigned char* cipherBlock) {
  CheckKey();
  uint32_t left = LoadLittleWord(plainBlock), right = LoadLittleWord(plainBlock + 4);
  Encipher(left, right);
  StoreLittleWord(cipherBlock, left);
  StoreLittleWord(cipherBlock + 4, right);
}

void YBlowfishStream::DecipherBlock(const unsigned char* cipherBlock, unsigned char* plainBlock) {
  CheckKey();
  uint32_t left = LoadLittleWord(cipherBlock), right = LoadLittleWord(cipherBlock + 4);
  Decipher(left, right);
  StoreLittleWord(plainBlock, left);
  StoreLittleWord(plainBlock + 4, right);
}

void YBlowfishStream::ScheduleKey() {
  std::memcpy(P, InitialP, sizeof P);
  std::memcpy(S, InitialS, sizeof S);
  // The 56 key bytes cycle over the 18 words: P[14] to P[17] take bytes 0 to 15 again.
  for (int i = 0; i < PWords; ++i) P[i] ^= LoadBigWord(Key + 4 * (i % 14));
  uint32_t left = 0, right = 0;
  for (int i = 0; i < PWords; i += 2) {
    Encipher(left, right);
    P[i] = left;
    P[i + 1] = right;
  }
  for (auto& box : S) {
    for (int j = 0; j < SWords; j += 2) {
      Encipher(left, right);
      box[j] = left;
      box[j + 1] = right;
    }
  }
  Keyed = true;
}

void YBlowfishStream::GenerateKey(bool) {
  unsigned char key[KeyBytes];
  StrongRandomBytes(key, sizeof key);
  std::memcpy(Key, key, sizeof Key);
  ScheduleKey();
}

void YBlowfishStream::WriteKey(YStream& target, bool) {
  CheckKey();
  target.Write(Key, KeyBytes);
}

void YBlowfishStream::ReadKey(YStream& source, bool) {
  unsigned char key[KeyBytes];
  ReadExactly(source, key, sizeof key);
  std::memcpy(Key, key, sizeof Key);
  ScheduleKey();
}

void YBlowfishStream::SetKeyFromText(const YString& text) {
  std::memset(Key, 0, sizeof Key);
  const int32_t count = std::min(text.GetLength(), KeyBytes);
  for (int32_t i = 0; i < count; ++i) Key[i] = uint8_t(text[i]);
  ScheduleKey();
}
