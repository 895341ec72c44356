// The OpenGL drawer's set-up and paint cycle as command streams, through the
// recorder (no GPU): when a framebuffer is made, its size without
// non-power-of-two textures, the framebuffer quad's filter and texture
// share, re-allocation on resize and the FullRepaint flag, an incomplete
// framebuffer, the clip as scissor box, the deletion queue, and the host's
// context made current again.

#include <gtest/gtest.h>

#include "OpenGLRecorder.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "x11/YDrawerOpenGL.h"
#include "system/YGpuSettings.h"

namespace ydraweropengl_test {

using OpenGLRecorder::Call;

// A drawer with a pretend context on a 100 x 30 window, the recorder in
// place of GL.
class DrawerOpenGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YGpuSettings::ResetToInitial();
    YGpuSettings::Set(YGpuSettings::Enable, 1);
    YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
    YOpenGLShared::NonPowerOfTwo = true;
    GuiTest::Place(Window, 0, 0, 100, 30);
    Drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
  }
  void TearDown() override {
    Drawer.SetContextForTests(nullptr, 0, nullptr);
    YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
    YOpenGLShared::NonPowerOfTwo = true;
    YGpuSettings::ResetToInitial();
  }
  void Attach(GLint maxTextureSize = 8192) {
    Gl.Answer.MaxTextureSize = maxTextureSize;
    Drawer.AttachWindow(&Window);
  }
  void Frame(int32_t width, int32_t height, double scale = 1.0) {
    Drawer.BeginPaint(width, height, scale, scale);
    Drawer.EndPaint();
  }

  OpenGLRecorder::Scope Gl;
  int FakeDisplay = 0, FakeContext = 0;
  YControl Window;
  YDrawerOpenGL Drawer;
};

TEST_F(DrawerOpenGLTest, FramebufferOnlyAboveTheSizeWithTheExtensionAndNotInModeTwo) {
  struct Case {
    GLint MaxTextureSize;
    bool Extension;
    bool Loader;
    int32_t GpuMode;
    bool Framebuffer;
  };
  const Case cases[] = {
      {4096, true, true, 1, false},  {4097, true, true, 1, true},    {16384, false, true, 1, false},
      {16384, true, true, 2, false}, {16384, true, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.MaxTextureSize << " extension " << c.Extension << " mode "
                                    << c.GpuMode << " loader " << c.Loader);
    YDrawerOpenGL drawer;
    drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
    Gl.Clear();
    Gl.Answer.FramebufferObjects = c.Extension;
    Gl.Answer.Loader = c.Loader;
    Gl.Answer.MaxTextureSize = c.MaxTextureSize;
    YGpuSettings::Set(YGpuSettings::Enable, c.GpuMode);
    drawer.AttachWindow(&Window);
    EXPECT_EQ(drawer.HasFramebuffer(), c.Framebuffer);
    EXPECT_EQ(Gl.Count("glGenFramebuffers"), c.Framebuffer ? 1u : 0u);
    // A new framebuffer keeps nothing yet; without one every frame is whole.
    EXPECT_EQ(Window.Has(YControl::Flag::FullRepaint), !c.Framebuffer);
    EXPECT_EQ(YOpenGLShared::MaxTextureSize, c.MaxTextureSize);
    drawer.SetContextForTests(nullptr, 0, nullptr);
  }
}

TEST_F(DrawerOpenGLTest, FramebufferQuadIsNearestWhenUnscaled) {
  struct Case {
    double Scale;
    GLint Filter;
  };
  const Case cases[] = {{1.0, GL_NEAREST}, {1.0 + 1e-11, GL_NEAREST}, {1.0 + 1e-9, GL_LINEAR}, {1.5, GL_LINEAR}};
  Attach();
  ASSERT_TRUE(Drawer.HasFramebuffer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scale);
    Gl.Clear();
    Frame(100, 30, c.Scale);
    EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, double(c.Filter)})) << Gl.Text();
    EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, double(c.Filter)}));
    EXPECT_EQ(Drawer.IsScaled(), c.Filter == GL_LINEAR);
  }
}

