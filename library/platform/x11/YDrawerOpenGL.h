#pragma once
// YDrawerOpenGL: the OpenGL drawer of one native window. This file holds its
// set-up and paint cycle: the window's GLX context (sharing the objects of one
// hidden global context), the offscreen framebuffer that keeps the last frame,
// BeginPaint and EndPaint, the clip as scissor box, the screenshot, and the
// deferred deletion of texture names. Every GL call goes through GL()
// (YOpenGLFunctions.h).
//
// The context is current only inside AttachWindow, between BeginPaint and
// EndPaint, inside GetScreenShot and inside ReleaseGlobalOpenGL. Whatever was
// current before (a host's own context) is current again after each of them.

#include <cstdint>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "platform/x11/YOpenGLFunctions.h"

class YBitmap;
class YControl;
class YCriticalSection;
struct _XDisplay;

// What the drawers share in the process: the limits read from GL, the global
// context's presence and the queue of texture names to delete.
class YOpenGLShared {
 public:
  static constexpr int32_t UnlimitedTextureSize = 2147483647;
  // GL_MAX_TEXTURE_SIZE, read at every AttachWindow.
  static int32_t MaxTextureSize;
  // Textures (and the framebuffer) may have any size; cleared for good after
  // the first failed upload of a texture whose sides are not powers of two.
  static bool NonPowerOfTwo;

  // Whether the global context exists (names are queued only then).
  static bool HasGlobalContext();
  // Queues a texture name for deletion; any thread.
  static void QueueTextureDeletion(GLuint name);
  // Deletes every queued name with one glDeleteTextures; a context must be
  // current. An empty queue calls no GL function.
  static void FlushTextureDeletions();
  static size_t QueuedTextureDeletions();
  // The queue's lock; it also guards the list of live textures.
  static YCriticalSection& QueueLock();
  // Tests only: the global context's presence without GLX.
  static void SetGlobalContextForTests(bool present);
};

// The side of a power-of-two texture that holds length: the next power of two
// at or above it (1 and 2 stay).
int32_t NextPowerOfTwo(int32_t length);

class YDrawerOpenGL {
 public:
  // The framebuffer is made only when the maximum texture size is above this.
  static constexpr int32_t FramebufferMinTextureSize = 4096;
  // Results of ResizeFramebuffer.
  static constexpr int32_t NoFramebuffer = 0;
  static constexpr int32_t FramebufferKept = 1;
  static constexpr int32_t FramebufferNew = 2;

  YDrawerOpenGL() = default;
  YDrawerOpenGL(const YDrawerOpenGL&) = delete;
  YDrawerOpenGL& operator=(const YDrawerOpenGL&) = delete;
  ~YDrawerOpenGL();

  // Gives the drawer a context of its own on the window (an X window of the
  // visual ChooseVisual gave), sharing the global context's objects; makes the
  // global context on first use. False with the reason in GetErrorText.
  bool CreateContext(_XDisplay* display, unsigned long window);
  void ReleaseContext();
  bool HasContext() const { return context != nullptr; }
  void* GetContext() const { return context; }  // the GLXContext
  const YString& GetErrorText() const { return errorText; }

  // Binds the drawer to the top-level window it paints, loads the GL entry
  // points and makes the framebuffer when allowed.
  void AttachWindow(YControl* window);
  // Makes the context current and prepares a frame of the logical size; the
  // window's FullRepaint flag tells whether the last frame survived. Returns
  // ResizeFramebuffer's result.
  int32_t BeginPaint(int32_t width, int32_t height, double scaleX, double scaleY);
  // Shows the frame and releases the context.
  void EndPaint();

  YRect GetClipRect() const { return clip; }
  void SetClipRect(YRect rect);
  // Gives a changed clip to GL as the scissor box; the first step of every
  // drawing operation.
  void ApplyClip();

  // The window's pixels (physical size), alpha 255, top row first.
  void GetScreenShot(YBitmap& bitmap);

  int32_t GetWidth() const { return physical.X; }
  int32_t GetHeight() const { return physical.Y; }
  bool IsScaled() const { return scaled; }
  bool HasFramebuffer() const { return framebuffer != 0; }
  YPoint GetFramebufferSize() const { return framebufferSize; }

  // Tests only: a drawer that acts as if it had a context (the recorder
  // stands in for GL and GLX).
  void SetContextForTests(void* display, unsigned long window, void* context);

  // ---- process-wide ----
  // The visual and depth every window of OpenGL drawing is made with (the
  // global configuration's), or a null visual when GLX offers none.
  static void* ChooseVisual(_XDisplay* display, bool translucent, int32_t& depth);
  // The global GLXContext (null before the first window context).
  static void* GetGlobalContext();
  // Deletes every texture left, the global context and its hidden window.
  static void ReleaseGlobalOpenGL();
  // ReleaseGlobalOpenGL when the global context lives on this connection
  // (before the connection closes).
  static void ReleaseGlobalOpenGLOf(_XDisplay* display);

 private:
  int32_t ResizeFramebuffer();
  void DropFramebuffer();
  void MakeCurrent();
  void RestoreCurrent();
  void SetFullRepaint(bool on);

  void* display = nullptr;  // an Xlib Display
  unsigned long native = 0;
  void* context = nullptr;  // GLXContext
  YOpenGLCurrent saved;     // what was current before our work
  YPoint physical;
  YPoint logical;
  double scaleX = 1.0, scaleY = 1.0;
  bool scaled = false;
  YControl* window = nullptr;
  YRect clip = YRect::Empty();
  bool clipPending = false;
  GLuint framebuffer = 0;
  GLuint framebufferTexture = 0;
  YPoint framebufferSize;
  YString errorText;
};
