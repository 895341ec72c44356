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

#include <cctype>
#include <cstring>
#include <string>

#include "core/YException.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"
#include "x11/YX11Display.h"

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
// global context, all on the connection of the first window.
struct Global {
  Display* X = nullptr;
  GLXFBConfig Config = nullptr;
  XVisualInfo* Visual = nullptr;
  Colormap Map = 0;
  Window Hidden = 0;
  GLXContext Context = nullptr;
  int ErrorBase = 0;  // GLX's first error code
  // The implementation's GL_RENDERER, read once from the global context.
  std::string Renderer;
  bool RendererRead = false;
};
Global& State() {
  static Global state;
  return state;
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
  if (g.Config != nullptr) return g.X == x;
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
    g.X = x;
    g.Config = configs[chosen];
    g.Visual = glXGetVisualFromFBConfig(x, g.Config);
  }
  XFree(configs);
  return g.Visual != nullptr;
}

void CreateGlobalContext(Display* x) {
  Global& g = State();
  int eventBase = 0, major = 0, minor = 0;
  if (!glXQueryExtension(x, &g.ErrorBase, &eventBase) || !glXQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 3))
    Fail("Error opening OpenGL library. ", x, 0);
  if (!ChooseConfig(x)) Fail("Error retrieving OpenGL pixel format. ", x, 0);
  YX11ErrorTrap trap(x);
  XSetWindowAttributes attributes{};
  g.Map = XCreateColormap(x, DefaultRootWindow(x), g.Visual->visual, AllocNone);
  attributes.colormap = g.Map;
  attributes.border_pixel = 0;
  attributes.override_redirect = True;
  g.Hidden = XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, g.Visual->depth, InputOutput, g.Visual->visual,
                           CWColormap | CWBorderPixel | CWOverrideRedirect, &attributes);
  if (int code = trap.End(); code != 0 || g.Hidden == 0) {
    g.Hidden = 0;
    Fail("Error creating global device context. ", x, code);
  }
  YX11ErrorTrap contextTrap(x);
  g.Context = glXCreateNewContext(x, g.Config, GLX_RGBA_TYPE, nullptr, True);
  if (int code = contextTrap.End(); code != 0 || g.Context == nullptr) {
    g.Context = nullptr;
    Fail("Error creating global OpenGL context. ", x, code);
  }
}

// Swap interval 0 where GLX offers a way, so several editors never wait on
// the vertical sync in the host's thread.
void DisableSwapWait(Display* x, Window window) {
  const char* extensions = glXQueryExtensionsString(x, DefaultScreen(x));
  const std::string list = extensions != nullptr ? extensions : "";
  auto has = [&](const char* name) {
    return (" " + list + " ").find(std::string(" ") + name + " ") != std::string::npos;
  };
  if (has("GLX_EXT_swap_control")) {
    auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    if (set != nullptr) set(x, window, 0);
  } else if (has("GLX_MESA_swap_control")) {
    auto set = reinterpret_cast<int (*)(unsigned)>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    if (set != nullptr) set(0);
  }
}

// ---- the live table ----
bool LoadGlew() {
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) return false;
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
void Swap(void* x, unsigned long drawable) { glXSwapBuffers(static_cast<Display*>(x), drawable); }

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

bool GlobalOpenGLContextExists() { return State().Context != nullptr; }
void* YDrawerOpenGL::GetGlobalContext() { return State().Context; }

void* YDrawerOpenGL::ChooseVisual(_XDisplay* x, bool, int32_t& depth) {
  int errorBase = 0, eventBase = 0;
  if (!glXQueryExtension(x, &errorBase, &eventBase) || !ChooseConfig(x)) return nullptr;
  depth = State().Visual->depth;
  return State().Visual->visual;
}

bool YDrawerOpenGL::CreateContext(_XDisplay* x, unsigned long window) {
  errorText = YString();
  try {
    Global& g = State();
    if (g.Context != nullptr && g.X != x) Fail("Error creating global OpenGL context. ", x, 0);
    if (g.Context == nullptr) CreateGlobalContext(x);
    display = x;
    native = window;
    // The window must carry the configuration's visual.
    XWindowAttributes attributes{};
    YX11ErrorTrap trap(x);
    const Status got = XGetWindowAttributes(x, window, &attributes);
    if (int code = trap.End(); code != 0 || got == 0 || attributes.visual == nullptr ||
                               XVisualIDFromVisual(attributes.visual) != g.Visual->visualid)
      Fail("Error initializing OpenGL pixel format. ", x, code);
    // Sharing is fixed when a GLX context is made: a context that cannot
    // share is not made at all.
    YX11ErrorTrap contextTrap(x);
    GLXContext made = glXCreateNewContext(x, g.Config, GLX_RGBA_TYPE, g.Context, True);
    const int code = contextTrap.End();
    if (made == nullptr || code != 0) {
      if (made != nullptr) glXDestroyContext(x, made);
      Fail(code == BadMatch || code == g.ErrorBase + BadContextError ? "Error joining OpenGL context to global. "
                                                                     : "Error creating OpenGL context. ",
           x, code);
    }
    context = made;
    YOpenGLCurrent before;
    CurrentOf(before);
    glXMakeContextCurrent(x, window, window, made);
    DisableSwapWait(x, window);
    if (before.Context != nullptr) {
      MakeCurrentOf(before);
    } else {
      glXMakeContextCurrent(x, None, None, nullptr);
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
  // Every cache left (those of the image library's images among them) is
  // detached and destroyed; their names wait in the queue.
  YOpenGLTexture::ReleaseAll();
  Global& g = State();
  Display* x = g.X;
  if (g.Context != nullptr) {
    if (YOpenGLShared::QueuedTextureDeletions() > 0) {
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
  }
  if (x != nullptr) {
    YX11ErrorTrap trap(x);
    if (g.Hidden != 0) XDestroyWindow(x, g.Hidden);
    if (g.Map != 0) XFreeColormap(x, g.Map);
    trap.End();
  }
  if (g.Visual != nullptr) XFree(g.Visual);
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
  Global& g = State();
  if (!g.RendererRead) {
    try {
      if (g.Context != nullptr && g.X != x) return false;
      if (g.Context == nullptr) CreateGlobalContext(x);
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
    } catch (const YException&) {
      // No global context: the window's own set-up fails and reports it.
      return false;
    }
  }
  return IsSoftwareRasteriser(g.Renderer.c_str());
}

void YDrawerOpenGL::ReleaseGlobalOpenGLOf(_XDisplay* x) {
  if (State().X == x) ReleaseGlobalOpenGL();
}
