// The OpenGL drawer's GLX side under Xvfb with Mesa's llvmpipe: the direct
// context glxinfo reports, one global context for every window and a
// context of each window's own, the host's current context kept, a texture
// of one window drawn in another, the screenshot, and frames compared with
// the software drawer's pixels.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

#include "OpenGLWindowFixture.h"
#include "windows/WindowSnapshot.h"

namespace yx11opengl_test {

using X11Test::Tool;

class OpenGLWindowTest : public OpenGLWindowFixture::Fixture {
 protected:
  // One frame: cleared to black, then each rectangle cleared to its colour
  // through the clip.
  struct Box {
    YRect Rect;
    YColor Color;
  };
  static void PaintBoxes(YDrawerOpenGL& drawer, YPoint size, const std::vector<Box>& boxes) {
    drawer.BeginPaint(size.X, size.Y, 1.0, 1.0);
    GL().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().Clear(GL_COLOR_BUFFER_BIT);
    for (const Box& box : boxes) {
      drawer.SetClipRect(box.Rect);
      drawer.ApplyClip();
      GL().ClearColor(box.Color.Red / 255.0f, box.Color.Green / 255.0f, box.Color.Blue / 255.0f, 1.0f);
      GL().Clear(GL_COLOR_BUFFER_BIT);
    }
    drawer.EndPaint();
  }
};

#define NEEDS_DISPLAY() OPENGL_NEEDS_DISPLAY()

TEST_F(OpenGLWindowTest, GlxinfoReportsTheDirectContextWeUse) {
  NEEDS_DISPLAY();
  EXPECT_EQ(Tool("glxinfo | grep 'direct rendering'"), "direct rendering: Yes");
  YControl& window = MakeWindow({10, 10}, {40, 30});
  YDrawerOpenGL* drawer = DrawerOf(window);
  ASSERT_NE(drawer, nullptr);
  EXPECT_TRUE(glXIsDirect(X, static_cast<GLXContext>(drawer->GetContext())));
  // A context current on the window drives llvmpipe.
  drawer->BeginPaint(40, 30, 1.0, 1.0);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))).find("llvmpipe"), std::string::npos);
  drawer->EndPaint();
}

