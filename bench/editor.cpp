// The product editor's skinned controls:
//   - knob paint: one paint of the product's 61-frame knob strip ("knobA",
//     the built-in images) blended between two frames, with an arc image
//     and the value text inside, in us per paint: through the software
//     drawer into a bitmap, and through the OpenGL drawer (llvmpipe under
//     Xvfb), BeginPaint to EndPaint of a frame of the knob's size. The
//     OpenGL form needs an X display ($DISPLAY) with GLX and skips without;
//   - editor build: the product's editor window made and built from its
//     description, in us per build, with the images already decoded (a
//     build after the first) and not (the image library registered again
//     before each build, outside the timing);
//   - editor paint: one full paint of the built editor at 100 % (420 x 460),
//     background and every control, through the software drawer and through
//     the OpenGL drawer.
// The text is drawn in Roboto from the system's fonts (Debian's
// fonts-roboto-unhinted).

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/YPluginGuiWindow.h"
#include "graphics/YBitmap.h"
#include "graphics/YFontFace.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YControl.h"
#include "gui/skins/YSkinKnob.h"
#include "params/YDoubleValue.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "x11/YDrawerOpenGL.h"
#include "BenchSkip.h"
#include "BenchSmoke.h"
#include "product/ProductImages.h"
#include "system/YGpuSettings.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>

#include "BenchEditorHost.h"

namespace {

// The knob of the benchmark in a parent control, over the built-in images
// and an arc ring of the frame's size in a library of its own.
struct KnobScene {
  YImageLibrary Library;
  YDoubleValue Value{YValueStore::Own<double>(0.37), 0.0, 1.0};
  YControl Parent;
  YSkinKnob* Knob = nullptr;

  KnobScene() {
    StartFontSystem();
    StartImageLibrary();
    RegisterBuiltInImages(ProductImages, ProductImagesCount);
    auto ring = std::make_unique<YImageEntry>();
    ring->Image.Create(177, 177);
    for (int32_t y = 0; y < 177; ++y) {
      for (int32_t x = 0; x < 177; ++x) {
        const int32_t dx = x - 88, dy = y - 88, r2 = dx * dx + dy * dy;
        const bool onRing = r2 >= 76 * 76 && r2 <= 84 * 84;
        ring->Image.SetPixel(x, y, onRing ? YColor::FromRgba(240, 160, 40, 255) : YColor::FromRgba(0, 0, 0, 0));
      }
    }
    ring->SetKnownSize(177, 177);
    ring->Loaded = true;
    Library.Add(YString("benchArc"), std::move(ring));
    Parent.Set(YControl::Flag::Visible);
    Knob = new YSkinKnob(&Parent, YString("Knob"), &Value, false);
    Knob->Set(YControl::Flag::Visible);
    YXmlNode description;
    YXmlNode& element = description.AddSubItem(YString("control"));
    const char* const keys[][2] = {{"image", "knobA"},   {"blend", "1"},       {"imagearc", "benchArc"},
                                   {"unitsinside", "1"}, {"fontheight", "14"}, {"color", "FFFFFFFF"}};
    for (const auto& key : keys)
      element.SetAttribute(YHashedName(YString::FromCString(key[0])), YVariant(YString::FromCString(key[1])));
    Knob->LoadSkin(element, &Library);
  }
  ~KnobScene() {
    delete Knob;
    StopImageLibrary();
    StopFontSystem();
  }
  int32_t Width() const { return Knob->size.X; }
  int32_t Height() const { return Knob->size.Y; }
};

void BM_KnobPaintSoftware(benchmark::State& state) {
  KnobScene scene;
  YBitmap target(scene.Width(), scene.Height());
  YDrawerToYBitmap drawer(&target);
  for (auto _ : state) {
    target.Fill(YColor::FromRgba(40, 44, 52, 255));
    drawer.SetClipRect(YRect::FromSize(scene.Width(), scene.Height()));
    scene.Knob->Paint(drawer);
    benchmark::DoNotOptimize(target.GetPixels());
  }
}
BENCHMARK(BM_KnobPaintSoftware)->Unit(benchmark::kMicrosecond);

// Runs paint (given the drawer) once per iteration, BeginPaint to EndPaint
// of a frame of width x height, in an override-redirect window of the X
// display; skips without a display, GLX or a context. The benchmarks that
// run it have fixed iteration counts (about a second on llvmpipe), as a
// skipped run needs (BenchSkip.h).
template <class Paint>
void RunOpenGLPaints(benchmark::State& state, int32_t width, int32_t height, Paint&& paint) {
  // The run's one connection (BenchEditorHost.h).
  Display* x = BenchEditorHost::HostDisplay();
  if (x == nullptr) {
    SkipRun(state, "no X display");
    return;
  }
  int32_t depth = 0;
  auto* visual = static_cast<Visual*>(YDrawerOpenGL::ChooseVisual(x, false, depth));
  if (visual == nullptr) {
    SkipRun(state, "no GLX");
    return;
  }
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.colormap = XCreateColormap(x, DefaultRootWindow(x), visual, AllocNone);
  attributes.border_pixel = 0;
  const Window native = XCreateWindow(x, DefaultRootWindow(x), 0, 0, uint32_t(width), uint32_t(height), 0, depth,
                                      InputOutput, visual, CWOverrideRedirect | CWColormap | CWBorderPixel,
                                      &attributes);
  XMapRaised(x, native);
  XSync(x, False);
  {
    YDrawerOpenGL drawer;
    YControl window;
    if (!drawer.CreateContext(x, native)) {
      SkipRun(state, "no OpenGL context");
    } else {
      YGpuSettings::Set(YGpuSettings::Enable, 1);
      window.size = YPoint{width, height};
      drawer.AttachWindow(&window);
      for (auto _ : state) {
        drawer.BeginPaint(width, height, 1.0, 1.0);
        drawer.SetClipRect(YRect::FromSize(width, height));
        paint(drawer);
        drawer.EndPaint();
      }
      drawer.ReleaseContext();
    }
  }
  YDrawerOpenGL::ReleaseGlobalOpenGL();
  // The connection stays: what the run made goes now.
  XDestroyWindow(x, native);
  XFreeColormap(x, attributes.colormap);
  XSync(x, False);
}

void BM_KnobPaintOpenGL(benchmark::State& state) {
  KnobScene scene;
  RunOpenGLPaints(state, scene.Width(), scene.Height(), [&](YDrawer& drawer) { scene.Knob->Paint(drawer); });
}
BENCHMARK(BM_KnobPaintOpenGL)->Iterations(FullOrSmoke(1000, 20))->Unit(benchmark::kMicrosecond);

// The product's plug-in and its editor window under a parent control.
struct EditorScene {
  std::unique_ptr<YAudioPlugin> Plugin;
  CustomPlugin* Product = nullptr;
  YControl Parent;
  YPluginGuiWindow* Window = nullptr;

