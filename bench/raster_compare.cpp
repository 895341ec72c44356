// The rasteriser's hot operations against pixman and cairo, in one run: the
// same operation at the same size (64 x 64 and 512 x 512), ours through the
// scalar templates, each instruction-set build's row loops and the drawer
// itself, theirs through their own calls. At the end, our Mpixel/s over
// theirs, operation by operation. Pixman and cairo work on premultiplied
// pixels, so this compares throughput, not pixels (the raster tests compare
// those).
//
// Pixman and cairo are linked into this benchmark only.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YBlitLoops.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YRowLoopBuilds.h"
#include "graphics/raster/YRowLoops.h"
#include "graphics/raster/YStretchBlitLoops.h"

namespace {

const int32_t kSides[] = {64, 512};

// The colour of the fills and masks: translucent, alpha 128 as the goal says.
constexpr YColor kInk{200, 120, 40, 128};

// One size's pixels: an opaque noisy target, a source of every alpha, a
// glyph-like mask (mostly 0 or 255 with edges between), the same bytes for
// every contender.
struct Scene {
  int32_t Side;
  YBitmap Target, Source;
  YAlphaMask Mask;
  YDrawerToYBitmap Drawer{&Target};
  explicit Scene(int32_t side) : Side(side) {
    Target.Create(side, side);
    Source.Create(side, side);
    Mask.Create(side, side);
    uint32_t state = 1;
    for (int32_t i = 0; i < side * side; ++i) {
      state = state * 1664525u + 1013904223u;
      Target.GetPixels()[i] = YColor::FromValue(state | 0xFF000000u);
      Source.GetPixels()[i] = YColor::FromValue(state * 2654435761u);
      const uint32_t pick = (state >> 24) % 8;
      Mask.GetCoverage()[i] = pick < 3 ? 0 : pick < 6 ? 255 : uint8_t(state >> 8);
    }
  }
  int64_t Pixels() const { return int64_t(Side) * Side; }
};

// The lines: kSegments segments through the middle of the target, in
// directions spread round the circle, each three quarters of the side long.
// Their work is counted as the pixels along them (the longer of the two
// extents each), the same for every contender.
constexpr int32_t kSegments = 64;
struct Segment {
  double X0, Y0, X1, Y1;
};
std::vector<Segment> SegmentsOf(int32_t side) {
  std::vector<Segment> segments;
  const double centre = side / 2.0, half = side * 0.375;
  for (int32_t i = 0; i < kSegments; ++i) {
    const double angle = (i + 0.37) * 6.283185307179586 / kSegments;
    const double dx = std::cos(angle) * half, dy = std::sin(angle) * half;
    segments.push_back({centre - dx, centre - dy, centre + dx, centre + dy});
  }
  return segments;
}
int64_t LinePixels(const Scene& s) {
  int64_t pixels = 0;
  for (const Segment& g : SegmentsOf(s.Side))
    pixels += int64_t(std::max(std::fabs(g.X1 - g.X0), std::fabs(g.Y1 - g.Y0))) + 1;
  return pixels;
}

// Whose loops run: the scalar templates, one build's table, or the drawer
// (the processor's build, with the drawer's clipping and shortcuts).
enum class Loops { Scalar, Sse2, Avx2, Avx512, Drawer };
const char* NameOf(Loops loops) {
  const char* names[] = {"scalar", "sse2", "avx2", "avx512", "drawer"};
  return names[int(loops)];
}

const YRowLoopTable* TableOf(Loops loops) {
  switch (loops) {
    case Loops::Sse2:
      return &sse2::kRowLoops;
    case Loops::Avx2:
      return &avx2::kRowLoops;
    case Loops::Avx512:
      return &avx512::kRowLoops;
    default:
      return nullptr;
  }
}

bool CanRun(Loops loops) {
  const KernelBuild builds[] = {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512};
  if (loops == Loops::Scalar || loops == Loops::Drawer) return true;
  return GetCpuLevel() >= RequiredCpuLevel(builds[int(loops) - 1]);
}

// ---- ours -----------------------------------------------------------------
// Each runs the rows of the whole target as the drawer's rectangle, blit and
// mask loops do, through the loops chosen.

void FillOurs(Scene& s, Loops loops, int32_t mode) {
  if (loops == Loops::Drawer) {
    s.Drawer.FillRectangle(YRect{0, 0, s.Side - 1, s.Side - 1}, kInk, mode);
    return;
  }
  YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    const YRowLoopTable* table = TableOf(loops);
    for (int32_t y = 0; y < s.Side; ++y) {
      if (table != nullptr)
        table->Fill[mode](s.Target.GetRow(y), s.Side, kInk, kInk.Alpha);
      else
        FillRowWith<Operator>(s.Target.GetRow(y), s.Side, kInk, kInk.Alpha);
    }
  });
}

