// The GLX side of the OpenGL drawer: the live function table (GL, GLEW's
// framebuffer entry points, GLU's error texts, GLX), the framebuffer
// configuration and the hidden global context that every window context
// shares its textures with, and the per-window contexts.
//
// GLEW's header must come before GL's, and GLX brings Xlib: this source
// compiles outside the batches.

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <X11/Xproto.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/YException.h"
#include "system/YGpuSettings.h"
#include "system/YThread.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"
#include "x11/YX11Display.h"
#include "x11/YX11WindowSystem.h"

// Xlib's hook for a connection's errors (Xlibint.h, whose macros clash with
// the standard library's names).
extern "C" int (*XESetError(Display*, int, int (*)(Display*, xError*, XExtCodes*, int*)))(Display*, xError*,
                                                                                          XExtCodes*, int*);

namespace {

// The system's text for a GLX failure: the X error the request caused, or
// what the server offers when none came.
std::string ErrorText(Display* x, int code) {
  if (code == 0) return "No X error was reported.";
  char text[256] = {};
  XGetErrorText(x, code, text, sizeof text);
  return text;
}

[[noreturn]] void Fail(const char* message, Display* x, int code) {
  throw YException(YString(), YString::FromCString((std::string(message) + ErrorText(x, code)).c_str()), 0);
}

// GLX's error for a context that cannot be used (BadContext of the protocol),
// counted from the extension's first error code.
constexpr int BadContextError = 0;

// The process-wide GLX state: one configuration, one hidden window and the
// global context, all on the OpenGL connection: a connection of our own to
// the server of the window system's connection, opened for GLX alone. X
// resources are the server's, so a context made on it draws into windows made
// on the other one. Its start (Mesa loading its driver, the contexts, the
// first buffers) may run on a worker (StartOpenGLAhead) while the GUI thread
// builds and opens its first window; every other use waits for it first.
struct Global {
  Display* X = nullptr;    // the OpenGL connection (ours: closed at the end)
  Display* For = nullptr;  // the window system's connection it serves
  YString Failure;         // why the start failed; empty when it did not
  int FirstError = 0;      // the connection's first X error since the last sync
  GLXFBConfig Config = nullptr;
  XVisualInfo* Visual = nullptr;  // of the OpenGL connection
  ::Visual* ForVisual = nullptr;  // the same visual on the window system's connection
  int ForDepth = 0;
  Colormap Map = 0;
  Window Hidden = 0;
  GLXContext Context = nullptr;
  int ErrorBase = 0;  // GLX's first error code
  // The renderer draws on the processor and the GPU mode lets the window
  // system choose: the software drawer serves, and the global context (with
  // the driver's rasteriser threads, which live as long as the connection)
  // is made only when a window asks for OpenGL after all.
  bool ContextDeferred = false;
  // The implementation's GL_RENDERER, read once from the global context.
  std::string Renderer;
  bool RendererRead = false;
  // glewInit was called (with a context of the configuration current) and
  // its result.
  bool LoaderTried = false;
  bool LoaderReady = false;
};
Global& State() {
  static Global state;
  return state;
}
// Whether the global context exists, for any thread (a texture dies on any).
std::atomic<bool> ContextLive{false};
// The start-up worker, for the GUI thread alone.
std::unique_ptr<YThread>& Starter() {
  static std::unique_ptr<YThread> starter;
  return starter;
}

// Every X error of the OpenGL connection lands here, never in the process's
// error handler (the host's, or Xlib's default that ends the process): the
// connection is used by one thread at a time, the worker first, and needs no
// trap of the GUI thread's. A request's error is read after a sync.
int CatchError(Display* x, xError* error, XExtCodes*, int* result) {
  Global& g = State();
  if (x != g.X) return 0;
  if (g.FirstError == 0) g.FirstError = error->errorCode;
  *result = 0;
  return 1;
}
void CatchErrors(Display* x) {
  if (XExtCodes* codes = XAddExtension(x)) XESetError(x, codes->extension, &CatchError);
}
// Waits for the server's answers to the OpenGL connection's requests; the
// first error among them (0 when none came).
int SyncErrors(Display* x) {
  XSync(x, False);
  return std::exchange(State().FirstError, 0);
}

// RGBA8, 16-bit depth, double-buffered, for windows.
const int ConfigAttributes[] = {GLX_X_RENDERABLE,
                                True,
                                GLX_DRAWABLE_TYPE,
                                GLX_WINDOW_BIT,
                                GLX_RENDER_TYPE,
                                GLX_RGBA_BIT,
                                GLX_DOUBLEBUFFER,
                                True,
                                GLX_RED_SIZE,
                                8,
                                GLX_GREEN_SIZE,
                                8,
                                GLX_BLUE_SIZE,
                                8,
                                GLX_ALPHA_SIZE,
                                8,
                                GLX_DEPTH_SIZE,
                                16,
                                None};

// The first configuration whose visual is 24-bit (an opaque window); a
// 32-bit one only when no other exists.
bool ChooseConfig(Display* x) {
  Global& g = State();
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(x, DefaultScreen(x), ConfigAttributes, &count);
  if (configs == nullptr) return false;
  int chosen = -1;
  for (int i = 0; i < count; ++i) {
    XVisualInfo* visual = glXGetVisualFromFBConfig(x, configs[i]);
    if (visual == nullptr) continue;
    const bool opaque = visual->depth == 24;
    XFree(visual);
    if (chosen < 0) chosen = i;
    if (opaque) {
      chosen = i;
      break;
    }
  }
  if (chosen >= 0) {
    g.Config = configs[chosen];
    g.Visual = glXGetVisualFromFBConfig(x, g.Config);
  }
  XFree(configs);
  return g.Visual != nullptr;
}

// GLX 1.3 and the configuration (neither starts the driver's threads).
void PrepareConfig(Display* x) {
  Global& g = State();
  int eventBase = 0, major = 0, minor = 0;
  if (!glXQueryExtension(x, &g.ErrorBase, &eventBase) || !glXQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 3))
    Fail("Error opening OpenGL library. ", x, 0);
  if (!ChooseConfig(x)) Fail("Error retrieving OpenGL pixel format. ", x, 0);
}

