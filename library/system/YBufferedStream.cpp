#include "system/YBufferedStream.h"

#include <algorithm>
#include <cstring>

#include "core/YException.h"

YCipherBlockMode::~YCipherBlockMode() = default;

// ---- zero padding ----

void YZeroPadBlockMode::Init(int32_t plainSize, int32_t cipherSize) {
  PlainSize = plainSize;
  CipherSize = cipherSize;
}

bool YZeroPadBlockMode::PrepareEncode(unsigned char* block, int32_t& count) {
  if (count < PlainSize) std::memset(block + count, 0, size_t(PlainSize - count));
  return true;
}

int32_t YZeroPadBlockMode::FinishEncode(unsigned char*) { return CipherSize; }
bool YZeroPadBlockMode::PrepareDecode(unsigned char*, int32_t&) { return true; }
int32_t YZeroPadBlockMode::FinishDecode(unsigned char*) { return PlainSize; }

// ---- chaining ----

void YChainedBlockMode::Init(int32_t plainSize, int32_t cipherSize) {
  PlainSize = plainSize;
  CipherSize = cipherSize;
  RegisterSize = std::min(plainSize, cipherSize);
  LastCount = 0;
  LastPlain.Resize(RegisterSize);
  LastCipher.Resize(RegisterSize);
  if (RegisterSize > 0) {
    std::memset(LastPlain.GetData(), 0, size_t(RegisterSize));
    std::memset(LastCipher.GetData(), 0, size_t(RegisterSize));
  }
}

void YChainedBlockMode::SetStartValue(const unsigned char* value) {
  if (RegisterSize > 0) std::memcpy(LastCipher.GetData(), value, size_t(RegisterSize));
}

void YChainedBlockMode::MaskTail(unsigned char* block, int32_t count) {
  // A short block longer than the registers (possible only when C < P) keeps
  // its bytes beyond them as they are, rather than reading past A.
  const int32_t n = std::min(count, RegisterSize);
  const unsigned char* a = LastPlain.GetData();
  for (int32_t i = 0; i < n; ++i) block[i] ^= a[i];
}

bool YChainedBlockMode::PrepareEncode(unsigned char* block, int32_t& count) {
  LastCount = count;
  if (count < PlainSize) {
    MaskTail(block, count);
    return false;
  }
  unsigned char* a = LastPlain.GetData();
  const unsigned char* b = LastCipher.GetData();
  for (int32_t i = 0; i < RegisterSize; ++i) {
    a[i] = block[i];
    block[i] ^= b[i];
  }
  return true;
}

int32_t YChainedBlockMode::FinishEncode(unsigned char* cipherBlock) {
  if (RegisterSize > 0) std::memcpy(LastCipher.GetData(), cipherBlock, size_t(RegisterSize));
  return CipherSize;
}

bool YChainedBlockMode::PrepareDecode(unsigned char* block, int32_t& count) {
  LastCount = count;
  if (count < CipherSize) {
    MaskTail(block, count);
    return false;
  }
  if (RegisterSize > 0) std::memcpy(LastPlain.GetData(), block, size_t(RegisterSize));  // the cipher block, kept
  return true;
}

int32_t YChainedBlockMode::FinishDecode(unsigned char* plainBlock) {
  unsigned char* a = LastPlain.GetData();
  unsigned char* b = LastCipher.GetData();
  for (int32_t i = 0; i < RegisterSize; ++i) {
    const unsigned char t = plainBlock[i] ^ b[i];
    plainBlock[i] = t;
    b[i] = a[i];
    a[i] = t;
  }
  return PlainSize;
}

void YChainedFeedbackTailMode::MaskTail(unsigned char* block, int32_t count) {
  // E takes a whole plain block: the register, zero-extended should P exceed n.
  const int32_t plainSize = Cipher.GetPlainSize();
  const int32_t cipherSize = Cipher.GetCipherSize();
  Keystream.Resize(int64_t(plainSize) + cipherSize);
  unsigned char* input = Keystream.GetData();
  unsigned char* stream = input + plainSize;
  std::memset(input, 0, size_t(plainSize));
  std::memcpy(input, GetLastCipher(), size_t(GetRegisterSize()));
  Cipher.EncipherBlock(input, stream);
  const int32_t n = std::min(count, cipherSize);
  for (int32_t i = 0; i < n; ++i) block[i] ^= stream[i];
}

// ---- the buffering stream ----

YBufferedStream::YBufferedStream(int32_t number) : Number(number) {}

YBufferedStream::~YBufferedStream() = default;