// BitBlt at opacity 255: each pixel at its own alpha, as pixman's composite
// without a mask. A build's column is the drawer's blit loop over that
// build's rows, which blends the whole target in one run (the drawer takes
// rows as wide as both bitmaps at once). In Copy the drawer copies the
// rectangle instead; the builds' columns show their Copy source rows.
void BlitOurs(Scene& s, Loops loops, int32_t mode) {
  const YRect dest{0, 0, s.Side - 1, s.Side - 1};
  if (loops == Loops::Drawer) {
    s.Drawer.BitBlt(dest, &s.Source, YPoint{0, 0}, 255, mode);
    return;
  }
  YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    if (const YRowLoopTable* table = TableOf(loops))
      BlendBitmap<Operator>(s.Target, dest, s.Source, YPoint{0, 0}, 255, *table);
    else
      BlendSourceRowWith<Operator>(s.Target.GetPixels(), s.Source.GetPixels(), int32_t(s.Pixels()), 255);
  });
}

// The same blit a row at a time, as a blit narrower than its bitmaps goes
// (the drawer column: the processor's build).
void BlitRowsOurs(Scene& s, Loops loops, int32_t mode) {
  YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    const YRowLoopTable* table = loops == Loops::Drawer ? &RowLoops() : TableOf(loops);
    for (int32_t y = 0; y < s.Side; ++y) {
      if (table != nullptr)
        table->Source[mode](s.Target.GetRow(y), s.Source.GetRow(y), s.Side, 255);
      else
        BlendSourceRowWith<Operator>(s.Target.GetRow(y), s.Source.GetRow(y), s.Side, 255);
    }
  });
}

void MaskOurs(Scene& s, Loops loops, int32_t mode) {
  if (loops == Loops::Drawer) {
    s.Drawer.AlphaMask(YRect{0, 0, s.Side - 1, s.Side - 1}, &s.Mask, YPoint{0, 0}, kInk, mode);
    return;
  }
  YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    const YRowLoopTable* table = TableOf(loops);
    for (int32_t y = 0; y < s.Side; ++y) {
      if (table != nullptr)
        table->Mask[mode](s.Target.GetRow(y), s.Mask.GetRow(y), s.Side, kInk);
      else
        BlendMaskRowWith<Operator>(s.Target.GetRow(y), s.Mask.GetRow(y), s.Side, kInk);
    }
  });
}

// A quarter of the source stretched over the whole target, bilinear, in
// AlphaBlend at opacity 255: the scalar column is the per-pixel sampler.
void StretchOurs(Scene& s, Loops loops) {
  YRect dest{0, 0, s.Side - 1, s.Side - 1};
  const int32_t part = s.Side / 2 - 1;
  if (loops == Loops::Drawer) {
    s.Drawer.StretchBlt(dest, &s.Source, YRect{0, 0, part, part}, 255, BlendAlphaBlend);
  } else if (const YRowLoopTable* table = TableOf(loops)) {
    BlendStretchedRows<YBlend::AlphaBlend>(*table, s.Target, dest, s.Source, 0.0f, 0.0f, float(part), float(part),
                                           255);
  } else {
    BlendStretched<YBlend::AlphaBlend>(s.Target, dest, s.Source, 0.0f, 0.0f, float(part), float(part), 255,
                                       YRaster::SampleLinear);
  }
}