void CreateGlobalContext(Display* x) {
  Global& g = State();
  SyncErrors(x);
  g.Context = glXCreateNewContext(x, g.Config, GLX_RGBA_TYPE, nullptr, True);
  if (int code = SyncErrors(x); code != 0 || g.Context == nullptr) {
    g.Context = nullptr;
    Fail("Error creating global OpenGL context. ", x, code);
  }
}

bool HasExtension(Display* x, const char* name) {
  const char* extensions = glXQueryExtensionsString(x, DefaultScreen(x));
  const std::string list = extensions != nullptr ? extensions : "";
  return (" " + list + " ").find(std::string(" ") + name + " ") != std::string::npos;
}

// The renderer's name without a current context, where GLX tells it
// (GLX_MESA_query_renderer: the text GL_RENDERER gives).
void QueryRenderer(Display* x) {
  Global& g = State();
  if (!HasExtension(x, "GLX_MESA_query_renderer")) return;
  auto query = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
      glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
  const char* renderer = query != nullptr ? query(x, DefaultScreen(x), 0, GLX_RENDERER_DEVICE_ID_MESA) : nullptr;
  if (renderer == nullptr) return;
  g.Renderer = renderer;
  g.RendererRead = true;
}

// The hidden window the global context is made current on, made at its
// first need (GL_RENDERER where GLX does not tell it, the texture deletions
// at the end): a window only an editor's OpenGL drawing needs. False when
// the server refuses it.
bool MakeHidden(Display* x) {
  Global& g = State();
  if (g.Hidden != 0) return true;
  SyncErrors(x);
  XSetWindowAttributes attributes{};
  g.Map = XCreateColormap(x, DefaultRootWindow(x), g.Visual->visual, AllocNone);
  attributes.colormap = g.Map;
  attributes.border_pixel = 0;
  attributes.override_redirect = True;
  g.Hidden = XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, g.Visual->depth, InputOutput, g.Visual->visual,
                           CWColormap | CWBorderPixel | CWOverrideRedirect, &attributes);
  if (SyncErrors(x) != 0) g.Hidden = 0;
  return g.Hidden != 0;
}

bool LoadGlewOnce() {
  Global& g = State();
  if (!g.LoaderTried) {
    glewExperimental = GL_TRUE;
    g.LoaderReady = glewInit() == GLEW_OK;
    g.LoaderTried = true;
  }
  return g.LoaderReady;
}

void CurrentOf(YOpenGLCurrent& current);
bool MakeCurrentOf(const YOpenGLCurrent& current);

