// The native windows of the X11 window system: creation with the window's
// properties, embedding, placement, showing, the software paint path and the
// events of our windows. Apart from the other Xlib code, as it reads the
// controls.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YWarning.h"
#include "graphics/YBitmap.h"
#include "graphics/YAlphaMask.h"
#include "gui/YControl.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/YStyleArtTables.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "x11/YX11Compose.h"
#include "x11/YX11Display.h"
#include "x11/YX11DropTarget.h"

namespace {

// At most this many requests are remembered: a server that reports none
// (a window not yet created on it) does not make the list grow.
constexpr size_t RequestedSizeLimit = 16;

void RememberRequestedSize(YNativeWindow& record, YPoint size, unsigned long serial) {
  std::vector<YNativeWindow::RequestedSize>& asked = record.RequestedSizes;
  if (!asked.empty() && asked.back().Size == size) {
    asked.back().Serial = serial;
    return;
  }
  if (asked.size() >= RequestedSizeLimit) asked.erase(asked.begin());
  asked.push_back({size, serial});
}

// Marks the layout of a size report as following a given size (or not) for
// its span, whatever the layout throws.
class GivenSizeScope {
 public:
  explicit GivenSizeScope(bool given) : before(YWindows::IsFollowingGivenSize()) {
    YWindows::SetFollowingGivenSize(given);
  }
  ~GivenSizeScope() { YWindows::SetFollowingGivenSize(before); }
  GivenSizeScope(const GivenSizeScope&) = delete;
  GivenSizeScope& operator=(const GivenSizeScope&) = delete;

 private:
  bool before;
};

// What a reported size is: one asked for (Own), one asked for and replaced
// by a later request (Stale), or one nobody here asked for (Given: the
// host's or the window manager's). Only the requests the server had carried
// out when it made the report (their serial at most the report's) are
// done with; a given size ends those, and a request still on its way stays
// pending: its own report comes later, and is stale if the given size was
// followed by a request since. (Ending it too made a host's resize and one
// of ours that crossed it answer each other's reports for ever.)
enum class SizeReport { Own, Stale, Given };
SizeReport ClassifySizeReport(YNativeWindow& record, YPoint size, unsigned long serial) {
  std::vector<YNativeWindow::RequestedSize>& asked = record.RequestedSizes;
  const auto end = std::find_if(asked.begin(), asked.end(), [&](const auto& r) { return r.Serial > serial; });
  const auto found = std::find_if(asked.begin(), end, [&](const auto& r) { return r.Size == size; });
  const auto ended = found == end ? end : found + 1;
  const bool replaced = found != end && ended != asked.end();
  asked.erase(asked.begin(), ended);
  if (found == end) return SizeReport::Given;
  return replaced ? SizeReport::Stale : SizeReport::Own;
}

// The accent of the built-in style, which the built-in window icon is shown in.
constexpr YColor WindowIconColor = YColor::FromRgba(0, 161, 158);

constexpr char OutOfResources[] = "Sorry, your system is out of resources.\n\nInformation: Could not create a window.";
constexpr char OutOfGpuResources[] =
    "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please consider "
    "buying a modern graphics card. If this occurs commonly, use software settings to disable GPU acceleration "
    "permanently.\n\nInformation: ";

constexpr long WindowEvents = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | KeyPressMask | KeyReleaseMask | LeaveWindowMask | FocusChangeMask;

// _MOTIF_WM_HINTS: only the decorations field counts, and it asks for none.
struct MotifHints {
  unsigned long Flags = 2;  // decorations given
  unsigned long Functions = 0;
  unsigned long Decorations = 0;
  long InputMode = 0;
  unsigned long State = 0;
};

Atom Intern(Display* x, const char* name) { return XInternAtom(x, name, False); }

void SetAtoms(Display* x, Window window, const char* property, const std::vector<Atom>& atoms) {
  XChangeProperty(x, window, Intern(x, property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

// The unmapped window's states (the window manager reads them when it maps
// the window): the ones the window was made with, and _NET_WM_STATE_MODAL
// when modal. Written whole from the record, never read back: states a
// window manager wrote while it managed the window (a manager that has
// ended since leaves them behind: "hidden") go, and the window's own stay
// also where a manager deleted the property when it withdrew the window
// (openbox does), so a box shown again with its host is still above.
void SetModalState(Display* x, Window window, const YNativeWindow& record, bool modal) {
  std::vector<Atom> states;
  if (record.StateAbove) states.push_back(Intern(x, "_NET_WM_STATE_ABOVE"));
  if (record.StateSkipTaskbar) states.push_back(Intern(x, "_NET_WM_STATE_SKIP_TASKBAR"));
  if (modal) states.push_back(Intern(x, "_NET_WM_STATE_MODAL"));
  SetAtoms(x, window, "_NET_WM_STATE", states);
}

// A private copy's writable characters are UTF-16 whatever the storage (a
// borrowed literal's own are 8-bit).
std::string Utf8(const YString& text) {
  YString wide(text);
  return PlatformToUtf8(wide.MutableChars(), wide.GetLength());
}

// The WM_CLASS a window manager matches its rules against: the product's
// name (its GUI module's), the same for every window and every run. The
// framework's own class name carries the window system's address, which
// no rule can name; without a named module the class is "YWindow".
std::string WindowManagerClass(const YControl& window) {
  if (window.guiModule != nullptr && !window.guiModule->GetName().IsEmpty()) return Utf8(window.guiModule->GetName());
  return "YWindow";
}

// The text as Latin-1 for WM_NAME ("?" for what Latin-1 lacks).
std::string Latin1(const YString& text) {
  YString wide(text);
  std::string out;
  for (int32_t i = 0; i < wide.GetLength(); ++i) {
    const char16_t c = wide.MutableChars()[i];
    out.push_back(c < 256 ? char(c) : '?');
  }
  return out;
}

bool IsMouseEvent(int32_t type) { return type >= 0 && type <= YControlEvent::MouseLeave; }

// The window a window manager handles for this one: the first of it and its
// ancestors with WM_STATE (the manager's mark on a client), else the child of
// the root it lies in. A window embedded into a host's window is never
// managed itself; its dialogs are transient for the host's top-level window,
// which the manager knows.
Window ManagedAncestor(Display* x, Window window) {
  const Atom state = Intern(x, "WM_STATE");
  for (Window at = window; at != None;) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool marked = XGetWindowProperty(x, at, state, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                           &data) == Success &&
                        type != None;
    if (data != nullptr) XFree(data);
    if (marked) return at;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(x, at, &root, &parent, &children, &childCount) == 0) return window;
    if (children != nullptr) XFree(children);
    if (parent == None || parent == root) return at;
    at = parent;
  }
  return window;
}

void SetPlacedHints(Display* x, Window window, YPoint position);

// The place of a window of ours on the root asked of the server: kept, and
// for the window manager in the hints (a popup is never managed).
void AskPlace(YNativeWindow& record, Display* x, YPoint position) {
  record.AskedPlace = position;
  record.PlaceAsked = true;
  if (!record.Popup) SetPlacedHints(x, record.Native, position);
}

// WM_NORMAL_HINTS asking the window manager to keep the window where we
// place it (program and user position), the client's own corner there
// (static gravity): a dialog opens at the control that asked for it, not
// where the manager would put a new window.
void SetPlacedHints(Display* x, Window window, YPoint position) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(x, window, &hints, &supplied) == 0) hints = XSizeHints{};
  hints.flags |= PPosition | USPosition | PWinGravity;
  hints.x = position.X;
  hints.y = position.Y;
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(x, window, &hints);
}