// One axis stretched: half the source's width (height) across the whole
// target, the other axis one to one, bilinear in AlphaBlend at opacity 255.
// The scalar column samples pixel by pixel.
void StretchAxisOurs(Scene& s, Loops loops, bool horizontal) {
  YRect dest{0, 0, s.Side - 1, s.Side - 1};
  const int32_t part = s.Side / 2 - 1, last = s.Side - 1;
  if (loops == Loops::Drawer) {
    if (horizontal)
      s.Drawer.StretchBltH(dest, &s.Source, YRect{0, 0, part, last}, 255, BlendAlphaBlend);
    else
      s.Drawer.StretchBltV(dest, &s.Source, YRect{0, 0, last, part}, 255, BlendAlphaBlend);
    return;
  }
  const YRowLoopTable* table = TableOf(loops);
  if (horizontal)
    BlendStretchedAxis<YBlend::AlphaBlend, true>(s.Target, dest, s.Source, 0.0f, float(part), 0, last, 255, table);
  else
    BlendStretchedAxis<YBlend::AlphaBlend, false>(s.Target, dest, s.Source, 0.0f, float(part), 0, last, 255, table);
}

// A quarter of the source stretched over the whole target by the nearest
// pixel, in AlphaBlend at opacity 255: the scalar column samples pixel by
// pixel. The drawer has no nearest stretch of its own (it samples the
// nearest pixel only from sources under 2 pixels wide or high), so it has no
// column here.
void StretchNearestOurs(Scene& s, Loops loops) {
  YRect dest{0, 0, s.Side - 1, s.Side - 1};
  const float part = float(s.Side / 2 - 1);
  if (const YRowLoopTable* table = TableOf(loops))
    BlendStretchedNearestRows<YBlend::AlphaBlend>(*table, s.Target, dest, s.Source, 0.0f, 0.0f, part, part, 255);
  else
    BlendStretched<YBlend::AlphaBlend>(s.Target, dest, s.Source, 0.0f, 0.0f, part, part, 255, YRaster::SampleNearest);
}

// The segments in AlphaBlend in the ink through the drawer: whole-pixel end
// points (aliased lines) or the float ones (anti-aliased).
void LinesOurs(Scene& s, bool antialiased) {
  const YLineStyle pen{kInk, 1, BlendAlphaBlend};
  for (const Segment& g : SegmentsOf(s.Side)) {
    if (antialiased)
      s.Drawer.LineF(YPointF{g.X0, g.Y0}, YPointF{g.X1, g.Y1}, pen);
    else
      s.Drawer.Line(YPoint{int32_t(g.X0), int32_t(g.Y0)}, YPoint{int32_t(g.X1), int32_t(g.Y1)}, pen);
  }
}

// The whole source turned by kTurn about the target's centre, bilinear, in
// AlphaBlend at opacity 255. The scalar column samples pixel by pixel.
constexpr float kTurn = 0.5f;
void RotateOurs(Scene& s, Loops loops) {
  YRect dest{0, 0, s.Side - 1, s.Side - 1};
  const float last = float(s.Side - 1);
  if (loops == Loops::Drawer)
    s.Drawer.RotatedBlt(dest, &s.Source, dest, kTurn, 255, BlendAlphaBlend);
  else
    BlendRotated<YBlend::AlphaBlend>(s.Target, dest, s.Source, 0.0f, 0.0f, last, last, kTurn, 255, TableOf(loops));
}

// ---- pixman ---------------------------------------------------------------
// Images over the scene's own pixels (a8r8g8b8 has our byte order).