// GL_RENDERER texts of Mesa's software rasterisers, and of hardware drivers
// (Mesa's own among them), as the implementations report them.
TEST(SoftwareRasteriser, IsToldApartFromHardwareByTheRendererText) {
  struct Case {
    const char* Renderer;
    bool Software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
      {"swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Renderer != nullptr ? c.Renderer : "(none)");
    EXPECT_EQ(YDrawerOpenGL::IsSoftwareRasteriser(c.Renderer), c.Software);
  }
}

// Under Xvfb OpenGL is Mesa's llvmpipe: a window in the GPU mode without a
// file (2, which the main menu also writes) draws through the software
// drawer; mode 1 forces OpenGL. An open window follows a change of the mode.
TEST_F(OpenGLWindowTest, ASoftwareRasteriserDrawsThroughTheSoftwareDrawerUnlessModeOneForcesOpenGL) {
  NEEDS_DISPLAY();
  ASSERT_TRUE(YDrawerOpenGL::DrawsInSoftware(X));
  YGpuSettings::Set(YGpuSettings::Enable, 2);
  YControl& automatic = MakeWindow({10, 10}, {40, 30});
  YNativeWindow& record = *System->GetNativeWindow(&automatic);
  EXPECT_FALSE(record.HasContext);
  EXPECT_EQ(System->GetDrawer(&automatic), &record.BitmapDrawer);
  EXPECT_EQ(YGpuSettings::Get(YGpuSettings::Enable), 2);  // not a failure: the mode stays
  // Forced: the open window takes a context (it carries the GLX visual).
  YGpuSettings::Set(YGpuSettings::Enable, 1);
  System->ApplyGpuMode(&automatic);
  ASSERT_TRUE(record.HasContext);
  EXPECT_EQ(System->GetDrawer(&automatic), DrawerOf(automatic));
  PaintBoxes(*DrawerOf(automatic), {40, 30}, {});
  // Back to the CPU, and a repeat changes nothing.
  YGpuSettings::Set(YGpuSettings::Enable, 0);
  System->ApplyGpuMode(&automatic);
  System->ApplyGpuMode(&automatic);
  EXPECT_FALSE(record.HasContext);
  EXPECT_EQ(DrawerOf(automatic), nullptr);
  EXPECT_EQ(System->GetDrawer(&automatic), &record.BitmapDrawer);
  EXPECT_FALSE(automatic.Has(YControl::Flag::FullRepaint));

  YGpuSettings::Set(YGpuSettings::Enable, 1);
  YControl& forced = MakeWindow({60, 10}, {40, 30});
  EXPECT_TRUE(System->GetNativeWindow(&forced)->HasContext);
  ASSERT_NE(DrawerOf(forced), nullptr);
}

// A window system started in the automatic mode on the software rasteriser
// asks GLX for the renderer without a context: no global context (the
// driver's threads live with it until the connection closes) and no
// llvmpipe thread; its windows still carry the GLX visual, and one that is
// then forced to OpenGL makes the global context and draws through it.
TEST_F(OpenGLWindowTest, TheAutomaticModeOnASoftwareRasteriserStartsNoGlobalContextUntilForced) {
  NEEDS_DISPLAY();
  const auto driverThreads = [] {
    int32_t count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      std::string name;
      std::getline(std::ifstream(task.path() / "comm"), name);
      if (name.find("llvmpipe") != std::string::npos) ++count;
    }
    return count;
  };
  Windows.clear();
  Module.reset();
  ASSERT_EQ(driverThreads(), 0);
  YGpuSettings::Set(YGpuSettings::Enable, 2);
  Module = std::make_unique<YWindowsModule>();
  Module->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
  System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
  X = System->GetDisplay().Get();
  YControl& automatic = MakeWindow({10, 10}, {40, 30});
  YNativeWindow& record = *System->GetNativeWindow(&automatic);
  EXPECT_TRUE(YDrawerOpenGL::DrawsInSoftware(X));
  EXPECT_FALSE(record.HasContext);
  EXPECT_TRUE(record.OpenGLVisual);
  EXPECT_EQ(YDrawerOpenGL::GetGlobalContext(), nullptr);
  EXPECT_EQ(driverThreads(), 0);
  YGpuSettings::Set(YGpuSettings::Enable, 1);
  System->ApplyGpuMode(&automatic);
  ASSERT_TRUE(record.HasContext);
  EXPECT_NE(YDrawerOpenGL::GetGlobalContext(), nullptr);
  PaintBoxes(*DrawerOf(automatic), {40, 30}, {{{0, 0, 39, 29}, YColor::FromRgba(0, 255, 0)}});
  YBitmap shot;
  DrawerOf(automatic)->GetScreenShot(shot);
  EXPECT_EQ(shot.GetPixel(5, 5), YColor::FromRgba(0, 255, 0, 255));
  EXPECT_GT(driverThreads(), 0) << "drawn through llvmpipe";
}