bool IsPress(int32_t type) {
  return (type >= YControlEvent::LeftButtonDown && type <= YControlEvent::MiddleButtonDown) ||
         (type >= YControlEvent::LeftDoubleClick && type <= YControlEvent::MiddleDoubleClick);
}

bool IsKeyEvent(int32_t type) {
  return type == YControlEvent::KeyDown || type == YControlEvent::KeyUp || type == YControlEvent::Char;
}

}  // namespace

YX11VisualChoice ChooseWindowVisual(_XDisplay* display, bool translucent, bool openGL) {
  const int screen = DefaultScreen(display);
  if (openGL) {
    int32_t depth = 0;
    if (void* visual = YDrawerOpenGL::ChooseVisual(display, translucent, depth))
      return YX11VisualChoice{visual, depth, true};
  }
  if (translucent) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.depth = 32;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found =
        XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
    YX11VisualChoice choice;
    for (int i = 0; i < count && choice.Visual == nullptr; ++i) {
      if (found[i].red_mask == 0xff0000 && found[i].green_mask == 0xff00 && found[i].blue_mask == 0xff)
        choice = YX11VisualChoice{found[i].visual, 32};
    }
    if (found != nullptr) XFree(found);
    if (choice.Visual != nullptr) return choice;
  }
  return YX11VisualChoice{DefaultVisual(display, screen), DefaultDepth(display, screen)};
}

YNativeWindow* YX11WindowSystem::GetNativeWindow(YControl* window) const {
  return window != nullptr ? static_cast<YNativeWindow*>(window->FindTag(YNativeWindow::Tag)) : nullptr;
}

YNativeHandle YX11WindowSystem::GetNativeHandle(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  return record != nullptr ? record->Native : 0;
}

