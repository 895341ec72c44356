#include "net/YMD5Stream.h"

#include <cstring>

#include "net/YByteWords.h"

namespace {

// floor(abs(sin(i + 1)) * 2^32) for the 64 steps.
constexpr uint32_t SineTable[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Left-rotation amounts, four per round.
constexpr int ShiftTable[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The padding: one 0x80 byte, then zeros.
constexpr unsigned char Padding[64] = {0x80};

// The compression function: one 64-byte block into the state.
void MD5Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleWord(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step >> 4;
    uint32_t f = 0;
    int word = 0;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        f = (d & b) | (~d & c);
        word = (5 * step + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        word = (3 * step + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        word = (7 * step) & 15;
        break;
    }
    const uint32_t rotated = std::rotl(a + f + x[word] + SineTable[step], ShiftTable[round][step & 3]);
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

YMD5Stream::YMD5Stream() { YMD5Stream::Reset(); }

YMD5Stream::~YMD5Stream() = default;

void YMD5Stream::Reset() {
  State[0] = 0x67452301;
  State[1] = 0xEFCDAB89;
  State[2] = 0x98BADCFE;
  State[3] = 0x10325476;
  BitCount[0] = BitCount[1] = 0;
  std::memset(Block, 0, sizeof Block);
}

void YMD5Stream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  int32_t index = GetIndex();
  // The length in bits modulo 2^64: the low word wraps and carries into the high word.
  const uint64_t bits = ((uint64_t(BitCount[1]) << 32) | BitCount[0]) + (uint64_t(count) << 3);
  BitCount[0] = uint32_t(bits);
  BitCount[1] = uint32_t(bits >> 32);

  const auto* source = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const int64_t room = 64 - index;
    const int64_t piece = count < room ? count : room;
    std::memcpy(Block + index, source, size_t(piece));
    source += piece;
    count -= piece;
    index += int32_t(piece);
    if (index == 64) {
      MD5Transform(State, Block);
      index = 0;
    }
  }
}

void YMD5Stream::Finish() {
  const uint32_t savedCount[2] = {BitCount[0], BitCount[1]};
  const int32_t index = GetIndex();
  const int32_t padLength = index < 56 ? 56 - index : 120 - index;
  YMD5Stream::Write(Padding, padLength);
  // Now 56 bytes wait; the length before padding completes the last block.
  StoreLittleWord(Block + 56, savedCount[0]);
  StoreLittleWord(Block + 60, savedCount[1]);
  MD5Transform(State, Block);
}

void YMD5Stream::WriteDigest(YStream& target) { target.Write(GetDigest(), DigestSize); }
