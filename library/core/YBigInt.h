#pragma once
// YBigInt: arbitrary-precision arithmetic on non-negative integers, what the
// public-key cipher needs: multiplication, division with remainder, modular
// exponentiation, the modular inverse and random probable primes.
//
// Numbers are arrays of 32-bit words, least significant first. The length is
// not normalised: words above the most significant non-zero word may be zero,
// and the routines use the significant length where it matters.
//
// The arithmetic is written twice: as routines on word arrays of one common
// length n (below the class), and as members of YBigInt that first bring
// their operands to that common length (an argument may come back longer,
// never with another value). The routines size their work areas from n, so
// operands of any length up to MaxWords are accepted.

#include <cstdint>
#include <initializer_list>
#include <memory>

class YBigInt {
 public:
  // The longest number the routines accept (512 Mbit); longer ones raise
  // "Big integer is too long.".
  static constexpr int32_t MaxWords = 1 << 24;

  YBigInt() noexcept = default;
  // `length` zero words.
  explicit YBigInt(int32_t length);
  // The given words, least significant first.
  YBigInt(std::initializer_list<uint32_t> words);
  static YBigInt FromWords(const uint32_t* words, int32_t length);
  YBigInt(const YBigInt& other);
  YBigInt& operator=(const YBigInt& other);
  YBigInt(YBigInt&& other) noexcept;
  YBigInt& operator=(YBigInt&& other) noexcept;
  ~YBigInt() = default;

  uint32_t* GetWords() { return Words.get(); }
  const uint32_t* GetWords() const { return Words.get(); }
  int32_t GetLength() const { return Length; }
  int32_t GetCapacity() const { return Capacity; }
  // The length without the zero words at the top.
  int32_t GetSignificantLength() const;
  // Grows to `length` words with zeros on top (reallocating when the capacity
  // is too small), or drops words above `length`.
  void SetLength(int32_t length);
  // Value equality, whatever the lengths.
  bool operator==(const YBigInt& other) const;

  // this = a * b; a and b are brought to the longer length n, the result has
  // 2n words. Any operand may be this object itself.
  void Multiply(YBigInt& a, YBigInt& b);
  // this = a / b and remainder = a mod b; a, the remainder and this are
  // brought to the longer length of a and b. Division by zero raises nothing:
  // quotient and remainder become zero.
  void DivMod(YBigInt& a, YBigInt& b, YBigInt& remainder);
  // this = base ^ exponent mod modulus; all four are brought to the longest
  // length. A zero exponent gives 1 mod modulus; a zero modulus gives zero.
  void ModPow(YBigInt& base, YBigInt& exponent, YBigInt& modulus);
  // this = the inverse of x modulo the modulus (0 .. modulus - 1); the three
  // are brought to the longer length. Returns false, with this zero, when x
  // and the modulus are not coprime (then no inverse exists).
  bool ModInverse(YBigInt& x, YBigInt& modulus);
  // Replaces the value by a random probable prime of exactly 32 * length bits
  // (the two top bits and bit 0 set), drawn from the system's strong random
  // source and tested with `rounds` Miller-Rabin rounds. The caller sets the
  // length first; a length of 0 raises "Big integer object has not been
  // initialized.".
  void RandomPrime(int32_t rounds);
  // Miller-Rabin with `rounds` random bases after trial division.
  bool IsProbablePrime(int32_t rounds) const;

 private:
  void Reserve(int32_t capacity);

  std::unique_ptr<uint32_t[]> Words;
  int32_t Length = 0;
  int32_t Capacity = 0;
};

// ---- routines on word arrays (least significant word first) ----

// Divides the 64-bit number high:low by a divisor whose top bit is set.
// Returns -1 (quotient and remainder 0) when the divisor's top bit is clear.
// Otherwise, when high is not below the divisor, the divisor is first
// subtracted from high and the result is 1 (overflow), else 0.
int32_t DivideTwoWords(uint32_t& quotient, uint32_t& remainder, uint32_t high, uint32_t low, uint32_t divisor);

// Long division (Knuth's Algorithm D): quotient and remainder, each with room
// for aLength words, receive a / b and a mod b. Returns 0, or -1 with both
// zero when b is zero. The outputs may overlap the inputs; b is not changed.
int32_t DivModWords(uint32_t* quotient, uint32_t* remainder, const uint32_t* a, int32_t aLength, const uint32_t* b,
                    int32_t bLength);

// result = x * y mod modulus, n words each; result may be x or y. A zero
// modulus gives zero.
void ModMulWords(uint32_t* result, const uint32_t* x, const uint32_t* y, const uint32_t* modulus, int32_t n);

// result = base ^ exponent mod modulus (left-to-right binary method), n words
// each. Returns 0, or -1 with result zero for n <= 0 or a zero modulus. A base
// not below the modulus is reduced first; a zero exponent gives 1 mod modulus.
int32_t ModPowWords(uint32_t* result, const uint32_t* base, const uint32_t* exponent, const uint32_t* modulus,
                    int32_t n);

// result = the inverse of x modulo the modulus (extended Euclid), n words
// each, in 0 .. modulus - 1. Returns 0, or -1 with result zero when x and the
// modulus are not coprime or the modulus is zero.
int32_t ModInverseWords(uint32_t* result, const uint32_t* x, const uint32_t* modulus, int32_t n);

// 1 for a probable prime, 0 for a composite: trial division by the odd primes
// up to 107, then `rounds` Miller-Rabin rounds with pseudo-random bases. The
// small primes themselves (2 and the trial divisors) are reported prime; 0 and
// 1 composite.
int32_t IsProbablePrimeWords(const uint32_t* p, int32_t n, int32_t rounds);
