// The paint context under Xvfb: copies share one record whose GC, image and
// segment go once, with the last copy; what Present puts on the screen, read
// back with XGetImage, is the bitmap exactly, whole or a dirty box, with and
// without MIT-SHM, also after many presents that never wait for the server;
// a present to a window destroyed behind its back counts its failure
// whoever reads it, with no handler called and no later trap touched.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>

#include "X11TestSupport.h"
#include "graphics/YBitmap.h"
#include "x11/YX11PaintContext.h"

// After the framework's headers, which Xlib's macros would break.
#include "X11TestWindow.h"
#include "x11/YX11Display.h"
#include "windows/WindowSnapshot.h"

namespace yx11paintcontext_test {

// A pattern no two neighbouring pixels share, opaque (the window has no
// alpha to show).
void Pattern(YBitmap& bitmap, uint8_t seed) {
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
      bitmap.SetPixel(x, y,
                      YColor::FromRgba(uint8_t(x * 7 + seed), uint8_t(y * 5 + seed * 3), uint8_t((x ^ y) + seed),
                                       255));
}

class PaintContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Connection = std::make_unique<YX11Display>();
    X = Connection->Get();
    Target = X11Test::CreateTestWindow(X, 30, 30, 120, 90, ExposureMask);
  }
  void TearDown() override {
    if (X != nullptr) XDestroyWindow(X, Target);
  }
  void Open(YX11PaintContext& context, bool sharedMemory) {
    const int screen = DefaultScreen(X);
    context.Open(X, Target, DefaultVisual(X, screen), DefaultDepth(X, screen), sharedMemory);
  }
  // The window's pixels on the screen that differ from the bitmap's (-1
  // when the screen cannot be read).
  int DifferingPixels(const YBitmap& expected) {
    YBitmap shown;
    if (!WindowSnapshot::Capture(X, Target, shown)) return -1;
    int differing = 0;
    for (int32_t y = 0; y < 90; ++y)
      for (int32_t x = 0; x < 120; ++x) differing += shown.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
    return differing;
  }
  std::unique_ptr<YX11Display> Connection;
  Display* X = nullptr;
  Window Target = 0;
};

#define NEEDS_DISPLAY() \
  if (X == nullptr) X11_TEST_NEEDS_DISPLAY()

// Two holders of one record: the first to go leaves the GC and image working
// for the other; the last frees them, once (ASan would see a second free).
TEST_F(PaintContextTest, TwoHoldersShareOneRecordFreedOnceByTheLast) {
  NEEDS_DISPLAY();
  YBitmap bitmap(120, 90);
  Pattern(bitmap, 1);
  const int64_t released = YX11PaintContext::GetReleasedRecords();
  auto first = std::make_unique<YX11PaintContext>();
  Open(*first, true);
  ASSERT_TRUE(first->Present(bitmap, YRect{0, 0, 119, 89}));  // the image exists now
  YX11PaintContext second(*first);
  EXPECT_EQ(second.GetShareCount(), 2);
  second = *first;  // the same record again: nothing changes
  EXPECT_EQ(second.GetShareCount(), 2);

  first.reset();
  EXPECT_EQ(YX11PaintContext::GetReleasedRecords(), released);
  EXPECT_EQ(second.GetShareCount(), 1);
  Pattern(bitmap, 9);
  YX11ErrorTrap trap(X);
  EXPECT_TRUE(second.Present(bitmap, YRect{0, 0, 119, 89}));
  EXPECT_EQ(trap.End(), 0);

  second.Release();
  EXPECT_EQ(YX11PaintContext::GetReleasedRecords(), released + 1);
  EXPECT_FALSE(second.IsOpen());
  second.Release();  // nothing left to release
  EXPECT_EQ(YX11PaintContext::GetReleasedRecords(), released + 1);
  EXPECT_FALSE(second.Present(bitmap, YRect{0, 0, 10, 10}));
}