struct PixmanScene {
  pixman_image_t *Target, *Source, *Stretched, *StretchedNearest, *StretchedX, *StretchedY, *Rotated, *Mask, *Ink;
  explicit PixmanScene(Scene& s) {
    const int stride = s.Side * 4;
    Target = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.Side, s.Side,
                                      reinterpret_cast<uint32_t*>(s.Target.GetPixels()), stride);
    Source = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.Side, s.Side,
                                      reinterpret_cast<uint32_t*>(s.Source.GetPixels()), stride);
    Mask =
        pixman_image_create_bits(PIXMAN_a8, s.Side, s.Side, reinterpret_cast<uint32_t*>(s.Mask.GetCoverage()), s.Side);
    Stretched = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.Side, s.Side,
                                         reinterpret_cast<uint32_t*>(s.Source.GetPixels()), stride);
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(Stretched, &half);
    pixman_image_set_filter(Stretched, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    StretchedNearest = Transformed(s, Scale(0.5, 0.5), PIXMAN_FILTER_NEAREST);
    StretchedX = Transformed(s, Scale(0.5, 1.0));
    StretchedY = Transformed(s, Scale(1.0, 0.5));
    pixman_f_transform_t turn;
    const double centre = (s.Side - 1) / 2.0;
    pixman_f_transform_init_translate(&turn, -centre, -centre);
    pixman_f_transform_rotate(&turn, nullptr, std::cos(kTurn), std::sin(kTurn));
    pixman_f_transform_translate(&turn, nullptr, centre, centre);
    Rotated = Transformed(s, turn);
    const pixman_color_t ink = InkColor();
    Ink = pixman_image_create_solid_fill(&ink);
  }
  ~PixmanScene() {
    for (pixman_image_t* image :
         {Target, Source, Stretched, StretchedNearest, StretchedX, StretchedY, Rotated, Mask, Ink})
      pixman_image_unref(image);
  }
  PixmanScene(const PixmanScene&) = delete;
  PixmanScene& operator=(const PixmanScene&) = delete;

  static pixman_f_transform_t Scale(double x, double y) {
    pixman_f_transform_t scale;
    pixman_f_transform_init_scale(&scale, x, y);
    return scale;
  }

  // The scene's source under a transform (target to source coordinates),
  // sampled bilinearly unless another filter is given.
  static pixman_image_t* Transformed(Scene& s, const pixman_f_transform_t& f,
                                     pixman_filter_t filter = PIXMAN_FILTER_BILINEAR) {
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.Side, s.Side,
                                                     reinterpret_cast<uint32_t*>(s.Source.GetPixels()), s.Side * 4);
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &f);
    pixman_image_set_transform(image, &transform);
    pixman_image_set_filter(image, filter, nullptr, 0);
    return image;
  }

  // The ink premultiplied, in pixman's 16-bit channels.
  static pixman_color_t InkColor() {
    auto channel = [](uint32_t c) { return uint16_t((c * kInk.Alpha / 255) * 257); };
    return pixman_color_t{channel(kInk.Red), channel(kInk.Green), channel(kInk.Blue), uint16_t(kInk.Alpha * 257)};
  }
};

const char* OpName(pixman_op_t op) {
  switch (op) {
    case PIXMAN_OP_OVER:
      return "OVER";
    case PIXMAN_OP_SRC:
      return "SRC";
    case PIXMAN_OP_ADD:
      return "ADD";
    case PIXMAN_OP_MULTIPLY:
      return "MULTIPLY";
    default:
      return "?";
  }
}

void FillPixman(PixmanScene& p, int32_t side, pixman_op_t op) {
  const pixman_color_t ink = PixmanScene::InkColor();
  const pixman_rectangle16_t rect{0, 0, uint16_t(side), uint16_t(side)};
  pixman_image_fill_rectangles(op, p.Target, &ink, 1, &rect);
}

void CompositePixman(PixmanScene& p, int32_t side, pixman_op_t op, bool solid, bool masked) {
  pixman_image_composite32(op, solid ? p.Ink : p.Source, masked ? p.Mask : nullptr, p.Target, 0, 0, 0, 0, 0, 0, side,
                           side);
}

// A quarter of the source over the whole target, bilinear (the transform
// maps target to source coordinates). The transform is set up once.
void StretchPixman(PixmanScene& p, int32_t side) {
  pixman_image_composite32(PIXMAN_OP_OVER, p.Stretched, nullptr, p.Target, 0, 0, 0, 0, 0, 0, side, side);
}

void TransformedPixman(PixmanScene& p, pixman_image_t* PixmanScene::*image, int32_t side) {
  pixman_image_composite32(PIXMAN_OP_OVER, p.*image, nullptr, p.Target, 0, 0, 0, 0, 0, 0, side, side);
}

// ---- cairo ----------------------------------------------------------------
// ARGB32 and A8 image surfaces over the scene's own pixels.

