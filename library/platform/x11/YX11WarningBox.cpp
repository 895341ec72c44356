// The framework's drawing headers come before Xlib's, whose macros (None,
// Success, Bool, ...) they would not survive; the source compiles outside
// the batches for the same reason.
#include "platform/x11/YX11WarningBox.h"

#include <algorithm>
#include <mutex>

#include "core/YException.h"
#include "core/YWarning.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YTextLayout.h"
#include "graphics/raster/YDrawerToYBitmap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/YX11Display.h"
#include "platform/x11/YX11EventLoop.h"

namespace {

constexpr int32_t Margin = 16;
constexpr int32_t MaxTextWidth = 560;
constexpr double FontHeight = 15.0;
constexpr uint32_t Background = 0xFFF4F4F4u;
constexpr uint32_t Ink = 0xFF202020u;

// The box that is the warning display, by generation: a warning posted just
// before its box went finds no box and goes to standard error.
std::mutex CurrentLock;
YX11WarningBox* Current = nullptr;
uint64_t CurrentGeneration = 0;
uint64_t NextGeneration = 1;


}  // namespace

YX11WarningBox::YX11WarningBox(YX11Display& display, YX11EventLoop& loop) : display(display), loop(loop) {
  std::lock_guard lock(CurrentLock);
  generation = NextGeneration++;
  Current = this;
  CurrentGeneration = generation;
  previous = SetWarningDisplay(&Show);
}

YX11WarningBox::~YX11WarningBox() {
  {
    std::lock_guard lock(CurrentLock);
    if (Current == this) {
      SetWarningDisplay(previous);
      Current = nullptr;
      CurrentGeneration = 0;
    }
  }
  Close();
}

void YX11WarningBox::Show(const YString& text) {
  std::lock_guard lock(CurrentLock);
  if (Current == nullptr) return WriteWarningToStandardError(text);
  const uint64_t generation = CurrentGeneration;
  Current->loop.Post([generation, text] {
    YX11WarningBox* box = nullptr;
    {
      std::lock_guard lock(CurrentLock);
      if (CurrentGeneration == generation) box = Current;
    }
    if (box == nullptr) return WriteWarningToStandardError(text);
    box->Open(text);
  });
}

void YX11WarningBox::Open(const YString& newText) {
  if (window != 0 && !text.IsEmpty()) {
    text.Append(YString("\n\n"));
    text.Append(newText);
  } else {
    text = newText;
  }
  try {
    Render();
  } catch (const YException&) {
    // Nothing to draw the text with: it is not lost.
    Close();
    WriteWarningToStandardError(newText);
    return;
  }
  Display* x = display.Get();
  const int width = image->GetWidth(), height = image->GetHeight();
  YX11ErrorTrap trap(x);
  if (window == 0) {
    window = XCreateSimpleWindow(x, display.GetRoot(), 100, 100, unsigned(width), unsigned(height), 0, 0, Background & 0xFFFFFF);
    XStoreName(x, window, Title);
    XSelectInput(x, window, ExposureMask | ButtonPressMask | KeyPressMask);
    Atom close = XInternAtom(x, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x, window, &close, 1);
    XMapRaised(x, window);
  } else {
    XResizeWindow(x, window, unsigned(width), unsigned(height));
  }
  if (trap.End() != 0) {
    window = 0;
    WriteWarningToStandardError(newText);
    return;
  }
  Paint();
}

void YX11WarningBox::Render() {
  YFont font;
  YFontDescription description;
  description.FaceName = YString("Roboto");
  description.Height = FontHeight;
  font.Set(description);
  int32_t textWidth = 0, textHeight = 0;
  font.GetTextSize(text, textWidth, textHeight);
  // Long lines wrap at the widest allowed width; each wrap adds about a line.
  const int32_t lines = std::max(1, (textWidth + MaxTextWidth - 1) / MaxTextWidth);
  const int32_t width = std::min(textWidth, MaxTextWidth) + 2 * Margin;
  const int32_t height = textHeight + (lines - 1) * int32_t(FontHeight * 1.4) + 2 * Margin;
  image = std::make_unique<YBitmap>(width, height);
  YDrawerToYBitmap drawer(image.get());
  drawer.FillRectangle(YRect{0, 0, width - 1, height - 1}, YColor::FromValue(Background), BlendCopy);
  drawer.DrawAlignedText(&font, YRect{Margin, Margin, width - Margin - 1, height - Margin - 1}, text,
                         YTextLayout::AlignLeft, YColor::FromValue(Ink), BlendAlphaBlend);
}

void YX11WarningBox::Paint() {
  if (window == 0 || !image) return;
  Display* x = display.Get();
  const int screen = DefaultScreen(x);
  // The bitmap's B, G, R, A bytes are the 32-bit ZPixmap layout of a
  // 24-bit TrueColor screen.
  XImage* picture = XCreateImage(x, DefaultVisual(x, screen), unsigned(DefaultDepth(x, screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(image->GetPixels()), unsigned(image->GetWidth()),
                                 unsigned(image->GetHeight()), 32, image->GetWidth() * 4);
  if (picture == nullptr) return;
  YX11ErrorTrap trap(x);
  XPutImage(x, window, DefaultGC(x, screen), picture, 0, 0, 0, 0, unsigned(image->GetWidth()), unsigned(image->GetHeight()));
  trap.End();
  picture->data = nullptr;  // the bitmap's own
  XDestroyImage(picture);
}

void YX11WarningBox::Close() {
  if (window == 0) return;
  YX11ErrorTrap trap(display.Get());
  XDestroyWindow(display.Get(), window);
  trap.End();
  window = 0;
  text = YString();
  image.reset();
}

bool YX11WarningBox::HandleEvent(_XEvent& event) {
  if (window == 0 || event.xany.window != window) return false;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) Paint();
      break;
    case ButtonPress:
    case KeyPress:
      Close();
      break;
    case ClientMessage:
      if (Atom(event.xclient.data.l[0]) == XInternAtom(display.Get(), "WM_DELETE_WINDOW", False)) Close();
      break;
    default:
      break;
  }
  return true;
}
