// The OpenGL drawer's pixels under Xvfb with Mesa's llvmpipe, compared with
// the software drawer's: one scene per family, drawn by both drawers over the
// same opaque background (the window's framebuffer has no alpha, so the
// software picture is compared with alpha 255) in the blend modes where GL's
// factors and the software operators agree: AlphaBlend, Copy and Add (GL's
// Modulate, Invert and Subtract ignore the colour's alpha, which the software
// operators weigh by). The golden of each scene is the
// software drawer's picture (UPDATE_GOLDENS=1 rewrites it from the software
// drawer); the OpenGL picture must equal it, or stay within the bounds
// stated beside it in "<name>.tolerance" where GL rasterises, smooths or
// filters its own way.

#include <functional>
#include <string>

#include "Snapshot.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/raster/RasterScene.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"
#include "OpenGLWindowFixture.h"

namespace ydraweropenglscene_test {

using RasterScene::At;
using RasterScene::Tile;

// A tile per mode, in one row: None draws nothing and shows the background.
constexpr int32_t Modes[] = {BlendNone, BlendAlphaBlend, BlendCopy, BlendAdd};
constexpr int32_t Columns = int32_t(std::size(Modes));
constexpr YPoint SceneSize{Tile * Columns, Tile};

using Scene = std::function<void(YDrawer&, int32_t, YPoint)>;

// RasterScene's tile background, opaque.
YBitmap Background() {
  YBitmap bitmap(SceneSize.X, SceneSize.Y);
  for (int32_t y = 0; y < SceneSize.Y; ++y)
    for (int32_t x = 0; x < SceneSize.X; ++x)
      bitmap.SetPixel(x, y, Q(uint8_t((x % Tile) * 10), uint8_t(40 + y * 8), uint8_t(230 - (x / Tile) * 30)));
  return bitmap;
}

// A source whose every pixel differs from its neighbours: blue across,
// green down.
YBitmap Ramp(int32_t width, int32_t height) {
  YBitmap source(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      source.SetPixel(x, y, Q(uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)), 120));
  return source;
}

void DrawTiles(YDrawer& drawer, const Scene& draw) {
  for (int32_t column = 0; column < Columns; ++column) {
    const YPoint origin{column * Tile, 0};
    drawer.SetClipRect(YRect{origin.X, 0, origin.X + Tile - 1, Tile - 1});
    draw(drawer, Modes[column], origin);
  }
}

YBitmap SoftwareScene(const Scene& draw) {
  YBitmap bitmap = Background();
  YDrawerToYBitmap drawer(&bitmap);
  DrawTiles(drawer, draw);
  bitmap.SetAlpha(255);
  return bitmap;
}

// The OpenGL picture as the GPU keeps it: alpha 255.
YBitmap OpenGLScene(YDrawerOpenGL& drawer, const Scene& draw) {
  YBitmap background = Background();
  drawer.BeginPaint(SceneSize.X, SceneSize.Y, 1.0, 1.0);
  drawer.SetClipRect(YRect::FromSize(SceneSize.X, SceneSize.Y));
  drawer.BitBlt(YRect::FromSize(SceneSize.X, SceneSize.Y), &background, YPoint{0, 0}, 255, BlendCopy);
  DrawTiles(drawer, draw);
  drawer.EndPaint();
  YBitmap shot;
  drawer.GetScreenShot(shot);
  return shot;
}

class SceneTest : public OpenGLWindowFixture::Fixture {
 protected:
  // Both pictures of the scene: the software one is the golden, the OpenGL
  // one is compared with it.
  void Compare(const std::string& name, const Scene& draw) {
    YDrawerOpenGL* drawer = DrawerOf(MakeWindow({10, 10}, SceneSize));
    ASSERT_NE(drawer, nullptr);
    EXPECT_SNAPSHOT(SoftwareScene(draw), name);
    EXPECT_TRUE(OpenGLGolden::MatchesGolden(OpenGLScene(*drawer, draw), name));
  }
};

// Two plain colours along a graph.
class PlainColors : public YGraphColorSource {
 public:
  PlainColors(YColor top, YColor base) : Top(top), Base(base) {}
  bool IsUniform() override { return Top == Base; }
  YColor ColorAt(double) override { return Top; }
  YColor BaseColor(double) override { return Base; }
  void ScaleAlpha(float) override {}

 private:
  YColor Top, Base;
};