struct CairoScene {
  cairo_surface_t *Target, *Source, *Mask;
  cairo_t* Context;
  explicit CairoScene(Scene& s) {
    Target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.Target.GetPixels()),
                                                 CAIRO_FORMAT_ARGB32, s.Side, s.Side, s.Side * 4);
    Source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.Source.GetPixels()),
                                                 CAIRO_FORMAT_ARGB32, s.Side, s.Side, s.Side * 4);
    Mask = cairo_image_surface_create_for_data(s.Mask.GetCoverage(), CAIRO_FORMAT_A8, s.Side, s.Side,
                                               cairo_format_stride_for_width(CAIRO_FORMAT_A8, s.Side));
    Context = cairo_create(Target);
  }
  ~CairoScene() {
    cairo_destroy(Context);
    for (cairo_surface_t* surface : {Target, Source, Mask}) cairo_surface_destroy(surface);
  }
  CairoScene(const CairoScene&) = delete;
  CairoScene& operator=(const CairoScene&) = delete;
  void SetInk() {
    cairo_set_source_rgba(Context, kInk.Red / 255.0, kInk.Green / 255.0, kInk.Blue / 255.0, kInk.Alpha / 255.0);
  }
};

void FillCairo(CairoScene& c, int32_t side) {
  c.SetInk();
  cairo_rectangle(c.Context, 0, 0, side, side);
  cairo_fill(c.Context);
}

void PaintCairo(CairoScene& c, int32_t) {
  cairo_set_source_surface(c.Context, c.Source, 0, 0);
  cairo_paint_with_alpha(c.Context, 200 / 255.0);
}

void MaskCairo(CairoScene& c, int32_t) {
  c.SetInk();
  cairo_mask_surface(c.Context, c.Mask, 0, 0);
}

// The segments stroked one by one, one pixel wide in the ink: aliased through
// the pixel centres of the whole-pixel end points, or anti-aliased at the
// float ones.
void StrokeCairo(CairoScene& c, int32_t side, bool antialiased) {
  c.SetInk();
  cairo_set_line_width(c.Context, 1.0);
  cairo_set_antialias(c.Context, antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  for (const Segment& g : SegmentsOf(side)) {
    if (antialiased) {
      cairo_move_to(c.Context, g.X0, g.Y0);
      cairo_line_to(c.Context, g.X1, g.Y1);
    } else {
      cairo_move_to(c.Context, int32_t(g.X0) + 0.5, int32_t(g.Y0) + 0.5);
      cairo_line_to(c.Context, int32_t(g.X1) + 0.5, int32_t(g.Y1) + 0.5);
    }
    cairo_stroke(c.Context);
  }
}

// ---- the runs -------------------------------------------------------------

// What one draw is counted as: the whole target, unless said otherwise.
using Work = int64_t (*)(const Scene&);
int64_t TargetPixels(const Scene& s) { return s.Pixels(); }

template <class Draw>
void Measure(benchmark::State& state, Scene& scene, Draw&& draw, Work work) {
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(scene.Target.GetPixels());
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * double(work(scene)) / 1e6, benchmark::Counter::kIsRate);
}

std::string SizeName(int32_t side) { return std::to_string(side) + "x" + std::to_string(side); }

// Registers one contender at every size; make(scene) sets it up once per run
// and returns what draws once.
template <class Make>
void Register(const std::string& name, Make make, Work work = TargetPixels) {
  for (const int32_t side : kSides)
    benchmark::RegisterBenchmark((name + "/" + SizeName(side)).c_str(), [=](benchmark::State& state) {
      Scene scene(side);
      auto draw = make(scene);
      Measure(state, scene, draw, work);
    });
}

constexpr std::initializer_list<Loops> kEveryLoops = {Loops::Scalar, Loops::Sse2, Loops::Avx2, Loops::Avx512,
                                                      Loops::Drawer};

// Ours in every set of loops (or those given).
template <class Draw>
void RegisterOurs(const std::string& name, Draw draw, std::initializer_list<Loops> which = kEveryLoops,
                  Work work = TargetPixels) {
  for (const Loops loops : which) {
    if (!CanRun(loops)) continue;
    Register(
        "ours/" + name + "/" + NameOf(loops), [=](Scene& s) { return [=, &s] { draw(s, loops); }; }, work);
  }
}

// Pixman's images are made once per run, over the scene's pixels.
template <class Draw>
void RegisterPixman(const std::string& name, Draw draw) {
  Register("pixman/" + name, [=](Scene& s) {
    auto pixman = std::make_shared<PixmanScene>(s);
    return [=, &s] { draw(*pixman, s.Side); };
  });
}

