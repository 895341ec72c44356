#pragma once
// The zlib bomb of the refusal benchmarks: a zlib stream (level 9) of `size`
// zero bytes, written into the stream (about 1 KB a MiB).

#include <cstdint>
#include <vector>

#include "system/YMemoryStream.h"
#include "system/YZlibStream.h"

inline void WriteZlibOfZeros(YMemoryStream& out, int64_t size) {
  constexpr int64_t Piece = int64_t(1) << 20;
  YZlibStream zlib;
  zlib.Open(&out, true, 100);
  const std::vector<unsigned char> zeros(size_t(Piece), 0);
  for (int64_t at = 0; at < size; at += Piece) zlib.Write(zeros.data(), Piece);
  zlib.Finish();
  zlib.Close();
}