// GL_RENDERER of the global context, current on the hidden window for it.
// What was current on this thread stays.
void ReadRenderer(Display* x) {
  Global& g = State();
  if (!MakeHidden(x)) return;
  YOpenGLCurrent before;
  CurrentOf(before);
  if (glXMakeContextCurrent(x, g.Hidden, g.Hidden, g.Context)) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    g.Renderer = renderer != nullptr ? renderer : "";
    g.RendererRead = true;
  }
  if (before.Context != nullptr && before.Context != g.Context) {
    MakeCurrentOf(before);
  } else {
    glXMakeContextCurrent(x, None, None, nullptr);
  }
}

bool IsSoftwareRenderer() {
  return State().RendererRead && YDrawerOpenGL::IsSoftwareRasteriser(State().Renderer.c_str());
}

// The whole start on the OpenGL connection to the named display, on the
// thread that calls it; a failure is kept in Failure. The renderer is asked
// before any context exists: on a software rasteriser, unless the GPU mode
// forces OpenGL, the start ends before the global context.
void StartOn(const std::string& name) {
  Global& g = State();
  try {
    g.X = XOpenDisplay(name.c_str());
    if (g.X == nullptr) Fail("Error opening OpenGL library. ", nullptr, 0);
    CatchErrors(g.X);
    PrepareConfig(g.X);
    QueryRenderer(g.X);
    if (IsSoftwareRenderer() && YGpuSettings::Get(YGpuSettings::Enable) != YX11WindowSystem::ForcedOpenGLMode) {
      g.ContextDeferred = true;
      return;
    }
    CreateGlobalContext(g.X);
  } catch (const YException& failure) {
    g.Failure = failure.GetMessage();
  }
}

// The global context a start deferred, made for a window that asks for
// OpenGL after all (the GPU mode changed to forced).
void CreateDeferredContext() {
  Global& g = State();
  if (!g.ContextDeferred) return;
  g.ContextDeferred = false;
  try {
    CreateGlobalContext(g.X);
  } catch (const YException& failure) {
    g.Failure = failure.GetMessage();
  }
  ContextLive.store(g.Context != nullptr, std::memory_order_release);
}

// Waits for the start-up worker; the GUI thread's first step of every use.
void Joined() {
  if (!Starter()) return;
  Starter()->Join();
  Starter().reset();
  ContextLive.store(State().Context != nullptr, std::memory_order_release);
}

// The OpenGL connection started for the window system's connection (on this
// thread when no worker started it); false when it serves another one.
bool Ready(Display* x) {
  Joined();
  Global& g = State();
  if (g.For == nullptr) {
    g.For = x;
    StartOn(DisplayString(x));
    ContextLive.store(g.Context != nullptr, std::memory_order_release);
  }
  if (g.For != x) return false;
  if (g.Visual != nullptr && g.ForVisual == nullptr) {
    // The configuration's visual as the window system's connection knows it.
    XVisualInfo wanted{};
    wanted.visualid = g.Visual->visualid;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(x, VisualIDMask, &wanted, &count);
    if (found != nullptr && count > 0) {
      g.ForVisual = found[0].visual;
      g.ForDepth = found[0].depth;
    }
    if (found != nullptr) XFree(found);
  }
  return true;
}

// Swap interval 0 where GLX offers a way, so several editors never wait on
// the vertical sync in the host's thread.
void DisableSwapWait(Display* x, Window window) {
  if (HasExtension(x, "GLX_EXT_swap_control")) {
    auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    if (set != nullptr) set(x, window, 0);
  } else if (HasExtension(x, "GLX_MESA_swap_control")) {
    auto set = reinterpret_cast<int (*)(unsigned)>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    if (set != nullptr) set(0);
  }
}

// ---- the live table ----
bool LoadGlew() {
  if (!LoadGlewOnce()) return false;
  YOpenGLFunctions& t = LiveOpenGLFunctions();
  t.GenFramebuffers = glGenFramebuffers;
  t.DeleteFramebuffers = glDeleteFramebuffers;
  t.BindFramebuffer = glBindFramebuffer;
  t.FramebufferTexture2D = glFramebufferTexture2D;
  t.DrawBuffers = glDrawBuffers;
  t.CheckFramebufferStatus = glCheckFramebufferStatus;
  return true;
}
bool HasFramebuffers() {
  return GLEW_ARB_framebuffer_object && glGenFramebuffers != nullptr && glCheckFramebufferStatus != nullptr;
}
const char* GluText(GLenum code) { return reinterpret_cast<const char*>(gluErrorString(code)); }
void CurrentOf(YOpenGLCurrent& current) {
  current.Display = glXGetCurrentDisplay();
  current.Draw = glXGetCurrentDrawable();
  current.Read = glXGetCurrentReadDrawable();
  current.Context = glXGetCurrentContext();
}
bool MakeCurrentOf(const YOpenGLCurrent& current) {
  if (current.Display == nullptr) return true;  // nothing was current, nothing of ours is
  return glXMakeContextCurrent(static_cast<Display*>(current.Display), current.Draw, current.Read,
                               static_cast<GLXContext>(current.Context)) == True;
}
void Swap(void* x, unsigned long drawable) {
  auto* connection = static_cast<Display*>(x);
  glXSwapBuffers(connection, drawable);
  // No window selects events on the OpenGL connection; whatever the
  // implementation's requests bring is dropped, not left to pile up.
  if (connection == State().X) {
    XEvent event;
    while (XEventsQueued(connection, QueuedAlready) > 0) XNextEvent(connection, &event);
  }
}