TEST_F(DrawerOpenGLTest, PowerOfTwoFramebufferAndTheShareTheQuadSamples) {
  YOpenGLShared::NonPowerOfTwo = false;
  Attach();
  EXPECT_EQ(Drawer.GetFramebufferSize(), (YPoint{128, 64}));
  EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 128, 64, 0, GL_RGB, GL_UNSIGNED_BYTE}));
  Gl.Clear();
  Frame(100, 30);
  // (0, v) at the top left, (u, 0) at the bottom right: GL's rows run upwards.
  const std::vector<Call> coordinates = Gl.Of("glTexCoord2f");
  const std::vector<Call> vertices = Gl.Of("glVertex2f");
  ASSERT_EQ(coordinates.size(), 4u);
  ASSERT_EQ(vertices.size(), 4u);
  const float u = 100.0f / 128.0f, v = 30.0f / 64.0f;
  EXPECT_EQ(coordinates[0].Args, (std::vector<double>{0.0, v}));
  EXPECT_EQ(coordinates[1].Args, (std::vector<double>{u, v}));
  EXPECT_EQ(coordinates[2].Args, (std::vector<double>{u, 0.0}));
  EXPECT_EQ(coordinates[3].Args, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(vertices[2].Args, (std::vector<double>{100.0, 30.0}));
  // The framebuffer keeps its content: no clear.
  EXPECT_EQ(Gl.Count("glClear"), 0u);
}

TEST_F(DrawerOpenGLTest, ResizeReallocatesAndAsksForAFullRepaintOnce) {
  Attach();
  EXPECT_EQ(Drawer.BeginPaint(100, 30, 1.0, 1.0), YDrawerOpenGL::FramebufferKept);
  EXPECT_FALSE(Window.Has(YControl::Flag::FullRepaint));
  Drawer.EndPaint();
  Gl.Clear();
  EXPECT_EQ(Drawer.BeginPaint(120, 40, 1.0, 1.0), YDrawerOpenGL::FramebufferNew);
  EXPECT_TRUE(Window.Has(YControl::Flag::FullRepaint));
  EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 120, 40}));
  Drawer.EndPaint();
  Gl.Clear();
  EXPECT_EQ(Drawer.BeginPaint(120, 40, 1.0, 1.0), YDrawerOpenGL::FramebufferKept);
  EXPECT_FALSE(Window.Has(YControl::Flag::FullRepaint));
  EXPECT_EQ(Gl.Count("glTexImage2D"), 0u);
  Drawer.EndPaint();
}

TEST_F(DrawerOpenGLTest, IncompleteFramebufferIsDeletedAndFramesAreClearedWhole) {
  Gl.Answer.FramebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
  Attach();
  EXPECT_FALSE(Drawer.HasFramebuffer());
  // Both objects go with it (framebuffer 1, its texture 2).
  EXPECT_TRUE(Gl.Has("glDeleteFramebuffers", {1})) << Gl.Text();
  EXPECT_EQ(Gl.Count("glDeleteTextures"), 1u);
  EXPECT_TRUE(Window.Has(YControl::Flag::FullRepaint));
  Gl.Clear();
  EXPECT_EQ(Drawer.BeginPaint(100, 30, 1.0, 1.0), YDrawerOpenGL::NoFramebuffer);
  EXPECT_TRUE(Gl.Has("glClear", {GL_COLOR_BUFFER_BIT}));
  EXPECT_TRUE(Window.Has(YControl::Flag::FullRepaint));
  Drawer.EndPaint();
  EXPECT_EQ(Gl.Count("glBindFramebuffer"), 0u);
}

