// The software drawer's loops by blend mode (scalar): every filled rectangle,
// frame, image, icon and text of a window in CPU drawing runs through them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YStretchBlitLoops.h"
#include "system/YMemoryStream.h"

namespace {

constexpr int32_t Side = 256;

void FillNoise(YBitmap& bitmap) {
  bitmap.Create(Side, Side);
  uint32_t state = 1;
  for (int32_t i = 0; i < Side * Side; ++i) {
    state = state * 1664525u + 1013904223u;
    bitmap.GetPixels()[i] = YColor::FromValue(state | 0xFF000000u);
  }
}

// Draws the same translucent call on a noisy 256 x 256 bitmap, by mode.
template <class Draw>
void RunByMode(benchmark::State& state, int64_t pixelsPerCall, Draw draw) {
  YBitmap bitmap;
  FillNoise(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  const int32_t mode = int32_t(state.range(0));
  const YColor color{200, 120, 40, 160};
  for (auto _ : state) {
    draw(drawer, color, mode);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * double(pixelsPerCall) / 1e6, benchmark::Counter::kIsRate);
}

// A fill of the whole bitmap.
void BM_FillRectangle(benchmark::State& state) {
  RunByMode(state, int64_t(Side) * Side, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillRectangle(YRect{0, 0, Side - 1, Side - 1}, color, mode);
  });
}
BENCHMARK(BM_FillRectangle)->DenseRange(1, 26);

// The outline of the whole bitmap (4 x 256 - 4 pixels).
void BM_Rectangle(benchmark::State& state) {
  RunByMode(state, 4 * Side - 4, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.Rectangle(YRect{0, 0, Side - 1, Side - 1}, color, mode);
  });
}
BENCHMARK(BM_Rectangle)->DenseRange(1, 26);

// A 256 x 256 source of every alpha onto the whole bitmap, at opacity 200.
void BM_BitBlt(benchmark::State& state) {
  YBitmap source;
  FillNoise(source);
  for (int32_t i = 0; i < Side * Side; ++i) source.GetPixels()[i].Alpha = uint8_t(i * 7);
  RunByMode(state, int64_t(Side) * Side, [&](YDrawerToYBitmap& drawer, YColor, int32_t mode) {
    drawer.BitBlt(YRect{0, 0, Side - 1, Side - 1}, &source, YPoint{0, 0}, 200, mode);
  });
}
BENCHMARK(BM_BitBlt)->Arg(BlendAlphaBlend)->Arg(BlendCopy);

// A 256 x 256 mask of every coverage onto the whole bitmap.
void BM_AlphaMask(benchmark::State& state) {
  YAlphaMask mask;
  mask.Create(Side, Side);
  for (int32_t i = 0; i < Side * Side; ++i) mask.GetCoverage()[i] = uint8_t(i * 13);
  RunByMode(state, int64_t(Side) * Side, [&](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.AlphaMask(YRect{0, 0, Side - 1, Side - 1}, &mask, YPoint{0, 0}, color, mode);
  });
}
BENCHMARK(BM_AlphaMask)->Arg(BlendAlphaBlend);

// A 100 x 100 part of a source of every alpha stretched over the whole bitmap
// at opacity 200: the sampler per pixel is what is measured.
void FillStretchSource(YBitmap& source) {
  FillNoise(source);
  for (int32_t i = 0; i < Side * Side; ++i) source.GetPixels()[i].Alpha = uint8_t(i * 7);
}

void BM_StretchBlt(benchmark::State& state) {
  YBitmap source;
  FillStretchSource(source);
  const int32_t quality = int32_t(state.range(1));
  RunByMode(state, int64_t(Side) * Side, [&](YDrawerToYBitmap& drawer, YColor, int32_t mode) {
    YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
      YRect dest{0, 0, Side - 1, Side - 1};
      BlendStretched<Operator>(*drawer.GetTarget(), dest, source, 3, 5, 102, 104, 200, quality);
    });
  });
}
BENCHMARK(BM_StretchBlt)
    ->ArgNames({"mode", "quality"})
    ->Args({BlendAlphaBlend, YRaster::SampleLinear})
    ->Args({BlendAlphaBlend, YRaster::SampleCubic})
    ->Args({BlendCopy, YRaster::SampleLinear});

// The same part turned by 0.5 radians over the whole bitmap: about three
// quarters of the pixels take a sample.
void BM_RotatedBlt(benchmark::State& state) {
  YBitmap source;
  FillStretchSource(source);
  RunByMode(state, int64_t(Side) * Side, [&](YDrawerToYBitmap& drawer, YColor, int32_t mode) {
    drawer.RotatedBlt(YRect{0, 0, Side - 1, Side - 1}, &source, YRect{3, 5, 102, 104}, 0.5f, 200, mode);
  });
}
BENCHMARK(BM_RotatedBlt)->Arg(BlendAlphaBlend)->Arg(BlendCopy);

// A 100-character line in Debian's Roboto at 13 pixels, in AlphaBlend:
// glyphs (characters) per second, layout included.
void BM_AlignedTextOut(benchmark::State& state) {
  std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    state.SkipWithError("Roboto-Regular.ttf (fonts-roboto-unhinted) is missing");
    return;
  }
  StartFontSystem();
  {
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    YFont font;
    font.SetFromStream(stream, false, false, 13.0, 0.0);
    const YString line(
        "The quick brown fox jumps over the lazy dog, then runs 1234567890 times around the old red barn, ok?");
    YBitmap bitmap;
    FillNoise(bitmap);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.DrawAlignedText(&font, YRect{0, 0, 4000, 40}, line, 0x10, YColor{20, 20, 20, 255}, BlendAlphaBlend);
    for (auto _ : state) {
      drawer.DrawAlignedText(&font, YRect{0, 0, 4000, 40}, line, 0x10, YColor{20, 20, 20, 255}, BlendAlphaBlend);
      benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * line.GetLength(), benchmark::Counter::kIsRate);
    font.Clear();
  }
  StopFontSystem();
}
BENCHMARK(BM_AlignedTextOut);
// Filled discs and rounded rectangles by radius, in AlphaBlend, Add and
// DarkenByContrast: the shapes of knobs, buttons and panels.
void BM_FillCircle(benchmark::State& state) {
  const int32_t radius = int32_t(state.range(1));
  const double area = 3.14159265358979 * (radius + 0.5) * (radius + 0.5);
  RunByMode(state, int64_t(area), [radius](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillCircle(YPoint{Side / 2, Side / 2}, radius, color, mode);
  });
}
BENCHMARK(BM_FillCircle)->ArgsProduct({{1, 15, 26}, {8, 32, 128}});

void BM_FillRoundRectangle(benchmark::State& state) {
  const int32_t radius = int32_t(state.range(1));
  RunByMode(state, int64_t(Side) * Side, [radius](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillRoundRectangle(YRect{0, 0, Side - 1, Side - 1}, radius, color, mode);
  });
}
BENCHMARK(BM_FillRoundRectangle)->ArgsProduct({{1, 15, 26}, {8, 32, 128}});

}  // namespace

BENCHMARK_MAIN();
