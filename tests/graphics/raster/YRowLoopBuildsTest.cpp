// The row loops of the three instruction-set builds against the scalar
// templates they are compiled from: every mode, every tail length of every
// vector width, unaligned starts, and weights of all 0, all 255 and mixed
// (the bilinear samplers: all 0, all 256 and mixed), the nearest samples,
// and the turned blit's sample places over a table of mappings. Pixels (and
// places) must match to the bit and nothing outside the run may change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "graphics/YDrawer.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoopBuilds.h"
#include "graphics/raster/YRowLoops.h"

namespace {

const YRowLoopTable& TableOf(KernelBuild build) {
  return build == KernelBuild::Avx512 ? avx512::kRowLoops
         : build == KernelBuild::Avx2 ? avx2::kRowLoops
                                      : sse2::kRowLoops;
}

// 0..67 covers every tail of 4-, 8- and 16-pixel blocks with a block or more
// before it; 255..257 a long run around a power of two.
std::vector<int32_t> Lengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 0; n <= 67; ++n) lengths.push_back(n);
  for (int32_t n = 255; n <= 257; ++n) lengths.push_back(n);
  return lengths;
}

// How the weights of a run are set: the alpha bytes of source and target
// pixels, the coverage bytes, and the fill's weight.
enum class Weights { AllZero, AllFull, Mixed };
const Weights kWeights[] = {Weights::AllZero, Weights::AllFull, Weights::Mixed};
const char* NameOf(Weights w) { return w == Weights::AllZero ? "all 0" : w == Weights::AllFull ? "all 255" : "mixed"; }

uint8_t WeightByte(Weights w, Random& random) {
  if (w == Weights::AllZero) return 0;
  if (w == Weights::AllFull) return 255;
  // Mixed: the ends turn up often, since the loops take shortcuts there.
  const uint32_t pick = random.Next() % 4;
  return pick == 0 ? 0 : pick == 1 ? 255 : random.Byte();
}

// Offsets of the run's first pixel from a 64-byte boundary, in pixels.
const int32_t kStarts[] = {0, 1, 3};
constexpr int32_t kGuard = 20;  // pixels (and bytes) on each side that must stay as they were

// A run of count pixels at an offset inside a guarded buffer, with random
// channels and alphas as the weights say.
struct Row {
  std::vector<YColor> Pixels;
  int32_t Start;
  Row(int32_t count, int32_t start, Weights w, Random& random)
      : Pixels(size_t(count + start + 2 * kGuard)), Start(kGuard + start) {
    for (YColor& p : Pixels) p = random.Color();
    for (int32_t i = 0; i < count; ++i) Pixels[size_t(Start + i)].Alpha = WeightByte(w, random);
  }
  YColor* Run() { return Pixels.data() + Start; }
};

struct Trace {
  KernelBuild Build;
  int32_t Mode, Count, Start;
  Weights W;
  std::string operator()() const {
    return std::string(TableOf(Build).Name) + " mode " + std::to_string(Mode) + ", count " + std::to_string(Count) +
           ", start " + std::to_string(Start) + ", weights " + NameOf(W);
  }
};

class RowLoopBuilds : public testing::TestWithParam<KernelBuild> {
 protected:
  void SetUp() override {
    const int level = GetCpuLevel();
    if (level < RequiredCpuLevel(GetParam()))
      GTEST_SKIP() << "processor level " << level << " cannot run the " << TableOf(GetParam()).Name << " build";
  }
  const YRowLoopTable& T() const { return TableOf(GetParam()); }

  // Calls check(trace, random) for every mode, length, start and weighting.
  template <class Check>
  void ForEachCase(Check&& check) {
    for (int32_t mode = BlendAlphaBlend; mode <= BlendDarkenByContrast; ++mode)
      for (const int32_t count : Lengths())
        for (const int32_t start : kStarts)
          for (const Weights w : kWeights) {
            Random random{uint32_t(mode * 7919 + count * 31 + start * 3 + int(w))};
            check(Trace{GetParam(), mode, count, start, w}, random);
          }
  }
};