void YX11WindowSystem::CreateNativeWindow(YControl* window, const YString& title, bool applicationWindow,
                                          YPoint position, YPoint size, bool hosted) {
  if (window == nullptr || !display) return;
  auto* record = new YNativeWindow;
  window->SetTag(YNativeWindow::Tag, record, true);
  record->Hosted = hosted;
  record->Scale = defaultScale;
  record->Translucent = translucentWindows;
  record->Popup = !hosted &&
                  (window->controlType == YControl::TypeMenu || window->Has(YControl::Flag::CloseOnDeactivate));

  Display* x = display->Get();
  const Window root = display->GetRoot();
  // The visual comes first: with its own colormap and border pixel the window
  // matches a host parent of any visual.
  // Any mode but 0 takes the OpenGL visual, also where the window starts on
  // the software drawer: the main menu may switch it to OpenGL later.
  const bool openGL = YGpuSettings::Get(YGpuSettings::Enable) != 0 && contextHooks.Create;
  const YX11VisualChoice visual = ChooseWindowVisual(x, record->Translucent, openGL);
  YX11ErrorTrap trap(x);
  const Colormap colormap = XCreateColormap(x, root, static_cast<Visual*>(visual.Visual), AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = record->Popup ? True : False;
  attributes.event_mask = WindowEvents;
  const YPoint at = hosted ? YPoint{} : position;
  const Window native =
      XCreateWindow(x, root, at.X, at.Y, unsigned(size.X), unsigned(size.Y), 0, visual.Depth, InputOutput,
                    static_cast<Visual*>(visual.Visual),
                    CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask,
                    &attributes);
  bool failed = trap.End() != 0 || native == None;
  if (!failed) {
    try {
      record->PaintContext.Open(x, native, visual.Visual, visual.Depth, sharedMemoryAllowed);
    } catch (const YException&) {
      failed = true;
    }
  }
  if (failed) {
    YX11ErrorTrap cleanup(x);
    if (native != None) XDestroyWindow(x, native);
    XFreeColormap(x, colormap);
    cleanup.End();
    ShowWarningBox(YString(OutOfResources));
    return;
  }
  record->Native = native;
  record->Colormap = colormap;
  record->Visual = visual.Visual;
  record->OpenGLVisual = visual.OpenGL;
  record->Depth = visual.Depth;
  display->SetControl(native, window);
  SelectTouchEvents(native);

  // Properties for the window manager and the tools.
  const std::string name = WindowManagerClass(*window);
  XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>(name.c_str())};
  XSetClassHint(x, native, &hint);
  Atom deleteWindow = Intern(x, "WM_DELETE_WINDOW");
  XSetWMProtocols(x, native, &deleteWindow, 1);
  const MotifHints motif;
  XChangeProperty(x, native, Intern(x, "_MOTIF_WM_HINTS"), Intern(x, "_MOTIF_WM_HINTS"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  const long pid = long(getpid());
  XChangeProperty(x, native, Intern(x, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (record->Popup) {
    SetAtoms(x, native, "_NET_WM_WINDOW_TYPE", {Intern(x, "_NET_WM_WINDOW_TYPE_POPUP_MENU")});
  } else if (applicationWindow) {
    SetAtoms(x, native, "_NET_WM_WINDOW_TYPE", {Intern(x, "_NET_WM_WINDOW_TYPE_NORMAL")});
  } else {
    SetAtoms(x, native, "_NET_WM_WINDOW_TYPE", {Intern(x, "_NET_WM_WINDOW_TYPE_UTILITY")});
  }
  record->StateAbove = !hosted && !record->Popup;
  record->StateSkipTaskbar = !applicationWindow && !record->Popup;
  SetModalState(x, native, *record, false);
  if (hosted) {
    // Version 0; the embedder may map it (XEMBED_MAPPED).
    const long info[2] = {0, 1};
    XChangeProperty(x, native, Intern(x, "_XEMBED_INFO"), Intern(x, "_XEMBED_INFO"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
  }
  if (windowIcon && !windowIcon->IsPaletteMode() && windowIcon->GetWidth() > 0) {
    // Width, height, then each pixel as 0xAARRGGBB, straight alpha.
    std::vector<long> icon{windowIcon->GetWidth(), windowIcon->GetHeight()};
    for (int32_t y = 0; y < windowIcon->GetHeight(); ++y)
      for (int32_t i = 0; i < windowIcon->GetWidth(); ++i) icon.push_back(long(windowIcon->GetPixel(i, y).GetValue()));
    XChangeProperty(x, native, Intern(x, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), int(icon.size()));
  }
  if (!hosted) {
    AskPlace(*record, x, at);
    NotePlacedHostOrigin(window, *record);
  }
  XWMHints wmHints{};
  wmHints.flags = InputHint;
  wmHints.input = True;
  XSetWMHints(x, native, &wmHints);
  GetDropTarget().EnableDrops(native);
  SetTitle(native, title);
  XFlush(x);

  // The OpenGL set-up; in GPU mode 0, or on a software rasteriser the mode
  // does not force, the window draws on the CPU at once.
  if (WantsOpenGL()) StartOpenGL(window, record);
}

bool YX11WindowSystem::WantsOpenGL() {
  const int32_t mode = YGpuSettings::Get(YGpuSettings::Enable);
  if (mode == 0 || !contextHooks.Create) return false;
  // Drawing OpenGL on the processor costs several times what the software
  // drawer does for the same picture.
  return mode == ForcedOpenGLMode || !contextHooks.DrawsInSoftware || !contextHooks.DrawsInSoftware();
}

void YX11WindowSystem::StartOpenGL(YControl* window, YNativeWindow* record) {
  try {
    YString error;
    if (!contextHooks.Create(window, record->Native, error)) ThrowException(error);
    record->HasContext = true;
    record->OpenGLFramePainted = false;
  } catch (const YException& failure) {
    // This window and every later one draw through the software drawer.
    YGpuSettings::Set(YGpuSettings::Enable, 0);
    YString warning(OutOfGpuResources);
    warning.Append(failure.GetMessage());
    ShowWarningBox(warning);
  }
}

void YX11WindowSystem::ApplyGpuMode(YControl* control) {
  YControl* window = control != nullptr && control->root != nullptr ? control->root : control;
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0 || !display) return;
  const bool drawsOpenGL = record->HasContext;
  const bool wanted = record->OpenGLVisual && WantsOpenGL();
  if (wanted == drawsOpenGL) return;
  YX11ErrorTrap trap(display->Get());
  if (drawsOpenGL) {
    if (contextHooks.Release) contextHooks.Release(window);
    record->HasContext = false;
    // The backing bitmap keeps the picture between frames.
    window->Set(YControl::Flag::FullRepaint, false);
  } else {
    StartOpenGL(window, record);
  }
  trap.End();
  window->InvalidateAll();
}

void YX11WindowSystem::InstallOpenGL() {
  ContextHooks hooks;
  hooks.Create = [this](YControl* window, YX11Window native, YString& error) {
    YNativeWindow* record = GetNativeWindow(window);
    if (record == nullptr) return false;
    auto drawer = std::make_unique<YDrawerOpenGL>();
    if (!drawer->CreateContext(display->Get(), native)) {
      error = drawer->GetErrorText();
      return false;
    }
    drawer->SetHosted(record->Hosted);
    drawer->AttachWindow(window);
    record->OpenGL = std::move(drawer);
    record->OpenGLFramePainted = false;
    return true;
  };
  hooks.Release = [this](YControl* window) {
    if (YNativeWindow* record = GetNativeWindow(window)) record->OpenGL.reset();
  };
  hooks.DrawsInSoftware = [this] { return display && YDrawerOpenGL::DrawsInSoftware(display->Get()); };
  SetContextHooks(std::move(hooks));
}

void YX11WindowSystem::SetTitle(YX11Window native, const YString& title) {
  Display* x = display->Get();
  const std::string utf8 = Utf8(title);
  XChangeProperty(x, native, Intern(x, "_NET_WM_NAME"), Intern(x, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  const std::string latin1 = Latin1(title);
  XChangeProperty(x, native, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
}

void YX11WindowSystem::SetWindowIcon(const YBitmap* icon) {
  windowIcon.reset();
  if (icon != nullptr) {
    windowIcon = std::make_unique<YBitmap>(*icon);
    return;
  }
  // The built-in mark, in the accent of the built-in style.
  YAlphaMask mark;
  YStyle::LoadStandardMask(StyleMaskWindowIcon, mark);
  if (mark.GetWidth() > 0) windowIcon = std::make_unique<YBitmap>(*mark.GetColoredBitmap(WindowIconColor));
}

void YX11WindowSystem::DestroyNativeWindow(YControl* window) {
  // A window closed before OpenGL's start ended waits for it here.
  YDrawerOpenGL::FinishOpenGLStart();
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr) return;
  if (record->HasContext && contextHooks.Release) contextHooks.Release(window);
  record->HasContext = false;
  if (captureWindow == window) captureWindow = nullptr;
  if (record->Native != 0) {
    YMessageLoopCounter enter(loopCount, false);
    Display* x = display->Get();
    LeaveHostAncestors(*record);
    display->ForgetControl(record->Native);
    record->PaintContext.Release();
    YX11ErrorTrap trap(x);
    ReleasePopup(record->Native);
    XDestroyWindow(x, record->Native);
    if (record->Colormap != 0) XFreeColormap(x, record->Colormap);
    trap.End();
  }
  window->RemoveTag(YNativeWindow::Tag);
}

void YX11WindowSystem::EmbedInOwner(YControl* window, YControl* owner, bool enable) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  const YNativeWindow* ownerRecord = GetNativeWindow(owner);
  const Window ownerNative = ownerRecord != nullptr ? ownerRecord->Native : 0;
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  if (ownerNative != 0 && !record->Popup) {
    // An owned window stays above its owner: a dialog for the owner, or for
    // the host's window where the owner is embedded into one.
    XSetTransientForHint(x, record->Native, ManagedAncestor(x, ownerNative));
    SetAtoms(x, record->Native, "_NET_WM_WINDOW_TYPE", {Intern(x, "_NET_WM_WINDOW_TYPE_DIALOG")});
  }
  if (enable) XReparentWindow(x, record->Native, ownerNative != 0 ? ownerNative : display->GetRoot(), 0, 0);
  trap.End();
  CheckScale(window);
}

void YX11WindowSystem::SetHostWindow(YControl* window, YNativeHandle parent) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  Display* x = display->Get();
  const Window native = record->Native;
  // A host window that is already gone gives errors here, which are ignored.
  YX11ErrorTrap trap(x);
  if (parent != 0) {
    XReparentWindow(x, native, Window(parent), 0, 0);
    XMapWindow(x, native);
    record->ShowWhenHosted = false;
  } else {
    LeaveHostAncestors(*record);
    // Back on the root where it is on the screen now.
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(x, native, display->GetRoot(), 0, 0, &rootX, &rootY, &child);
    XReparentWindow(x, native, display->GetRoot(), rootX, rootY);
  }
  trap.End();
  record->HostParent = parent;
  // A new host (or none): its windows' mapping and place are what the
  // dialogs follow.
  record->HiddenWithHost.clear();
  record->HostViewable = true;
  if (parent != 0) {
    WatchHostAncestors(*record);
    FollowHostPlace(window, *record);
    UpdateHostVisibility(window, *record);
  }
  CheckScale(window);
}

void YX11WindowSystem::SetFollowHostSize(YControl* window, bool follow) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr) return;
  record->FollowsHostSize = follow;
  if (follow && record->Native != 0 && record->HostParent != 0) FollowHostSize(window, *record);
}

void YX11WindowSystem::FollowHostSize(YControl* window, YNativeWindow& record) {
  if (!record.FollowsHostSize || record.Native == 0 || record.HostParent == 0 || window->IsCollapsed()) return;
  Display* x = display->Get();
  XWindowAttributes host{};
  YX11ErrorTrap trap(x);
  const bool known = XGetWindowAttributes(x, Window(record.HostParent), &host) != 0;
  if (trap.End() != 0 || !known || host.width <= window->size.X) return;
  // The width only, and only wider: a host that sizes its window from the
  // editor's with room of its own added (Ardour adds height for its
  // toolbar, its frame takes width) would otherwise grow or shrink the two
  // windows in turn without end.
  const GivenSizeScope given(true);
  window->ResizeTo(host.width, window->size.Y);
}

bool YX11WindowSystem::IsWindowVisible(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return false;
  XWindowAttributes attributes;
  YX11ErrorTrap trap(display->Get());
  const bool known = XGetWindowAttributes(display->Get(), record->Native, &attributes) != 0;
  return trap.End() == 0 && known && attributes.map_state != IsUnmapped;
}

bool YX11WindowSystem::HasOpenUnhostedWindow() const {
  for (int32_t i = 0; i < YWindows::GetWindowCount(); ++i) {
    YControl* window = YWindows::GetWindow(i);
    const YNativeWindow* record = GetNativeWindow(window);
    if (record != nullptr && record->Native != 0 && !record->Hosted && window->Has(YControl::Flag::WindowOpen))
      return true;
  }
  return false;
}

void YX11WindowSystem::SetWindowTitle(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  YX11ErrorTrap trap(display->Get());
  SetTitle(record->Native, window->GetCaption());
  trap.End();
}

void YX11WindowSystem::SetWindowPosition(YControl* window, YPoint position) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  YX11ErrorTrap trap(display->Get());
  if (!record->Hosted) AskPlace(*record, display->Get(), position);
  XMoveWindow(display->Get(), record->Native, position.X, position.Y);
  trap.End();
  window->position = position;
  NotePlacedHostOrigin(window, *record);
  CheckScale(window);
}

void YX11WindowSystem::SetWindowRectangle(YControl* window, YRect rectangle) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  const unsigned width = unsigned(std::max(1, rectangle.Right - rectangle.Left + 1));
  const unsigned height = unsigned(std::max(1, rectangle.Bottom - rectangle.Top + 1));
  YX11ErrorTrap trap(display->Get());
  RememberRequestedSize(*record, YPoint{int32_t(width), int32_t(height)}, NextRequest(display->Get()));
  // A hosted window stays where its host put it.
  if (record->Hosted)
    XResizeWindow(display->Get(), record->Native, width, height);
  else {
    AskPlace(*record, display->Get(), YPoint{rectangle.Left, rectangle.Top});
    XMoveResizeWindow(display->Get(), record->Native, rectangle.Left, rectangle.Top, width, height);
  }
  trap.End();
  NotePlacedHostOrigin(window, *record);
  CheckScale(window);
}

YRect YX11WindowSystem::GetWindowRectangle(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return YRect::Empty();
  Display* x = display->Get();
  XWindowAttributes attributes;
  int rootX = 0, rootY = 0;
  Window child = None;
  YX11ErrorTrap trap(x);
  const bool known = XGetWindowAttributes(x, record->Native, &attributes) != 0 &&
                     XTranslateCoordinates(x, record->Native, display->GetRoot(), 0, 0, &rootX, &rootY, &child) != 0;
  if (trap.End() != 0 || !known) return YRect::Empty();
  // Under a window manager a window not yet shown moves when the manager
  // grants the request, later: until it is shown the place asked is its
  // place (else a layout pass before showing would move it back).
  if (attributes.map_state == IsUnmapped && record->PlaceAsked) {
    rootX = record->AskedPlace.X;
    rootY = record->AskedPlace.Y;
    if (!record->RequestedSizes.empty()) {
      attributes.width = record->RequestedSizes.back().Size.X;
      attributes.height = record->RequestedSizes.back().Size.Y;
    }
  }
  return YRect{rootX, rootY, rootX + attributes.width - 1, rootY + attributes.height - 1};
}

void YX11WindowSystem::MaximizeWindow(YControl* window) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0 || record->Maximized) return;
  record->Maximized = true;
  record->RestoreRectangle = GetWindowRectangle(window);
  YControl* root = window->root != nullptr ? window->root : nullptr;
  const YRect area = root != nullptr ? GetWindowWorkArea(root) : GetWorkArea(nullptr);
  YX11ErrorTrap trap(display->Get());
  XMoveResizeWindow(display->Get(), record->Native, area.Left, area.Top, unsigned(area.Right - area.Left + 1),
                    unsigned(area.Bottom - area.Top + 1));
  trap.End();
}

