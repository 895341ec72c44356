#include "core/YBigInt.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#include "core/YException.h"
#include "core/YRandom.h"
#include "platform/YPlatformClock.h"

namespace {
using Word = uint32_t;
using WordBuffer = std::vector<Word>;
constexpr uint64_t WordBase = uint64_t(1) << 32;

// The odd primes tried before Miller-Rabin: they settle most candidates
// cheaply.
constexpr Word SmallPrimes[] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

void CheckLength(int64_t n) {
  if (n > YBigInt::MaxWords) ThrowException("Big integer is too long.");
}

int32_t Significant(const Word* w, int32_t n) {
  while (n > 0 && w[n - 1] == 0) --n;
  return n;
}

void ClearWords(Word* w, int32_t n) {
  if (n > 0) std::memset(w, 0, size_t(n) * sizeof(Word));
}

void CopyWords(Word* dst, const Word* src, int32_t n) {
  if (n > 0 && dst != src) std::memmove(dst, src, size_t(n) * sizeof(Word));
}

bool EqualWords(const Word* a, const Word* b, int32_t n) { return std::memcmp(a, b, size_t(n) * sizeof(Word)) == 0; }

bool IsOne(const Word* w, int32_t n) { return n > 0 && w[0] == 1 && Significant(w, n) == 1; }

// Compares two numbers of n words from the top.
int CompareWords(const Word* a, const Word* b, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// dst = a - b over n words; returns the borrow out of the top.
Word SubtractWords(Word* dst, const Word* a, const Word* b, int32_t n) {
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t d = uint64_t(a[i]) - b[i] - borrow;
    dst[i] = Word(d);
    borrow = d >> 63;
  }
  return Word(borrow);
}

// dst (count words) = src (srcLength words, zero above) shifted right by
// `shift` bits (0 to 31).
void ShiftRightWords(Word* dst, int32_t count, const Word* src, int32_t srcLength, int shift) {
  for (int32_t i = 0; i < count; ++i) {
    const Word low = i < srcLength ? src[i] : 0;
    const Word high = i + 1 < srcLength ? src[i + 1] : 0;
    dst[i] = shift == 0 ? low : Word((low >> shift) | (high << (32 - shift)));
  }
}

// dst (n words) = src shifted left by `shift` bits (0 to 31); returns the bits
// shifted out of the top.
Word ShiftLeftWords(Word* dst, const Word* src, int32_t n, int shift) {
  if (shift == 0) {
    CopyWords(dst, src, n);
    return 0;
  }
  Word carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const Word w = src[i];
    dst[i] = Word(w << shift) | carry;
    carry = w >> (32 - shift);
  }
  return carry;
}

// product (aLength + bLength words) = a * b, schoolbook; product must not
// overlap a or b.
void MultiplyInto(Word* product, const Word* a, int32_t aLength, const Word* b, int32_t bLength) {
  ClearWords(product, aLength + bLength);
  for (int32_t j = 0; j < bLength; ++j) {
    const uint64_t factor = b[j];
    if (factor == 0) continue;
    uint64_t carry = 0;
    for (int32_t i = 0; i < aLength; ++i) {
      // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no overflow.
      const uint64_t t = uint64_t(a[i]) * factor + product[i + j] + carry;
      product[i + j] = Word(t);
      carry = t >> 32;
    }
    product[j + aLength] = Word(carry);
  }
}

// The remainder of an n-word number divided by one word.
Word RemainderByWord(const Word* a, int32_t n, Word divisor) {
  uint64_t rem = 0;
  for (int32_t i = n - 1; i >= 0; --i) rem = ((rem << 32) | a[i]) % divisor;
  return Word(rem);
}

// Scratch words DivModCore needs.
int64_t DivModScratch(int32_t aLength, int32_t bLength) { return int64_t(aLength) + bLength + 1; }