YOpenGLFunctions MakeLiveTable() {
  YOpenGLFunctions t{};
  t.GenTextures = glGenTextures;
  t.DeleteTextures = glDeleteTextures;
  t.BindTexture = glBindTexture;
  t.TexImage2D = glTexImage2D;
  t.TexParameteri = glTexParameteri;
  t.TexEnvi = glTexEnvi;
  t.GetError = glGetError;
  t.GetIntegerv = glGetIntegerv;
  t.Viewport = glViewport;
  t.Scissor = glScissor;
  t.ClearColor = glClearColor;
  t.Clear = glClear;
  t.MatrixMode = glMatrixMode;
  t.LoadIdentity = glLoadIdentity;
  t.Ortho = glOrtho;
  t.Translatef = glTranslatef;
  t.Enable = glEnable;
  t.Disable = glDisable;
  t.Hint = glHint;
  t.EnableClientState = glEnableClientState;
  t.DisableClientState = glDisableClientState;
  t.BlendFunc = glBlendFunc;
  t.Color4ub = glColor4ub;
  t.Begin = glBegin;
  t.End = glEnd;
  t.TexCoord2f = glTexCoord2f;
  t.Vertex2f = glVertex2f;
  t.LineWidth = glLineWidth;
  t.AlphaFunc = glAlphaFunc;
  t.VertexPointer = glVertexPointer;
  t.ColorPointer = glColorPointer;
  t.DrawArrays = glDrawArrays;
  t.Flush = glFlush;
  t.PixelStorei = glPixelStorei;
  t.ReadPixels = glReadPixels;
  t.InitLoader = LoadGlew;
  t.HasFramebufferObjects = HasFramebuffers;
  t.ErrorString = GluText;
  t.GetCurrent = CurrentOf;
  t.MakeCurrent = MakeCurrentOf;
  t.SwapBuffers = Swap;
  return t;
}

const YOpenGLFunctions* installed = nullptr;

}  // namespace

YOpenGLFunctions& LiveOpenGLFunctions() {
  static YOpenGLFunctions live = MakeLiveTable();
  return live;
}
const YOpenGLFunctions& GL() { return installed != nullptr ? *installed : LiveOpenGLFunctions(); }
void SetOpenGLFunctions(const YOpenGLFunctions* table) { installed = table; }

bool GlobalOpenGLContextExists() { return ContextLive.load(std::memory_order_acquire); }
void* YDrawerOpenGL::GetGlobalContext() {
  Joined();
  return State().Context;
}

void YDrawerOpenGL::StartOpenGLAhead(_XDisplay* x) {
  Global& g = State();
  if (Starter() || g.For != nullptr || x == nullptr) return;
  g.For = x;
  auto worker = std::make_unique<YThread>([name = std::string(DisplayString(x))](YThread&) {
    StartOn(name);
    return 0;
  });
  try {
    worker->Start();
  } catch (const YException&) {
    // No thread: the first window starts OpenGL on the GUI thread.
    g.For = nullptr;
    return;
  }
  Starter() = std::move(worker);
}

void YDrawerOpenGL::FinishOpenGLStart() { Joined(); }

void* YDrawerOpenGL::ChooseVisual(_XDisplay* x, bool, int32_t& depth) {
  if (!Ready(x) || State().ForVisual == nullptr) return nullptr;
  depth = State().ForDepth;
  return State().ForVisual;
}