void YX11WindowSystem::RestoreWindow(YControl* window) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  if (IsWindowMinimized(window)) {
    XMapRaised(x, record->Native);
    record->Maximized = false;
  } else if (record->Maximized) {
    record->Maximized = false;
    const YRect& back = record->RestoreRectangle;
    if (!back.IsEmpty())
      XMoveResizeWindow(x, record->Native, back.Left, back.Top, unsigned(back.Right - back.Left + 1),
                        unsigned(back.Bottom - back.Top + 1));
  }
  trap.End();
}

void YX11WindowSystem::MinimizeWindow(YControl* window) {
  YMessageLoopCounter enter(loopCount, false);
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  YX11ErrorTrap trap(display->Get());
  XIconifyWindow(display->Get(), record->Native, DefaultScreen(display->Get()));
  trap.End();
}

bool YX11WindowSystem::IsWindowMaximized(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  return record != nullptr && record->Maximized;
}

bool YX11WindowSystem::IsWindowMinimized(YControl* window) {
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return false;
  // The window manager's WM_STATE says iconic.
  Display* x = display->Get();
  const Atom state = Intern(x, "WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  YX11ErrorTrap trap(x);
  const bool read = XGetWindowProperty(x, record->Native, state, 0, 2, False, state, &type, &format, &count, &after,
                                       &data) == Success;
  const bool iconic = read && data != nullptr && format == 32 && count >= 1 &&
                      reinterpret_cast<const long*>(data)[0] == IconicState;
  if (data != nullptr) XFree(data);
  trap.End();
  return iconic;
}

void YX11WindowSystem::ShowWindow(YControl* window) {
  YMessageLoopCounter enter(loopCount, false);
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  const Window native = record->Native;
  if (std::this_thread::get_id() != guiThread) {
    // Shown by the GUI thread on its next loop turn, if the window is still ours.
    loop.Post([this, alive = std::weak_ptr<bool>(alive), window, native] {
      if (alive.expired() || !display || display->FindControl(native) != window) return;
      ShowNow(window);
    });
    return;
  }
  ShowNow(window);
}

void YX11WindowSystem::ShowNow(YControl* window) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  // A hosted window is mapped only inside its host: mapped on the root it
  // would flash up as a window of its own first.
  if (record->Hosted && record->HostParent == 0) {
    record->ShowWhenHosted = true;
    return;
  }
  // A window a hosted window owns moves with its host's window until the
  // user touches it: its host may still be placing that window.
  if (!record->Shown && !record->Popup && !record->Hosted) {
    record->FollowsHost = HasHostedOwner(window);
    // Placed before its owner was known: the host's place from now on.
    if (record->FollowsHost && !record->PlacedHostOriginKnown) NotePlacedHostOrigin(window, *record);
  }
  record->Shown = true;
  // An owned window of a hosted window its host has hidden shows with it.
  if (WaitForHiddenHost(window, *record)) return;
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  // A window run modally (a dialog) says so: the window manager keeps it
  // above the window it is transient for, with the keyboard focus.
  if (!record->Popup && !record->Hosted)
    SetModalState(x, record->Native, *record,
                  window->Has(YControl::Flag::WindowOpen) && !window->Has(YControl::Flag::OpenNonModal));
  // The place asked stays its place until the server says it is mapped
  // (MapNotify): a window manager frames and places it later, and a size
  // report in between must not read the frame's first place as the window's.
  XMapRaised(x, record->Native);
  if (record->Popup) {
    // Clicks anywhere come to the popup, so a click outside can close it.
    XSync(x, False);
    GrabPopup(record->Native);
  }
  trap.End();
}

