// The OpenGL drawer's paint cycle and the shared deletion queue; the GLX side
// (contexts, the visual, the live function table) is in YX11OpenGL.cpp.

#include "x11/YDrawerOpenGL.h"

#include <cmath>
#include <mutex>

#include "core/YCriticalSection.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "graphics/YBitmap.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

int32_t YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
bool YOpenGLShared::NonPowerOfTwo = true;

namespace {

// The deletion queue: texture names die on any thread, with no context
// current; they are deleted the next time one is.
struct DeletionQueue {
  YCriticalSection Lock;
  std::vector<GLuint> Names;
};
DeletionQueue& Queue() {
  static DeletionQueue queue;
  return queue;
}

bool globalContextForTests = false;

}  // namespace

bool GlobalOpenGLContextExists();  // YX11OpenGL.cpp

bool YOpenGLShared::HasGlobalContext() { return globalContextForTests || GlobalOpenGLContextExists(); }

void YOpenGLShared::QueueTextureDeletion(GLuint name) {
  if (!HasGlobalContext()) return;
  YLocker lock(&Queue().Lock);
  Queue().Names.push_back(name);
}

void YOpenGLShared::FlushTextureDeletions() {
  YLocker lock(&Queue().Lock);
  std::vector<GLuint>& names = Queue().Names;
  if (names.empty()) return;
  GL().DeleteTextures(GLsizei(names.size()), names.data());
  names.clear();
}

size_t YOpenGLShared::QueuedTextureDeletions() {
  YLocker lock(&Queue().Lock);
  return Queue().Names.size();
}

YCriticalSection& YOpenGLShared::QueueLock() { return Queue().Lock; }

void YOpenGLShared::SetGlobalContextForTests(bool present) { globalContextForTests = present; }

int32_t NextPowerOfTwo(int32_t length) {
  if (length <= 2) return length;
  int32_t side = 1;
  while (side < length && side < (1 << 30)) side <<= 1;
  return side;
}

YDrawerOpenGL::~YDrawerOpenGL() { ReleaseContext(); }

void YDrawerOpenGL::SetContextForTests(void* testDisplay, unsigned long testWindow, void* testContext) {
  display = testDisplay;
  native = testWindow;
  context = testContext;
}

void YDrawerOpenGL::MakeCurrent() {
  GL().GetCurrent(saved);
  GL().MakeCurrent(YOpenGLCurrent{display, native, native, context});
}

void YDrawerOpenGL::RestoreCurrent() {
  // With nothing current before, the release names our own display.
  YOpenGLCurrent previous = saved;
  if (previous.Context == nullptr) previous = YOpenGLCurrent{display, 0, 0, nullptr};
  GL().MakeCurrent(previous);
  saved = YOpenGLCurrent{};
}

void YDrawerOpenGL::SetFullRepaint(bool on) {
  if (window != nullptr) window->Set(YControl::Flag::FullRepaint, on);
}

void YDrawerOpenGL::AttachWindow(YControl* topLevel) {
  window = topLevel;
  if (context == nullptr) return;
  MakeCurrent();
  YOpenGLShared::FlushTextureDeletions();
  GLint maxSize = 0;
  GL().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  YOpenGLShared::MaxTextureSize = maxSize;
  if (maxSize <= 2048) YOpenGLShared::NonPowerOfTwo = false;
  SetFullRepaint(true);
  if (!GL().InitLoader()) {
    YOpenGLShared::NonPowerOfTwo = true;
  } else if (maxSize > FramebufferMinTextureSize && GL().HasFramebufferObjects() &&
             YGpuSettings::Get(YGpuSettings::Enable) != 2) {
    GL().GenFramebuffers(1, &framebuffer);
    if (GL().GetError() != GL_NO_ERROR) {
      framebuffer = 0;
    } else {
      GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      GL().GenTextures(1, &framebufferTexture);
      if (GL().GetError() != GL_NO_ERROR) {
        GL().DeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
        framebufferTexture = 0;
      } else {
        GL().BindTexture(GL_TEXTURE_2D, framebufferTexture);
        logical = YPoint{window != nullptr ? window->size.X : 0, window != nullptr ? window->size.Y : 0};
        SetFullRepaint(ResizeFramebuffer() == NoFramebuffer);
      }
    }
  }
  if (framebuffer != 0) GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
  RestoreCurrent();
}

