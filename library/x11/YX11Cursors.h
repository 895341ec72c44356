#pragma once
// YX11Cursors: the framework's cursor identifiers as X cursors.
//
// Identifiers 0-12 are the system's cursors: the cursor theme's image of the
// name in the table (libXcursor), else the core font's cursor of the shape.
// 6-8 (pen, eraser, selection) show the arrow. 13 is a blank cursor: the
// pointer is hidden. 14 and 15 (drag accepted and refused) and every
// identifier above 15 show the style's image (the pin for 14 and 15); 14 and
// 15 without an image fall back to the hand.
//
// A style image becomes an ARGB cursor: pixels whose alpha is below the
// image's threshold are transparent, the others opaque in their colour (the
// alpha dropped), with the image's hot spot. The cursor is kept in one of the
// image's attachment slots under the tag "W3CD" and freed with the image's
// attachments (a style reload frees them). A cursor freed after its
// connection closed is only forgotten.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/styles/YStyleCursor.h"

struct _XDisplay;
class YX11NativeCursor;

// The system cursor of an identifier: a theme name and a core font shape
// (X11/cursorfont.h); no name for the blank cursor.
struct YX11CursorShape {
  const char* ThemeName = nullptr;
  uint32_t FontShape = 0;
};

// True when the identifier shows the style's image (given one).
bool X11CursorUsesImage(int32_t cursorId);
// The system cursor of identifiers 0-15 (the hand for 14 and 15).
YX11CursorShape X11SystemCursorShape(int32_t cursorId);

// The pixels of a style cursor as the X cursor takes them (ARGB, rows from
// the top), with its hot spot held inside the image.
struct YX11CursorPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HotX = 0;
  int32_t HotY = 0;
  std::vector<uint32_t> Argb;
};
YX11CursorPixels MakeX11CursorPixels(const YStyleCursor& cursor);

class YX11Cursors {
 public:
  // The tag of the native cursor in a style image's slots.
  static constexpr int32_t Tag = int32_t('W') << 24 | int32_t('3') << 16 | int32_t('C') << 8 | int32_t('D');

  explicit YX11Cursors(_XDisplay* display);
  ~YX11Cursors();
  YX11Cursors(const YX11Cursors&) = delete;
  YX11Cursors& operator=(const YX11Cursors&) = delete;

  // The X cursor of the identifier and image. Raises "Could not create system
  // cursor." when a style image makes no cursor.
  unsigned long GetCursor(YStyleCursor* image, int32_t cursorId);
  // The native cursors made from style images that still live.
  static int32_t GetLiveImageCursors();

 private:
  unsigned long GetSystemCursor(int32_t cursorId);
  unsigned long GetImageCursor(YStyleCursor& image);

  _XDisplay* display;
  unsigned long systemCursors[16] = {};
  unsigned long blankCursor = 0;
  std::vector<std::unique_ptr<YX11NativeCursor>> uncached;
  // Cleared when this object goes: cursors cached in style images then
  // outlive the connection and must not touch it.
  std::shared_ptr<_XDisplay*> connection;
};