void YX11WindowSystem::HideWindow(YControl* window) {
  YMessageLoopCounter enter(loopCount, false);
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  record->ShowWhenHosted = false;
  // Closed while it waited for its host: it stays hidden when the host shows.
  record->WaitsForHost = false;
  // Keys held as it hides come up elsewhere: shown again, it starts afresh.
  record->PressedKeys.clear();
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  ReleasePopup(record->Native);
  XUnmapWindow(x, record->Native);
  trap.End();
  // Clicks meant for the hidden window must not land on the one below it.
  const uint32_t now = loop.GetTime();
  YWindows::ArmMouseBlackout(now, now + YX11WindowSystem::MouseBlackoutMilliseconds);
}

void YX11WindowSystem::GrabPopup(YX11Window native) {
  Display* x = display->Get();
  shownPopups.erase(std::remove(shownPopups.begin(), shownPopups.end(), native), shownPopups.end());
  shownPopups.push_back(native);
  // The same client's grab moves from one of its windows to the next.
  if (XGrabPointer(x, native, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
    grabbingPopup = native;
  }
  // Keys reach our focused window as before (owner events); keys meant for
  // other clients come to the popup instead.
  XGrabKeyboard(x, native, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

void YX11WindowSystem::ReleasePopup(YX11Window native) {
  const auto found = std::find(shownPopups.begin(), shownPopups.end(), native);
  if (found == shownPopups.end()) return;
  shownPopups.erase(found);
  if (grabbingPopup != native) return;
  Display* x = display->Get();
  XUngrabPointer(x, CurrentTime);
  XUngrabKeyboard(x, CurrentTime);
  grabbingPopup = 0;
  if (!shownPopups.empty()) GrabPopup(shownPopups.back());
}

void YX11WindowSystem::SetMouseCapture(YControl* window, bool on) {
  const YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0 || grabbingPopup != 0) return;
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  if (on) {
    if (XGrabPointer(x, record->Native, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
      captureWindow = window;
  } else if (captureWindow == window) {
    XUngrabPointer(x, CurrentTime);
    captureWindow = nullptr;
  }
  trap.End();
}

void YX11WindowSystem::DrawFocusFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (display) DrawX11FocusFrame(display->Get(), x, y, width, height);
}

// ---- painting ----

void YX11WindowSystem::InvalidateWindowRectangle(YControl* control, YRect rectangle) {
  YControl* window = control != nullptr && control->root != nullptr ? control->root : control;
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  record->Invalid.Add(
      YRect{std::max(rectangle.Left, 0), std::max(rectangle.Top, 0), rectangle.Right - 1, rectangle.Bottom - 1});
  if (record->PaintPosted) return;
  record->PaintPosted = true;
  const Window native = record->Native;
  loop.Post([this, alive = std::weak_ptr<bool>(alive), window, native] {
    if (alive.expired() || !display || display->FindControl(native) != window) return;
    if (YNativeWindow* posted = GetNativeWindow(window)) posted->PaintPosted = false;
    UpdateWindow(window);
  });
}

// The window's OpenGL drawer while it has a context, else null (the window
// draws on the CPU).
static YDrawerOpenGL* OpenGLDrawerOf(YNativeWindow* record) {
  return record != nullptr && record->HasContext && record->OpenGL && record->OpenGL->HasContext()
             ? record->OpenGL.get()
             : nullptr;
}

void YX11WindowSystem::UpdateWindow(YControl* control) {
  YControl* window = control != nullptr && control->root != nullptr ? control->root : control;
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0) return;
  const YWindowPainter::Region area = record->Invalid;
  record->Invalid.Count = 0;
  if (record->HostParent == 0) {
    PaintWindow(window, area);
    return;
  }
  // A host's window may be destroyed (ours with it) before its destruction
  // reaches us: the frame's X and GLX requests then fail, and outside a trap
  // that ends the host's process. A frame drawn on the CPU sends only Xlib's
  // requests, and leaves without waiting for the server's answers: their
  // errors are counted with the window's presents when they come.
  const bool openGL = OpenGLDrawerOf(record) != nullptr;
  YX11ErrorTrap trap(display->Get(), openGL ? YX11ErrorTrap::Any : YX11ErrorTrap::XlibOnly);
  const std::shared_ptr<YX11RequestFailures> failures = record->PaintContext.GetFailures();
  PaintWindow(window, area);
  if (openGL)
    trap.End();
  else
    trap.EndUnanswered(failures);
}

void YX11WindowSystem::PaintWindow(YControl* window, YRect rectangle) {
  YWindowPainter::Region area;
  area.Add(YRect{rectangle.Left, rectangle.Top, rectangle.Right - 1, rectangle.Bottom - 1});
  PaintWindow(window, area);
}

void YX11WindowSystem::PaintWindow(YControl* window, const YWindowPainter::Region& area) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native == 0 || area.Count == 0) return;
  const YPoint size = window->GetEffectiveSize();
  if (size.X <= 0 || size.Y <= 0) return;
  if (YDrawerOpenGL* drawer = OpenGLDrawerOf(record)) {
    // The whole frame through GL: with a framebuffer only the dirty controls
    // are repainted over the last frame, without one every control is.
    // A frame that does not hold the window's last picture (the first one,
    // or a framebuffer made anew) is painted whole, as a new backing bitmap is.
    const int32_t frame = drawer->BeginPaint(size.X, size.Y, 1.0, 1.0);
    if (frame != YDrawerOpenGL::FramebufferKept || !record->OpenGLFramePainted) window->InvalidateAll();
    record->OpenGLFramePainted = true;
    try {
      window->PerformPaintDispatch();
    } catch (...) {
      drawer->EndPaint();
      throw;
    }
    drawer->EndPaint();
    return;
  }
  // The backing bitmap keeps the last frame, as a kept OpenGL framebuffer
  // does: after one whole frame only the invalidated parts are painted (the
  // meters of an editor, not the whole window at every tick), and each part
  // is shown apart, never the box around them all.
  const bool wasFullRepaint = window->Has(YControl::Flag::FullRepaint);
  if (wasFullRepaint) window->Clear(YControl::Flag::FullRepaint);
  bool whole = wasFullRepaint;
  if (record->Backing.GetWidth() != size.X || record->Backing.GetHeight() != size.Y ||
      record->Backing.GetPixels() == nullptr) {
    record->Backing.CreateDirect(size.X, size.Y);
    record->BitmapDrawer.SetTarget(&record->Backing);
    whole = true;
  }
  if (whole) window->InvalidateAll();
  window->PerformPaintDispatch();
  const YRect all{0, 0, size.X - 1, size.Y - 1};
  const YRect* boxes = whole ? &all : area.Rects;
  const int32_t count = whole ? 1 : area.Count;
  if (record->Translucent) {
    // An ARGB window takes premultiplied pixels.
    YSystemBitmap* premultiplied = record->Backing.GetSystemBitmapWithAlpha();
    if (premultiplied != nullptr)
      record->PaintContext.Present(premultiplied->GetBits(), premultiplied->GetWidth(), premultiplied->GetHeight(),
                                   boxes, count);
  } else {
    record->PaintContext.Present(record->Backing, boxes, count);
  }
}