// Knuth's Algorithm D. quotient and remainder have room for aLength words
// each; scratch holds DivModScratch words. The operands are copied into the
// scratch area (normalised) before the outputs are written, so outputs may
// overlap inputs.
int32_t DivModCore(Word* quotient, Word* remainder, const Word* a, int32_t aLength, const Word* b, int32_t bLength,
                   Word* scratch) {
  const int32_t na = Significant(a, aLength);
  const int32_t nb = Significant(b, bLength);
  if (nb == 0) {
    ClearWords(quotient, aLength);
    ClearWords(remainder, aLength);
    return -1;
  }
  // Normalise: shift the divisor until its top bit is set, the dividend by
  // the same count, with an extra top word for the bits shifted out.
  const int shift = std::countl_zero(b[nb - 1]);
  Word* vn = scratch;
  Word* un = scratch + nb;
  ShiftLeftWords(vn, b, nb, shift);
  un[na] = ShiftLeftWords(un, a, na, shift);
  ClearWords(quotient, aLength);
  ClearWords(remainder, aLength);

  if (na < nb) {
    ShiftRightWords(remainder, na, un, na + 1, shift);
    return 0;
  }
  if (nb == 1) {
    Word rem = un[na];
    for (int32_t i = na - 1; i >= 0; --i) DivideTwoWords(quotient[i], rem, rem, un[i], vn[0]);
    remainder[0] = rem >> shift;
    return 0;
  }

  const uint64_t top = vn[nb - 1];
  const uint64_t second = vn[nb - 2];
  for (int32_t j = na - nb; j >= 0; --j) {
    // Estimate the quotient word from the top two remainder words; it is at
    // most two too large after the correction with the second divisor word.
    const uint64_t numerator = (uint64_t(un[j + nb]) << 32) | un[j + nb - 1];
    uint64_t qhat = numerator / top;
    uint64_t rhat = numerator % top;
    while (qhat >= WordBase || qhat * second > ((rhat << 32) | un[j + nb - 2])) {
      --qhat;
      rhat += top;
      if (rhat >= WordBase) break;
    }
    // Subtract qhat times the divisor from the remainder window.
    uint64_t carry = 0;
    uint64_t borrow = 0;
    for (int32_t i = 0; i < nb; ++i) {
      const uint64_t p = qhat * vn[i] + carry;
      carry = p >> 32;
      const uint64_t d = uint64_t(un[i + j]) - (p & 0xFFFFFFFFu) - borrow;
      un[i + j] = Word(d);
      borrow = d >> 63;
    }
    const uint64_t d = uint64_t(un[j + nb]) - carry - borrow;
    un[j + nb] = Word(d);
    if (d >> 63) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      uint64_t c = 0;
      for (int32_t i = 0; i < nb; ++i) {
        const uint64_t s = uint64_t(un[i + j]) + vn[i] + c;
        un[i + j] = Word(s);
        c = s >> 32;
      }
      un[j + nb] = Word(un[j + nb] + c);
    }
    quotient[j] = Word(qhat);
  }
  ShiftRightWords(remainder, nb, un, nb, shift);
  return 0;
}

// Scratch words ModMulCore needs: product, quotient and remainder of 2n words
// each and the division's own scratch.
int64_t ModMulScratch(int32_t n) { return 6 * int64_t(n) + DivModScratch(2 * n, n); }

// result = x * y mod modulus (a non-zero modulus); result may be x or y.
void ModMulCore(Word* result, const Word* x, const Word* y, const Word* modulus, int32_t n, Word* scratch) {
  Word* product = scratch;
  Word* quotient = product + 2 * n;
  Word* remainder = quotient + 2 * n;
  Word* divScratch = remainder + 2 * n;
  const int32_t nx = Significant(x, n);
  const int32_t ny = Significant(y, n);
  MultiplyInto(product, x, nx, y, ny);
  ClearWords(product + nx + ny, 2 * n - nx - ny);
  DivModCore(quotient, remainder, product, 2 * n, modulus, n, divScratch);
  CopyWords(result, remainder, n);
}

// Scratch words ModPowCore needs.
int64_t ModPowScratch(int32_t n) { return 2 * int64_t(n) + ModMulScratch(n); }

// result = base ^ exponent mod modulus (a non-zero modulus).
void ModPowCore(Word* result, const Word* base, const Word* exponent, const Word* modulus, int32_t n, Word* scratch) {
  Word* reduced = scratch;
  Word* acc = reduced + n;
  Word* mulScratch = acc + n;
  // A base not below the modulus is reduced first (the quotient is dropped).
  DivModCore(mulScratch, reduced, base, n, modulus, n, mulScratch + n);

  const int32_t ne = Significant(exponent, n);
  if (ne == 0) {
    ClearWords(acc, n);
    acc[0] = IsOne(modulus, n) ? 0 : 1;
    CopyWords(result, acc, n);
    return;
  }
  // Left to right: the accumulator starts as the base for the top bit.
  CopyWords(acc, reduced, n);
  const int64_t bits = int64_t(ne - 1) * 32 + (32 - std::countl_zero(exponent[ne - 1]));
  for (int64_t bit = bits - 2; bit >= 0; --bit) {
    ModMulCore(acc, acc, acc, modulus, n, mulScratch);
    if ((exponent[bit / 32] >> (bit % 32)) & 1u) ModMulCore(acc, acc, reduced, modulus, n, mulScratch);
  }
  CopyWords(result, acc, n);
}