TEST_P(RowLoopBuilds, FillMatchesTheScalarLoop) {
  ForEachCase([&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, at.W, random);
    Row actual = expected;
    const YColor color = random.Color();
    const uint32_t e = WeightByte(at.W, random);
    YBlend::WithOperator(at.Mode, [&]<class Operator>(std::type_identity<Operator>) {
      FillRowWith<Operator>(expected.Run(), at.Count, color, e);
    });
    T().Fill[at.Mode](actual.Run(), at.Count, color, e);
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at();
  });
}

TEST_P(RowLoopBuilds, SourceRowMatchesTheScalarLoop) {
  ForEachCase([&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, at.W, random);
    Row actual = expected;
    // The source starts one pixel further along, so the two runs never share an alignment.
    Row source(at.Count, at.Start + 1, at.W, random);
    // Mixed alphas at opacity 255 (odd lengths), where some loops take each
    // weight as the alpha itself, and at any other opacity.
    const uint32_t opacity = at.W == Weights::Mixed     ? (at.Count % 2 == 1 ? 255 : random.Byte())
                             : at.W == Weights::AllFull ? 255
                                                        : 0;
    bool wrote = false;
    YBlend::WithOperator(at.Mode, [&]<class Operator>(std::type_identity<Operator>) {
      wrote = BlendSourceRowWith<Operator>(expected.Run(), source.Run(), at.Count, opacity);
    });
    EXPECT_EQ(T().Source[at.Mode](actual.Run(), source.Run(), at.Count, opacity), wrote) << at();
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at();
  });
}

TEST_P(RowLoopBuilds, MaskRowMatchesTheScalarLoop) {
  ForEachCase([&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, at.W, random);
    Row actual = expected;
    std::vector<uint8_t> coverage(size_t(at.Count + at.Start + 2 * kGuard + 1));
    for (uint8_t& c : coverage) c = WeightByte(at.W, random);
    const uint8_t* run = coverage.data() + kGuard + at.Start + 1;
    YColor color = random.Color();
    if (at.W != Weights::Mixed) color.Alpha = 255;
    bool wrote = false;
    YBlend::WithOperator(at.Mode, [&]<class Operator>(std::type_identity<Operator>) {
      wrote = BlendMaskRowWith<Operator>(expected.Run(), run, at.Count, color);
    });
    EXPECT_EQ(T().Mask[at.Mode](actual.Run(), run, at.Count, color), wrote) << at();
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at();
  });
}

// A bilinear weight (0 to 256) as the weighting says.
uint16_t LinearWeightOf(Weights w, Random& random) {
  if (w == Weights::AllZero) return 0;
  if (w == Weights::AllFull) return 256;
  const uint32_t pick = random.Next() % 4;
  return uint16_t(pick == 0 ? 0 : pick == 1 ? 256 : random.Next() % 257);
}

// Calls check(trace, random) for every length, start and weighting.
template <class Check>
void ForEachLinearCase(KernelBuild build, Check&& check) {
  for (const int32_t count : Lengths())
    for (const int32_t start : kStarts)
      for (const Weights w : kWeights) {
        Random random{uint32_t(count * 31 + start * 3 + int(w) + 17)};
        check(Trace{build, 0, count, start, w}, random);
      }
}