YDrawer* YX11WindowSystem::GetDrawer(YControl* window) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr) return nullptr;
  if (YDrawerOpenGL* drawer = OpenGLDrawerOf(record)) {
    drawer->SetClipRect(YRect::FromSize(drawer->GetWidth(), drawer->GetHeight()));
    return drawer;
  }
  record->BitmapDrawer.SetTarget(&record->Backing);
  record->BitmapDrawer.SetClipRect(YRect::FromSize(record->Backing.GetWidth(), record->Backing.GetHeight()));
  return &record->BitmapDrawer;
}

bool YX11WindowSystem::GetScreenShot(YControl* window, YBitmap& bitmap) {
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr) return false;
  for (int i = 0; i < 2; ++i) window->RepaintNow();
  if (YDrawerOpenGL* drawer = OpenGLDrawerOf(record)) {
    drawer->GetScreenShot(bitmap);
    return true;
  }
  bitmap.CopyFrom(record->Backing);
  bitmap.SetAlpha(255);
  return true;
}

// ---- events ----

bool YX11WindowSystem::HandleWindowEvent(XEvent& event) {
  YControl* window = display->FindControl(event.xany.window);
  if (window == nullptr) {
    // A click outside a popup that holds the grab arrives for the popup; any
    // other window's events are not ours.
    return false;
  }
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native != event.xany.window) return true;
  // A window that waits for its hidden host takes no input, not even what
  // another client sends it.
  if (record->WaitsForHost && (event.type == KeyPress || event.type == KeyRelease || event.type == ButtonPress ||
                               event.type == ButtonRelease || event.type == MotionNotify))
    return true;
  // While another window is exclusive this one takes no input and no close
  // request; its exposure, size and destruction are still followed, so that
  // it is whole and known when the exclusive window goes.
  const YControl* exclusive = YWindows::GetExclusiveWindow();
  if (exclusive != nullptr && exclusive != window && event.type != Expose && event.type != ConfigureNotify &&
      event.type != MapNotify && event.type != DestroyNotify)
    return true;
  if (HandleStructureEvent(window, *record, event)) return true;
  if (event.type == ButtonPress && HandlePressDuringGrab(window, *record, event)) return true;
  if ((event.type == FocusIn || event.type == FocusOut) && !IsOwnFocusChange(*record, event)) return true;
  DispatchInputEvent(window, *record, event);
  return true;
}