// A 15-bit pseudo-random generator of its own for the Miller-Rabin bases
// (never for key material: the candidates come from the strong source). It is
// seeded once from the clock and skips a clock-dependent number of values.
class BaseGenerator {
 public:
  static Word Next() {
    static std::atomic<Word> state{Seed()};
    Word old = state.load(std::memory_order_relaxed);
    Word next = Step(old);
    while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed)) next = Step(old);
    return Output(next);
  }

 private:
  static Word Step(Word s) { return s * 1103515245u + 12345u; }
  static Word Output(Word s) { return (s >> 16) & 0x7FFFu; }
  static Word Seed() {
    Word s = Step(PlatformMilliseconds());
    const Word skip = Output(s) & 0xFFu;
    for (Word i = 0; i < skip; ++i) s = Step(s);
    return s;
  }
};

// A base from 2 up to 2^32 - 1, or up to p - 1 for a one-word p, spread
// evenly over the range by scaling one 15-bit draw.
Word DrawBase(const Word* p, int32_t np) {
  const uint64_t highest = np == 1 ? uint64_t(p[0]) - 1 : 0xFFFFFFFFu;
  return Word(2 + uint64_t(BaseGenerator::Next()) * (highest - 2) / 0x7FFFu);
}
}  // namespace

// ---- word routines ----

int32_t DivideTwoWords(uint32_t& quotient, uint32_t& remainder, uint32_t high, uint32_t low, uint32_t divisor) {
  if ((divisor & 0x80000000u) == 0) {
    quotient = 0;
    remainder = 0;
    return -1;
  }
  int32_t overflow = 0;
  if (high >= divisor) {
    high -= divisor;
    overflow = 1;
  }
  // high < divisor now, so the quotient fits in one word.
  const uint64_t numerator = (uint64_t(high) << 32) | low;
  quotient = Word(numerator / divisor);
  remainder = Word(numerator % divisor);
  return overflow;
}

int32_t DivModWords(uint32_t* quotient, uint32_t* remainder, const uint32_t* a, int32_t aLength, const uint32_t* b,
                    int32_t bLength) {
  aLength = std::max(aLength, 0);
  bLength = std::max(bLength, 0);
  CheckLength(aLength);
  CheckLength(bLength);
  WordBuffer scratch(size_t(DivModScratch(aLength, bLength)));
  return DivModCore(quotient, remainder, a, aLength, b, bLength, scratch.data());
}

void ModMulWords(uint32_t* result, const uint32_t* x, const uint32_t* y, const uint32_t* modulus, int32_t n) {
  if (n <= 0) return;
  CheckLength(n);
  if (Significant(modulus, n) == 0) {
    ClearWords(result, n);
    return;
  }
  WordBuffer scratch(size_t(ModMulScratch(n)));
  ModMulCore(result, x, y, modulus, n, scratch.data());
}

int32_t ModPowWords(uint32_t* result, const uint32_t* base, const uint32_t* exponent, const uint32_t* modulus,
                    int32_t n) {
  if (n <= 0) return -1;
  CheckLength(n);
  if (Significant(modulus, n) == 0) {
    ClearWords(result, n);
    return -1;
  }
  WordBuffer scratch(size_t(ModPowScratch(n)));
  ModPowCore(result, base, exponent, modulus, n, scratch.data());
  return 0;
}