// The horizontal bilinear half and the nearest samples, over one source row
// of its own size, so a read past its end is caught; columns jump about, and
// the last pair turns up often (the nearest samples take either pixel of
// each pair, so the last pixel too).
TEST_P(RowLoopBuilds, StretchLinearAndGatherNearestMatchTheScalarLoops) {
  ForEachLinearCase(GetParam(), [&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, Weights::Mixed, random);
    Row actual = expected, expectedNearest = expected, actualNearest = expected;
    const int32_t width = at.Count / 2 + 2;
    std::vector<YColor> source(static_cast<size_t>(width));
    for (YColor& p : source) p = random.Color();
    std::vector<int32_t> column(size_t(at.Count)), nearest(size_t(at.Count));
    std::vector<uint16_t> weight(size_t(at.Count));
    for (int32_t i = 0; i < at.Count; ++i) {
      column[size_t(i)] = random.Next() % 3 == 0 ? width - 2 : int32_t(random.Next() % uint32_t(width - 1));
      weight[size_t(i)] = LinearWeightOf(at.W, random);
      nearest[size_t(i)] = column[size_t(i)] + int32_t(random.Next() % 2);
    }
    StretchRowLinear(expected.Run(), source.data(), column.data(), weight.data(), at.Count);
    T().StretchLinear(actual.Run(), source.data(), column.data(), weight.data(), at.Count);
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at();
    GatherRowNearest(expectedNearest.Run(), source.data(), nearest.data(), at.Count);
    T().GatherNearest(actualNearest.Run(), source.data(), nearest.data(), at.Count);
    ASSERT_EQ(actualNearest.Pixels, expectedNearest.Pixels) << at() << ", nearest";
  });
}

TEST_P(RowLoopBuilds, MixLinearMatchesTheScalarLoop) {
  ForEachLinearCase(GetParam(), [&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, Weights::Mixed, random);
    Row actual = expected;
    Row top(at.Count, at.Start + 1, Weights::Mixed, random), bottom(at.Count, at.Start + 2, Weights::Mixed, random);
    // Extreme channels, where the 16-bit sums are largest.
    if (at.Count > 0) top.Run()[0] = YColor{255, 255, 255, 255};
    const uint32_t weight = LinearWeightOf(at.W, random);
    MixRowsLinear(expected.Run(), top.Run(), bottom.Run(), at.Count, weight);
    T().MixLinear(actual.Run(), top.Run(), bottom.Run(), at.Count, weight);
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at() << ", weight " << weight;
  });
}

TEST_P(RowLoopBuilds, SampleLinearMatchesTheScalarLoop) {
  ForEachLinearCase(GetParam(), [&](const Trace& at, Random& random) {
    Row expected(at.Count, at.Start, Weights::Mixed, random);
    Row actual = expected;
    // A source of its own size: places anywhere, the last pair of the last
    // row pair often.
    constexpr int32_t width = 9, height = 5;
    std::vector<YColor> source(width * height);
    for (YColor& p : source) p = random.Color();
    std::vector<int32_t> offset(size_t(at.Count));
    std::vector<uint16_t> across(size_t(at.Count)), down(size_t(at.Count));
    for (int32_t i = 0; i < at.Count; ++i) {
      const bool last = random.Next() % 3 == 0;
      offset[size_t(i)] = last ? (height - 2) * width + width - 2
                               : int32_t(random.Next() % (height - 1)) * width + int32_t(random.Next() % (width - 1));
      across[size_t(i)] = LinearWeightOf(at.W, random);
      down[size_t(i)] = LinearWeightOf(at.W, random);
    }
    SampleRowLinear(expected.Run(), source.data(), width, offset.data(), across.data(), down.data(), at.Count);
    T().SampleLinear(actual.Run(), source.data(), width, offset.data(), across.data(), down.data(), at.Count);
    ASSERT_EQ(actual.Pixels, expected.Pixels) << at();
  });
}

// A turned blit's mapping and source, and the row whose places are worked
// out from column X on.
struct TurnPlaces {
  const char* Name;
  float X0, Y0, X1, Y1, Angle;
  int64_t Left, Top, SpanX, SpanY;
  int32_t Width, Height, X;
};

