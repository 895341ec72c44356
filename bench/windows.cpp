// The GUI tick and the GUI thread's wake-ups:
//   - tick: one YWindows::OnTimer with 0 and with 10 idle windows (laid out,
//     nothing dirty, no native window), in us per tick: the lock, the tick
//     event, the event queue, the repaint queue and every window's flush;
//   - wake-up: a request posted from another thread until it runs on the
//     GUI thread, which sleeps in the X11 event loop's poll (no display:
//     the eventfd alone wakes it), in us per request;
//   - present: the software path showing an 800 x 600 window's backing
//     bitmap whole, and a 64 x 64 dirty box of it, through XPutImage and
//     through MIT-SHM, in us per present (the server has read the pixels
//     when it returns). Needs an X display ($DISPLAY, e.g. Xvfb);
//   - OpenGL (llvmpipe under Xvfb): the upload of a 177 x 10 797 knob strip
//     into its texture, in ms per upload, and BeginPaint to EndPaint of an
//     empty 800 x 600 frame with the framebuffer, in us per frame;
//   - scenes: the rasteriser's snapshot scene (28 tiles of 24 x 24, blend
//     modes 0 to 27, one family of drawing operations each) drawn through the
//     OpenGL drawer, BeginPaint to EndPaint, and through the software drawer
//     into a bitmap of the same size, in ms per frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YControl.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "windows/YWindows.h"
#include "x11/YX11PaintContext.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"
#include "system/YGpuSettings.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>

#include "x11/YX11Display.h"