int32_t YDrawerOpenGL::ResizeFramebuffer() {
  if (framebuffer == 0) return NoFramebuffer;
  GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  YPoint target = logical;
  if (!YOpenGLShared::NonPowerOfTwo) {
    target.X = std::max(NextPowerOfTwo(target.X), 64);
    target.Y = std::max(NextPowerOfTwo(target.Y), 64);
  }
  if (target == framebufferSize) return FramebufferKept;
  framebufferSize = target;
  GL().BindTexture(GL_TEXTURE_2D, framebufferTexture);
  GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, target.X, target.Y, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  GL().BindTexture(GL_TEXTURE_2D, 0);
  GL().FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture, 0);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  GL().DrawBuffers(1, &buffer);
  if (GL().CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return FramebufferNew;
  DropFramebuffer();
  return NoFramebuffer;
}

// An incomplete framebuffer is given up for good, its objects deleted with it.
void YDrawerOpenGL::DropFramebuffer() {
  GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
  GL().DeleteFramebuffers(1, &framebuffer);
  GL().DeleteTextures(1, &framebufferTexture);
  framebuffer = 0;
  framebufferTexture = 0;
  framebufferSize = YPoint{};
}

int32_t YDrawerOpenGL::BeginPaint(int32_t width, int32_t height, double newScaleX, double newScaleY) {
  MakeCurrent();
  YOpenGLShared::FlushTextureDeletions();
  logical = YPoint{width, height};
  scaleX = newScaleX;
  scaleY = newScaleY;
  scaled = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  physical = YPoint{int32_t(std::rint(width * scaleX)), int32_t(std::rint(height * scaleY))};
  const int32_t resized = ResizeFramebuffer();
  SetFullRepaint(resized != FramebufferKept);
  clip = YRect{0, 0, width - 1, height - 1};
  clipPending = false;
  const YPoint surface = framebuffer != 0 ? logical : physical;
  GL().Viewport(0, 0, surface.X, surface.Y);
  GL().Scissor(0, 0, surface.X, surface.Y);
  if (framebuffer == 0) {
    GL().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().Clear(GL_COLOR_BUFFER_BIT);
  }
  // y grows downwards, one unit is one logical pixel, and integer
  // coordinates address pixel centres.
  GL().MatrixMode(GL_PROJECTION);
  GL().LoadIdentity();
  GL().Ortho(0.0, double(width), double(height), 0.0, 0.0, 1.0);
  GL().MatrixMode(GL_MODELVIEW);
  GL().LoadIdentity();
  GL().Translatef(0.5f, 0.5f, 0.0f);
  GL().Disable(GL_DEPTH_TEST);
  GL().Disable(GL_STENCIL_TEST);
  GL().Enable(GL_SCISSOR_TEST);
  GL().Enable(GL_BLEND);
  GL().Enable(GL_POINT_SMOOTH);
  GL().Enable(GL_LINE_SMOOTH);
  GL().Disable(GL_POLYGON_SMOOTH);
  GL().Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  GL().Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  GL().Enable(GL_TEXTURE_2D);
  GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  GL().EnableClientState(GL_VERTEX_ARRAY);
  GL().DisableClientState(GL_COLOR_ARRAY);
  return resized;
}

void YDrawerOpenGL::SetClipRect(YRect rect) {
  if (rect == clip) return;
  clip = rect;
  clipPending = true;
}

void YDrawerOpenGL::ApplyClip() {
  if (!clipPending) return;
  clipPending = false;
  YRect box = clip;
  if (framebuffer == 0 && scaled) {
    box.Left = int32_t(std::lround(box.Left * scaleX));
    box.Right = int32_t(std::lround(box.Right * scaleX));
    box.Top = int32_t(std::lround(box.Top * scaleY));
    box.Bottom = int32_t(std::lround(box.Bottom * scaleY));
  }
  const int32_t height = framebuffer != 0 ? logical.Y : physical.Y;
  GL().Scissor(box.Left, height - 1 - box.Bottom, box.Right - box.Left + 1, box.Bottom - box.Top + 1);
}

