// Fonts: the scan of this machine's font folders, cold (every file opened
// through FreeType) and with the font cache (one bisection per file), the
// width of a line of text once its glyphs are cached, and the text layout: a
// 400-character paragraph wrapped in a 200-pixel box, and the width it needs
// for a height (a bisection of whole layouts).
//
// The user and shared data folders point into a temporary folder, so the
// cache written here is the benchmark's own and the shared "Fonts" folder is
// empty: the scan lists fontconfig's folders.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "BenchDataFolders.h"

#include "core/YException.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YSystemFonts.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path root = MakeBenchDataRoot("fonts");
  return root;
}

std::filesystem::path CachePath() { return BenchFontCachePath(Root()); }

// One scan after a fresh start of the font system.
void ScanOnce() {
  StartFontSystem();
  EnsureSystemFontsScanned();
  benchmark::DoNotOptimize(GetSystemFontList().GetCount());
  StopFontSystem();
}

void BM_ScanCold(benchmark::State& state) {
  Root();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(CachePath());
    state.ResumeTiming();
    ScanOnce();
  }
}
BENCHMARK(BM_ScanCold)->Unit(benchmark::kMillisecond);

void BM_ScanWithCache(benchmark::State& state) {
  Root();
  ScanOnce();  // writes the cache
  for (auto _ : state) ScanOnce();
}
BENCHMARK(BM_ScanWithCache)->Unit(benchmark::kMillisecond);

// The 100-character line of the text benchmarks.
constexpr char BenchLine[] =
    "The quick brown fox jumps over the lazy dog, then runs 1234567890 times around the old red barn, ok?";

// Roboto (or the first system font) at 13 pixels.
void SetBenchFont(YFont& font) {
  YFontDescription description;
  description.FaceName = YString("Roboto");
  description.Height = 13.0;
  try {
    font.Set(description);
  } catch (const YException&) {
    if (GetSystemFontList().GetCount() > 0) font.SetFace(*GetSystemFontList().GetData()[0], 13.0, 0.0);
  }
}

// A 100-character line.
void BM_TextWidth(benchmark::State& state) {
  Root();
  StartFontSystem();
  {
    YFont font;
    SetBenchFont(font);
    const YString line(BenchLine);
    benchmark::DoNotOptimize(font.GetTextWidth(line));  // glyphs cached
    for (auto _ : state) benchmark::DoNotOptimize(font.GetTextWidth(line));
    state.SetItemsProcessed(state.iterations() * line.GetLength());
  }
  StopFontSystem();
}
BENCHMARK(BM_TextWidth);

// The 100-character line four times as one 400-character paragraph, each
// copy's last character a blank.
YString Paragraph() {
  const YString line(BenchLine);
  YString text;
  for (int32_t i = 0; i < 4; ++i) {
    text.Append(line.Mid(0, line.GetLength() - 1).View());
    text.Append(u' ');
  }
  return text;
}

// Runs the benchmark loop body(source, state) over the paragraph in the bench font.
template <class Body>
void RunOnParagraph(benchmark::State& state, Body body) {
  Root();
  StartFontSystem();
  {
    YFont font;
    SetBenchFont(font);
    const YString text = Paragraph();
    YPlainTextSource source(text, &font);
    body(source, state);
    state.SetItemsProcessed(state.iterations() * text.GetLength());
  }
  StopFontSystem();
}

// Constructing the layout (every line broken once) and walking every glyph.
void BM_LayoutParagraph(benchmark::State& state) {
  RunOnParagraph(state, [](YPlainTextSource& source, benchmark::State& loop) {
    int32_t glyphs = 0;
    for (auto _ : loop) {
      YTextLayout layout(YRect{0, 0, 199, 9999}, &source, YTextLayout::AlignJustify);
      YGlyphPosition position;
      while (layout.NextGlyph(position)) ++glyphs;
      benchmark::DoNotOptimize(glyphs);
    }
  });
}
BENCHMARK(BM_LayoutParagraph);

// The width for the height the paragraph takes in 200 pixels.
void BM_WidthForHeight(benchmark::State& state) {
  RunOnParagraph(state, [](YPlainTextSource& source, benchmark::State& loop) {
    const int32_t height = MeasureTextHeight(source, 200, nullptr, 0);
    for (auto _ : loop) benchmark::DoNotOptimize(source.GetWidthForHeight(height, 0));
  });
}
BENCHMARK(BM_WidthForHeight);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksAndRemove(argc, argv, Root); }
