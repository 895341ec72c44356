#pragma once
// YDrawerOpenGL: the OpenGL drawer of one native window, a YDrawer. Its set-up
// and paint cycle (YDrawerOpenGL.cpp): the window's GLX context (sharing the
// objects of one hidden global context), the offscreen framebuffer that keeps
// the last frame, BeginPaint and EndPaint, the clip as scissor box, the
// screenshot, and the deferred deletion of texture names. Its drawing: blends,
// blits and text as textured quads (YDrawerOpenGLBlits.cpp); lines, shapes
// and graphs as immediate-mode primitives and client-side arrays
// (YDrawerOpenGLShapes.cpp). Every GL call goes through GL()
// (YOpenGLFunctions.h).
//
// Drawing runs only between BeginPaint and EndPaint. Each operation runs
// inside the guard "YDrawerOpenGL::<operation>", gives a changed clip to GL
// first, and draws nothing for a blend mode outside 1 to 26. Five modes have
// GL blend factors of their own (Modulate, Copy, Invert, Add, Subtract); the
// others draw as alpha blending. The framebuffer has no alpha channel: what a
// mode does to the destination's alpha is not kept.
//
// The context is current only inside AttachWindow, between BeginPaint and
// EndPaint, inside GetScreenShot and inside ReleaseGlobalOpenGL. Whatever was
// current before (a host's own context) is current again after each of them.

#include <cstdint>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YDrawer.h"
#include "x11/YOpenGLFunctions.h"

class YBitmap;
class YOpenGLTexture;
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

// A scratch array of the drawer: grows to the next power of two at or above
// what a call needs and never shrinks, so a warm drawer allocates nothing.
template <typename T>
class YOpenGLScratch {
 public:
  T* Get(size_t count) {
    if (count > Items.size()) {
      size_t size = Items.empty() ? 16 : Items.size();
      while (size < count) size *= 2;
      Items.resize(size);
    }
    return Items.data();
  }
  size_t GetCapacity() const { return Items.size(); }

 private:
  std::vector<T> Items;
};

class YDrawerOpenGL : public YDrawer {
 public:
  // The framebuffer is made only when the maximum texture size is above this.
  static constexpr int32_t FramebufferMinTextureSize = 4096;
  // Results of ResizeFramebuffer.
  static constexpr int32_t NoFramebuffer = 0;
  static constexpr int32_t FramebufferKept = 1;
  static constexpr int32_t FramebufferNew = 2;

  // Corner masks serve rounded corners, disc masks discs, up to this radius;
  // larger ones are tessellated.
  static constexpr int32_t MaxMaskRadius = 64;

  // The style queries go to parent, as for the software drawer.
  explicit YDrawerOpenGL(YDrawer* parent = nullptr) : YDrawer(parent) {}
  YDrawerOpenGL(const YDrawerOpenGL&) = delete;
  YDrawerOpenGL& operator=(const YDrawerOpenGL&) = delete;
  ~YDrawerOpenGL() override;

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
  // Shows the frame and releases the context. A window shown inactive (an
  // owned window open in front of it, or not active while it takes the
  // keyboard itself) gets its style's overlay colour over the whole frame.
  void EndPaint();
  // Whether the window was made inside a host's window (which keeps the
  // keyboard unless plug-in keyboard input is on).
  void SetHosted(bool inHost) { hosted = inHost; }
  // The first owned window, depth first, that is open, has an area and is
  // visible; null when none is.
  static YControl* FindOwnedWindowInFront(YControl* window);

  YRect GetClipRect() override { return clip; }
  void SetClipRect(YRect rect) override;
  // Gives a changed clip to GL as the scissor box; the first step of every
  // drawing operation.
  void ApplyClip();

  // The window's pixels (physical size), alpha 255, top row first.
  void GetScreenShot(YBitmap& bitmap);

  // The frame's logical size, in which everything is drawn.
  int32_t GetWidth() override { return logical.X; }
  int32_t GetHeight() override { return logical.Y; }
  YPoint GetPhysicalSize() const { return physical; }
  bool IsScaled() const { return scaled; }
  bool HasFramebuffer() const { return framebuffer != 0; }
  YPoint GetFramebufferSize() const { return framebufferSize; }

  // Tests only: a drawer that acts as if it had a context (the recorder
  // stands in for GL and GLX).
  void SetContextForTests(void* display, unsigned long window, void* context);