TEST_F(DrawerOpenGLTest, GlErrorsWhileMakingTheFramebufferLeaveNone) {
  // The first error answers glGenFramebuffers, the second glGenTextures.
  struct Case {
    std::deque<GLenum> Errors;
    size_t Deleted;
  };
  const Case cases[] = {{{GL_OUT_OF_MEMORY}, 0}, {{GL_NO_ERROR, GL_OUT_OF_MEMORY}, 1}};
  for (const Case& c : cases) {
    YDrawerOpenGL drawer;
    drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
    Gl.Clear();
    Gl.Answer.Errors = c.Errors;
    Gl.Answer.MaxTextureSize = 8192;
    drawer.AttachWindow(&Window);
    EXPECT_FALSE(drawer.HasFramebuffer());
    EXPECT_EQ(Gl.Count("glDeleteFramebuffers"), c.Deleted);
    drawer.SetContextForTests(nullptr, 0, nullptr);
  }
}

TEST_F(DrawerOpenGLTest, ClipBecomesAScissorBoxOnlyWhenItChanged) {
  struct Case {
    bool Framebuffer;
    double Scale;
    YRect Clip;
    std::vector<double> Scissor;  // empty: none
  };
  const Case cases[] = {
      {false, 1.0, {0, 0, 99, 29}, {}},                 // equal to the frame's: nothing
      {false, 1.0, {10, 5, 19, 14}, {10, 15, 10, 10}},  // y counted from the bottom
      {false, 2.0, {10, 5, 19, 14}, {20, 31, 19, 19}},  // edges scaled on the window
      {true, 2.0, {10, 5, 19, 14}, {10, 15, 10, 10}},   // the framebuffer is logical
      {false, 1.0, {5, 5, 4, 4}, {5, 25, 0, 0}},        // empty, but different
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Framebuffer << " " << c.Scale << " " << c.Clip.Left);
    YDrawerOpenGL drawer;
    drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
    Gl.Answer.MaxTextureSize = c.Framebuffer ? 8192 : 1024;
    drawer.AttachWindow(&Window);
    drawer.BeginPaint(100, 30, c.Scale, c.Scale);
    Gl.Clear();
    drawer.SetClipRect(c.Clip);
    drawer.ApplyClip();
    drawer.ApplyClip();  // once given, not again
    const std::vector<Call> scissors = Gl.Of("glScissor");
    if (c.Scissor.empty()) {
      EXPECT_TRUE(scissors.empty()) << Gl.Text();
    } else {
      ASSERT_EQ(scissors.size(), 1u) << Gl.Text();
      EXPECT_EQ(scissors[0].Args, c.Scissor);
    }
    EXPECT_EQ(drawer.GetClipRect(), c.Clip);
    drawer.EndPaint();
    drawer.SetContextForTests(nullptr, 0, nullptr);
  }
}

TEST_F(DrawerOpenGLTest, DeletionQueueIsOneCallAndNothingWhenEmpty) {
  YOpenGLShared::SetGlobalContextForTests(true);
  YOpenGLShared::FlushTextureDeletions();
  Gl.Clear();
  YOpenGLShared::FlushTextureDeletions();
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
  YOpenGLShared::QueueTextureDeletion(11);
  YOpenGLShared::QueueTextureDeletion(12);
  YOpenGLShared::FlushTextureDeletions();
  EXPECT_TRUE(Gl.Has("glDeleteTextures", {2}));
  EXPECT_EQ(Gl.Count("glDeleteTextures"), 1u);
  EXPECT_EQ(YOpenGLShared::QueuedTextureDeletions(), 0u);
  // Without the global context nothing is queued: there is nothing to delete in.
  YOpenGLShared::SetGlobalContextForTests(false);
  YOpenGLShared::QueueTextureDeletion(13);
  EXPECT_EQ(YOpenGLShared::QueuedTextureDeletions(), 0u);
}

