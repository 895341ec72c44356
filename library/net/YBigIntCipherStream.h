#pragma once
// YBigIntCipherStream: the public-key cipher stream. Each plain block, read as
// a number x, is enciphered as x^e mod n and deciphered with the private
// exponent d (RSA on raw blocks, no standard padding).
//
// For a key length of L bits the cipher block is B = 8 * ceil(L / 64) bytes
// and the plain block B / 2 bytes. Enciphering reads the B / 2 plain bytes
// into the low words of x and fills the words above them with random bits,
// all but the top word (kept 0, so x stays below n): the same plain block
// never gives the same cipher block twice. Deciphering keeps only the low
// B / 2 bytes. The last plain block is padded with zero bytes, which a reader
// receives as data; a final cipher chunk shorter than B bytes raises "Could
// not read the required data from stream." (code 256).
//
// Confidentiality only: nothing detects a changed, cut or reordered stream.
//
// Keys travel as raw 32-bit little-endian words, least significant first: n,
// then d (flag true: the private key) or e (flag false: the public key), each
// of B / 4 words. Whoever writes a private key to a file creates the file
// with mode 0600 (readable by its owner only).

#include <cstdint>

#include "core/YBigInt.h"
#include "net/YCryptoStream.h"

class YBigIntCipherStream : public YCryptoStream {
 public:
  // The longest key: the modulus's 200 words.
  static constexpr int32_t MaxKeyBits = 6400;
  // The public exponent of generated keys (flag false).
  static constexpr uint32_t PublicExponent = 65537;
  // Miller-Rabin rounds for each prime.
  static constexpr int32_t PrimeRounds = 50;

  // With a key length other than 0, SetKeyLength(keyBits).
  explicit YBigIntCipherStream(YStream* inner, int32_t keyBits = 0);
  ~YBigIntCipherStream() override;

  // B = 8 * ceil(bits / 64); sizes the blocks and brings n, e and d to B / 4
  // words (low words kept). A length below 1 or above MaxKeyBits raises
  // "Invalid crypto key length." (code 2) and changes nothing.
  void SetKeyLength(int32_t bits) override;
  // A new key pair of the current length: primes p != q of B / 8 words each,
  // n = p q, e = 65537 (flag false) or a random prime of B / 4 words (flag
  // true), d = e^-1 mod (p - 1)(q - 1). Before SetKeyLength it raises "Big
  // integer object has not been initialized." (code 0).
  void GenerateKey(bool flag) override;
  // n, then d (flag true) or e (flag false), one 4-byte Write per word.
  void WriteKey(YStream& target, bool flag) override;
  // The layout of WriteKey at the current length, into n and d or e; the
  // other exponent is kept. A short source raises (code 256) and changes
  // nothing.
  void ReadKey(YStream& source, bool flag) override;

  // B / 2 plain bytes to B cipher bytes. A zero modulus or exponent (no key,
  // or only the private key read) raises "Cipher key has not been set." (code 0).
  void EncipherBlock(const unsigned char* plainBlock, unsigned char* cipherBlock) override;
  // B cipher bytes to B / 2 plain bytes; needs n and d as enciphering needs n and e.
  void DecipherBlock(const unsigned char* cipherBlock, unsigned char* plainBlock) override;

  // B, the cipher block in bytes; 0 before SetKeyLength.
  int32_t GetBlockBytes() const { return BlockBytes; }
  const YBigInt& GetModulus() const { return Modulus; }
  const YBigInt& GetPublicExponent() const { return Public; }
  const YBigInt& GetPrivateExponent() const { return Private; }

 private:
  // x^exponent mod n of the B / 4 words at in, in Output.
  void Power(const unsigned char* in, int32_t inWords, YBigInt& exponent);

  int32_t BlockBytes = 0;
  YBigInt Public;   // e
  YBigInt Private;  // d
  YBigInt Modulus;  // n
  YBigInt Input;
  YBigInt Output;
};