  // ---- blends, blits and text (YDrawerOpenGLBlits.cpp) ----
  // The blend mode as one glBlendFunc.
  static void SetGLBlendMode(int32_t blend);
  // Whether the mode's factors weigh by the source's alpha. Where they do
  // not (Modulate, Copy, Invert, Subtract), coverage carried in alpha would
  // paint at full strength: such draws are made without smoothing, ramps or
  // uncovered mask texels.
  static bool UsesSourceAlpha(int32_t blend);
  // A bitmap reaches GL as white with the opacity as alpha, times the texel
  // (GL_MODULATE); a mask as the colour with its alpha times the coverage.
  void PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) override;
  void AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) override;
  void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity, int32_t blend) override;
  // A triangle fan from the centre along the border, octant by octant.
  void StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2, uint8_t opacity,
                     int32_t blend) override;
  // One mask quad per glyph (AlphaMask); the rectangle only places the lines.
  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override;

  // ---- lines, shapes and graphs (YDrawerOpenGLShapes.cpp) ----
  // A chain is one GL_LINE_STRIP from its first LineTo to EndLineTo, with
  // each vertex in its own call's colour; the first call's width and blend
  // mode hold for the chain. No other operation may run inside a chain.
  void LineTo(YPoint point, const YLineStyle& style) override;
  void Line(YPoint a, YPoint b, const YLineStyle& style) override;
  void LineToF(YPointF point, const YLineStyle& style) override;
  void LineF(YPointF a, YPointF b, const YLineStyle& style) override;
  void EndLineTo() override;
  int32_t GetLineToCount() const { return lineChain; }
  void Rectangle(YRect rect, YColor color, int32_t blend) override;
  void FillRectangle(YRect rect, YColor color, int32_t blend) override;
  void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) override;
  // Corners up to MaxMaskRadius from the corner masks, larger ones as a strip.
  void RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  void FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  // Below radius 1 both set the centre pixel. Discs up to MaxMaskRadius come
  // from the disc masks; larger ones are a polygon with a one-pixel alpha rim.
  void Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  // The corners pushed outwards so that the edge pixels are covered.
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) override;
  // Lines from 2 points, polygons from 3, graphs from 2 (the software
  // drawer's counts). Wide double lines get a one-pixel alpha ramp each side.
  void PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) override;
  void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  void FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) override;
  void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) override;
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  // Point i of n takes the source's ColorAt (i / n) at the curve and its
  // BaseColor there at the baseline (ColorAt too when the source is uniform).
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override;
  void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color, int32_t blend,
                                    YPoint offset) override;
  // Unblended, as the software drawer stores it.
  void SetPixel(YPoint point, YColor color) override;

  // The corner mask of radius r (2r x 2r), built on first use; null outside 1
  // to MaxMaskRadius. Public for its tests.
  YAlphaMask* GetCornerMask(int32_t radius);
  YAlphaMask* GetDiscMask(int32_t radius);
  // The rounded rectangle with smoothed corners written into a mask, every
  // write limited to the mask's clip rectangle.
  static void FillRoundRectMask(YAlphaMask& mask, YRect rect, int32_t radius, uint8_t value);
  // Scratch capacities, for the test that a warm drawer allocates nothing.
  size_t GetScratchCapacity() const;

  // ---- process-wide ----
  // Starts OpenGL for the window system's connection on a worker thread: a
  // connection of its own to the same X server, the driver, the
  // configuration, the global context and its first use (GL_RENDERER,
  // GLEW's entry points). Every function below waits for it before it reads
  // the state; nothing when OpenGL was started already. For the GUI thread.
  static void StartOpenGLAhead(_XDisplay* display);
  // Waits for the worker StartOpenGLAhead started (nothing when none runs).
  static void FinishOpenGLStart();
  // The visual and depth every window of OpenGL drawing is made with (the
  // global configuration's, as the display knows it), or a null visual when
  // GLX offers none.
  static void* ChooseVisual(_XDisplay* display, bool translucent, int32_t& depth);
  // The global GLXContext (null before the first window context).
  static void* GetGlobalContext();
  // Whether the OpenGL implementation of the display draws on the processor
  // (Mesa's llvmpipe, softpipe or swrast: the renderer GLX names without a
  // context where it can, else GL_RENDERER of the global context, which this
  // makes when there is none yet); false when OpenGL cannot be started. On
  // such a renderer, unless the GPU mode forces OpenGL, the start makes no
  // global context (the driver's threads would stay with it) until a window
  // context is asked for.
  static bool DrawsInSoftware(_XDisplay* display);
  // Whether a GL_RENDERER text names one of those software rasterisers.
  static bool IsSoftwareRasteriser(const char* renderer);
  // Deletes every texture left, the global context and its hidden window,
  // and closes the OpenGL connection.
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
  void PaintInactiveOverlay();

  // The textured quad of dest from the source rectangle of the texture
  // (image pixels); repeat sets the texture's wrap to GL_REPEAT.
  void PaintGLTexture(YRect dest, YRect source, YOpenGLTexture* texture, int32_t blend, bool repeat);
  void PaintGLTexture(const YRectF& dest, YRect source, YOpenGLTexture* texture, int32_t blend);
  // Clip, blend and colour: the start of every colour operation.
  void Prepare(YColor color, int32_t blend);
  // A quarter circle without its end points into quarterA and quarterB.
  void ComputeQuarterCircle(double radius, int32_t count, bool fromCorner);
  // Unit normals (times scale) of a polyline at its points into offsets.
  void ComputeLineOffsets(const YPointF* points, int32_t count, double scale);

  // Scratch arrays.
  YOpenGLScratch<double> quarterA, quarterB;
  YOpenGLScratch<float> vertices, secondVertices;
  YOpenGLScratch<uint8_t> colors;
  YOpenGLScratch<double> offsets;
  // Mask caches, index radius - 1.
  YAlphaMask cornerMasks[MaxMaskRadius];
  YAlphaMask discMasks[MaxMaskRadius];
  int32_t lineChain = 0;        // LineTo calls since the last EndLineTo
  bool lineChainOpen = false;   // the chain's GL_LINE_STRIP has begun
  bool lineChainSharp = false;  // and is drawn without smoothing

  void* display = nullptr;  // an Xlib Display
  unsigned long native = 0;
  void* context = nullptr;  // GLXContext
  YOpenGLCurrent saved;     // what was current before our work
  YPoint physical;
  YPoint logical;
  double scaleX = 1.0, scaleY = 1.0;
  bool scaled = false;
  YControl* window = nullptr;
  bool hosted = false;
  YRect clip = YRect::Empty();
  bool clipPending = false;
  GLuint framebuffer = 0;
  GLuint framebufferTexture = 0;
  YPoint framebufferSize;
  YString errorText;
};