bool YX11WindowSystem::HandleStructureEvent(YControl* window, YNativeWindow& record, XEvent& event) {
  Display* x = display->Get();
  switch (event.type) {
    case Expose:
      record.Invalid.Add(YRect{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width - 1,
                               event.xexpose.y + event.xexpose.height - 1});
      if (event.xexpose.count == 0) UpdateWindow(window);
      return true;
    case ConfigureNotify: {
      if (!record.Hosted || record.HostParent == 0) {
        const YRect placed = GetWindowRectangle(window);
        if (!placed.IsEmpty()) window->position = YPoint{placed.Left, placed.Top};
      }
      const YPoint size{event.xconfigure.width, event.xconfigure.height};
      // A size this program asked for and has asked to change again since is
      // not followed: following it would ask for it once more, and two quick
      // requests would answer each other's reports for ever. A size given by
      // someone else is followed as given: a host that resizes its editor
      // late, in the order asked, gets none of its sizes back as requests.
      const SizeReport report = ClassifySizeReport(record, size, event.xconfigure.serial);
      if (report != SizeReport::Stale && !window->IsCollapsed() && size != window->size) {
        const GivenSizeScope given(report == SizeReport::Given);
        window->ResizeTo(size.X, size.Y);
      }
      // A size of its own smaller than the host's window (a host that keeps
      // its window as it is) leaves none of the host's window uncovered.
      if (report != SizeReport::Stale) FollowHostSize(window, record);
      CheckScale(window);
      return true;
    }
    case MapNotify:
      // From now on the server (and the window manager) say where it is: a
      // window the user moved while shown keeps that place when shown again.
      record.PlaceAsked = false;
      return true;
    case DestroyNotify:
      // The host destroyed its window with ours inside: the id is dead, and
      // the window lives on without a native window.
      if (event.xdestroywindow.window == record.Native) ForgetDestroyedWindow(window, record);
      return true;
    case ClientMessage:
      if (event.xclient.message_type == Intern(x, "WM_PROTOCOLS") &&
          Atom(event.xclient.data.l[0]) == Intern(x, "WM_DELETE_WINDOW")) {
        // The window manager's close button: a cancel (result 2).
        if (window->CanClose()) window->CancelWindow();
      }
      return true;
    default:
      return false;
  }
}

void YX11WindowSystem::ForgetDestroyedWindow(YControl* window, YNativeWindow& record) {
  display->ForgetControl(record.Native);
  LeaveHostAncestors(record);
  record.HiddenWithHost.clear();
  record.PaintContext.Release();
  // Its OpenGL context too: drawing into the dead drawable is an X error
  // outside any trap, which ends the host's process.
  if (record.HasContext && contextHooks.Release) {
    YX11ErrorTrap trap(display->Get());
    contextHooks.Release(window);
    trap.End();
  }
  record.HasContext = false;
  if (grabbingPopup == record.Native) grabbingPopup = 0;
  shownPopups.erase(std::remove(shownPopups.begin(), shownPopups.end(), record.Native), shownPopups.end());
  if (captureWindow == window) captureWindow = nullptr;
  record.Native = 0;
  record.HostParent = 0;
}

// Sends a deactivation (in favour of the other window, or none) to a window.
static void SendDeactivation(YControl* window, YControl* other) {
  YControlEvent deactivation{};
  deactivation.Window = window;
  deactivation.Type = YControlEvent::WindowActivation;
  deactivation.Active = 0;
  deactivation.Other = other;
  YControl::DispatchEvent(window, &deactivation);
}

bool YX11WindowSystem::HandlePressDuringGrab(YControl* window, YNativeWindow& record, XEvent& event) {
  if (grabbingPopup != 0 && grabbingPopup != record.Native) {
    // A press into another of our windows while a popup holds the grab
    // (the grab reports it to that window): the popup is deactivated in
    // favour of it, as a click activates a window elsewhere. A popup of
    // the same chain knows the window and stays; the press goes on.
    if (YControl* popup = display->FindControl(grabbingPopup)) {
      SendDeactivation(popup, window);
      if (display->FindControl(event.xany.window) != window) return true;
    }
  }
  if (record.Popup && grabbingPopup == record.Native &&
      (event.xbutton.x < 0 || event.xbutton.y < 0 || event.xbutton.x >= window->size.X ||
       event.xbutton.y >= window->size.Y)) {
    // A click outside the popup deactivates it.
    SendDeactivation(window, nullptr);
    return true;
  }
  return false;
}

bool YX11WindowSystem::IsOwnFocusChange(const YNativeWindow& record, const XEvent& event) {
  // Only the window's own focus counts: not a focus that follows the
  // pointer through it, moves between its children or comes with a grab.
  if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior ||
      event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)
    return false;
  // No window manager focuses a popup, and the focus moves between the
  // menus of a chain as they open: a popup is deactivated by a click
  // outside it (above), never by its focus going.
  return !(record.Popup && event.type == FocusOut);
}