// The screen holds the bitmap exactly after a whole present; a dirty box
// changes that box and nothing else; a box partly outside is cut.
TEST_F(PaintContextTest, PresentPutsTheBitmapOnTheScreenExactly) {
  NEEDS_DISPLAY();
  for (const bool sharedMemory : {false, true}) {
    SCOPED_TRACE(sharedMemory ? "MIT-SHM" : "XPutImage");
    YX11PaintContext context;
    Open(context, sharedMemory);
    EXPECT_EQ(context.UsesSharedMemory(), sharedMemory);  // Xvfb shares memory with local clients
    EXPECT_TRUE(context.TakesBitmapLayout());
    YBitmap bitmap(120, 90);
    Pattern(bitmap, 2);
    ASSERT_TRUE(context.Present(bitmap, YRect{0, 0, 119, 89}));
    EXPECT_EQ(DifferingPixels(bitmap), 0);

    const YBitmap before(bitmap);
    Pattern(bitmap, 77);
    ASSERT_TRUE(context.Present(bitmap, YRect{100, 70, 163, 133}));  // cut to 100..119 x 70..89
    YBitmap shown;
    ASSERT_TRUE(WindowSnapshot::Capture(X, Target, shown));
    int differing = 0;
    for (int32_t y = 0; y < 90; ++y) {
      for (int32_t x = 0; x < 120; ++x) {
        const bool inside = x >= 100 && y >= 70;
        differing += shown.GetPixel(x, y) != (inside ? bitmap : before).GetPixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(context.Present(bitmap, YRect{200, 200, 210, 210}));
  }
}

// Presents that never wait: 300 boxes at changing places and sizes, which
// go round the segment's ring many times, leave the screen holding the
// bitmap exactly, and the runs waiting for an answer stay few.
TEST_F(PaintContextTest, ManyPresentsWithoutWaitingShowTheLastPicture) {
  NEEDS_DISPLAY();
  for (const bool sharedMemory : {false, true}) {
    SCOPED_TRACE(sharedMemory ? "MIT-SHM" : "XPutImage");
    YX11PaintContext context;
    Open(context, sharedMemory);
    YBitmap bitmap(120, 90);
    Pattern(bitmap, 3);
    ASSERT_TRUE(context.Present(bitmap, YRect{0, 0, 119, 89}));
    for (int32_t step = 0; step < 300; ++step) {
      // Two boxes a step, up to 60 x 45 each: the 120 x 90 ring holds a few
      // steps at most.
      YRect boxes[2];
      for (int32_t i = 0; i < 2; ++i) {
        const int32_t left = (step * 37 + i * 53) % 100, top = (step * 23 + i * 31) % 80;
        boxes[i] = YRect{left, top, left + 10 + (step * 7 + i) % 50, top + 5 + (step * 11 + i) % 40};
      }
      for (const YRect& box : boxes)
        for (int32_t y = box.Top; y <= std::min(box.Bottom, 89); ++y)
          for (int32_t x = box.Left; x <= std::min(box.Right, 119); ++x)
            bitmap.SetPixel(x, y, YColor::FromRgba(uint8_t(step), uint8_t(x + y), uint8_t(step * 3 + x), 255));
      ASSERT_TRUE(context.Present(bitmap, boxes, 2));
    }
    EXPECT_LE(YX11ErrorTrap::GetUnansweredRuns(X), 65);
    EXPECT_EQ(DifferingPixels(bitmap), 0);
    EXPECT_EQ(context.GetFailedPresents(), 0);
  }
}

int HostErrors = 0;
int CountHostError(Display*, XErrorEvent*) {
  ++HostErrors;
  return 0;
}

// The host destroys the window (on a connection of its own) while the
// context still presents to it. The refusals come after Present has
// returned, and whoever reads them (a sync outside any trap, under the
// host's handler; a later trap's sync; the event loop's XPending), they are
// counted as the context's failures, the host's handler sees none and the
// later trap reports only its own requests. The host's own errors still go
// to its handler.
TEST_F(PaintContextTest, APresentToAWindowDestroyedBehindItsBackCountsItsFailure) {
  NEEDS_DISPLAY();
  enum Reader { SyncUnderTheHostsHandler, ALaterTrap, ThePendingCheck };
  struct Case {
    Reader reader;
    bool sharedMemory;
  } const cases[] = {{SyncUnderTheHostsHandler, true},  {ALaterTrap, true},  {ThePendingCheck, true},
                     {SyncUnderTheHostsHandler, false}, {ALaterTrap, false}, {ThePendingCheck, false}};
  YX11Display host;
  auto* const before = XSetErrorHandler(&CountHostError);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.reader)) + (c.sharedMemory ? " MIT-SHM" : " XPutImage"));
    HostErrors = 0;
    const Window doomed = X11Test::CreateTestWindow(X, 10, 10, 60, 40, ExposureMask);
    YX11PaintContext context;
    const int screen = DefaultScreen(X);
    context.Open(X, doomed, DefaultVisual(X, screen), DefaultDepth(X, screen), c.sharedMemory);
    YBitmap bitmap(60, 40);
    Pattern(bitmap, 4);
    ASSERT_TRUE(context.Present(bitmap, YRect{0, 0, 59, 39}));
    XSync(X, False);
    XDestroyWindow(host.Get(), doomed);
    XSync(host.Get(), False);
    const YRect boxes[] = {{0, 0, 9, 9}, {20, 20, 29, 29}};
    context.Present(bitmap, boxes, 2);  // refused later, not now
    switch (c.reader) {
      case SyncUnderTheHostsHandler:
        XSync(X, False);
        break;
      case ALaterTrap: {
        YX11ErrorTrap later(X);
        XWindowAttributes attributes;
        EXPECT_NE(XGetWindowAttributes(X, DefaultRootWindow(X), &attributes), 0);
        EXPECT_EQ(later.End(), 0);
        break;
      }
      case ThePendingCheck: {
        // What the event loop does: it waits for the connection to become
        // readable and drains it with XPending and XNextEvent, no round
        // trip of its own.
        const auto start = std::chrono::steady_clock::now();
        while (context.GetFailedPresents() < 2 && std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
          pollfd readable{ConnectionNumber(X), POLLIN, 0};
          poll(&readable, 1, 100);
          while (XPending(X) > 0) {
            XEvent event;
            XNextEvent(X, &event);
          }
        }
        break;
      }
    }
    EXPECT_EQ(context.GetFailedPresents(), 2);
    EXPECT_EQ(HostErrors, 0);
    EXPECT_EQ(YX11ErrorTrap::GetUnansweredRuns(X), 0);
    // A trap after it has nothing of the presents'.
    YX11ErrorTrap clean(X);
    XMapWindow(X, DefaultRootWindow(X));
    EXPECT_EQ(clean.End(), 0);
  }
  // The host's own connection's error: its handler's.
  XMapWindow(host.Get(), 0x7ffffff0);
  XSync(host.Get(), False);
  EXPECT_EQ(HostErrors, 1);
  XSetErrorHandler(before);
}