const TurnPlaces kTurnPlaces[] = {
    {"turned a little, enlarged", 0, 0, 13, 8, 0.3f, 0, 0, 40, 22, 14, 9, 0},
    {"unturned one to one: whole positions, the last pixel on the edge", 0, 0, 13, 8, 0.0f, 0, 0, 13, 8, 14, 9, 0},
    {"a quarter turn", 0, 0, 13, 8, 1.5707964f, -3, 2, 20, 30, 14, 9, -3},
    {"a range past the bitmap: negative positions and past the last pair", -5, -3, 30, 20, 0.7f, 0, 0, 60, 50, 14, 9,
     -4},
    {"a fractional range backwards", 14.5f, 10.75f, 0.5f, 1.25f, -0.7f, 5, 5, 37, 22, 16, 12, 5},
    {"a source of one pixel", 0, 0, 0, 0, 0.9f, 0, 0, 30, 30, 1, 1, 0},
    {"a destination one pixel wide", 0, 0, 13, 8, 0.4f, 7, 0, 0, 20, 14, 9, 7},
    {"columns far from the left edge: large whole numbers as floats", 0, 0, 3000, 2000, 0.2f, -2000000000, 0,
     2100000000, 4000, 3001, 2001, 100000000},
    {"columns beyond 32 bits from the left edge", 0, 0, 3000, 2000, 0.2f, -3000000000LL, 0, 4000000000LL, 4000, 3001,
     2001, 2000000000},
    {"a range that overflows: positions not numbers", -3e38f, -3e38f, 3e38f, 3e38f, 0.5f, 0, 0, 40, 40, 14, 9, 0},
};

// The places of every pixel, inside the source or not, to the bit: for every
// length, in a few rows, with nothing written past the run.
TEST_P(RowLoopBuilds, TurnLinearMatchesTheScalarLoop) {
  for (const TurnPlaces& c : kTurnPlaces) {
    const YTurn turn(c.X0, c.Y0, c.X1, c.Y1, std::sin(c.Angle), std::cos(c.Angle), c.Left, c.Top, c.SpanX, c.SpanY);
    const int32_t stride = c.Width + 3;
    for (const int32_t y : {0, 3, 11})
      for (const int32_t count : Lengths()) {
        struct Places {
          std::vector<int32_t> Offset;
          std::vector<uint16_t> WeightX, WeightY;
          std::vector<uint8_t> Inside;
          explicit Places(int32_t count)
              : Offset(size_t(count + 2 * kGuard), -7),
                WeightX(size_t(count + 2 * kGuard), 0xBEEF),
                WeightY(size_t(count + 2 * kGuard), 0xBEEF),
                Inside(size_t(count + 2 * kGuard), 9) {}
          void Of(YRowLoopTable::TurnRow row, const YTurn& turn, float v, int32_t x, int32_t count, int32_t width,
                  int32_t height, int32_t stride) {
            row(turn, v, x, count, width, height, stride, Offset.data() + kGuard, WeightX.data() + kGuard,
                WeightY.data() + kGuard, Inside.data() + kGuard);
          }
        };
        Places expected(count), actual(count);
        const float v = turn.V(y);
        expected.Of(&TurnRowLinear, turn, v, c.X, count, c.Width, c.Height, stride);
        actual.Of(T().TurnLinear, turn, v, c.X, count, c.Width, c.Height, stride);
        const std::string at = std::string(T().Name) + ", " + c.Name + ", row " + std::to_string(y) + ", count " +
                               std::to_string(count);
        ASSERT_EQ(actual.Inside, expected.Inside) << at;
        ASSERT_EQ(actual.Offset, expected.Offset) << at;
        ASSERT_EQ(actual.WeightX, expected.WeightX) << at;
        ASSERT_EQ(actual.WeightY, expected.WeightY) << at;
      }
  }
}