int32_t YX11WindowSystem::GateMouse(YControl* window, const YNativeWindow& record, const YControlEvent& translated) {
  YMouseGateInput gate;
  gate.Type = translated.Type;
  gate.MouseEnabled = mouseInput;
  // Every shown popup takes input: the menus of a chain are all open,
  // though only the top one runs as the open window.
  gate.InputWindow =
      YControl::IsInputWindow(window) ||
      (record.Popup && std::find(shownPopups.begin(), shownPopups.end(), record.Native) != shownPopups.end());
  gate.WindowActive = window->Has(YControl::Flag::WindowActive);
  gate.GateInactive = !(record.Hosted && !YWindows::GetPluginKeyboardInput(window));
  // A control that asks for input while its window is inactive (a popup
  // menu's sub-menu, a menu bar with its menu open) gets it.
  const YControl* under = window->GetControlAt(YPoint{translated.X, translated.Y}, true);
  gate.ControlTakesInactive = under != nullptr && under->Has(YControl::Flag::InputWhileInactive);
  gate.BlackoutArmed = YWindows::GetMouseBlackout(gate.BlackoutStart, gate.BlackoutEnd);
  gate.Now = loop.GetTime();
  const YMouseGateResult result = GateMouseEvent(gate);
  if (result.DisarmBlackout) YWindows::DisarmMouseBlackout();
  return result.Do;
}

bool YX11WindowSystem::DispatchCounted(YControl* window, YControlEvent& event, int32_t& handled) {
  // Refused while another thread is inside a window-system operation: the
  // event is dropped, as the default procedure would take it.
  try {
    YMessageLoopCounter enter(loopCount, true);
    handled = YControl::DispatchEvent(window, &event);
  } catch (const YException&) {
    return false;
  }
  return true;
}

bool YX11WindowSystem::TakesKey(YNativeWindow& target, const YControlEvent& event) {
  std::vector<int32_t>& pressed = target.PressedKeys;
  if (event.Type == YControlEvent::KeyDown) {
    if (std::find(pressed.begin(), pressed.end(), event.Key) == pressed.end()) pressed.push_back(event.Key);
    return true;
  }
  if (event.Type != YControlEvent::KeyUp) return true;
  const auto found = std::find(pressed.begin(), pressed.end(), event.Key);
  if (found == pressed.end()) return false;
  pressed.erase(found);
  return true;
}

void YX11WindowSystem::DispatchInputEvent(YControl* window, YNativeWindow& record, XEvent& event) {
  YX11InputRecord input;
  if (!compose && event.type == KeyPress) compose = std::make_unique<YX11Compose>();
  if (!numLockMaskRead && (event.type == KeyPress || event.type == KeyRelease)) {
    numLockMask = ReadX11NumLockMask(display->Get());
    numLockMaskRead = true;
  }
  if (!ReadX11InputRecord(event, input, compose.get(), numLockMask)) return;
  for (YControlEvent& translated : record.Input.Translate(input)) {
    translated.Window = window;
    // Touched: the user may have put it where it is now.
    if (IsPress(translated.Type) || IsKeyEvent(translated.Type)) record.FollowsHost = false;
    // Shown popups take their input (the menus of a chain are all open,
    // though only the top one runs as the open window).
    YControl* const blocker = record.Popup ? nullptr : YControl::GetInputBlocker(window);
    if (blocker != nullptr && IsPress(translated.Type)) {
      // A click on a window a modal dialog holds (the editor under its
      // dialog) brings the dialog forward with the keyboard focus, as a
      // modal dialog's owner does.
      ActivateNativeWindow(blocker);
      continue;
    }
    if (blocker != nullptr && IsKeyEvent(translated.Type)) {
      // Keys that still reach such a window (a window manager focused it, or
      // its host gave it the focus) are the dialog's; a release only when
      // its press went to the dialog too (the Return that picked a menu
      // entry comes up here after the entry opened its dialog, whose default
      // button would take the release as a press of its own).
      YNativeWindow* held = GetNativeWindow(blocker);
      if (held != nullptr && !TakesKey(*held, translated)) continue;
      translated.Window = blocker;
      int32_t handled = 0;
      DispatchCounted(blocker, translated, handled);
      continue;
    }
    // The same for the window's own keys: the dialog a menu entry opens may
    // hold the focus before the Return that picked the entry comes up (and a
    // key pressed in another client's window may come up in ours).
    if (IsKeyEvent(translated.Type) && !TakesKey(record, translated)) continue;
    if (IsMouseEvent(translated.Type)) {
      const int32_t action = GateMouse(window, record, translated);
      if (action == YMouseGateResult::UpdateCursorOnly || action == YMouseGateResult::Swallow) continue;
      if (action == YMouseGateResult::ActivateAndDispatch) window->ActivateWindow();
    } else if (translated.Type == YControlEvent::WindowActivation) {
      if (translated.Active == 0 &&
          !SendsFocusLoss(window->Has(YControl::Flag::WindowOpen), window->Has(YControl::Flag::CloseOnDeactivate),
                          loop.GetTime(), modalLoopStart))
        continue;
    } else if (!keyboardInput) {
      continue;
    }
    // Dispatch may move the event into a control's coordinates: the press
    // sent after an unhandled double click starts from the window's.
    YControlEvent press = translated;
    int32_t handled = 0;
    if (!DispatchCounted(window, translated, handled)) continue;
    // The event may have closed and destroyed the window.
    if (display->FindControl(event.xany.window) != window) break;
    // A double click that nobody handled arrives again as the press it also
    // is, so that a control that only reads presses (a check box, a scroll
    // bar's track) sees both clicks of a quick pair. The press keeps the
    // double click's position and state: the pointer X reported with it.
    if (handled == 0 && translated.Type >= YControlEvent::LeftDoubleClick &&
        translated.Type <= YControlEvent::MiddleDoubleClick) {
      press.Type = translated.Type - YControlEvent::LeftDoubleClick + YControlEvent::LeftButtonDown;
      if (!DispatchCounted(window, press, handled)) continue;
      if (display->FindControl(event.xany.window) != window) break;
    }
  }
}
