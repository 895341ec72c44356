#pragma once
// YX11PaintContext: what a window needs to show a bitmap on X11 - its
// graphics context, the image that describes the pixels to the server and,
// with MIT-SHM, the shared-memory segment the image lives in. The three sit in
// one reference-counted record that every copy of the context shares; the
// last copy to go frees them, once (the X11 counterpart of a shared device
// context handle).
//
//   YX11PaintContext paint;
//   paint.Open(display, window, visual, depth, true);   // GC, MIT-SHM if any
//   paint.Present(bitmap, YRect{0, 0, 63, 63});          // the dirty box
//
// A present does not wait for the server (see Present).
//
// Bitmaps are 32-bit B,G,R,A in memory, which is the 32-bit ZPixmap of the
// usual 24- and 32-bit TrueColor visuals; for any other visual the pixels go
// one by one through the visual's masks. All calls on the GUI thread.

#include <cstdint>
#include <memory>

#include "core/YGraphicsTypes.h"

class YBitmap;
struct _XDisplay;
struct YX11RequestFailures;

// An X id (window, pixmap, colormap), named without Xlib's header.
using YX11Id = unsigned long;

class YX11PaintContext {
 public:
  YX11PaintContext() = default;
  // Shares the other's record.
  YX11PaintContext(const YX11PaintContext& other);
  YX11PaintContext& operator=(const YX11PaintContext& other);
  ~YX11PaintContext();

  // Releases the current record, then makes a new one for the drawable: a GC
  // on it, and with useSharedMemory the MIT-SHM path when the server offers
  // it. visual is the drawable's Visual (an Xlib pointer).
  void Open(_XDisplay* display, YX11Id drawable, void* visual, int32_t depth, bool useSharedMemory);
  // Drops this copy's share of the record.
  void Release();
  bool IsOpen() const { return record != nullptr; }
  // True when the record's image goes through a shared-memory segment.
  bool UsesSharedMemory() const;
  // True when the visual takes the bitmap's bytes as they are.
  bool TakesBitmapLayout() const;
  // How many copies share the record (0 without one).
  int32_t GetShareCount() const;

  // Shows the box (inclusive, clipped to the bitmap) of the bitmap at the same
  // place in the drawable; false when nothing could be shown.
  bool Present(const YBitmap& bitmap, YRect box);
  // The same for 32-bit pixels elsewhere (a premultiplied copy): rows of
  // width x 4 bytes.
  bool Present(const uint8_t* pixels, int32_t width, int32_t height, YRect box);
  // Shows each box apart (the pixels between them are not sent). The boxes
  // go out without waiting for the server (through MIT-SHM they are packed
  // into the segment, which is written again only where the server has read
  // it): a refusal that comes later (the window is gone) is counted in
  // GetFailedPresents when Xlib reads it, and reaches no error handler.
  bool Present(const YBitmap& bitmap, const YRect* boxes, int32_t count);
  bool Present(const uint8_t* pixels, int32_t width, int32_t height, const YRect* boxes, int32_t count);
  // The present requests the server has refused, as far as read by now.
  int32_t GetFailedPresents() const;
  // Where they are counted (null without a record): other requests of a
  // frame may count theirs there too.
  std::shared_ptr<YX11RequestFailures> GetFailures() const;

  // Records freed by their last owner since the process started: each one's
  // GC, image and segment were given back exactly then.
  static int64_t GetReleasedRecords();
  // Boxes put on the screen since the process started (one request each).
  static int64_t GetPresentedBoxes();

 private:
  struct Record;
  void CopyIntoImage(const uint8_t* pixels, int32_t width, const YRect& box);
  // Packs the box into the segment's ring and puts it from there.
  void PutPacked(const uint8_t* pixels, int32_t width, const YRect& box);
  Record* record = nullptr;
};

// Draws the focus frame: four nested rectangles, each one pixel inside the one
// before, inverted on the screen over every window (the root with
// IncludeInferiors and GXxor), so that drawing it twice restores the screen.
// Raises "GDI operation error." (code 768) when the server refuses.
void DrawX11FocusFrame(_XDisplay* display, int32_t left, int32_t top, int32_t width, int32_t height);
