// Decoding a product-sized knob strip: 61 frames of 177 x 177 stacked into
// 177 x 10 797 pixels, as PNG, as YIMG type 0 (zlib pixels) and as YIMG type 2
// (JPEG colour and a zlib alpha plane coded against the first frame). The
// figures decide which YIMG type the product's images are stored in.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "graphics/YBitmap.h"
#include "system/YMemoryStream.h"

namespace {

constexpr int32_t Side = 177;
constexpr int32_t Frames = 61;

// A shaded disc with a soft edge and a pointer that turns from frame to frame.
YBitmap MakeKnobStrip() {
  YBitmap strip(Side, Side * Frames);
  const double centre = (Side - 1) / 2.0, radius = Side * 0.42;
  for (int32_t f = 0; f < Frames; ++f) {
    const double angle = -2.4 + 4.8 * f / (Frames - 1);
    const double px = std::sin(angle), py = -std::cos(angle);
    for (int32_t y = 0; y < Side; ++y)
      for (int32_t x = 0; x < Side; ++x) {
        const double dx = x - centre, dy = y - centre;
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double edge = std::fmin(1.0, std::fmax(0.0, radius - distance + 0.5));
        const double along = dx * px + dy * py, across = std::fabs(dx * py - dy * px);
        const bool pointer = along > radius * 0.35 && along < radius * 0.9 && across < 3.0;
        const uint8_t shade = uint8_t(90 + 60 * (-dy / Side) + 40 * (dx / Side));
        const uint8_t alpha = uint8_t(edge * 255.0 + 0.5);
        strip.SetPixel(x, f * Side + y,
                       pointer ? YColor{230, 230, 240, alpha}
                               : YColor{uint8_t(shade / 2), shade, uint8_t(shade + 20), alpha});
      }
  }
  return strip;
}

YMemoryStream& Encoded(int32_t kind) {
  static YMemoryStream streams[3];
  static bool made = false;
  if (!made) {
    const YBitmap strip = MakeKnobStrip();
    strip.WritePNG(streams[0]);
    strip.WriteYIMG(streams[1], 0, 0);
    strip.WriteYIMG(streams[2], 2, Side);
    made = true;
  }
  return streams[kind];
}

// kind 0: PNG, 1: YIMG type 0, 2: YIMG type 2.
void BM_DecodeKnobStrip(benchmark::State& state) {
  YMemoryStream& encoded = Encoded(int32_t(state.range(0)));
  YBitmap bitmap;
  for (auto _ : state) {
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(encoded.GetData()), encoded.GetSize());
    if (state.range(0) == 0)
      bitmap.ReadPNG(stream);
    else
      bitmap.LoadYIMG(stream);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.counters["bytes"] = double(encoded.GetSize());
  state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side * Frames);
}
BENCHMARK(BM_DecodeKnobStrip)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