// What GL must draw exactly as the software drawer: opaque and Copy fills of
// axis-aligned rectangles and unscaled blits of opaque pixels at integer
// positions. (The software drawer has no stretch by nearest pixel: it always
// interpolates, so GL_NEAREST stretches are compared within bounds below.)
TEST_F(SceneTest, ExactPixels) {
  OPENGL_NEEDS_DISPLAY();
  const YBitmap source = Ramp(12, 12);
  Compare("gl-exact", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillRectangle(At(o, 1, 1, 10, 22), Q(40, 200, 90), mode);
    drawer.FillRectangle(At(o, 18, -4, 30, 3), mode == BlendCopy ? Q(250, 250, 250, 90) : Q(9, 9, 9), mode);
    drawer.BitBlt(At(o, 12, 1, 30, 9), const_cast<YBitmap*>(&source), YPoint{3, 2}, 255, mode);
    drawer.BitBlt(At(o, 12, 12, 19, 19), const_cast<YBitmap*>(&source), YPoint{0, 0}, 255, mode);
    drawer.SetPixel(YPoint{o.X + 21, o.Y + 21}, Q(0, 0, 255, 17));
  });
}

TEST_F(SceneTest, Fills) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-fills", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillRectangle(At(o, 2, 2, 21, 21), Q(200, 60, 30, 160), mode);
    drawer.FillRectangle(At(o, 8, 5, 15, 18), Q(40, 200, 90), mode);
    drawer.FillRectangle(At(o, 18, -4, 30, 3), Q(250, 250, 250, 90), mode);
    drawer.SetPixel(YPoint{o.X + 1, o.Y + 22}, Q(0, 0, 255));
  });
}

TEST_F(SceneTest, Outlines) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-outlines", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.Rectangle(At(o, 1, 1, 22, 22), Q(20, 220, 250), mode);
    drawer.Rectangle(At(o, 4, 4, 19, 19), Q(240, 40, 40, 128), mode);
    drawer.Rectangle(At(o, 14, 14, 8, 8), Q(0, 0, 0), mode);
  });
}

TEST_F(SceneTest, Gradients) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-gradients", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillRectangleGradient(At(o, 2, 2, 21, 10), Q(0, 0, 255), Q(255, 0, 0, 0), 1, mode);
    drawer.FillRectangleGradient(At(o, 2, 13, 21, 21), Q(0, 255, 255), Q(255, 255, 0, 64), 0, mode);
  });
}

TEST_F(SceneTest, RoundRectangles) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-round-rectangles", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillRoundRectangle(At(o, 1, 1, 22, 22), 8, Q(200, 60, 30, 160), mode);
    drawer.FillRoundRectangle(At(o, 6, 5, 17, 18), 4, Q(40, 200, 90), mode);
    drawer.RoundRectangle(At(o, 3, 3, 20, 20), 5, Q(255, 255, 255, 200), mode);
  });
}

TEST_F(SceneTest, CirclesAndDiscs) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-circles", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillCircle(YPoint{o.X + 11, o.Y + 11}, 10, Q(200, 60, 30, 160), mode);
    drawer.FillCircle(YPoint{o.X + 13, o.Y + 13}, 5, Q(40, 200, 90), mode);
    drawer.Circle(YPoint{o.X + 11, o.Y + 11}, 7, Q(20, 220, 250), mode);
  });
}

TEST_F(SceneTest, Blits) {
  OPENGL_NEEDS_DISPLAY();
  YBitmap source = Ramp(12, 12);
  for (int32_t x = 0; x < 12; ++x) source.SetPixel(x, 5, source.GetPixel(x, 5).WithAlpha(100));
  YBitmap blocky = Ramp(4, 4);
  blocky.SetFlags(uint8_t(blocky.GetFlags() | YRaster::FlagNoSmoothing));
  Compare("gl-blits", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.BitBlt(At(o, 1, 1, 30, 30), &source, YPoint{2, 2}, 255, mode);
    drawer.StretchBlt(At(o, 12, 12, 19, 23), &blocky, YRect{0, 0, 3, 3}, 200, mode);
    drawer.PatBlt(At(o, 0, 14, 10, 23), &source, YRect{0, 0, 3, 3}, 255, mode);
  });
}

TEST_F(SceneTest, SmoothStretches) {
  OPENGL_NEEDS_DISPLAY();
  YBitmap source = Ramp(8, 8);
  Compare("gl-stretches", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.StretchBlt(At(o, 1, 1, 16, 16), &source, YRect{0, 0, 7, 7}, 255, mode);
    drawer.StretchBltH(At(o, 2, 18, 21, 22), &source, YRect{0, 0, 7, 1}, 255, mode);
  });
}