TEST_F(DrawerOpenGLTest, HostContextIsCurrentAgainAfterEachStep) {
  int hostDisplay = 0, hostContext = 0;
  const YOpenGLCurrent host{&hostDisplay, 99, 99, &hostContext};
  Gl.Answer.Current = host;
  Attach();
  EXPECT_EQ(Gl.Answer.Current.Context, &hostContext);
  Drawer.BeginPaint(100, 30, 1.0, 1.0);
  EXPECT_EQ(Gl.Answer.Current.Context, &FakeContext);
  EXPECT_EQ(Gl.Answer.Current.Draw, 7u);
  Drawer.EndPaint();
  EXPECT_EQ(Gl.Answer.Current.Context, &hostContext);
  EXPECT_EQ(Gl.Answer.Current.Draw, 99u);
  EXPECT_EQ(Gl.Answer.Current.Display, &hostDisplay);
  // Nothing current before: nothing current after.
  Gl.Answer.Current = YOpenGLCurrent{};
  Frame(100, 30);
  EXPECT_EQ(Gl.Answer.Current.Context, nullptr);
  EXPECT_TRUE(Gl.Has("glXSwapBuffers", {7}));
}

// A style whose inactive-window overlay is the given colour.
class OverlayStyle : public RecordingStyle {
 public:
  explicit OverlayStyle(YColor overlay) : Overlay(overlay) {}
  YColor GetOverlayColor() override { return Overlay; }
  YColor Overlay;
};

TEST_F(DrawerOpenGLTest, InactiveWindowsGetTheOverlay) {
  struct Case {
    const char* Name;
    bool Active, Hosted, Keyboard;
    int OwnedDepth;  // 0 none, 1 an open owned window, 2 one inside a closed owned window
    uint8_t OverlayAlpha;
    bool Overlay;
  };
  const Case cases[] = {
      {"active", true, false, false, 0, 128, false},
      {"inactive", false, false, false, 0, 128, true},
      {"inactive in a host", false, true, false, 0, 128, false},
      {"inactive in a host taking the keyboard", false, true, true, 0, 128, true},
      {"an owned window in front", true, true, false, 1, 128, true},
      {"an owned window of a closed owned window", true, false, false, 2, 128, true},
      {"a transparent overlay", false, false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const YColor overlay = YColor::FromRgba(10, 20, 30, c.OverlayAlpha);
    OverlayStyle style(overlay);
    YControl window, owned, inner;
    GuiTest::Place(window, 0, 0, 100, 30);
    window.style = &style;
    window.Set(YControl::Flag::WindowActive, c.Active);
    for (YControl* w : {&owned, &inner}) {
      GuiTest::Place(*w, 0, 0, 20, 10);
      w->Set(YControl::Flag::Visible);
    }
    if (c.OwnedDepth > 0) window.ownedWindows.Add(&owned);
    owned.Set(YControl::Flag::WindowOpen, c.OwnedDepth == 1);
    if (c.OwnedDepth == 2) {
      owned.ownedWindows.Add(&inner);
      inner.Set(YControl::Flag::WindowOpen);
    }
    YGpuSettings::Set(YGpuSettings::EnablePluginKeyboardInput, c.Keyboard ? 1 : 0);
    YDrawerOpenGL drawer;
    drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
    drawer.SetHosted(c.Hosted);
    Gl.Answer.MaxTextureSize = 8192;
    drawer.AttachWindow(&window);
    drawer.BeginPaint(100, 30, 1.0, 1.0);
    Gl.Clear();
    drawer.EndPaint();
    EXPECT_EQ(Gl.Has("glColor4ub", {10, 20, 30, double(c.OverlayAlpha)}), c.Overlay) << Gl.Text();
    if (c.Overlay) {
      // Over the whole window, blended, after the framebuffer's quad.
      EXPECT_TRUE(Gl.Has("glScissor", {0, 0, 100, 30}));
      EXPECT_TRUE(Gl.Has("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
      EXPECT_TRUE(Gl.Has("glVertex2f", {99.5, 29.5}));
    }
    drawer.SetContextForTests(nullptr, 0, nullptr);
  }
  YGpuSettings::ResetToInitial();
}

}  // namespace ydraweropengl_test
