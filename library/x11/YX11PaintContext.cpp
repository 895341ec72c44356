#include "x11/YX11PaintContext.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "x11/YX11Display.h"

namespace {

std::atomic<int64_t> ReleasedRecords{0};
std::atomic<int64_t> PresentedBoxes{0};

// The visual takes B, G, R, A bytes as they are: a 32-bit little-endian
// ZPixmap whose masks put red, green and blue at bytes 2, 1 and 0.
bool IsBitmapLayout(const Visual* visual, const XImage* image) {
  return visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff &&
         image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
}

// A channel value placed under a mask.
unsigned long Place(uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  int bits = 0;
  while (((mask >> (shift + bits)) & 1) != 0) ++bits;
  const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : (unsigned long)value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

struct YX11PaintContext::Record {
  Display* XDisplay = nullptr;
  Drawable Target = 0;
  Visual* TargetVisual = nullptr;
  int Depth = 0;
  GC Context = nullptr;
  // The image of the last bitmap shown: with MIT-SHM its own pixels in the
  // segment, else a header over the bitmap's pixels (never freed with it).
  XImage* Image = nullptr;
  const void* ImagePixels = nullptr;
  bool SharedMemory = false;
  bool OwnsPixels = false;
  XShmSegmentInfo Segment{};
  // The segment as a ring of boxes: each present packs its boxes row after
  // row from Used on and leaves without waiting for the server; only a box
  // that no longer fits waits until the server has read the earlier ones
  // (the serial of the last put answered), then the ring starts again.
  size_t SegmentBytes = 0;
  size_t Used = 0;
  unsigned long LastPut = 0;
  // The errors the server answered to the presents, as they are read.
  std::shared_ptr<YX11RequestFailures> Failures = std::make_shared<YX11RequestFailures>();
  int32_t Count = 1;

  // The server has read every box put so far.
  bool PutsAnswered() const { return Used == 0 || XLastKnownRequestProcessed(XDisplay) >= LastPut; }

  // Room in the ring for a box of the bytes: the rest of it, or after the
  // server has caught up, the whole segment.
  bool MakeRoom(size_t bytes) {
    if (bytes > SegmentBytes) return false;
    if (Used + bytes <= SegmentBytes) return true;
    if (!PutsAnswered()) XSync(XDisplay, False);
    Used = 0;
    return true;
  }

  void DropImage() {
    if (Image == nullptr) return;
    if (SharedMemory && Segment.shmaddr != nullptr) {
      XShmDetach(XDisplay, &Segment);
      XSync(XDisplay, False);
      shmdt(Segment.shmaddr);
      Segment = XShmSegmentInfo{};
    } else if (!OwnsPixels) {
      Image->data = nullptr;  // the bitmap's own
    }
    XDestroyImage(Image);
    Image = nullptr;
    ImagePixels = nullptr;
  }

  // An image of the size; false when none can be made.
  bool MakeImage(int32_t width, int32_t height, const void* pixels) {
    if (Image != nullptr && Image->width == width && Image->height == height &&
        (SharedMemory || OwnsPixels || ImagePixels == pixels))
      return true;
    DropImage();
    if (SharedMemory) {
      Image = XShmCreateImage(XDisplay, TargetVisual, unsigned(Depth), ZPixmap, nullptr, &Segment, unsigned(width),
                              unsigned(height));
      if (Image == nullptr) return false;
      Segment.shmid = shmget(IPC_PRIVATE, size_t(Image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
      void* address = Segment.shmid >= 0 ? shmat(Segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      YX11ErrorTrap trap(XDisplay);
      const bool attached = address != reinterpret_cast<void*>(-1) &&
                            (Segment.shmaddr = Image->data = static_cast<char*>(address), Segment.readOnly = False,
                             XShmAttach(XDisplay, &Segment) != 0);
      const bool refused = trap.End() != 0;
      // Marked for removal at once: the segment goes with the last detach,
      // even if the process ends without ours.
      if (Segment.shmid >= 0) shmctl(Segment.shmid, IPC_RMID, nullptr);
      SegmentBytes = size_t(Image->bytes_per_line) * size_t(height);
      Used = 0;
      if (attached && !refused) return true;
      // The server cannot share our memory (a remote display): plain images.
      if (address != reinterpret_cast<void*>(-1)) shmdt(address);
      Segment = XShmSegmentInfo{};
      Image->data = nullptr;
      XDestroyImage(Image);
      Image = nullptr;
      SharedMemory = false;
    }
    Image = XCreateImage(XDisplay, TargetVisual, unsigned(Depth), ZPixmap, 0, nullptr, unsigned(width),
                         unsigned(height), 32, 0);
    if (Image == nullptr) return false;
    ImagePixels = pixels;
    // The bitmap's own pixels when the server takes them as they are, else
    // pixels of the image's own that Present converts into.
    OwnsPixels = !IsBitmapLayout(TargetVisual, Image);
    Image->data = OwnsPixels ? static_cast<char*>(std::calloc(size_t(Image->bytes_per_line), size_t(height)))
                             : reinterpret_cast<char*>(const_cast<void*>(pixels));
    if (Image->data != nullptr) return true;
    XDestroyImage(Image);
    Image = nullptr;
    return false;
  }
};

YX11PaintContext::YX11PaintContext(const YX11PaintContext& other) : record(other.record) {
  if (record != nullptr) ++record->Count;
}

YX11PaintContext& YX11PaintContext::operator=(const YX11PaintContext& other) {
  if (other.record == record) return *this;
  if (other.record != nullptr) ++other.record->Count;
  Release();
  record = other.record;
  return *this;
}

YX11PaintContext::~YX11PaintContext() { Release(); }

void YX11PaintContext::Release() {
  Record* held = record;
  record = nullptr;
  if (held == nullptr || --held->Count > 0) return;
  held->DropImage();
  if (held->Context != nullptr) XFreeGC(held->XDisplay, held->Context);
  delete held;
  ++ReleasedRecords;
}

void YX11PaintContext::Open(_XDisplay* display, YX11Id drawable, void* visual, int32_t depth, bool useSharedMemory) {
  Release();
  auto made = new Record;
  made->XDisplay = display;
  made->Target = drawable;
  made->TargetVisual = static_cast<Visual*>(visual);
  made->Depth = depth;
  YX11ErrorTrap trap(display);
  made->Context = XCreateGC(display, drawable, 0, nullptr);
  if (trap.End() != 0 || made->Context == nullptr) {
    if (made->Context != nullptr) XFreeGC(display, made->Context);
    delete made;
    ThrowException(YFormat::FromLiteral("Could create device context for a window."));
  }
  made->SharedMemory = useSharedMemory && XShmQueryExtension(display);
  record = made;
}

bool YX11PaintContext::UsesSharedMemory() const { return record != nullptr && record->SharedMemory; }

bool YX11PaintContext::TakesBitmapLayout() const {
  if (record == nullptr) return false;
  XImage* probe =
      XCreateImage(record->XDisplay, record->TargetVisual, unsigned(record->Depth), ZPixmap, 0, nullptr, 1, 1, 32, 4);
  if (probe == nullptr) return false;
  const bool direct = IsBitmapLayout(record->TargetVisual, probe);
  XDestroyImage(probe);
  return direct;
}

int32_t YX11PaintContext::GetShareCount() const { return record != nullptr ? record->Count : 0; }

int64_t YX11PaintContext::GetReleasedRecords() { return ReleasedRecords.load(); }

bool YX11PaintContext::Present(const YBitmap& bitmap, YRect box) { return Present(bitmap, &box, 1); }

bool YX11PaintContext::Present(const YBitmap& bitmap, const YRect* boxes, int32_t count) {
  if (bitmap.IsPaletteMode()) return false;
  return Present(reinterpret_cast<const uint8_t*>(bitmap.GetPixels()), bitmap.GetWidth(), bitmap.GetHeight(), boxes,
                 count);
}

bool YX11PaintContext::Present(const uint8_t* pixels, int32_t width, int32_t height, YRect box) {
  return Present(pixels, width, height, &box, 1);
}

void YX11PaintContext::CopyIntoImage(const uint8_t* pixels, int32_t width, const YRect& box) {
  XImage* image = record->Image;
  const int32_t boxWidth = box.Right - box.Left + 1;
  const bool direct = IsBitmapLayout(record->TargetVisual, image);
  for (int32_t y = box.Top; y <= box.Bottom; ++y) {
    const uint8_t* row = pixels + (int64_t(y) * width + box.Left) * 4;
    if (direct) {
      std::memcpy(image->data + int64_t(y) * image->bytes_per_line + box.Left * 4, row, size_t(boxWidth) * 4);
      continue;
    }
    for (int32_t x = 0; x < boxWidth; ++x) {
      YColor c;
      std::memcpy(&c, row + x * 4, 4);
      XPutPixel(image, box.Left + x, y,
                Place(c.Red, record->TargetVisual->red_mask) | Place(c.Green, record->TargetVisual->green_mask) |
                    Place(c.Blue, record->TargetVisual->blue_mask));
    }
  }
}

bool YX11PaintContext::Present(const uint8_t* pixels, int32_t width, int32_t height, const YRect* boxes,
                               int32_t count) {
  if (record == nullptr || pixels == nullptr) return false;
  // The boxes cut to the bitmap; those left empty show nothing.
  auto cut = [&](const YRect& box) {
    return YRect{std::max(box.Left, 0), std::max(box.Top, 0), std::min(box.Right, width - 1),
                 std::min(box.Bottom, height - 1)};
  };
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) n += cut(boxes[i]).IsEmpty() ? 0 : 1;
  if (n == 0) return false;
  if (!record->MakeImage(width, height, pixels)) return false;
  // With MIT-SHM and the bitmap's layout the boxes are packed into the
  // segment's ring and the present does not wait for the server. A visual
  // of another layout converts each box into the image at its place, which
  // the next present writes again: that present waits for the server.
  const bool packed = record->SharedMemory && IsBitmapLayout(record->TargetVisual, record->Image);
  if (!packed && (record->SharedMemory || record->OwnsPixels))
    for (int32_t i = 0; i < count; ++i)
      if (const YRect box = cut(boxes[i]); !box.IsEmpty()) CopyIntoImage(pixels, width, box);
  // A present to a window that is gone (a host's window destroyed with ours
  // inside) is refused by the server: its errors are counted in Failures
  // whenever they are read, and reach no handler.
  YX11ErrorTrap trap(record->XDisplay, YX11ErrorTrap::XlibOnly);
  for (int32_t i = 0; i < count; ++i) {
    const YRect box = cut(boxes[i]);
    if (box.IsEmpty()) continue;
    if (packed) {
      PutPacked(pixels, width, box);
      continue;
    }
    const unsigned w = unsigned(box.Right - box.Left + 1), h = unsigned(box.Bottom - box.Top + 1);
    if (record->SharedMemory) {
      XShmPutImage(record->XDisplay, record->Target, record->Context, record->Image, box.Left, box.Top, box.Left,
                   box.Top, w, h, False);
    } else {
      // XPutImage copies the pixels into the request: nothing to wait for.
      XPutImage(record->XDisplay, record->Target, record->Context, record->Image, box.Left, box.Top, box.Left, box.Top,
                w, h);
    }
  }
  PresentedBoxes += n;
  if (record->SharedMemory && !packed) return trap.End() == 0;
  return trap.EndUnanswered(record->Failures) == 0;
}

void YX11PaintContext::PutPacked(const uint8_t* pixels, int32_t width, const YRect& box) {
  const int32_t w = box.Right - box.Left + 1, h = box.Bottom - box.Top + 1;
  const size_t rowBytes = size_t(w) * 4;
  if (!record->MakeRoom(rowBytes * size_t(h))) return;
  char* target = record->Segment.shmaddr + record->Used;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(target + size_t(y) * rowBytes, pixels + (int64_t(box.Top + y) * width + box.Left) * 4, rowBytes);
  // An image of the box alone, at its place in the segment.
  XImage image = *record->Image;
  image.width = w;
  image.height = h;
  image.bytes_per_line = int(rowBytes);
  image.data = target;
  XShmPutImage(record->XDisplay, record->Target, record->Context, &image, 0, 0, box.Left, box.Top, unsigned(w),
               unsigned(h), False);
  record->LastPut = XNextRequest(record->XDisplay) - 1;
  // The next box starts on a cache line of its own.
  record->Used += (rowBytes * size_t(h) + 63) & ~size_t(63);
}

int32_t YX11PaintContext::GetFailedPresents() const { return record != nullptr ? record->Failures->Count : 0; }

std::shared_ptr<YX11RequestFailures> YX11PaintContext::GetFailures() const {
  return record != nullptr ? record->Failures : nullptr;
}

int64_t YX11PaintContext::GetPresentedBoxes() { return PresentedBoxes.load(); }

void DrawX11FocusFrame(_XDisplay* display, int32_t left, int32_t top, int32_t width, int32_t height) {
  const Window root = DefaultRootWindow(display);
  XGCValues values{};
  values.function = GXxor;
  values.subwindow_mode = IncludeInferiors;
  values.foreground = 0xffffffff;
  values.line_width = 0;
  YX11ErrorTrap trap(display);
  GC context = XCreateGC(display, root, GCFunction | GCSubwindowMode | GCForeground | GCLineWidth, &values);
  // Four outlines, each one pixel further in: a frame four pixels thick.
  for (int32_t i = 0; i < 4 && context != nullptr; ++i) {
    const int32_t w = width - 2 * i, h = height - 2 * i;
    if (w <= 0 || h <= 0) break;
    XDrawRectangle(display, root, context, left + i, top + i, unsigned(w - 1), unsigned(h - 1));
  }
  if (context != nullptr) XFreeGC(display, context);
  if (trap.End() != 0 || context == nullptr) ThrowException(YFormat::FromLiteral("GDI operation error."), 768);
}