int32_t ModInverseWords(uint32_t* result, const uint32_t* x, const uint32_t* modulus, int32_t n) {
  if (n <= 0) return -1;
  CheckLength(n);
  if (Significant(modulus, n) == 0) {
    ClearWords(result, n);
    return -1;
  }
  // Extended Euclid on magnitudes with a separate sign: the cofactors stay
  // below the modulus, so n words hold them.
  const size_t size = size_t(n);
  WordBuffer work(11 * size + 1);
  Word* b = work.data();
  Word* q = b + size;
  Word* quot = q + size;
  Word* rem = quot + size;
  Word* t = rem + size;
  Word* p = t + size;
  Word* product = p + size;               // 2n words
  Word* divScratch = product + 2 * size;  // 2n + 1 words
  Word* answer = divScratch + 2 * size + 1;
  CopyWords(b, x, n);
  CopyWords(q, modulus, n);
  ClearWords(t, n);
  t[0] = 1;
  ClearWords(p, n);
  bool negative = false;
  while (Significant(q, n) != 0) {
    DivModCore(quot, rem, b, n, q, n, divScratch);
    CopyWords(b, q, n);
    CopyWords(q, rem, n);
    // (t, p) = (p, t + quot * p)
    const int32_t nq = Significant(quot, n);
    const int32_t np = Significant(p, n);
    MultiplyInto(product, quot, nq, p, np);
    ClearWords(product + nq + np, 2 * n - nq - np);
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t s = uint64_t(t[i]) + product[i] + carry;
      product[i] = Word(s);
      carry = s >> 32;
    }
    CopyWords(t, p, n);
    CopyWords(p, product, n);
    negative = !negative;
  }
  // b is now the greatest common divisor.
  if (!IsOne(b, n)) {
    ClearWords(result, n);
    return -1;
  }
  if (Significant(t, n) == 0) {
    ClearWords(answer, n);
  } else if (negative) {
    SubtractWords(answer, modulus, t, n);
  } else {
    CopyWords(answer, t, n);
  }
  if (CompareWords(answer, modulus, n) >= 0) {
    DivModCore(quot, rem, answer, n, modulus, n, divScratch);
    CopyWords(answer, rem, n);
  }
  CopyWords(result, answer, n);
  return 0;
}

int32_t IsProbablePrimeWords(const uint32_t* p, int32_t n, int32_t rounds) {
  if (n <= 0) return 0;
  CheckLength(n);
  const int32_t np = Significant(p, n);
  if (np == 0) return 0;
  if (np == 1 && p[0] < 2) return 0;
  if (np == 1 && p[0] == 2) return 1;
  if ((p[0] & 1u) == 0) return 0;
  for (Word prime : SmallPrimes) {
    if (np == 1 && p[0] == prime) return 1;
    if (RemainderByWord(p, np, prime) == 0) return 0;
  }
  if (rounds <= 0) return 1;

  // p - 1 = d * 2^s with d odd (p is odd and above 107).
  const size_t size = size_t(np);
  WordBuffer work(4 * size + size_t(ModPowScratch(np)));
  Word* pMinusOne = work.data();
  Word* d = pMinusOne + size;
  Word* y = d + size;
  Word* base = y + size;
  Word* scratch = base + size;
  CopyWords(pMinusOne, p, np);
  pMinusOne[0] -= 1;
  int64_t s = 0;
  while (pMinusOne[s / 32] == 0) s += 32;
  s += std::countr_zero(pMinusOne[s / 32]);
  const int32_t wordShift = int32_t(s / 32);
  ShiftRightWords(d, np, pMinusOne + wordShift, np - wordShift, int(s % 32));

  for (int32_t round = 0; round < rounds; ++round) {
    ClearWords(base, np);
    base[0] = DrawBase(p, np);
    ModPowCore(y, base, d, p, np, scratch);
    if (IsOne(y, np) || EqualWords(y, pMinusOne, np)) continue;
    bool passed = false;
    for (int64_t i = 1; i < s && !passed; ++i) {
      ModMulCore(y, y, y, p, np, scratch + 2 * size);
      if (EqualWords(y, pMinusOne, np))
        passed = true;
      else if (IsOne(y, np))
        return 0;
    }
    if (!passed) return 0;
  }
  return 1;
}

// ---- YBigInt ----

YBigInt::YBigInt(int32_t length) { SetLength(length); }

YBigInt::YBigInt(std::initializer_list<uint32_t> words) {
  SetLength(int32_t(words.size()));
  std::copy(words.begin(), words.end(), Words.get());
}

YBigInt YBigInt::FromWords(const uint32_t* words, int32_t length) {
  YBigInt number(length);
  CopyWords(number.Words.get(), words, length);
  return number;
}

