// Cursor identifiers as X cursors: the table, style images as ARGB pixels
// with their threshold and hot spot, and under Xvfb the cursor the server
// shows (read back with XFixes): the blank cursor, the arrow for 6-8, a style
// image with its hot spot, and the cached cursor freed with the image.

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "X11TestSupport.h"
#include "X11TestWindow.h"
#include "x11/YX11Cursors.h"
#include "x11/YX11Display.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"

namespace yx11cursors_test {

// A style cursor of one colour, alpha a, with a hot spot.
void Fill(YStyleCursor& cursor, int32_t size, uint8_t alpha, int16_t hotX, int16_t hotY) {
  cursor.ReleaseAttachments();
  cursor.Image = std::make_unique<YBitmap>(size, size);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) cursor.Image->SetPixel(x, y, YColor::FromRgba(200, 10, 20, alpha));
  cursor.HotSpotX = hotX;
  cursor.HotSpotY = hotY;
  cursor.AlphaThreshold = 50;
}

TEST(X11Cursors, IdentifiersMapToSystemCursorsOrTheImage) {
  struct Case {
    int32_t Id;
    const char* Theme;
    bool Image;
  };
  const Case cases[] = {
      {0, "left_ptr", false}, {1, "watch", false},    {3, "xterm", false},    {4, "hand2", false},
      {6, "left_ptr", false}, {7, "left_ptr", false}, {8, "left_ptr", false}, {10, "bottom_right_corner", false},
      {13, nullptr, false},   {14, "hand2", true},    {15, "hand2", true},    {16, "left_ptr", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(X11CursorUsesImage(c.Id), c.Image);
    const YX11CursorShape shape = X11SystemCursorShape(c.Id);
    if (c.Theme == nullptr) {
      EXPECT_EQ(shape.ThemeName, nullptr);
    } else {
      EXPECT_STREQ(shape.ThemeName, c.Theme);
    }
  }
}

TEST(X11Cursors, PixelsFollowTheThresholdAndKeepTheHotSpot) {
  YStyleCursor cursor;
  Fill(cursor, 4, 49, 2, 3);
  YX11CursorPixels pixels = MakeX11CursorPixels(cursor);
  EXPECT_EQ(pixels.Width, 4);
  EXPECT_EQ(pixels.HotX, 2);
  EXPECT_EQ(pixels.HotY, 3);
  EXPECT_EQ(pixels.Argb, std::vector<uint32_t>(16, 0u));
  Fill(cursor, 4, 50, 9, -1);  // a hot spot outside is held inside
  pixels = MakeX11CursorPixels(cursor);
  EXPECT_EQ(pixels.HotX, 3);
  EXPECT_EQ(pixels.HotY, 0);
  EXPECT_EQ(pixels.Argb, std::vector<uint32_t>(16, 0xffc80a14u));
}

// The cursor the server shows over a window of ours.
class ShownCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
    Display* x = System->GetDisplay().Get();
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(x, &eventBase, &errorBase)) return;
    Native = X11Test::CreateTestWindow(x, 50, 50, 100, 100);
    XWarpPointer(x, None, Native, 0, 0, 0, 0, 40, 40);
    XSync(x, False);
  }
  void TearDown() override {
    if (Native != 0) XDestroyWindow(System->GetDisplay().Get(), Native);
    System.reset();
  }
  struct Shown {
    int Width = 0, Height = 0, HotX = 0, HotY = 0;
    std::vector<uint32_t> Pixels;
  };
  Shown Show(YStyleCursor* image, int32_t id) {
    System->DefineCursor(Native, image, id);
    Display* x = System->GetDisplay().Get();
    XSync(x, False);
    Shown shown;
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(x)) {
      shown.Width = cursor->width;
      shown.Height = cursor->height;
      shown.HotX = cursor->xhot;
      shown.HotY = cursor->yhot;
      for (int i = 0; i < cursor->width * cursor->height; ++i) shown.Pixels.push_back(uint32_t(cursor->pixels[i]));
      XFree(cursor);
    }
    return shown;
  }
  YX11EventLoop Loop;
  std::unique_ptr<YX11WindowSystem> System;
  Window Native = 0;
};

TEST_F(ShownCursorTest, BlankArrowAndStyleImage) {
  X11_TEST_NEEDS_DISPLAY();
  ASSERT_NE(Native, 0u) << "no XFixes";
  const Shown arrow = Show(nullptr, 0);
  ASSERT_GT(arrow.Width, 0);
  for (int32_t id : {6, 7, 8}) EXPECT_EQ(Show(nullptr, id).Pixels, arrow.Pixels) << id;
  const Shown blank = Show(nullptr, 13);
  EXPECT_EQ(blank.Pixels, std::vector<uint32_t>(blank.Pixels.size(), 0u));
  YStyleCursor pin;
  Fill(pin, 8, 255, 3, 5);
  const Shown image = Show(&pin, 14);
  EXPECT_EQ(image.Width, 8);
  EXPECT_EQ(image.HotX, 3);
  EXPECT_EQ(image.HotY, 5);
  EXPECT_EQ(image.Pixels, std::vector<uint32_t>(64, 0xffc80a14u));
  // Fully below the threshold: nothing shows, the hot spot stays.
  YStyleCursor hollow;
  Fill(hollow, 8, 10, 6, 1);
  const Shown invisible = Show(&hollow, 20);
  EXPECT_EQ(invisible.HotX, 6);
  EXPECT_EQ(invisible.HotY, 1);
  EXPECT_EQ(invisible.Pixels, std::vector<uint32_t>(64, 0u));
  // Without an image, 15 shows the hand, not nothing.
  EXPECT_GT(Show(nullptr, 15).Width, 0);
}

TEST_F(ShownCursorTest, CachedCursorsAreFreedWithTheImage) {
  X11_TEST_NEEDS_DISPLAY();
  ASSERT_NE(Native, 0u) << "no XFixes";
  const int32_t before = YX11Cursors::GetLiveImageCursors();
  YStyleCursor pin;
  Fill(pin, 8, 255, 0, 0);
  Show(&pin, 14);
  Show(&pin, 15);  // the same image: made once
  EXPECT_EQ(YX11Cursors::GetLiveImageCursors(), before + 1);
  int32_t tagged = 0;
  for (const YStyleCursor::Slot& slot : pin.Slots) tagged += slot.Tag == YX11Cursors::Tag ? 1 : 0;
  EXPECT_EQ(tagged, 1);
  pin.ReleaseAttachments();  // as a style reload does
  EXPECT_EQ(YX11Cursors::GetLiveImageCursors(), before);
  // A cursor that outlives the connection is only forgotten.
  YStyleCursor late;
  Fill(late, 8, 255, 0, 0);
  Show(&late, 16);
  if (Native != 0) XDestroyWindow(System->GetDisplay().Get(), Native);
  Native = 0;
  System.reset();
  late.ReleaseAttachments();
  EXPECT_EQ(YX11Cursors::GetLiveImageCursors(), before);
}

}  // namespace yx11cursors_test
