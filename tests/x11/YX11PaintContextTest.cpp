// The paint context under Xvfb: copies share one record whose GC, image and
// segment go once, with the last copy; what Present puts on the screen, read
// back with XGetImage, is the bitmap exactly, whole or a dirty box, with and
// without MIT-SHM.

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
    YBitmap shown;
    ASSERT_TRUE(WindowSnapshot::Capture(X, Target, shown));
    int differing = 0;
    for (int32_t y = 0; y < 90; ++y)
      for (int32_t x = 0; x < 120; ++x) differing += shown.GetPixel(x, y) != bitmap.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    const YBitmap before(bitmap);
    Pattern(bitmap, 77);
    ASSERT_TRUE(context.Present(bitmap, YRect{100, 70, 163, 133}));  // cut to 100..119 x 70..89
    ASSERT_TRUE(WindowSnapshot::Capture(X, Target, shown));
    differing = 0;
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