TEST_F(OpenGLWindowTest, EveryWindowHasItsOwnContextBesideOneGlobal) {
  NEEDS_DISPLAY();
  YControl& first = MakeWindow({10, 10}, {40, 30});
  void* global = YDrawerOpenGL::GetGlobalContext();
  ASSERT_NE(global, nullptr);
  YControl& second = MakeWindow({60, 10}, {40, 30});
  EXPECT_EQ(YDrawerOpenGL::GetGlobalContext(), global);
  ASSERT_NE(DrawerOf(first), nullptr);
  ASSERT_NE(DrawerOf(second), nullptr);
  EXPECT_NE(DrawerOf(first)->GetContext(), DrawerOf(second)->GetContext());
  EXPECT_NE(DrawerOf(first)->GetContext(), global);
  EXPECT_TRUE(System->GetNativeWindow(&first)->HasContext);
  EXPECT_EQ(YGpuSettings::Get(YGpuSettings::Enable), 1);  // no fallback to the CPU
  EXPECT_TRUE(DrawerOf(first)->HasFramebuffer());
  // The windows carry the configuration's visual.
  int32_t depth = 0;
  EXPECT_EQ(System->GetNativeWindow(&second)->Visual, YDrawerOpenGL::ChooseVisual(X, false, depth));
  // Each paints without waiting for the other's vertical sync.
  PaintBoxes(*DrawerOf(first), {40, 30}, {});
  PaintBoxes(*DrawerOf(second), {40, 30}, {});
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  // The module's end takes the global context with it.
  Windows.clear();
  Module.reset();
  EXPECT_EQ(YDrawerOpenGL::GetGlobalContext(), nullptr);
}

// Every start of the window system begins OpenGL's start on a worker thread
// (its own connection, the driver, the global context): a window made while
// it runs waits for it, and a module that ends before it is done (no window,
// a window never painted, a painted one) waits for it and takes it down.
// Twice in the process, so the second start begins anew.
TEST_F(OpenGLWindowTest, StartOnAnotherThreadIsWaitedForByTheWindowAndTheModulesEnd) {
  NEEDS_DISPLAY();
  enum Use { NoWindow, Unpainted, Painted };
  for (int round = 0; round < 2; ++round) {
    for (Use use : {NoWindow, Unpainted, Painted}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " use " << int(use));
      Windows.clear();
      Module.reset();
      EXPECT_EQ(YDrawerOpenGL::GetGlobalContext(), nullptr);
      Module = std::make_unique<YWindowsModule>();
      Module->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
      System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
      X = System->GetDisplay().Get();
      if (use == NoWindow) continue;
      YControl& window = MakeWindow({10, 10}, {40, 30});
      ASSERT_NE(DrawerOf(window), nullptr);
      EXPECT_NE(YDrawerOpenGL::GetGlobalContext(), nullptr);
      if (use == Painted) {
        PaintBoxes(*DrawerOf(window), {40, 30}, {{{0, 0, 39, 29}, YColor::FromRgba(255, 0, 0)}});
        YBitmap shot;
        DrawerOf(window)->GetScreenShot(shot);
        EXPECT_EQ(shot.GetPixel(5, 5), YColor::FromRgba(255, 0, 0, 255));
      }
    }
  }
  Windows.clear();
  Module.reset();
  EXPECT_EQ(YDrawerOpenGL::GetGlobalContext(), nullptr);
}

TEST_F(OpenGLWindowTest, HostContextCurrentBeforeOurPaintIsCurrentAfterIt) {
  NEEDS_DISPLAY();
  YControl& window = MakeWindow({10, 10}, {40, 30});
  // The host: a window and a context of its own, not shared with ours.
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
  XVisualInfo* visual = glXChooseVisual(X, DefaultScreen(X), attributes);
  ASSERT_NE(visual, nullptr);
  Hosts.push_back(WindowSnapshot::CreateFakeHost(X, 100, 100, 20, 20, visual->visual, visual->depth));
  GLXContext host = glXCreateContext(X, visual, nullptr, True);
  XFree(visual);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(glXMakeCurrent(X, Hosts.back(), host));
  YDrawerOpenGL& drawer = *DrawerOf(window);
  PaintBoxes(drawer, {40, 30}, {{{0, 0, 9, 9}, YColor::FromRgba(0, 0, 255)}});
  EXPECT_EQ(glXGetCurrentContext(), host);
  EXPECT_EQ(glXGetCurrentDrawable(), Hosts.back());
  YBitmap shot;
  drawer.GetScreenShot(shot);
  EXPECT_EQ(glXGetCurrentContext(), host);
  glXMakeCurrent(X, None, nullptr);
  glXDestroyContext(X, host);
}