// AlphaBlend's, Add's and Subtract's source rows weigh every channel by the
// alpha with arithmetic of their own (in place or widened, by build and
// opacity): every channel value at every alpha, in each colour lane, at the
// full opacity and others, in runs of every length up to 40 so the blocks and
// the tails of each width see them.
TEST_P(RowLoopBuilds, VectorSourceRowsWeighEveryChannelAtEveryAlpha) {
  constexpr int32_t kPairs = 256 * 256;
  std::vector<YColor> source(kPairs);
  for (int32_t k = 0; k < kPairs; ++k) {
    const uint8_t c = uint8_t(k);
    source[size_t(k)] = YColor{c, uint8_t(c + 85), uint8_t(c + 170), uint8_t(k >> 8)};
  }
  Random random{158};
  std::vector<YColor> target(kPairs);
  for (YColor& p : target) p = random.Color();
  for (const int32_t mode : {BlendAlphaBlend, BlendAdd, BlendSubtract})
    for (const uint32_t opacity : {255u, 254u, 128u, 1u}) {
      std::vector<YColor> expected = target, actual = target;
      YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
        BlendSourceRowWith<Operator>(expected.data(), source.data(), kPairs, opacity);
      });
      for (int32_t at = 0, piece = 1; at < kPairs; at += piece, piece = piece % 40 + 1) {
        const int32_t count = std::min(piece, kPairs - at);
        T().Source[mode](actual.data() + at, source.data() + at, count, opacity);
      }
      for (int32_t k = 0; k < kPairs; ++k)
        ASSERT_EQ(actual[size_t(k)], expected[size_t(k)]) << T().Name << " mode " << mode << ", opacity " << opacity
                                                          << ", channel " << (k & 0xFF) << ", alpha " << (k >> 8);
    }
}

// Long runs of Add and Subtract start at every pixel offset from a 64-byte
// boundary: the wide rows step to the next boundary with a block that
// overlaps the next one, and end with one that overlaps the last whole one.
// The runs are long enough for the long loops of every width; the first
// starts with 256 pixels of alpha 0, which a run at opacity 255 passes over
// (leaving a run too short for the 256-bit long loop).
TEST_P(RowLoopBuilds, AddAndSubtractLongRunsAtEveryAlignment) {
  constexpr int32_t kPairs = 256 * 256, kRun = 1100, kSpare = 16;
  struct Free {
    void operator()(YColor* p) const { std::free(p); }
  };
  auto aligned = [] {
    return std::unique_ptr<YColor[], Free>(
        static_cast<YColor*>(std::aligned_alloc(64, (kPairs + kSpare) * sizeof(YColor))));
  };
  const auto source = aligned(), expected = aligned(), actual = aligned();
  Random random{997};
  for (const int32_t mode : {BlendAdd, BlendSubtract})
    for (const uint32_t opacity : {255u, 128u})
      for (int32_t shift = 0; shift < kSpare; ++shift) {
        for (int32_t k = 0; k < kPairs + kSpare; ++k) {
          const int32_t pair = std::max(k - shift, 0);
          source[size_t(k)] = YColor{uint8_t(pair), uint8_t(pair * 7), uint8_t(pair + 170), uint8_t(pair >> 8)};
          expected[size_t(k)] = actual[size_t(k)] = random.Color();
        }
        for (int32_t at = 0; at < kPairs; at += kRun) {
          const int32_t count = std::min(kRun, kPairs - at);
          bool wrote = false;
          YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
            wrote =
                BlendSourceRowWith<Operator>(expected.get() + shift + at, source.get() + shift + at, count, opacity);
          });
          ASSERT_EQ(T().Source[mode](actual.get() + shift + at, source.get() + shift + at, count, opacity), wrote)
              << T().Name << " mode " << mode << ", opacity " << opacity << ", shift " << shift << ", run at " << at;
        }
        for (int32_t k = 0; k < kPairs + kSpare; ++k)
          ASSERT_EQ(actual[size_t(k)], expected[size_t(k)])
              << T().Name << " mode " << mode << ", opacity " << opacity << ", shift " << shift << ", pixel " << k;
      }
  // A long run of alpha 0 at opacity 255 (every block passed over) writes
  // nothing and says so.
  std::vector<YColor> clear(3000, YColor{9, 8, 7, 0}), pixels(3000);
  for (YColor& p : pixels) p = random.Color();
  const std::vector<YColor> before = pixels;
  for (const int32_t mode : {BlendAdd, BlendSubtract}) {
    EXPECT_FALSE(T().Source[mode](pixels.data(), clear.data(), int32_t(pixels.size()), 255)) << T().Name;
    EXPECT_EQ(pixels, before) << T().Name;
  }
}