  EditorScene() {
    StartFontSystem();
    StartImageLibrary();
    Plugin = CreateProductPlugin("Tarnwick", "");
    Product = dynamic_cast<CustomPlugin*>(Plugin.get());
    // As a host's adapter does on attaching it: the chain and the
    // multiparameters the editor's controls bind to exist from here.
    Plugin->Initialize();
    Parent.Set(YControl::Flag::Visible);
  }
  ~EditorScene() {
    delete Window;
    Plugin.reset();
    StopImageLibrary();
    StopFontSystem();
  }
  void Build() {
    delete Window;
    Window = Product->CreateEditorWindow(&Parent, YString("Tarnwick"));
  }
  // The built editor at its first size, laid out.
  void Lay() {
    Build();
    Window->Set(YControl::Flag::Visible);
    Window->UpdateRectangles();
  }
  void Paint(YDrawer& target) {
    Window->PaintContent(target);
    for (YControl* control : Window->children) {
      target.SetClipRect(YRect::FromSize(Window->size.X, Window->size.Y));
      YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
      if (control->Paint(drawer)) control->PaintContent(drawer);
    }
  }
};

void BM_EditorBuildDecoded(benchmark::State& state) {
  EditorScene scene;
  scene.Build();
  for (auto _ : state) scene.Build();
}
BENCHMARK(BM_EditorBuildDecoded)->Unit(benchmark::kMicrosecond);

void BM_EditorBuildNotDecoded(benchmark::State& state) {
  EditorScene scene;
  for (auto _ : state) {
    state.PauseTiming();
    delete scene.Window;
    scene.Window = nullptr;
    StopImageLibrary();
    StartImageLibrary();
    RegisterBuiltInImages(ProductImages, ProductImagesCount);
    state.ResumeTiming();
    scene.Build();
  }
}
BENCHMARK(BM_EditorBuildNotDecoded)->Unit(benchmark::kMicrosecond);

void BM_EditorPaintSoftware(benchmark::State& state) {
  EditorScene scene;
  scene.Lay();
  YBitmap target(scene.Window->size.X, scene.Window->size.Y);
  YDrawerToYBitmap drawer(&target);
  for (auto _ : state) {
    scene.Paint(drawer);
    benchmark::DoNotOptimize(target.GetPixels());
  }
}
BENCHMARK(BM_EditorPaintSoftware)->Unit(benchmark::kMicrosecond);

void BM_EditorPaintOpenGL(benchmark::State& state) {
  EditorScene scene;
  scene.Lay();
  RunOpenGLPaints(state, scene.Window->size.X, scene.Window->size.Y, [&](YDrawer& drawer) { scene.Paint(drawer); });
}
BENCHMARK(BM_EditorPaintOpenGL)->Iterations(FullOrSmoke(300, 10))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