TEST_F(OpenGLWindowTest, ScreenShotOfARedTopLeftPixel) {
  NEEDS_DISPLAY();
  YControl& window = MakeWindow({10, 10}, {2, 2});
  YDrawerOpenGL& drawer = *DrawerOf(window);
  PaintBoxes(drawer, {2, 2}, {{{0, 0, 0, 0}, YColor::FromRgba(255, 0, 0)}});
  YBitmap shot;
  drawer.GetScreenShot(shot);
  ASSERT_EQ(shot.GetWidth(), 2);
  ASSERT_EQ(shot.GetHeight(), 2);
  EXPECT_EQ(shot.GetPixel(0, 0), YColor::FromRgba(255, 0, 0, 255));
  EXPECT_EQ(shot.GetPixel(1, 0), YColor::FromRgba(0, 0, 0, 255));
  EXPECT_EQ(shot.GetPixel(0, 1), YColor::FromRgba(0, 0, 0, 255));
  EXPECT_EQ(shot.GetPixel(1, 1), YColor::FromRgba(0, 0, 0, 255));
}

// The clip as scissor box, the framebuffer quad and the screenshot's row
// order together give the software drawer's pixels for Copy-mode fills of
// axis-aligned rectangles.
TEST_F(OpenGLWindowTest, ClippedFillsEqualTheSoftwareDrawer) {
  NEEDS_DISPLAY();
  const YPoint size{64, 48};
  YControl& window = MakeWindow({10, 10}, size);
  YDrawerOpenGL& drawer = *DrawerOf(window);
  const std::vector<Box> boxes = {{{0, 0, 63, 47}, YColor::FromRgba(30, 60, 90)},
                                  {{3, 4, 20, 9}, YColor::FromRgba(255, 128, 0)},
                                  {{40, 0, 63, 0}, YColor::FromRgba(0, 255, 0)},
                                  {{0, 47, 0, 47}, YColor::FromRgba(255, 255, 255)},
                                  {{10, 20, 50, 40}, YColor::FromRgba(200, 0, 200)}};
  PaintBoxes(drawer, size, boxes);
  YBitmap shot;
  drawer.GetScreenShot(shot);
  YBitmap expected(size.X, size.Y);
  expected.Fill(YColor::FromRgba(0, 0, 0, 255));
  for (const Box& box : boxes) {
    YRect rect = box.Rect;
    expected.FillRect(rect, YColor::FromRgba(box.Color.Red, box.Color.Green, box.Color.Blue, 255));
  }
  ASSERT_EQ(shot.GetWidth(), size.X);
  int differing = 0;
  for (int32_t y = 0; y < size.Y; ++y)
    for (int32_t x = 0; x < size.X; ++x) differing += shot.GetPixel(x, y) == expected.GetPixel(x, y) ? 0 : 1;
  EXPECT_EQ(differing, 0);
  // The window's screen shows the same frame.
  YBitmap screen;
  ASSERT_TRUE(WindowSnapshot::Capture(X, Window(System->GetNativeHandle(&window)), screen));
  EXPECT_EQ(screen.GetPixel(5, 5), expected.GetPixel(5, 5));
  EXPECT_EQ(screen.GetPixel(30, 30), expected.GetPixel(30, 30));
}

// A scaled frame: the framebuffer is shown through GL_LINEAR, whose rounding
// a driver may do its own way, so the golden carries bounds beside it.
TEST_F(OpenGLWindowTest, ScaledFrameWithinItsBounds) {
  NEEDS_DISPLAY();
  YControl& window = MakeWindow({10, 10}, {48, 32});
  YDrawerOpenGL& drawer = *DrawerOf(window);
  ASSERT_TRUE(drawer.HasFramebuffer());
  drawer.BeginPaint(32, 21, 1.5, 1.5);
  GL().ClearColor(0.9f, 0.9f, 0.85f, 1.0f);
  GL().Clear(GL_COLOR_BUFFER_BIT);
  drawer.SetClipRect(YRect{4, 4, 15, 15});
  drawer.ApplyClip();
  GL().ClearColor(0.1f, 0.3f, 0.8f, 1.0f);
  GL().Clear(GL_COLOR_BUFFER_BIT);
  drawer.EndPaint();
  YBitmap shot;
  drawer.GetScreenShot(shot);
  ASSERT_EQ(shot.GetWidth(), 48);
  ASSERT_EQ(shot.GetHeight(), 32);
  EXPECT_SNAPSHOT_WITHIN(shot, "opengl-scaled-frame");
}