// Short runs of Add and Subtract at opacity 255 whose first pixels have alpha
// 0 (none, part of the first block, the whole first block or more, all of
// them): the rows pass over a first block without alpha to the loop that
// collects the written flag, and the others write every block. Pixels and
// the flag against the template.
TEST_P(RowLoopBuilds, AddAndSubtractShortRunsAfterTransparentPixels) {
  Random random{4242};
  for (const int32_t mode : {BlendAdd, BlendSubtract})
    for (int32_t count = 0; count <= 70; ++count)
      for (int32_t clear = 0; clear <= count; clear += clear < 20 ? 1 : 7) {
        std::vector<YColor> source(size_t(count) + 1), expected(size_t(count) + 1);
        for (int32_t i = 0; i < count; ++i) {
          source[size_t(i)] = random.Color();
          source[size_t(i)].Alpha = i < clear ? 0 : uint8_t(1 + random.Byte() % 255);
          expected[size_t(i)] = random.Color();
        }
        std::vector<YColor> actual = expected;
        bool wrote = false;
        YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
          wrote = BlendSourceRowWith<Operator>(expected.data(), source.data(), count, 255);
        });
        ASSERT_EQ(T().Source[mode](actual.data(), source.data(), count, 255), wrote)
            << T().Name << " mode " << mode << ", count " << count << ", clear " << clear;
        ASSERT_EQ(actual, expected) << T().Name << " mode " << mode << ", count " << count << ", clear " << clear;
      }
}

INSTANTIATE_TEST_SUITE_P(Builds, RowLoopBuilds,
                         testing::Values(KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512),
                         [](const testing::TestParamInfo<KernelBuild>& info) {
                           return std::string(TableOf(info.param).Name);
                         });

// The build is a pure function of the processor level.
TEST(RowLoopChoice, FollowsTheProcessorLevel) {
  for (int level = 0; level <= 9; ++level) {
    const YRowLoopTable* expected = level == 9 ? &avx512::kRowLoops : level == 8 ? &avx2::kRowLoops : &sse2::kRowLoops;
    EXPECT_EQ(&RowLoopsForLevel(level), expected) << "level " << level;
  }
  EXPECT_EQ(&RowLoops(), &RowLoopsForLevel(GetCpuLevel()));
}

// Every mode has its three loops in every build, and nothing else does.
TEST(RowLoopChoice, EveryBuildHoldsEveryMode) {
  for (const YRowLoopTable* table : {&sse2::kRowLoops, &avx2::kRowLoops, &avx512::kRowLoops}) {
    EXPECT_EQ(table->Fill[0], nullptr);
    for (int32_t mode = BlendAlphaBlend; mode <= BlendDarkenByContrast; ++mode) {
      EXPECT_NE(table->Fill[mode], nullptr) << table->Name << " mode " << mode;
      EXPECT_NE(table->Source[mode], nullptr) << table->Name << " mode " << mode;
      EXPECT_NE(table->Mask[mode], nullptr) << table->Name << " mode " << mode;
    }
    EXPECT_NE(table->StretchLinear, nullptr) << table->Name;
    EXPECT_NE(table->MixLinear, nullptr) << table->Name;
    EXPECT_NE(table->SampleLinear, nullptr) << table->Name;
    EXPECT_NE(table->TurnLinear, nullptr) << table->Name;
    EXPECT_NE(table->GatherNearest, nullptr) << table->Name;
  }
}

// Under an emulated processor the run names the level the emulator reports,
// so the choice above is the real dispatch at that level.
TEST(RowLoopChoice, DetectedLevelIsTheEmulatedOne) {
  const char* expected = std::getenv("TARNWICK_EXPECT_CPU_LEVEL");
  if (!expected) GTEST_SKIP() << "not running under an emulated processor";
  EXPECT_EQ(GetCpuLevel(), std::atoi(expected));
}

}  // namespace