void YDrawerOpenGL::EndPaint() {
  if (framebuffer != 0) {
    // The kept frame onto the window, pixel for pixel when unscaled.
    GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL().Viewport(0, 0, physical.X, physical.Y);
    clip = YRect{0, 0, physical.X - 1, physical.Y - 1};
    clipPending = false;
    GL().MatrixMode(GL_MODELVIEW);
    GL().LoadIdentity();
    GL().BlendFunc(GL_ONE, GL_ZERO);
    GL().Disable(GL_SCISSOR_TEST);
    GL().Disable(GL_BLEND);
    GL().Color4ub(255, 255, 255, 255);
    GL().BindTexture(GL_TEXTURE_2D, framebufferTexture);
    const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    const float u = float(logical.X) / float(framebufferSize.X);
    const float v = float(logical.Y) / float(framebufferSize.Y);
    const float w = float(logical.X), h = float(logical.Y);
    GL().Begin(GL_QUADS);
    GL().TexCoord2f(0.0f, v);
    GL().Vertex2f(0.0f, 0.0f);
    GL().TexCoord2f(u, v);
    GL().Vertex2f(w, 0.0f);
    GL().TexCoord2f(u, 0.0f);
    GL().Vertex2f(w, h);
    GL().TexCoord2f(0.0f, 0.0f);
    GL().Vertex2f(0.0f, h);
    GL().End();
    GL().BindTexture(GL_TEXTURE_2D, 0);
  }
  PaintInactiveOverlay();
  GL().Flush();
  GL().SwapBuffers(display, native);
  RestoreCurrent();
}

YControl* YDrawerOpenGL::FindOwnedWindowInFront(YControl* owner) {
  if (owner == nullptr) return nullptr;
  for (int32_t i = 0; i < owner->ownedWindows.GetCount(); ++i) {
    YControl* owned = owner->ownedWindows[i];
    if (owned == nullptr) continue;
    const YPoint size = owned->GetEffectiveSize();
    if (owned->Has(YControl::Flag::WindowOpen) && size.X > 0 && size.Y > 0 && owned->IsEffectivelyVisible())
      return owned;
    if (YControl* inner = FindOwnedWindowInFront(owned)) return inner;
  }
  return nullptr;
}

void YDrawerOpenGL::PaintInactiveOverlay() {
  if (window == nullptr) return;
  const bool keyboard = YWindows::GetPluginKeyboardInput(window);
  const bool inactive = FindOwnedWindowInFront(window) != nullptr ||
                        (!window->Has(YControl::Flag::WindowActive) && (keyboard || !hosted));
  if (!inactive) return;
  YStyleBase* style = window->GetStyle();
  if (style == nullptr) return;
  const YColor overlay = style->GetOverlayColor();
  if (overlay.Alpha == 0) return;
  GL().Enable(GL_SCISSOR_TEST);
  GL().Enable(GL_BLEND);
  clip = YRect{0, 0, physical.X - 1, physical.Y - 1};
  clipPending = false;
  GL().Scissor(0, 0, physical.X, physical.Y);
  FillRectangle(clip, overlay, BlendAlphaBlend);
}

void YDrawerOpenGL::GetScreenShot(YBitmap& bitmap) {
  YGuard("YDrawerOpenGL::GetScreenShot", [&] {
    bitmap.Create(physical.X, physical.Y);
    if (context == nullptr || bitmap.IsEmpty()) return;
    MakeCurrent();
    YOpenGLShared::FlushTextureDeletions();
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(0, 0, physical.X, physical.Y, GL_BGRA, GL_UNSIGNED_BYTE, bitmap.GetPixels());
    if (framebuffer != 0) GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
    RestoreCurrent();
    // GL gives the bottom row first.
    bitmap.SetAlpha(255);
    bitmap.FlipVertical();
  });
}