TEST_F(OpenGLWindowTest, TextureMadeInOneWindowDrawsInAnother) {
  NEEDS_DISPLAY();
  YControl& first = MakeWindow({10, 10}, {8, 8});
  YControl& second = MakeWindow({30, 10}, {8, 8});
  auto bitmap = std::make_unique<YBitmap>(3, 3);  // not a power of two
  bitmap->Fill(YColor::FromRgba(0, 255, 0));
  YRect all{0, 0, 2, 2};
  DrawerOf(first)->BeginPaint(8, 8, 1.0, 1.0);
  YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, all, false);
  DrawerOf(first)->EndPaint();
  ASSERT_NE(texture, nullptr);

  YDrawerOpenGL& drawer = *DrawerOf(second);
  drawer.BeginPaint(8, 8, 1.0, 1.0);
  GL().Disable(GL_BLEND);
  GL().Color4ub(255, 255, 255, 255);
  GL().BindTexture(GL_TEXTURE_2D, texture->Name);
  const float u = float(texture->ScaleX), v = float(texture->ScaleY);
  GL().Begin(GL_QUADS);
  GL().TexCoord2f(0, 0);
  GL().Vertex2f(-0.5f, -0.5f);
  GL().TexCoord2f(u, 0);
  GL().Vertex2f(7.5f, -0.5f);
  GL().TexCoord2f(u, v);
  GL().Vertex2f(7.5f, 7.5f);
  GL().TexCoord2f(0, v);
  GL().Vertex2f(-0.5f, 7.5f);
  GL().End();
  GL().BindTexture(GL_TEXTURE_2D, 0);
  drawer.EndPaint();
  YBitmap shot;
  drawer.GetScreenShot(shot);
  EXPECT_EQ(shot.GetPixel(0, 0), YColor::FromRgba(0, 255, 0, 255));
  EXPECT_EQ(shot.GetPixel(7, 7), YColor::FromRgba(0, 255, 0, 255));

  // The end of OpenGL takes the cache from its bitmap and deletes its name.
  Windows.clear();
  Module.reset();
  EXPECT_EQ(bitmap->GetTextureDescriptor(), nullptr);
  EXPECT_EQ(YOpenGLTexture::LiveCount(), 0u);
  EXPECT_EQ(YOpenGLShared::QueuedTextureDeletions(), 0u);
}

TEST_F(OpenGLWindowTest, ContextOnAWindowOfAnotherVisualFailsWithItsReason) {
  NEEDS_DISPLAY();
  MakeWindow({10, 10}, {8, 8});  // the global context exists
  XVisualInfo wanted{};
  wanted.depth = 32;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(X, VisualDepthMask | VisualClassMask, &wanted, &count);
  if (found == nullptr) GTEST_SKIP() << "no 32-bit visual";
  Hosts.push_back(WindowSnapshot::CreateFakeHost(X, 100, 100, 8, 8, found[0].visual, 32));
  XFree(found);
  YDrawerOpenGL drawer;
  EXPECT_FALSE(drawer.CreateContext(X, Hosts.back()));
  EXPECT_FALSE(drawer.HasContext());
  YString error(drawer.GetErrorText());
  const std::string text = PlatformToUtf8(error.MutableChars(), error.GetLength());
  EXPECT_EQ(text.rfind("Error initializing OpenGL pixel format. ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("Error initializing OpenGL pixel format. ").size());
}

}  // namespace yx11opengl_test
