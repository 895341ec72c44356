#include "net/YRIPEMD160Stream.h"

#include <cstring>

#include "net/YByteWords.h"

namespace {

// The message word each step takes, left line then right line, round by round.
constexpr uint8_t LeftWord[80] = {
    0, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,  //
    7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,   //
    3, 10, 14, 4,  9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12,  //
    1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,   //
    4, 0,  5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13,
};
constexpr uint8_t RightWord[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,  //
    6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,   //
    15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,  //
    8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,  //
    12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11,
};
// Left-rotation amounts of each step.
constexpr uint8_t LeftShift[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,   //
    7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,  //
    11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,   //
    11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,  //
    9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6,
};
constexpr uint8_t RightShift[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,   //
    9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,  //
    9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,   //
    15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,   //
    8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11,
};
// Additive constants per round.
constexpr uint32_t LeftConstant[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t RightConstant[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The five boolean functions; the left line takes them in order, the right line in reverse.
template <int Function>
uint32_t Mix(uint32_t x, uint32_t y, uint32_t z) {
  if constexpr (Function == 0) return x ^ y ^ z;
  if constexpr (Function == 1) return (x & y) | (~x & z);
  if constexpr (Function == 2) return (x | ~y) ^ z;
  if constexpr (Function == 3) return (x & z) | (y & ~z);
  if constexpr (Function == 4) return x ^ (y | ~z);
}

// The working words a, b, c, d, e of one line.
struct Line {
  uint32_t a, b, c, d, e;
};

// Sixteen steps of both lines; the function is fixed per round, so each
// round compiles to straight code.
template <int RoundIndex>
void RoundSteps(Line& left, Line& right, const uint32_t x[16]) {
  for (int i = 0; i < 16; ++i) {
    const int step = 16 * RoundIndex + i;
    uint32_t t =
        std::rotl(left.a + Mix<RoundIndex>(left.b, left.c, left.d) + x[LeftWord[step]] + LeftConstant[RoundIndex],
                  LeftShift[step]) +
        left.e;
    left = {left.e, t, left.b, std::rotl(left.c, 10), left.d};
    t = std::rotl(right.a + Mix<4 - RoundIndex>(right.b, right.c, right.d) + x[RightWord[step]] +
                      RightConstant[RoundIndex],
                  RightShift[step]) +
        right.e;
    right = {right.e, t, right.b, std::rotl(right.c, 10), right.d};
  }
}

void Compress(uint32_t state[5], const uint32_t x[16]) {
  Line left{state[0], state[1], state[2], state[3], state[4]};
  Line right = left;
  RoundSteps<0>(left, right, x);
  RoundSteps<1>(left, right, x);
  RoundSteps<2>(left, right, x);
  RoundSteps<3>(left, right, x);
  RoundSteps<4>(left, right, x);
  const uint32_t t = state[1] + left.c + right.d;
  state[1] = state[2] + left.d + right.e;
  state[2] = state[3] + left.e + right.a;
  state[3] = state[4] + left.a + right.b;
  state[4] = state[0] + left.b + right.c;
  state[0] = t;
}

}  // namespace

YRIPEMD160Stream::YRIPEMD160Stream() {
  SetBlockSize(BlockBytes);
  YRIPEMD160Stream::Reset();
}

YRIPEMD160Stream::~YRIPEMD160Stream() = default;

void YRIPEMD160Stream::Reset() {
  YCryptoHashStream::Reset();
  State[0] = 0x67452301;
  State[1] = 0xEFCDAB89;
  State[2] = 0x98BADCFE;
  State[3] = 0x10325476;
  State[4] = 0xC3D2E1F0;
  ByteCount[0] = ByteCount[1] = 0;
}

void YRIPEMD160Stream::ProcessBlock(const unsigned char* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleWord(block + 4 * i);
  Compress(State, x);
  ByteCount[0] += uint32_t(BlockBytes);
  if (ByteCount[0] < uint32_t(BlockBytes)) ++ByteCount[1];
}

void YRIPEMD160Stream::Finish() {
  const uint32_t fill = uint32_t(GetFill());
  const uint64_t total = ((uint64_t(ByteCount[1]) << 32) | ByteCount[0]) + fill;
  ByteCount[0] = uint32_t(total);
  ByteCount[1] = uint32_t(total >> 32);

  // The last block is built apart from the buffer, so its compressions do not
  // count as written blocks.
  uint32_t x[16] = {};
  const unsigned char* waiting = GetBlock();
  for (uint32_t i = 0; i < fill; ++i) x[i >> 2] |= uint32_t(waiting[i]) << (8 * (i & 3));
  x[fill >> 2] |= uint32_t(0x80) << (8 * (fill & 3));
  if (fill >= 56) {
    Compress(State, x);
    std::memset(x, 0, sizeof x);
  }
  x[14] = ByteCount[0] << 3;
  x[15] = (ByteCount[1] << 3) | (ByteCount[0] >> 29);
  Compress(State, x);
  YCryptoHashStream::Reset();
}

void YRIPEMD160Stream::WriteDigest(YStream& target) { target.Write(GetDigest(), DigestSize); }