YBigInt::YBigInt(const YBigInt& other) {
  SetLength(other.Length);
  CopyWords(Words.get(), other.Words.get(), Length);
}

YBigInt& YBigInt::operator=(const YBigInt& other) {
  if (this != &other) {
    YBigInt copy(other);
    *this = std::move(copy);
  }
  return *this;
}

YBigInt::YBigInt(YBigInt&& other) noexcept
    : Words(std::move(other.Words)), Length(other.Length), Capacity(other.Capacity) {
  other.Length = 0;
  other.Capacity = 0;
}

YBigInt& YBigInt::operator=(YBigInt&& other) noexcept {
  if (this != &other) {
    Words = std::move(other.Words);
    Length = other.Length;
    Capacity = other.Capacity;
    other.Length = 0;
    other.Capacity = 0;
  }
  return *this;
}

int32_t YBigInt::GetSignificantLength() const { return Significant(Words.get(), Length); }

void YBigInt::Reserve(int32_t capacity) {
  if (capacity <= Capacity) return;
  CheckLength(capacity);
  auto block = std::make_unique<uint32_t[]>(size_t(capacity));
  CopyWords(block.get(), Words.get(), Length);
  Words = std::move(block);
  Capacity = capacity;
}

void YBigInt::SetLength(int32_t length) {
  if (length < 0) length = 0;
  if (length > Length) {
    Reserve(length);
    ClearWords(Words.get() + Length, length - Length);
  }
  Length = length;
}

bool YBigInt::operator==(const YBigInt& other) const {
  const int32_t n = GetSignificantLength();
  return n == other.GetSignificantLength() && EqualWords(Words.get(), other.Words.get(), n);
}

void YBigInt::Multiply(YBigInt& a, YBigInt& b) {
  const int32_t n = std::max(a.Length, b.Length);
  CheckLength(2 * int64_t(n));
  a.SetLength(n);
  b.SetLength(n);
  YBigInt product(2 * n);
  MultiplyInto(product.Words.get(), a.Words.get(), n, b.Words.get(), n);
  *this = std::move(product);
}

void YBigInt::DivMod(YBigInt& a, YBigInt& b, YBigInt& remainder) {
  const int32_t n = std::max(a.Length, b.Length);
  a.SetLength(n);
  YBigInt quotient(n);
  YBigInt rest(n);
  DivModWords(quotient.Words.get(), rest.Words.get(), a.Words.get(), n, b.Words.get(), b.Length);
  *this = std::move(quotient);
  remainder = std::move(rest);
}

void YBigInt::ModPow(YBigInt& base, YBigInt& exponent, YBigInt& modulus) {
  const int32_t n = std::max({base.Length, exponent.Length, modulus.Length});
  base.SetLength(n);
  exponent.SetLength(n);
  modulus.SetLength(n);
  YBigInt result(n);
  if (n > 0) ModPowWords(result.Words.get(), base.Words.get(), exponent.Words.get(), modulus.Words.get(), n);
  *this = std::move(result);
}

bool YBigInt::ModInverse(YBigInt& x, YBigInt& modulus) {
  const int32_t n = std::max(x.Length, modulus.Length);
  x.SetLength(n);
  modulus.SetLength(n);
  YBigInt result(n);
  const bool found = n > 0 && ModInverseWords(result.Words.get(), x.Words.get(), modulus.Words.get(), n) == 0;
  *this = std::move(result);
  return found;
}

void YBigInt::RandomPrime(int32_t rounds) {
  if (Length == 0) ThrowException("Big integer object has not been initialized.");
  StrongRandomBytes(Words.get(), size_t(Length) * sizeof(Word));
  Words[0] |= 1u;
  for (;;) {
    // Step to the next odd number. A carry out of the top wraps around (it
    // is dropped) so the prime keeps exactly 32 * length bits.
    uint64_t carry = 2;
    for (int32_t i = 0; i < Length && carry != 0; ++i) {
      const uint64_t s = uint64_t(Words[i]) + carry;
      Words[i] = Word(s);
      carry = s >> 32;
    }
    Words[Length - 1] |= 0xC0000000u;
    if (IsProbablePrimeWords(Words.get(), Length, rounds) == 1) return;
  }
}

bool YBigInt::IsProbablePrime(int32_t rounds) const { return IsProbablePrimeWords(Words.get(), Length, rounds) == 1; }