TEST_F(SceneTest, Lines) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-lines", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.Line(YPoint{o.X + 2, o.Y + 3}, YPoint{o.X + 21, o.Y + 3}, YLineStyle{Q(20, 220, 250), 1, mode});
    drawer.Line(YPoint{o.X + 4, o.Y + 6}, YPoint{o.X + 4, o.Y + 21}, YLineStyle{Q(240, 40, 40), 1, mode});
    drawer.Line(YPoint{o.X + 7, o.Y + 7}, YPoint{o.X + 21, o.Y + 21}, YLineStyle{Q(255, 255, 255, 200), 1, mode});
  });
}

TEST_F(SceneTest, Polygons) {
  OPENGL_NEEDS_DISPLAY();
  Compare("gl-polygons", [](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.FillTriangle(YPoint{o.X + 2, o.Y + 2}, YPoint{o.X + 21, o.Y + 4}, YPoint{o.X + 6, o.Y + 20},
                        Q(200, 60, 30, 160), mode);
    YPointArray quad;
    for (const YPoint p : {YPoint{12, 10}, YPoint{22, 12}, YPoint{20, 22}, YPoint{11, 21}}) quad.Add(p);
    drawer.FillPolygon(quad, Q(40, 200, 90), mode, o);
  });
}

TEST_F(SceneTest, Graphs) {
  OPENGL_NEEDS_DISPLAY();
  YPointFArray curve, lower;
  for (int32_t x = 0; x < Tile; ++x) {
    curve.Add(YPointF{double(x), 8.0 + 5.0 * std::sin(x * 0.4)});
    lower.Add(YPointF{double(x), 14.0 + 2.0 * std::sin(x * 0.3)});
  }
  Compare("gl-graphs", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    PlainColors colors(Q(200, 60, 30, 160), Q(200, 60, 30, 160));
    drawer.PaintHorizontalGraph(curve, 22, colors, mode, o);
    drawer.PaintHorizontalIntervalGraph(curve, lower, Q(40, 200, 90, 128), mode, o);
    drawer.PaintHorizontalPolyLine(curve, YLineStyle{Q(255, 255, 255), 1, mode}, o);
  });
}

TEST_F(SceneTest, TurnedBlits) {
  OPENGL_NEEDS_DISPLAY();
  YBitmap source = Ramp(10, 10);
  Compare("gl-turned", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.RotatedBlt(At(o, 2, 0, 13, 11), &source, YRect{0, 0, 9, 9}, 0.5f, 255, mode);
    drawer.StretchBltArc(At(o, 4, 10, 21, 22), &source, YRect{0, 0, 9, 9}, 0.3, 4.0, 255, mode);
  });
}

// Text as one mask quad per glyph: the authored test font (box glyphs,
// whole-pixel advances) and Debian's Roboto (anti-aliased).
TEST_F(SceneTest, Text) {
  OPENGL_NEEDS_DISPLAY();
  constexpr char Roboto[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
  const std::string boxes = FileTest::ReadFile(FontTest::FontFile("TarnwickTest-Regular.ttf").string());
  const std::string roboto = FileTest::ReadFile(Roboto);
  ASSERT_FALSE(roboto.empty()) << Roboto;
  const bool started = IsFontSystemStarted();
  if (!started) StartFontSystem();
  YFont boxFont, robotoFont;
  const auto load = [](YFont& font, const std::string& bytes, double pixels) {
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    font.SetFromStream(stream, false, false, pixels, 0.0);
  };
  load(boxFont, boxes, 8.0);
  load(robotoFont, roboto, 11.0);
  ASSERT_NE(robotoFont.GetFace(), nullptr);
  Compare("gl-text", [&](YDrawer& drawer, int32_t mode, YPoint o) {
    drawer.DrawAlignedText(&boxFont, At(o, 1, 1, 22, 9), YString("Tw"), 0x10, Q(250, 250, 250), mode);
    drawer.DrawAlignedText(&robotoFont, At(o, 0, 10, 23, 23), YString("Gq"), 0x10 | 1, Q(20, 20, 200, 220), mode);
  });
  boxFont.Clear();
  robotoFont.Clear();
  if (!started) StopFontSystem();
}

}  // namespace ydraweropenglscene_test