// Cairo keeps its context between draws, as a drawing program would.
template <class Draw>
void RegisterCairo(const std::string& name, Draw draw, Work work = TargetPixels) {
  Register(
      "cairo/" + name,
      [=](Scene& s) {
        auto cairo = std::make_shared<CairoScene>(s);
        return [=, &s] {
          draw(*cairo, s.Side);
          cairo_surface_flush(cairo->Target);
        };
      },
      work);
}

// Our operation against theirs: benchmark names without the size.
struct Comparison {
  std::string Ours, Theirs;
};
std::vector<Comparison> gComparisons;

void Compare(const std::string& ours, const std::string& theirs) { gComparisons.push_back({ours, theirs}); }

void RegisterAll() {
  const struct {
    const char* Name;
    int32_t Mode;
    pixman_op_t Op;
  } fills[] = {
      {"FillRectangle AlphaBlend", BlendAlphaBlend, PIXMAN_OP_OVER},
      {"FillRectangle Copy", BlendCopy, PIXMAN_OP_SRC},
      {"FillRectangle Add", BlendAdd, PIXMAN_OP_ADD},
  };
  for (const auto& f : fills) {
    const int32_t mode = f.Mode;
    const pixman_op_t op = f.Op;
    RegisterOurs(f.Name, [=](Scene& s, Loops loops) { FillOurs(s, loops, mode); });
    const std::string theirs = std::string("fill_rectangles ") + OpName(op);
    RegisterPixman(theirs, [=](PixmanScene& p, int32_t side) { FillPixman(p, side, op); });
    Compare(f.Name, "pixman/" + theirs);
  }
  // Pixman fills no rectangle in MULTIPLY: a solid source composited instead.
  RegisterOurs("FillRectangle Modulate", [](Scene& s, Loops loops) { FillOurs(s, loops, BlendModulate); });
  RegisterPixman("composite32 MULTIPLY solid",
                 [](PixmanScene& p, int32_t side) { CompositePixman(p, side, PIXMAN_OP_MULTIPLY, true, false); });
  Compare("FillRectangle Modulate", "pixman/composite32 MULTIPLY solid");
  RegisterCairo("fill", FillCairo);
  Compare("FillRectangle AlphaBlend", "cairo/fill");

  const struct {
    const char* Name;
    int32_t Mode;
    pixman_op_t Op;
  } blits[] = {
      {"BitBlt AlphaBlend", BlendAlphaBlend, PIXMAN_OP_OVER},
      {"BitBlt Copy", BlendCopy, PIXMAN_OP_SRC},
      {"BitBlt Add", BlendAdd, PIXMAN_OP_ADD},
      {"BitBlt Modulate", BlendModulate, PIXMAN_OP_MULTIPLY},
  };
  for (const auto& b : blits) {
    const int32_t mode = b.Mode;
    const pixman_op_t op = b.Op;
    RegisterOurs(b.Name, [=](Scene& s, Loops loops) { BlitOurs(s, loops, mode); });
    const std::string plain = std::string("composite32 ") + OpName(op);
    RegisterPixman(plain, [=](PixmanScene& p, int32_t side) { CompositePixman(p, side, op, false, false); });
    RegisterPixman(plain + " a8 mask",
                   [=](PixmanScene& p, int32_t side) { CompositePixman(p, side, op, false, true); });
    Compare(b.Name, "pixman/" + plain);
  }
  for (const auto& b : blits) {
    if (b.Mode != BlendAdd && b.Mode != BlendAlphaBlend) continue;
    const int32_t mode = b.Mode;
    const std::string name = std::string(b.Name) + " by rows";
    RegisterOurs(name, [=](Scene& s, Loops loops) { BlitRowsOurs(s, loops, mode); });
    Compare(name, std::string("pixman/composite32 ") + OpName(b.Op));
  }
  RegisterCairo("paint_with_alpha", PaintCairo);
  Compare("BitBlt AlphaBlend", "cairo/paint_with_alpha");

  RegisterOurs("AlphaMask AlphaBlend", [](Scene& s, Loops loops) { MaskOurs(s, loops, BlendAlphaBlend); });
  RegisterPixman("composite32 OVER solid a8 mask",
                 [](PixmanScene& p, int32_t side) { CompositePixman(p, side, PIXMAN_OP_OVER, true, true); });
  RegisterCairo("mask_surface", MaskCairo);
  Compare("AlphaMask AlphaBlend", "pixman/composite32 OVER solid a8 mask");
  Compare("AlphaMask AlphaBlend", "cairo/mask_surface");

  RegisterOurs("StretchBlt bilinear", [](Scene& s, Loops loops) { StretchOurs(s, loops); });
  RegisterPixman("composite32 OVER bilinear", StretchPixman);
  Compare("StretchBlt bilinear", "pixman/composite32 OVER bilinear");

  RegisterOurs("StretchBlt nearest", [](Scene& s, Loops loops) { StretchNearestOurs(s, loops); },
               {Loops::Scalar, Loops::Sse2, Loops::Avx2, Loops::Avx512});
  RegisterPixman("composite32 OVER nearest",
                 [](PixmanScene& p, int32_t side) { TransformedPixman(p, &PixmanScene::StretchedNearest, side); });
  Compare("StretchBlt nearest", "pixman/composite32 OVER nearest");

  RegisterOurs("StretchBltH bilinear", [](Scene& s, Loops loops) { StretchAxisOurs(s, loops, true); });
  RegisterPixman("composite32 OVER bilinear x only",
                 [](PixmanScene& p, int32_t side) { TransformedPixman(p, &PixmanScene::StretchedX, side); });
  Compare("StretchBltH bilinear", "pixman/composite32 OVER bilinear x only");
  RegisterOurs("StretchBltV bilinear", [](Scene& s, Loops loops) { StretchAxisOurs(s, loops, false); });
  RegisterPixman("composite32 OVER bilinear y only",
                 [](PixmanScene& p, int32_t side) { TransformedPixman(p, &PixmanScene::StretchedY, side); });
  Compare("StretchBltV bilinear", "pixman/composite32 OVER bilinear y only");

  RegisterOurs("RotatedBlt", [](Scene& s, Loops loops) { RotateOurs(s, loops); });
  RegisterPixman("composite32 OVER bilinear turned",
                 [](PixmanScene& p, int32_t side) { TransformedPixman(p, &PixmanScene::Rotated, side); });
  Compare("RotatedBlt", "pixman/composite32 OVER bilinear turned");

  // Pixman draws no lines: cairo's stroke, one segment at a time.
  for (const bool antialiased : {false, true}) {
    const std::string ours = antialiased ? "LineF AlphaBlend" : "Line AlphaBlend";
    const std::string theirs = antialiased ? "stroke" : "stroke aliased";
    RegisterOurs(
        ours, [=](Scene& s, Loops) { LinesOurs(s, antialiased); }, {Loops::Drawer}, LinePixels);
    RegisterCairo(
        theirs, [=](CairoScene& c, int32_t side) { StrokeCairo(c, side, antialiased); }, LinePixels);
    Compare(ours, "cairo/" + theirs);
  }
}