void YBufferedStream::Prepare(int32_t plainSize, int32_t cipherSize, std::unique_ptr<YCipherBlockMode> mode) {
  if (plainSize <= 0 || cipherSize <= 0 || !mode)
    ThrowException(YString("Buffering stream has not been initialized."), YException::StreamNotInitialized);
  PlainBlock.Resize(plainSize);
  CipherBlock.Resize(cipherSize);
  PlainPosition = 0;
  PlainLength = 0;
  RawPosition = 0;
  RawLength = 0;
  mode->Init(plainSize, cipherSize);
  Mode = std::move(mode);
}

void YBufferedStream::CheckReady() const {
  if (PlainBlock.GetSize() <= 0 || CipherBlock.GetSize() <= 0 || !Mode || Inner == nullptr)
    ThrowException(YString("Buffering stream has not been initialized."), YException::StreamNotInitialized);
}

void YBufferedStream::Write(const void* data, int64_t count) {
  CheckReady();
  if (count <= 0) return;
  const int32_t plainSize = GetPlainSize();
  const unsigned char* next = static_cast<const unsigned char*>(data);
  unsigned char* plain = PlainBlock.GetData();
  while (count >= plainSize - PlainPosition) {
    const int32_t take = plainSize - PlainPosition;
    std::memcpy(plain + PlainPosition, next, size_t(take));
    int32_t full = plainSize;
    Mode->PrepareEncode(plain, full);  // a full block is always enciphered
    EncipherBlock(plain, CipherBlock.GetData());
    const int32_t produced = Mode->FinishEncode(CipherBlock.GetData());
    Inner->Write(CipherBlock.GetData(), produced);
    next += take;
    count -= take;
    PlainPosition = 0;
  }
  if (count > 0) std::memcpy(plain + PlainPosition, next, size_t(count));
  PlainPosition += int32_t(count);
}

void YBufferedStream::Finish() {
  if (PlainPosition <= 0) return;
  CheckReady();
  int32_t held = PlainPosition;
  PlainPosition = 0;
  unsigned char* plain = PlainBlock.GetData();
  if (Mode->PrepareEncode(plain, held)) {
    EncipherBlock(plain, CipherBlock.GetData());
    const int32_t produced = Mode->FinishEncode(CipherBlock.GetData());
    Inner->Write(CipherBlock.GetData(), produced);
  } else {
    Inner->Write(plain, std::clamp(held, 0, GetPlainSize()));
  }
}

int32_t YBufferedStream::ReadCipherBlock() {
  // An inner stream may hand out a block in several pieces (a network stream
  // does): only its end makes a block short.
  return int32_t(ReadAvailable(*Inner, CipherBlock.GetData(), GetCipherSize()));
}

int64_t YBufferedStream::Read(void* buffer, int64_t count) {
  CheckReady();
  if (count < 1) return 0;
  const int32_t plainSize = GetPlainSize();
  unsigned char* out = static_cast<unsigned char*>(buffer);
  int64_t delivered = 0;

  // Bytes of the last deciphered block not yet delivered.
  if (PlainPosition > 0) {
    const int64_t n = std::min<int64_t>(PlainLength - PlainPosition, count);
    std::memcpy(out, PlainBlock.GetData() + PlainPosition, size_t(n));
    delivered = n;
    if (delivered == count) {
      PlainPosition += int32_t(n);
      return count;
    }
    PlainPosition = 0;
  }
  // Bytes of the last short block not yet delivered.
  if (RawPosition > 0) {
    const int64_t n = std::min<int64_t>(RawLength - RawPosition, count - delivered);
    std::memcpy(out + delivered, CipherBlock.GetData() + RawPosition, size_t(n));
    delivered += n;
    if (delivered == count) {
      RawPosition += int32_t(n);
      return count;
    }
    RawPosition = 0;
  }

  for (;;) {
    int32_t got = ReadCipherBlock();
    if (got <= 0) return delivered;
    const int32_t length = got;
    if (Mode->PrepareDecode(CipherBlock.GetData(), got)) {
      // A mode that deciphers a short block would read stale bytes past its end.
      if (length < GetCipherSize()) RaiseStreamReadError();
      DecipherBlock(CipherBlock.GetData(), PlainBlock.GetData());
      const int32_t available = std::clamp(Mode->FinishDecode(PlainBlock.GetData()), 0, plainSize);
      PlainLength = available;
      const int64_t n = std::min<int64_t>(available, count - delivered);
      std::memcpy(out + delivered, PlainBlock.GetData(), size_t(n));
      delivered += n;
      PlainPosition = int32_t(n);
      RawPosition = 0;
    } else {
      RawLength = length;
      const int64_t n = std::min<int64_t>(length, count - delivered);
      std::memcpy(out + delivered, CipherBlock.GetData(), size_t(n));
      delivered += n;
      RawPosition = int32_t(n);
      PlainPosition = 0;
    }
    if (delivered == count) return count;
  }
}