// The frame of a 10 x 10 square inverts all but its 2 x 2 centre; drawn
// again it is gone.
TEST_F(PaintContextTest, TheFocusFrameOfASmallSquare) {
  NEEDS_DISPLAY();
  auto grab = [&] {
    YBitmap screen;
    XImage* image = XGetImage(X, DefaultRootWindow(X), 40, 40, 20, 20, AllPlanes, ZPixmap);
    screen.Create(20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        screen.SetPixel(x, y, YColor::FromValue(uint32_t(XGetPixel(image, x, y)) | 0xff000000u));
    XDestroyImage(image);
    return screen;
  };
  const YBitmap before = grab();
  DrawX11FocusFrame(X, 45, 45, 10, 10);
  XSync(X, False);
  const YBitmap framed = grab();
  // The four rings of a 10 x 10 square leave its 2 x 2 centre alone.
  int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) changed += framed.GetPixel(x, y) != before.GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(changed, 100 - 4);
  EXPECT_EQ(framed.GetPixel(9, 9), before.GetPixel(9, 9));
  DrawX11FocusFrame(X, 45, 45, 10, 10);
  XSync(X, False);
  const YBitmap after = grab();
  changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) changed += after.GetPixel(x, y) != before.GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(changed, 0);
}

}  // namespace yx11paintcontext_test
