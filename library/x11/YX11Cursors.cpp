#include "x11/YX11Cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <atomic>

#include "core/YException.h"
#include "core/YFormat.h"
#include "x11/YX11Display.h"

namespace {

std::atomic<int32_t> LiveImageCursors{0};

// The system cursors of identifiers 0-15; the blank cursor (13) has no name.
const YX11CursorShape SystemCursorShapes[16] = {
    {"left_ptr", XC_left_ptr},                        // 0 arrow
    {"watch", XC_watch},                              // 1 wait
    {"crosshair", XC_crosshair},                      // 2 cross
    {"xterm", XC_xterm},                              // 3 ibeam
    {"hand2", XC_hand2},                              // 4 link
    {"crossed_circle", XC_X_cursor},                  // 5 no
    {"left_ptr", XC_left_ptr},                        // 6 pen
    {"left_ptr", XC_left_ptr},                        // 7 eraser
    {"left_ptr", XC_left_ptr},                        // 8 selection
    {"fleur", XC_fleur},                              // 9 move
    {"bottom_right_corner", XC_bottom_right_corner},  // 10 size
    {"sb_v_double_arrow", XC_sb_v_double_arrow},      // 11 arrowud
    {"sb_h_double_arrow", XC_sb_h_double_arrow},      // 12 arrowlr
    {nullptr, 0},                                     // 13 hollow
    {"hand2", XC_hand2},                              // 14 without the style's pin
    {"hand2", XC_hand2},                              // 15 likewise
};

}  // namespace

// A native cursor in a style image's slot.
class YX11NativeCursor : public YRasterAttachment {
 public:
  YX11NativeCursor(std::shared_ptr<_XDisplay*> connection_, Cursor cursor_)
      : connection(std::move(connection_)), cursor(cursor_) {
    ++LiveImageCursors;
  }
  ~YX11NativeCursor() override {
    if (*connection != nullptr) XFreeCursor(*connection, cursor);
    --LiveImageCursors;
  }
  Cursor Get() const { return cursor; }

 private:
  std::shared_ptr<_XDisplay*> connection;
  Cursor cursor;
};

bool X11CursorUsesImage(int32_t cursorId) { return cursorId < 0 || cursorId >= 14; }

YX11CursorShape X11SystemCursorShape(int32_t cursorId) {
  return cursorId >= 0 && cursorId < 16 ? SystemCursorShapes[cursorId] : SystemCursorShapes[0];
}

YX11CursorPixels MakeX11CursorPixels(const YStyleCursor& cursor) {
  YX11CursorPixels pixels;
  const YBitmap* image = cursor.Image.get();
  if (image == nullptr || image->GetWidth() < 1 || image->GetHeight() < 1) return pixels;
  pixels.Width = image->GetWidth();
  pixels.Height = image->GetHeight();
  pixels.HotX = std::clamp<int32_t>(cursor.HotSpotX, 0, pixels.Width - 1);
  pixels.HotY = std::clamp<int32_t>(cursor.HotSpotY, 0, pixels.Height - 1);
  pixels.Argb.resize(size_t(pixels.Width) * size_t(pixels.Height));
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const YColor* row = image->GetRow(y);
    for (int32_t x = 0; x < pixels.Width; ++x) {
      const YColor pixel = row[x];
      pixels.Argb[size_t(y) * size_t(pixels.Width) + size_t(x)] =
          pixel.Alpha < cursor.AlphaThreshold ? 0u : (pixel.GetValue() | 0xff000000u);
    }
  }
  return pixels;
}

YX11Cursors::YX11Cursors(_XDisplay* display_)
    : display(display_), connection(std::make_shared<_XDisplay*>(display_)) {}

YX11Cursors::~YX11Cursors() {
  uncached.clear();
  for (unsigned long cursor : systemCursors)
    if (cursor != None) XFreeCursor(display, cursor);
  if (blankCursor != None) XFreeCursor(display, blankCursor);
  *connection = nullptr;
}

int32_t YX11Cursors::GetLiveImageCursors() { return LiveImageCursors; }

unsigned long YX11Cursors::GetCursor(YStyleCursor* image, int32_t cursorId) {
  if (X11CursorUsesImage(cursorId) && image != nullptr && image->Image) return GetImageCursor(*image);
  return GetSystemCursor(cursorId < 0 || cursorId > 15 ? 0 : cursorId);
}

unsigned long YX11Cursors::GetSystemCursor(int32_t cursorId) {
  if (cursorId == 13) {
    if (blankCursor == None) {
      // A 1 x 1 cursor whose one pixel is masked out.
      const char empty = 0;
      const Pixmap pixmap = XCreateBitmapFromData(display, DefaultRootWindow(display), &empty, 1, 1);
      XColor black{};
      blankCursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
      XFreePixmap(display, pixmap);
    }
    return blankCursor;
  }
  unsigned long& cursor = systemCursors[cursorId];
  if (cursor == None) {
    const YX11CursorShape shape = SystemCursorShapes[cursorId];
    cursor = XcursorLibraryLoadCursor(display, shape.ThemeName);
    if (cursor == None) cursor = XCreateFontCursor(display, shape.FontShape);
  }
  return cursor;
}

unsigned long YX11Cursors::GetImageCursor(YStyleCursor& image) {
  int32_t freeSlot = -1;
  for (int32_t i = 0; i < YStyleCursor::SlotCount; ++i) {
    const YStyleCursor::Slot& slot = image.Slots[i];
    if (slot.Kind != YRaster::SlotFree && slot.Tag == Tag)
      return static_cast<YX11NativeCursor*>(slot.GetObject())->Get();
    if (slot.Kind == YRaster::SlotFree && freeSlot < 0) freeSlot = i;
  }
  const YX11CursorPixels pixels = MakeX11CursorPixels(image);
  XcursorImage* native = pixels.Width > 0 ? XcursorImageCreate(pixels.Width, pixels.Height) : nullptr;
  Cursor cursor = None;
  if (native != nullptr) {
    native->xhot = XcursorDim(pixels.HotX);
    native->yhot = XcursorDim(pixels.HotY);
    std::copy(pixels.Argb.begin(), pixels.Argb.end(), native->pixels);
    YX11ErrorTrap trap(display);
    cursor = XcursorImageLoadCursor(display, native);
    if (trap.End() != 0) cursor = None;
    XcursorImageDestroy(native);
  }
  if (cursor == None) ThrowException(YFormat::FromLiteral("Could not create system cursor."));
  auto owned = std::make_unique<YX11NativeCursor>(connection, cursor);
  // With every slot taken the cursor still shows; it lives until this
  // object goes.
  if (freeSlot < 0) {
    uncached.push_back(std::move(owned));
    return cursor;
  }
  image.AttachOwned(freeSlot, Tag, std::move(owned));
  return cursor;
}