bool YDrawerOpenGL::CreateContext(_XDisplay* x, unsigned long window) {
  errorText = YString();
  try {
    if (!Ready(x)) Fail("Error creating global OpenGL context. ", x, 0);
    CreateDeferredContext();
    Global& g = State();
    if (!g.Failure.IsEmpty()) throw YException(YString(), g.Failure, 0);
    display = g.X;
    native = window;
    // The window must carry the configuration's visual. The answer also
    // means the server has made the window before the OpenGL connection
    // names it.
    XWindowAttributes attributes{};
    YX11ErrorTrap trap(x);
    const Status got = XGetWindowAttributes(x, window, &attributes);
    if (int code = trap.End(); code != 0 || got == 0 || attributes.visual == nullptr ||
                               XVisualIDFromVisual(attributes.visual) != g.Visual->visualid)
      Fail("Error initializing OpenGL pixel format. ", x, code);
    // Sharing is fixed when a GLX context is made: a context that cannot
    // share is not made at all.
    SyncErrors(g.X);
    GLXContext made = glXCreateNewContext(g.X, g.Config, GLX_RGBA_TYPE, g.Context, True);
    const int code = SyncErrors(g.X);
    if (made == nullptr || code != 0) {
      if (made != nullptr) glXDestroyContext(g.X, made);
      Fail(code == BadMatch || code == g.ErrorBase + BadContextError ? "Error joining OpenGL context to global. "
                                                                     : "Error creating OpenGL context. ",
           g.X, code);
    }
    context = made;
    YOpenGLCurrent before;
    CurrentOf(before);
    glXMakeContextCurrent(g.X, window, window, made);
    DisableSwapWait(g.X, window);
    if (before.Context != nullptr) {
      MakeCurrentOf(before);
    } else {
      glXMakeContextCurrent(g.X, None, None, nullptr);
    }
    return true;
  } catch (const YException& failure) {
    errorText = failure.GetMessage();
    ReleaseContext();
    return false;
  }
}

void YDrawerOpenGL::ReleaseContext() {
  if (context != nullptr && display != nullptr) {
    Display* x = static_cast<Display*>(display);
    if (glXGetCurrentContext() == static_cast<GLXContext>(context)) glXMakeContextCurrent(x, None, None, nullptr);
    glXDestroyContext(x, static_cast<GLXContext>(context));
  }
  context = nullptr;
  display = nullptr;
  native = 0;
  lineChain = 0;
  lineChainOpen = false;
  lineChainSharp = false;
  physical = YPoint{};
  framebuffer = 0;
  framebufferTexture = 0;
  framebufferSize = YPoint{};
}

void YDrawerOpenGL::ReleaseGlobalOpenGL() {
  Joined();
  // Every cache left (those of the image library's images among them) is
  // detached and destroyed; their names wait in the queue.
  YOpenGLTexture::ReleaseAll();
  Global& g = State();
  Display* x = g.X;
  if (g.Context != nullptr) {
    if (YOpenGLShared::QueuedTextureDeletions() > 0 && MakeHidden(x)) {
      YOpenGLCurrent before;
      CurrentOf(before);
      glXMakeContextCurrent(x, g.Hidden, g.Hidden, g.Context);
      YOpenGLShared::FlushTextureDeletions();
      if (before.Context != nullptr && before.Context != g.Context) {
        MakeCurrentOf(before);
      } else {
        glXMakeContextCurrent(x, None, None, nullptr);
      }
    }
    glXDestroyContext(x, g.Context);
    g.Context = nullptr;
    ContextLive.store(false, std::memory_order_release);
  }
  if (x != nullptr) {
    if (g.Hidden != 0) XDestroyWindow(x, g.Hidden);
    if (g.Map != 0) XFreeColormap(x, g.Map);
    SyncErrors(x);
  }
  if (g.Visual != nullptr) XFree(g.Visual);
  if (x != nullptr) XCloseDisplay(x);
  g = Global{};
}

bool YDrawerOpenGL::IsSoftwareRasteriser(const char* renderer) {
  if (renderer == nullptr) return false;
  std::string name(renderer);
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

bool YDrawerOpenGL::DrawsInSoftware(_XDisplay* x) {
  if (!Ready(x)) return false;
  if (State().ContextDeferred) return true;
  // Without a global context the window's own set-up fails and reports it.
  if (State().Context == nullptr) return false;
  if (!State().RendererRead) ReadRenderer(State().X);
  return IsSoftwareRasteriser(State().Renderer.c_str());
}

void YDrawerOpenGL::ReleaseGlobalOpenGLOf(_XDisplay* x) {
  Joined();
  if (State().For == x) ReleaseGlobalOpenGL();
}