// Collects each run's Mpixel/s (the median where runs are repeated) while the
// console reporter prints as usual, then prints our figures over theirs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.counters.count("Mpixel/s") == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      double& slot = Rates[run.run_name.str()];
      if (median || slot == 0) slot = run.counters.at("Mpixel/s").value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nOur Mpixel/s over theirs (above 1: ours is faster)\n");
    std::printf("%-26s %-40s %-8s", "ours", "theirs", "size");
    for (const Loops loops : {Loops::Scalar, Loops::Sse2, Loops::Avx2, Loops::Avx512, Loops::Drawer})
      std::printf(" %7s", NameOf(loops));
    std::printf("\n");
    for (const Comparison& c : gComparisons)
      for (const int32_t side : kSides) {
        const std::string size = SizeName(side);
        const auto theirs = Rates.find(c.Theirs + "/" + size);
        if (theirs == Rates.end()) continue;
        std::printf("%-26s %-40s %-8s", c.Ours.c_str(), c.Theirs.c_str(), size.c_str());
        for (const Loops loops : {Loops::Scalar, Loops::Sse2, Loops::Avx2, Loops::Avx512, Loops::Drawer}) {
          const auto ours = Rates.find("ours/" + c.Ours + "/" + NameOf(loops) + "/" + size);
          if (ours == Rates.end())
            std::printf(" %7s", "-");
          else
            std::printf(" %7.2f", ours->second / theirs->second);
        }
        std::printf("\n");
      }
  }

 private:
  std::map<std::string, double> Rates;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