namespace {

void BM_Tick(benchmark::State& state) {
  YX11Gui::Install();
  {
    YWindowsModule module;
    YControl pseudoRoot;
    pseudoRoot.guiModule = &module;
    pseudoRoot.Set(YControl::Flag::PseudoRoot);
    std::vector<YControl*> windows;
    for (int64_t i = 0; i < state.range(0); ++i) {
      windows.push_back(new YControl(&pseudoRoot, YString("Window")));
      YWindows::RegisterWindow(windows.back());
    }
    for (auto _ : state) YWindows::OnTimer();
    for (YControl* window : windows) {
      YWindows::UnregisterWindow(window);
      delete window;
    }
  }
  YX11Gui::Uninstall();
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_CrossThreadWakeUp(benchmark::State& state) {
  YX11EventLoop loop;
  std::binary_semaphore go{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> ran{false};
  double seconds = 0.0;
  std::thread poster([&] {
    for (;;) {
      go.acquire();
      if (stop) return;
      const auto posted = std::chrono::steady_clock::now();
      loop.Post([&, posted] {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count();
        ran = true;
      });
    }
  });
  for (auto _ : state) {
    ran = false;
    go.release();
    while (!ran) loop.RunOnce(-1);
    state.SetIterationTime(seconds);
  }
  stop = true;
  go.release();
  poster.join();
}
BENCHMARK(BM_CrossThreadWakeUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Arguments: box side (0 for the whole window), MIT-SHM (0 or 1).
void BM_Present(benchmark::State& state) {
  std::unique_ptr<YX11Display> display;
  try {
    display = std::make_unique<YX11Display>();
  } catch (const YException&) {
    state.SkipWithError("no X display");
    return;
  }
  Display* x = display->Get();
  const int screen = DefaultScreen(x);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 800, 600, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(x, window);
  XSync(x, False);
  YBitmap bitmap(800, 600);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t i = 0; i < 800; ++i) bitmap.SetPixel(i, y, YColor::FromRgba(uint8_t(i), uint8_t(y), 90, 255));
  YX11PaintContext context;
  context.Open(x, window, DefaultVisual(x, screen), DefaultDepth(x, screen), state.range(1) != 0);
  if (context.UsesSharedMemory() != (state.range(1) != 0)) state.SkipWithError("the server shares no memory");
  const int32_t side = int32_t(state.range(0));
  const YRect box = side == 0 ? YRect{0, 0, 799, 599} : YRect{300, 200, 300 + side - 1, 200 + side - 1};
  for (auto _ : state) {
    if (!context.Present(bitmap, box)) state.SkipWithError("present failed");
  }
  context.Release();
  XDestroyWindow(x, window);
  XSync(x, False);
}
BENCHMARK(BM_Present)->ArgsProduct({{0, 64}, {0, 1}})->ArgNames({"box", "shm"})->Unit(benchmark::kMicrosecond);


// An 800 x 600 window of the OpenGL visual with its drawer attached (with the
// framebuffer); the drawer has no context when OpenGL is not there.
struct OpenGLWindow {
  std::unique_ptr<YX11Display> Connection;
  Window Native = 0;
  YControl Control;
  YDrawerOpenGL Drawer;

  bool Open(benchmark::State& state) {
    try {
      Connection = std::make_unique<YX11Display>();
    } catch (const YException&) {
      state.SkipWithError("no X display");
      return false;
    }
    Display* x = Connection->Get();
    int32_t depth = 0;
    auto* visual = static_cast<Visual*>(YDrawerOpenGL::ChooseVisual(x, false, depth));
    if (visual == nullptr) {
      state.SkipWithError("no GLX");
      return false;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.colormap = XCreateColormap(x, DefaultRootWindow(x), visual, AllocNone);
    attributes.border_pixel = 0;
    Native = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 800, 600, 0, depth, InputOutput, visual,
                           CWOverrideRedirect | CWColormap | CWBorderPixel, &attributes);
    XMapRaised(x, Native);
    XSync(x, False);
    if (!Drawer.CreateContext(x, Native)) {
      state.SkipWithError("no OpenGL context");
      return false;
    }
    YGpuSettings::Set(YGpuSettings::Enable, 1);
    Control.size = YPoint{800, 600};
    Drawer.AttachWindow(&Control);
    return true;
  }
  ~OpenGLWindow() {
    Drawer.ReleaseContext();
    YDrawerOpenGL::ReleaseGlobalOpenGL();
    if (Native != 0) XDestroyWindow(Connection->Get(), Native);
  }
};

void BM_OpenGLUploadKnobStrip(benchmark::State& state) {
  OpenGLWindow window;
  if (!window.Open(state)) return;
  YBitmap strip(177, 10797);
  strip.Fill(YColor::FromRgba(120, 90, 60, 200));
  YRect all{0, 0, 176, 10796};
  window.Drawer.BeginPaint(800, 600, 1.0, 1.0);
  for (auto _ : state) {
    strip.SetChanged();
    if (YOpenGLTexture::Get(strip, all, false) == nullptr) state.SkipWithError("upload failed");
  }
  window.Drawer.EndPaint();
}
BENCHMARK(BM_OpenGLUploadKnobStrip)->Unit(benchmark::kMillisecond);

void BM_OpenGLEmptyFrame(benchmark::State& state) {
  OpenGLWindow window;
  if (!window.Open(state)) return;
  if (!window.Drawer.HasFramebuffer()) state.SkipWithError("no framebuffer");
  for (auto _ : state) {
    window.Drawer.BeginPaint(800, 600, 1.0, 1.0);
    window.Drawer.EndPaint();
  }
}
BENCHMARK(BM_OpenGLEmptyFrame)->Unit(benchmark::kMicrosecond);

// ---- scenes ----

constexpr int32_t Tile = 24, Columns = 7, Rows = 4;

YRect At(YPoint o, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return YRect{o.X + left, o.Y + top, o.X + right, o.Y + bottom};
}
constexpr YColor Q(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) { return YColor{b, g, r, a}; }

class PlainColor : public YGraphColorSource {
 public:
  bool IsUniform() override { return true; }
  YColor ColorAt(double) override { return Q(200, 60, 30, 160); }
  YColor BaseColor(double) override { return Q(200, 60, 30, 160); }
  void ScaleAlpha(float) override {}
};

// One family of drawing operations per scene, drawn into one tile.
struct Scene {
  YBitmap Source{12, 12};
  YPointFArray Curve;
  PlainColor Colors;
  Scene() {
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) Source.SetPixel(x, y, Q(uint8_t(x * 20), uint8_t(y * 20), 120, 200));
    for (int32_t x = 0; x < Tile; ++x) Curve.Add(YPointF{double(x), 8.0 + 5.0 * ((x * 7) % 11) / 11.0});
  }
  void Draw(YDrawer& drawer, int64_t family, int32_t mode, YPoint o) {
    switch (family) {
      case 0:
        drawer.FillRectangle(At(o, 2, 2, 21, 21), Q(200, 60, 30, 160), mode);
        drawer.FillRectangle(At(o, 8, 5, 15, 18), Q(40, 200, 90), mode);
        break;
      case 1:
        drawer.FillRoundRectangle(At(o, 1, 1, 22, 22), 8, Q(200, 60, 30, 160), mode);
        drawer.RoundRectangle(At(o, 5, 4, 18, 19), 3, Q(240, 40, 40, 128), mode);
        break;
      case 2:
        drawer.FillCircle(YPoint{o.X + 11, o.Y + 11}, 10, Q(200, 60, 30, 160), mode);
        drawer.Circle(YPoint{o.X + 11, o.Y + 12}, 5, Q(240, 40, 40, 128), mode);
        break;
      case 3:
        drawer.BitBlt(At(o, 1, 1, 12, 12), &Source, YPoint{0, 0}, 255, mode);
        drawer.StretchBlt(At(o, 6, 6, 22, 22), &Source, YRect{0, 0, 11, 11}, 200, mode);
        break;
      default:
        drawer.PaintHorizontalGraph(Curve, 22, Colors, mode, o);
        drawer.PaintHorizontalPolyLine(Curve, YLineStyle{Q(255, 255, 255), 2, mode}, o);
        break;
    }
  }
  void DrawAll(YDrawer& drawer, int64_t family) {
    for (int32_t mode = 0; mode < Columns * Rows; ++mode) {
      const YPoint origin{(mode % Columns) * Tile, (mode / Columns) * Tile};
      drawer.SetClipRect(YRect{origin.X, origin.Y, origin.X + Tile - 1, origin.Y + Tile - 1});
      Draw(drawer, family, mode, origin);
    }
  }
};

const char* const Families[] = {"fills", "round rectangles", "circles and discs", "blits", "graphs"};

void BM_OpenGLScene(benchmark::State& state) {
  OpenGLWindow window;
  if (!window.Open(state)) return;
  Scene scene;
  for (auto _ : state) {
    window.Drawer.BeginPaint(Tile * Columns, Tile * Rows, 1.0, 1.0);
    scene.DrawAll(window.Drawer, state.range(0));
    window.Drawer.EndPaint();
  }
  state.SetLabel(Families[state.range(0)]);
}
BENCHMARK(BM_OpenGLScene)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SoftwareScene(benchmark::State& state) {
  Scene scene;
  YBitmap target(Tile * Columns, Tile * Rows);
  YDrawerToYBitmap drawer(&target);
  for (auto _ : state) {
    target.Fill(Q(90, 60, 30));
    scene.DrawAll(drawer, state.range(0));
    benchmark::DoNotOptimize(target.GetPixels());
  }
  state.SetLabel(Families[state.range(0)]);
}
BENCHMARK(BM_SoftwareScene)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
