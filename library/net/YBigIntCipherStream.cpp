#include "net/YBigIntCipherStream.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/YException.h"
#include "core/YRandom.h"
#include "net/YByteWords.h"

YBigIntCipherStream::YBigIntCipherStream(YStream* inner, int32_t keyBits) {
  SetInner(inner);
  if (keyBits != 0) SetKeyLength(keyBits);
}

YBigIntCipherStream::~YBigIntCipherStream() = default;

void YBigIntCipherStream::SetKeyLength(int32_t bits) {
  if (bits < 1 || bits > MaxKeyBits)
    ThrowException(YString("Invalid crypto key length."), YException::InvalidArgument);
  const int32_t blockBytes = 8 * ((bits + 63) / 64);
  Prepare(blockBytes / 2, blockBytes, std::make_unique<YZeroPadBlockMode>());
  BlockBytes = blockBytes;
  Public.SetLength(blockBytes / 4);
  Private.SetLength(blockBytes / 4);
  Modulus.SetLength(blockBytes / 4);
}

void YBigIntCipherStream::GenerateKey(bool flag) {
  const int32_t words = BlockBytes / 4;
  const int32_t primeWords = BlockBytes / 8;
  YBigInt one{1};
  for (;;) {
    YBigInt p(primeWords);
    p.RandomPrime(PrimeRounds);
    YBigInt q(primeWords);
    do {
      q.RandomPrime(PrimeRounds);
    } while (q == p);
    Modulus.Multiply(p, q);
    // Both primes are odd: p - 1 and q - 1 only clear bit 0.
    p.GetWords()[0] &= ~1u;
    q.GetWords()[0] &= ~1u;
    YBigInt phi;
    phi.Multiply(p, q);
    if (flag) {
      Public = YBigInt(words);
      Public.RandomPrime(words + PrimeRounds);
    } else {
      Public = YBigInt(words);
      Public.GetWords()[0] = PublicExponent;
    }
    Private.ModInverse(Public, phi);
    // (e d) mod phi must be 1: otherwise e had no inverse; new primes.
    YBigInt product, quotient, remainder;
    product.Multiply(Public, Private);
    quotient.DivMod(product, phi, remainder);
    if (remainder == one) break;
  }
  Modulus.SetLength(words);
  Public.SetLength(words);
  Private.SetLength(words);
}

void YBigIntCipherStream::WriteKey(YStream& target, bool flag) {
  const YBigInt& exponent = flag ? Private : Public;
  for (const YBigInt* number : {static_cast<const YBigInt*>(&Modulus), &exponent}) {
    for (int32_t i = 0; i < number->GetLength(); ++i) {
      unsigned char word[4];
      StoreLittleWord(word, number->GetWords()[i]);
      target.Write(word, sizeof word);
    }
  }
}

void YBigIntCipherStream::ReadKey(YStream& source, bool flag) {
  YBigInt& exponent = flag ? Private : Public;
  const int32_t modulusWords = Modulus.GetLength();
  const int32_t exponentWords = exponent.GetLength();
  std::vector<unsigned char> bytes(size_t(modulusWords + exponentWords) * 4);
  ReadExactly(source, bytes.data(), int64_t(bytes.size()));
  for (int32_t i = 0; i < modulusWords; ++i) Modulus.GetWords()[i] = LoadLittleWord(&bytes[size_t(i) * 4]);
  for (int32_t i = 0; i < exponentWords; ++i)
    exponent.GetWords()[i] = LoadLittleWord(&bytes[size_t(modulusWords + i) * 4]);
}

void YBigIntCipherStream::Power(const unsigned char* in, int32_t inWords, YBigInt& exponent) {
  if (Modulus.GetSignificantLength() == 0 || exponent.GetSignificantLength() == 0) RaiseNoKey();
  const int32_t words = BlockBytes / 4;
  Input.SetLength(words);
  uint32_t* x = Input.GetWords();
  std::memset(x, 0, size_t(words) * 4);
  for (int32_t i = 0; i < inWords; ++i) x[i] = LoadLittleWord(in + 4 * i);
  if (inWords < words) {
    // Random words above the plain words, up to but not including the
    // modulus's top word: x stays below n whatever key was read.
    const int32_t randomWords = Modulus.GetSignificantLength() - 1 - inWords;
    if (randomWords > 0) StrongRandomBytes(x + inWords, size_t(randomWords) * 4);
  }
  Output.ModPow(Input, exponent, Modulus);
}

void YBigIntCipherStream::EncipherBlock(const unsigned char* plainBlock, unsigned char* cipherBlock) {
  Power(plainBlock, BlockBytes / 8, Public);
  for (int32_t i = 0; i < BlockBytes / 4; ++i) StoreLittleWord(cipherBlock + 4 * i, Output.GetWords()[i]);
}

void YBigIntCipherStream::DecipherBlock(const unsigned char* cipherBlock, unsigned char* plainBlock) {
  Power(cipherBlock, BlockBytes / 4, Private);
  for (int32_t i = 0; i < BlockBytes / 8; ++i) StoreLittleWord(plainBlock + 4 * i, Output.GetWords()[i]);
}
