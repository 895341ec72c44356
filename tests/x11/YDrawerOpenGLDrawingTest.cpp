// The OpenGL drawer's drawing operations as command streams, through the
// recorder (no GPU): blend factors, textured quads and their filters, parts
// of images above the texture size, patterns, rotation and arc fans, text,
// line chains, rectangles and gradients, rounded rectangles and circles with
// their mask caches, triangles, polylines and the graphs, and the scratch
// arrays that stop growing.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "OpenGLRecorder.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YGraphColorSource.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "x11/YDrawerOpenGL.h"
#include "system/YGpuSettings.h"

namespace ydraweropengldrawing_test {

using OpenGLRecorder::Call;
using OpenGLRecorder::Draw;

constexpr double Pi = 3.14159265358979323846;

const YColor Red = YColor::FromRgba(255, 0, 0);
const YColor Green = YColor::FromRgba(0, 255, 0);
const YColor Blue = YColor::FromRgba(0, 0, 255);

// A drawer inside a 200 x 150 frame, the recorder in place of GL, the
// stream cleared after BeginPaint.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YGpuSettings::ResetToInitial();
    YGpuSettings::Set(YGpuSettings::Enable, 1);
    YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
    YOpenGLShared::NonPowerOfTwo = true;
    GuiTest::Place(Window, 0, 0, 200, 150);
    Drawer.SetContextForTests(&FakeDisplay, 7, &FakeContext);
    Gl.Answer.MaxTextureSize = 8192;
    Drawer.AttachWindow(&Window);
    Drawer.BeginPaint(200, 150, 1.0, 1.0);
    Gl.Clear();
  }
  void TearDown() override {
    Drawer.EndPaint();
    Drawer.SetContextForTests(nullptr, 0, nullptr);
    YGpuSettings::ResetToInitial();
  }

  // The (x, y) of every glVertex2f since the last Clear.
  std::vector<std::pair<double, double>> Vertices() const {
    std::vector<std::pair<double, double>> points;
    for (const Call& call : Gl.Of("glVertex2f")) points.emplace_back(call.Args[0], call.Args[1]);
    return points;
  }
  std::vector<std::pair<double, double>> TexCoords() const {
    std::vector<std::pair<double, double>> points;
    for (const Call& call : Gl.Of("glTexCoord2f")) points.emplace_back(call.Args[0], call.Args[1]);
    return points;
  }
  const std::vector<Draw>& Draws() const { return Gl.Answer.Draws; }
  // Whether the stream held a glDrawArrays of the mode and count.
  bool Drew(GLenum mode, int count) const { return Gl.Has("glDrawArrays", {double(mode), 0, double(count)}); }

  OpenGLRecorder::Scope Gl;
  int FakeDisplay = 0, FakeContext = 0;
  YControl Window;
  YDrawerOpenGL Drawer;
};

std::unique_ptr<YBitmap> Bitmap(int32_t width, int32_t height, uint8_t flags = 0) {
  auto bitmap = std::make_unique<YBitmap>(width, height);
  bitmap->Fill(YColor::FromRgba(10, 20, 30, 128));
  bitmap->SetFlags(uint8_t(bitmap->GetFlags() | flags));
  return bitmap;
}

using Pair = std::pair<double, double>;
using Pairs = std::vector<Pair>;

// ---- blends ----

TEST_F(DrawingTest, BlendModesAndTheirFactors) {
  struct Case {
    int32_t Mode;
    GLenum Source, Destination;
  };
  const Case cases[] = {
      {BlendAlphaBlend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {BlendModulate, GL_ZERO, GL_SRC_COLOR},
      {BlendCopy, GL_ONE, GL_ZERO},
      {BlendInvert, GL_ONE_MINUS_DST_COLOR, GL_ZERO},
      {BlendAdd, GL_SRC_ALPHA, GL_ONE},
      {BlendSubtract, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
      {BlendColor, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {BlendScreen, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {BlendDarkenByContrast, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    Gl.Clear();
    Drawer.FillRectangle(YRect{1, 1, 5, 5}, Red, c.Mode);
    const std::vector<Call> blends = Gl.Of("glBlendFunc");
    ASSERT_EQ(blends.size(), 1u) << Gl.Text();
    EXPECT_EQ(blends[0].Args, (std::vector<double>{double(c.Source), double(c.Destination)}));
  }
  // As the software drawer: modes outside 1 to 26 draw nothing.
  for (int32_t mode : {0, 27, -1}) {
    Gl.Clear();
    Drawer.FillRectangle(YRect{1, 1, 5, 5}, Red, mode);
    Drawer.BitBlt(YRect{1, 1, 5, 5}, Bitmap(4, 4).get(), YPoint{0, 0}, 255, mode);
    EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << mode << "\n" << Gl.Text();
  }
}

TEST_F(DrawingTest, ColorModeDrawsExactlyAsAlphaBlend) {
  auto bitmap = Bitmap(8, 8);
  std::string streams[2];
  const int32_t modes[2] = {BlendColor, BlendAlphaBlend};
  for (int i = 0; i < 2; ++i) {
    Drawer.BitBlt(YRect{0, 0, 7, 7}, bitmap.get(), YPoint{0, 0}, 200, modes[i]);  // uploads once
    Gl.Clear();
    Drawer.BitBlt(YRect{0, 0, 7, 7}, bitmap.get(), YPoint{0, 0}, 200, modes[i]);
    streams[i] = Gl.Text();
  }
  EXPECT_EQ(streams[0], streams[1]);
}

// Copy writes the texel whatever its alpha: source one, destination zero,
// and the bitmap's colour reaches GL as white with the opacity.
TEST_F(DrawingTest, CopyWritesTransparentTexels) {
  auto bitmap = Bitmap(8, 8);
  bitmap->Fill(YColor::FromRgba(200, 100, 50, 0));
  Drawer.BitBlt(YRect{0, 0, 7, 7}, bitmap.get(), YPoint{0, 0}, 77, BlendCopy);
  EXPECT_TRUE(Gl.Has("glBlendFunc", {GL_ONE, GL_ZERO}));
  EXPECT_TRUE(Gl.Has("glColor4ub", {255, 255, 255, 77}));
  EXPECT_EQ(Gl.Count("glBegin"), 1u);
}

// ---- blits ----

TEST_F(DrawingTest, BitBltIsCutToWhatTheBitmapHolds) {
  auto bitmap = Bitmap(50, 50);
  Drawer.BitBlt(YRect{0, 0, 99, 99}, bitmap.get(), YPoint{10, 10}, 255, BlendAlphaBlend);
  EXPECT_EQ(Vertices(), (Pairs{{-0.5, -0.5}, {39.5, -0.5}, {39.5, 39.5}, {-0.5, 39.5}})) << Gl.Text();
  const float a = 10.0f / 50, b = 1.0f;
  EXPECT_EQ(TexCoords(), (Pairs{{a, a}, {b, a}, {b, b}, {a, b}}));
  // A source point past the bitmap leaves nothing to draw.
  Gl.Clear();
  Drawer.BitBlt(YRect{0, 0, 99, 99}, bitmap.get(), YPoint{50, 0}, 255, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glBegin"), 0u) << Gl.Text();
}

// An image larger than GL takes is drawn from a texture of the part alone,
// which the quad then samples whole.
TEST_F(DrawingTest, ImagesAboveTheTextureSizeDrawFromTheirParts) {
  YOpenGLShared::MaxTextureSize = 32;
  auto bitmap = Bitmap(64, 40);
  Drawer.BitBlt(YRect{5, 5, 24, 14}, bitmap.get(), YPoint{30, 20}, 255, BlendAlphaBlend);
  EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 20, 10})) << Gl.Text();
  EXPECT_EQ(TexCoords(), (Pairs{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(Vertices(), (Pairs{{4.5, 4.5}, {24.5, 4.5}, {24.5, 14.5}, {4.5, 14.5}}));
  Gl.Clear();
  Drawer.StretchBlt(YRect{0, 0, 99, 99}, bitmap.get(), YRect{30, 20, 49, 29}, 255, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glTexImage2D"), 0u);  // the same part, kept
  EXPECT_EQ(TexCoords(), (Pairs{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
}

TEST_F(DrawingTest, AlphaMaskOutsideTheClipCallsNothing) {
  YAlphaMask mask;
  mask.Create(10, 10);
  mask.Fill(255);
  Drawer.SetClipRect(YRect{0, 0, 49, 49});
  Gl.Clear();
  Drawer.AlphaMask(YRect{60, 60, 69, 69}, &mask, YPoint{0, 0}, Red, BlendAlphaBlend);
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
  // Inside it: the colour, the clip once, one quad.
  Drawer.AlphaMask(YRect{40, 40, 69, 69}, &mask, YPoint{0, 0}, Red, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glScissor"), 1u);
  EXPECT_TRUE(Gl.Has("glColor4ub", {255, 0, 0, 255}));
  EXPECT_EQ(Vertices(), (Pairs{{39.5, 39.5}, {49.5, 39.5}, {49.5, 49.5}, {39.5, 49.5}}));
  Gl.Clear();
  Drawer.AlphaMask(YRect{10, 10, 19, 19}, &mask, YPoint{0, 0}, Red, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glScissor"), 0u);  // applied once, not again
}

TEST_F(DrawingTest, PatBltRepeatsThePatternFromTheTopLeft) {
  auto bitmap = Bitmap(64, 64);
  Drawer.PatBlt(YRect{0, 0, 99, 9}, bitmap.get(), YRect{0, 0, 31, 31}, 255, BlendAlphaBlend);
  const Pairs coordinates = TexCoords();
  ASSERT_EQ(coordinates.size(), 4u) << Gl.Text();
  EXPECT_DOUBLE_EQ(coordinates[2].first, 3.125);
  EXPECT_DOUBLE_EQ(coordinates[2].second, 10.0 / 32);
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}));
}

// A whole image drawn plainly first keeps its texture; a pattern of it
// later still repeats.
TEST_F(DrawingTest, WholeImageDrawnPlainlyThenAsAPatternRepeats) {
  auto bitmap = Bitmap(16, 16);
  Drawer.BitBlt(YRect{0, 0, 15, 15}, bitmap.get(), YPoint{0, 0}, 255, BlendAlphaBlend);
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
  Gl.Clear();
  Drawer.PatBlt(YRect{0, 0, 99, 9}, bitmap.get(), YRect{0, 0, 15, 15}, 255, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glTexImage2D"), 0u);
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT})) << Gl.Text();
}

TEST_F(DrawingTest, NearestOnlyWithTheFlagAndEnlargedBothWays) {
  struct Case {
    uint8_t Flags;
    YRect Dest;
    GLint Filter;
  };
  const Case cases[] = {
      {YRaster::FlagNoSmoothing, {0, 0, 39, 39}, GL_NEAREST},
      {0, {0, 0, 39, 39}, GL_LINEAR},
      {YRaster::FlagNoSmoothing, {0, 0, 39, 9}, GL_LINEAR},
      {YRaster::FlagNoSmoothing, {0, 0, 9, 39}, GL_LINEAR},
  };
  for (const Case& c : cases) {
    auto bitmap = Bitmap(10, 10, c.Flags);
    Gl.Clear();
    Drawer.StretchBlt(c.Dest, bitmap.get(), YRect{0, 0, 9, 9}, 255, BlendAlphaBlend);
    EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, double(c.Filter)})) << Gl.Text();
    EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, double(c.Filter)}));
  }
}

TEST_F(DrawingTest, OneAxisStretchesRepeatAcrossTheOther) {
  auto bitmap = Bitmap(20, 20);
  Drawer.StretchBltH(YRect{0, 0, 39, 49}, bitmap.get(), YRect{2, 2, 11, 11}, 255, BlendAlphaBlend);
  Pairs coordinates = TexCoords();
  ASSERT_EQ(coordinates.size(), 4u);
  EXPECT_DOUBLE_EQ(coordinates[2].first, 1.0);   // stretched across
  EXPECT_DOUBLE_EQ(coordinates[2].second, 5.0);  // 50 rows of a 10-row part
  Gl.Clear();
  Drawer.StretchBltV(YRect{0, 0, 39, 49}, bitmap.get(), YRect{2, 2, 11, 11}, 255, BlendAlphaBlend);
  coordinates = TexCoords();
  ASSERT_EQ(coordinates.size(), 4u);
  EXPECT_DOUBLE_EQ(coordinates[2].first, 4.0);
  EXPECT_DOUBLE_EQ(coordinates[2].second, 1.0);
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
}

TEST_F(DrawingTest, RotatedBltByAQuarterTurnSwapsTheSides) {
  auto bitmap = Bitmap(20, 10);
  Drawer.RotatedBlt(YRect{0, 0, 19, 9}, bitmap.get(), YRect{0, 0, 19, 9}, float(Pi / 2), 255, BlendAlphaBlend);
  const Pairs points = Vertices();
  ASSERT_EQ(points.size(), 4u);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const Pair& p : points) {
    left = std::min(left, p.first), right = std::max(right, p.first);
    top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  }
  EXPECT_NEAR(right - left, 10.0, 1e-5);
  EXPECT_NEAR(bottom - top, 20.0, 1e-5);
  EXPECT_NEAR((left + right) / 2, 9.5, 1e-5);
  EXPECT_NEAR((top + bottom) / 2, 4.5, 1e-5);
  // Without a turn: the plain quad.
  Gl.Clear();
  Drawer.RotatedBlt(YRect{0, 0, 19, 9}, bitmap.get(), YRect{0, 0, 19, 9}, 0.0f, 255, BlendAlphaBlend);
  EXPECT_EQ(Vertices(), (Pairs{{-0.5, -0.5}, {19.5, -0.5}, {19.5, 9.5}, {-0.5, 9.5}}));
}

TEST_F(DrawingTest, StretchBltArcFans) {
  auto bitmap = Bitmap(10, 10);
  const YRect dest{0, 0, 20, 20};
  Drawer.StretchBltArc(dest, bitmap.get(), YRect{0, 0, 9, 9}, 1.0, 1.0, 255, BlendAlphaBlend);
  EXPECT_EQ(Gl.Count("glBegin"), 0u);
  // The whole turn: centre, start, the seven corners and middles, end.
  Drawer.StretchBltArc(dest, bitmap.get(), YRect{0, 0, 9, 9}, 0.0, 2 * Pi, 255, BlendAlphaBlend);
  EXPECT_TRUE(Gl.Has("glBegin", {GL_TRIANGLE_FAN}));
  Pairs points = Vertices();
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[0], (Pair{10, 10}));
  EXPECT_EQ(points[1], (Pair{10.5, 20.5}));  // the middle of the bottom edge
  EXPECT_EQ(points[2], (Pair{-0.5, 20.5}));  // bottom left
  // From the middle of the left edge over the top to the middle of the right.
  Gl.Clear();
  Drawer.StretchBltArc(dest, bitmap.get(), YRect{0, 0, 9, 9}, 3 * Pi / 2, Pi / 2, 255, BlendAlphaBlend);
  points = Vertices();
  EXPECT_EQ(points, (Pairs{{10, 10}, {-0.5, 10.5}, {-0.5, -0.5}, {10, -0.5}, {20.5, -0.5}, {20.5, 10}, {20.5, 9.5}}));
}

TEST_F(DrawingTest, TextWithAFacelessFontDrawsNothing) {
  YFont font;
  Drawer.DrawAlignedText(&font, YRect{0, 0, 99, 20}, YString("Tarnwick"), 0, Red, BlendAlphaBlend);
  Drawer.DrawAlignedText(nullptr, YRect{0, 0, 99, 20}, YString("Tarnwick"), 0, Red, BlendAlphaBlend);
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
}

// ---- lines ----

TEST_F(DrawingTest, LineChainIsOneStripWithAColourPerVertex) {
  const YLineStyle first{Red, 3, BlendAdd};
  Drawer.LineTo(YPoint{0, 0}, first);
  Drawer.LineTo(YPoint{10, 0}, YLineStyle{Green, 1, BlendCopy});
  Drawer.LineToF(YPointF{10, 10}, YLineStyle{Blue, 1, BlendCopy});
  EXPECT_EQ(Drawer.GetLineToCount(), 3);
  EXPECT_EQ(Gl.Count("glEnd"), 0u);
  Drawer.EndLineTo();
  EXPECT_EQ(Drawer.GetLineToCount(), 0);
  const std::vector<std::string> expected = {"glBlendFunc", "glLineWidth", "glBegin",    "glColor4ub", "glVertex2f",
                                             "glColor4ub",  "glVertex2f",  "glColor4ub", "glVertex2f", "glEnd"};
  std::vector<std::string> names;
  for (const Call& call : OpenGLRecorder::Calls())
    if (call.Name != "glColor4ub" || names.size() > 2) names.push_back(call.Name);
  EXPECT_EQ(names, expected) << Gl.Text();
  EXPECT_TRUE(Gl.Has("glBlendFunc", {GL_SRC_ALPHA, GL_ONE}));  // the first call's mode
  EXPECT_TRUE(Gl.Has("glLineWidth", {3}));
  EXPECT_TRUE(Gl.Has("glBegin", {GL_LINE_STRIP}));
  const std::vector<Call> colours = Gl.Of("glColor4ub");
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[1].Args, (std::vector<double>{255, 0, 0, 255}));
  EXPECT_EQ(colours[2].Args, (std::vector<double>{0, 255, 0, 255}));
  EXPECT_EQ(colours[3].Args, (std::vector<double>{0, 0, 255, 255}));
}

// A glEnd without its glBegin leaves GL_INVALID_OPERATION, which the next
// texture upload would take for its own failure.
TEST_F(DrawingTest, EndLineToWithoutAChainCallsNothing) {
  Drawer.EndLineTo();
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
  // A chain that draws nothing (its first mode is None) counts and ends alike.
  Drawer.LineTo(YPoint{0, 0}, YLineStyle{Red, 1, BlendNone});
  Drawer.LineTo(YPoint{5, 0}, YLineStyle{Red, 1, BlendAlphaBlend});
  EXPECT_EQ(Drawer.GetLineToCount(), 2);
  Drawer.EndLineTo();
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
}

// ---- rectangles ----

TEST_F(DrawingTest, ReversedRectanglesDrawAsNormalised) {
  using Operation = void (*)(YDrawer&, YRect);
  const Operation operations[] = {
      [](YDrawer& d, YRect r) { d.Rectangle(r, Red, BlendAlphaBlend); },
      [](YDrawer& d, YRect r) { d.FillRectangle(r, Red, BlendAlphaBlend); },
      [](YDrawer& d, YRect r) { d.FillRectangleGradient(r, Red, Blue, 1, BlendAlphaBlend); },
      [](YDrawer& d, YRect r) { d.RoundRectangle(r, 3, Red, BlendAlphaBlend); },
      [](YDrawer& d, YRect r) { d.FillRoundRectangle(r, 3, Red, BlendAlphaBlend); },
  };
  for (const Operation operation : operations) {
    operation(Drawer, YRect{0, 5, 10, 25});  // masks made and uploaded
    Gl.Clear();
    operation(Drawer, YRect{0, 5, 10, 25});
    const std::string plain = Gl.Text();
    Gl.Clear();
    operation(Drawer, YRect{10, 25, 0, 5});
    EXPECT_EQ(Gl.Text(), plain);
  }
  Gl.Clear();
  Drawer.Rectangle(YRect{10, 5, 0, 25}, Red, BlendAlphaBlend);
  EXPECT_TRUE(Gl.Has("glBegin", {GL_LINE_LOOP}));
  EXPECT_EQ(Vertices(), (Pairs{{0, 5}, {10, 5}, {10, 25}, {0, 25}}));
}

TEST_F(DrawingTest, GradientColoursByDirection) {
  Drawer.FillRectangleGradient(YRect{0, 0, 9, 9}, Red, Blue, 1, BlendAlphaBlend);
  std::vector<Call> colours = Gl.Of("glColor4ub");
  ASSERT_EQ(colours.size(), 4u);
  // Clockwise from the top left: first, second, second, first.
  EXPECT_EQ(colours[0].Args[0], 255);
  EXPECT_EQ(colours[1].Args[2], 255);
  EXPECT_EQ(colours[2].Args[2], 255);
  EXPECT_EQ(colours[3].Args[0], 255);
  Gl.Clear();
  Drawer.FillRectangleGradient(YRect{0, 0, 9, 9}, Red, Blue, 2, BlendAlphaBlend);
  colours = Gl.Of("glColor4ub");
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[1].Args[0], 255);  // top right: first
  EXPECT_EQ(colours[3].Args[2], 255);  // bottom left: second
}

TEST_F(DrawingTest, RoundRectangleOutlines) {
  Drawer.RoundRectangle(YRect{0, 0, 30, 30}, 0, Red, BlendAlphaBlend);
  EXPECT_TRUE(Gl.Has("glBegin", {GL_LINE_LOOP}));
  EXPECT_EQ(Vertices().size(), 4u);
  Gl.Clear();
  Drawer.RoundRectangle(YRect{0, 0, 30, 30}, 3, Red, BlendAlphaBlend);
  EXPECT_TRUE(Drew(GL_LINE_LOOP, 20)) << Gl.Text();
  ASSERT_EQ(Draws().size(), 1u);
  const std::vector<float>& v = Draws()[0].Vertices;
  // Clockwise from the top edge; the first corner runs from (27, 0) to (30, 3).
  EXPECT_EQ((Pair{v[0], v[1]}), (Pair{3, 0}));
  EXPECT_EQ((Pair{v[2], v[3]}), (Pair{27, 0}));
  EXPECT_EQ((Pair{v[10], v[11]}), (Pair{30, 3}));
  for (size_t i = 4; i < 10; i += 2) {
    EXPECT_GT(v[i], 27.0f);
    EXPECT_LT(v[i + 1], 3.0f);
  }
}

// ---- masks ----

TEST_F(DrawingTest, CornerMaskFourHasItsRows) {
  const std::vector<std::vector<uint8_t>> rows = {
      {0, 101, 214, 255, 255, 214, 101, 0},     {101, 255, 255, 255, 255, 255, 255, 101},
      {214, 255, 255, 255, 255, 255, 255, 214}, {255, 255, 255, 255, 255, 255, 255, 255},
      {255, 255, 255, 255, 255, 255, 255, 255}, {214, 255, 255, 255, 255, 255, 255, 214},
      {101, 255, 255, 255, 255, 255, 255, 101}, {0, 101, 214, 255, 255, 214, 101, 0},
  };
  YAlphaMask* mask = Drawer.GetCornerMask(4);
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(mask->GetWidth(), 8);
  ASSERT_EQ(mask->GetHeight(), 8);
  for (int32_t y = 0; y < 8; ++y)
    EXPECT_EQ(std::vector<uint8_t>(mask->GetRow(y), mask->GetRow(y) + 8), rows[size_t(y)]) << "row " << y;
  // Radius 1: square corners.
  YAlphaMask* one = Drawer.GetCornerMask(1);
  EXPECT_EQ(std::vector<uint8_t>(one->GetCoverage(), one->GetCoverage() + 4), (std::vector<uint8_t>(4, 255)));
  EXPECT_EQ(Drawer.GetCornerMask(0), nullptr);
  EXPECT_EQ(Drawer.GetCornerMask(65), nullptr);
  // Built once.
  EXPECT_EQ(Drawer.GetCornerMask(4), mask);
}

TEST_F(DrawingTest, FilledRoundRectanglesByRadius) {
  struct Case {
    YRect Rect;
    int32_t Radius;
    int32_t MaskSide;  // of the corner mask uploaded, 0 for none
    int32_t Strip;     // vertices of the tessellated strip, 0 for none
  };
  const Case cases[] = {
      {{0, 0, 9, 29}, 20, 8, 0},       // limited to (10 - 1) / 2 = 4
      {{0, 0, 140, 140}, 64, 128, 0},  // the largest mask
      {{0, 0, 140, 140}, 65, 0, 264},  // tessellated above it
      {{0, 0, 140, 140}, 0, 0, 0},     // a plain rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Radius);
    Gl.Clear();
    Drawer.FillRoundRectangle(c.Rect, c.Radius, Red, BlendAlphaBlend);
    if (c.MaskSide > 0) {
      EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_ALPHA, double(c.MaskSide), double(c.MaskSide)}))
          << Gl.Text();
      EXPECT_EQ(Gl.Count("glBegin"), 7u);  // four corners and three rectangles
    }
    if (c.Strip > 0) {
      EXPECT_TRUE(Drew(GL_TRIANGLE_STRIP, c.Strip)) << Gl.Text();
    }
    if (c.MaskSide == 0 && c.Strip == 0) {
      EXPECT_EQ(Gl.Count("glBegin"), 1u);
      EXPECT_EQ(Gl.Count("glDrawArrays"), 0u);
    }
  }
}

TEST_F(DrawingTest, CirclesAndDiscsByRadius) {
  Drawer.FillCircle(YPoint{100, 70}, 64, Red, BlendAlphaBlend);
  // Masks are uploaded at power-of-two sides.
  EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_ALPHA, 256, 256})) << Gl.Text();
  ASSERT_NE(Drawer.GetDiscMask(64), nullptr);
  EXPECT_EQ(Drawer.GetDiscMask(64)->GetWidth(), 129);
  EXPECT_EQ(Drawer.GetDiscMask(64)->GetRow(64)[0], 255);  // the disc touches its mask's sides
  EXPECT_EQ(Drawer.GetDiscMask(65), nullptr);
  EXPECT_EQ(Vertices().front(), (Pair{35.5, 5.5}));
  Gl.Clear();
  Drawer.FillCircle(YPoint{100, 70}, 65, Red, BlendAlphaBlend);
  EXPECT_TRUE(Drew(GL_POLYGON, 264)) << Gl.Text();
  EXPECT_TRUE(Drew(GL_TRIANGLE_STRIP, 530));
  ASSERT_EQ(Draws().size(), 2u);
  // The polygon at 64.5 from the centre; the rim out to 65.5, fading to 0.
  const Draw& core = Draws()[0];
  const Draw& rim = Draws()[1];
  EXPECT_EQ((Pair{core.Vertices[0], core.Vertices[1]}), (Pair{100, 70 - 64.5}));
  EXPECT_EQ((Pair{rim.Vertices[2], rim.Vertices[3]}), (Pair{100, 70 - 65.5}));
  ASSERT_EQ(rim.Colors.size(), 530u * 4);
  EXPECT_EQ(rim.Colors[3], 255);
  EXPECT_EQ(rim.Colors[7], 0);
  // The ring closes where it started.
  EXPECT_EQ((Pair{rim.Vertices[1056], rim.Vertices[1057]}), (Pair{100, 70 - 64.5}));
  for (size_t i = 0; i + 3 < core.Vertices.size(); i += 2) {
    const double dx = core.Vertices[i] - 100.0, dy = core.Vertices[i + 1] - 70.0;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 64.5, 1e-4);
  }
  // Below radius 1 both set the centre pixel.
  for (const bool filled : {false, true}) {
    Gl.Clear();
    if (filled) {
      Drawer.FillCircle(YPoint{3, 4}, 0, Red, BlendAlphaBlend);
    } else {
      Drawer.Circle(YPoint{3, 4}, 0, Red, BlendAlphaBlend);
    }
    EXPECT_TRUE(Gl.Has("glBegin", {GL_QUADS}));
    EXPECT_EQ(Vertices(), (Pairs{{2.5, 3.5}, {3.5, 3.5}, {3.5, 4.5}, {2.5, 4.5}}));
    EXPECT_TRUE(Gl.Has("glBlendFunc", {GL_ONE, GL_ZERO}));
  }
  Gl.Clear();
  Drawer.Circle(YPoint{50, 50}, 10, Red, BlendAlphaBlend);
  EXPECT_TRUE(Drew(GL_LINE_LOOP, 44));
}

// Radii beyond the software drawer's limits draw nothing there, and here:
// their vertex counts (4r + 8 and more) would leave the int32 range.
TEST_F(DrawingTest, HugeRadiiDrawNothing) {
  const YRect huge{-2000000000, -2000000000, 2000000000, 2000000000};
  Drawer.FillCircle(YPoint{0, 0}, INT32_MAX, Red, BlendAlphaBlend);
  Drawer.Circle(YPoint{0, 0}, INT32_MAX, Red, BlendAlphaBlend);
  Drawer.FillRoundRectangle(huge, INT32_MAX, Red, BlendAlphaBlend);
  Drawer.RoundRectangle(huge, INT32_MAX, Red, BlendAlphaBlend);
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
  EXPECT_EQ(Drawer.GetScratchCapacity(), 0u);
}

// Rectangles wider than the int32 range: sizes and source parts are worked
// out in 64 bits (the sanitizer traps an overflow).
TEST_F(DrawingTest, RectanglesAcrossTheWholeRangeStayInRange) {
  auto bitmap = Bitmap(16, 16);
  YAlphaMask mask;
  mask.Create(4, 4);
  mask.Fill(255);
  const YRect all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  Drawer.PatBlt(all, bitmap.get(), YRect{0, 0, 15, 15}, 255, BlendAlphaBlend);
  Drawer.StretchBltH(all, bitmap.get(), YRect{0, 0, 15, 15}, 255, BlendAlphaBlend);
  Drawer.StretchBltV(all, bitmap.get(), YRect{0, 0, 15, 15}, 255, BlendAlphaBlend);
  Drawer.BitBlt(all, bitmap.get(), YPoint{INT32_MIN, INT32_MIN}, 255, BlendAlphaBlend);
  Drawer.AlphaMask(all, &mask, YPoint{INT32_MIN, 0}, Red, BlendAlphaBlend);
  Drawer.RotatedBlt(all, bitmap.get(), YRect{0, 0, 15, 15}, 1.0f, 255, BlendAlphaBlend);
  Drawer.FillCircle(YPoint{INT32_MIN, INT32_MAX}, 64, Red, BlendAlphaBlend);
  EXPECT_GT(Gl.Count("glBegin"), 0u);
}

// ---- triangles, lines, polygons, graphs ----

TEST_F(DrawingTest, TriangleCornersMoveOutwards) {
  Drawer.FillTriangle(YPoint{0, 0}, YPoint{10, 0}, YPoint{0, 10}, Red, BlendAlphaBlend);
  const Pairs points = Vertices();
  ASSERT_EQ(points.size(), 3u);
  const double h = std::sqrt(0.5) / 2;
  EXPECT_NEAR(points[0].first, -0.5, 1e-6);
  EXPECT_NEAR(points[0].second, -0.5, 1e-6);
  EXPECT_NEAR(points[1].first, 10.0 + 0.5 + h, 1e-6);
  EXPECT_NEAR(points[1].second, -h, 1e-6);
  EXPECT_NEAR(points[2].first, -h, 1e-6);
  EXPECT_NEAR(points[2].second, 10.0 + 0.5 + h, 1e-6);
}

TEST_F(DrawingTest, TwoPointLinesAndGraphsAndThreePointPolygonsDraw) {
  YPointArray line;
  line.Add(YPoint{0, 0});
  line.Add(YPoint{10, 5});
  YPointFArray lineF;
  lineF.Add(YPointF{0, 0});
  lineF.Add(YPointF{10, 5});
  Drawer.PolyLine(line, YLineStyle{Red, 1, BlendAlphaBlend}, YPoint{1, 2});
  EXPECT_EQ(Vertices(), (Pairs{{1, 2}, {11, 7}})) << Gl.Text();
  Gl.Clear();
  Drawer.PolyLineF(lineF, YLineStyle{Red, 1, BlendAlphaBlend}, YPoint{1, 2});
  EXPECT_TRUE(Drew(GL_LINE_STRIP, 2));
  Gl.Clear();
  YPointFArray upper = lineF;
  Drawer.PaintHorizontalIntervalGraph(upper, lineF, Red, BlendAlphaBlend, YPoint{0, 0});
  EXPECT_TRUE(Drew(GL_TRIANGLE_STRIP, 4));
  line.Add(YPoint{0, 10});
  Gl.Clear();
  Drawer.FillPolygon(line, Red, BlendAlphaBlend, YPoint{0, 0});
  EXPECT_TRUE(Gl.Has("glBegin", {GL_POLYGON}));
  EXPECT_EQ(Vertices().size(), 3u);
  // One point still draws nothing.
  YPointArray single;
  single.Add(YPoint{3, 3});
  Gl.Clear();
  Drawer.PolyLine(single, YLineStyle{Red, 1, BlendAlphaBlend}, YPoint{0, 0});
  EXPECT_TRUE(OpenGLRecorder::Calls().empty());
}

TEST_F(DrawingTest, WidePolyLineHasASolidBandAndRamps) {
  YPointFArray points;
  for (double x : {10.0, 20.0, 30.0}) points.Add(YPointF{x, 50.0});
  Drawer.PolyLineF(points, YLineStyle{Red, 2, BlendAlphaBlend}, YPoint{0, 0});
  ASSERT_EQ(Draws().size(), 3u) << Gl.Text();
  // A horizontal line: normals point down (+y).
  const Draw& below = Draws()[0];
  EXPECT_EQ((Pair{below.Vertices[0], below.Vertices[1]}), (Pair{10, 51.5}));
  EXPECT_EQ((Pair{below.Vertices[2], below.Vertices[3]}), (Pair{10, 50.5}));
  EXPECT_EQ(below.Colors[3], 0);
  EXPECT_EQ(below.Colors[7], 255);
  const Draw& above = Draws()[1];
  EXPECT_EQ((Pair{above.Vertices[0], above.Vertices[1]}), (Pair{10, 48.5}));
  const Draw& band = Draws()[2];
  EXPECT_TRUE(band.Colors.empty());
  EXPECT_EQ((Pair{band.Vertices[0], band.Vertices[1]}), (Pair{10, 50.5}));
  EXPECT_EQ((Pair{band.Vertices[2], band.Vertices[3]}), (Pair{10, 49.5}));
  // Width 1: GL's own line.
  Gl.Clear();
  Drawer.PolyLineF(points, YLineStyle{Red, 1, BlendAlphaBlend}, YPoint{0, 0});
  EXPECT_TRUE(Drew(GL_LINE_STRIP, 3));
  EXPECT_TRUE(Gl.Has("glLineWidth", {1}));
}

TEST_F(DrawingTest, HorizontalPolyLineWidensDenseGraphs) {
  // One point per column, a step of 10 between the second and third.
  YPointFArray points;
  points.Add(YPointF{0, 20});
  points.Add(YPointF{1, 20});
  points.Add(YPointF{2, 30});
  points.Add(YPointF{3, 30});
  Drawer.PaintHorizontalPolyLine(points, YLineStyle{Red, 3, BlendAlphaBlend}, YPoint{0, 0});
  ASSERT_EQ(Draws().size(), 3u) << Gl.Text();
  const std::vector<float>& band = Draws()[2].Vertices;
  ASSERT_EQ(band.size(), 16u);
  // Pairs (top, bottom) at half width 1; the passes pull the band over the step.
  EXPECT_EQ(band[1], 19.0f);
  EXPECT_EQ(band[3], 21.0f);
  EXPECT_EQ(band[5], 19.0f);  // point 1 reaches down to the step
  EXPECT_EQ(band[7], 31.0f);
  EXPECT_EQ(band[9], 19.0f);  // point 2 reaches up from it
  EXPECT_EQ(band[11], 31.0f);
  // Width 1 is the plain polyline.
  Gl.Clear();
  Drawer.PaintHorizontalPolyLine(points, YLineStyle{Red, 1, BlendAlphaBlend}, YPoint{0, 0});
  EXPECT_TRUE(Drew(GL_LINE_STRIP, 4));
}

// A source that records where it was asked.
class RecordingSource : public YGraphColorSource {
 public:
  RecordingSource(YColor top, YColor base, bool uniform) : Top(top), Base(base), Uniform(uniform) {}
  bool IsUniform() override { return Uniform; }
  YColor ColorAt(double position) override {
    Positions.push_back(position);
    return Top;
  }
  YColor BaseColor(double position) override {
    BasePositions.push_back(position);
    return Base;
  }
  void ScaleAlpha(float) override {}

  YColor Top, Base;
  bool Uniform;
  std::vector<double> Positions, BasePositions;
};

TEST_F(DrawingTest, GraphSamplesTheSourceAlongThePoints) {
  YPointFArray points;
  for (int32_t i = 0; i < 100; ++i) points.Add(YPointF{double(i), 10.0 + i % 7});
  for (const bool uniform : {true, false}) {
    SCOPED_TRACE(uniform);
    Gl.Clear();
    RecordingSource source(Red, Blue, uniform);
    Drawer.PaintHorizontalGraph(points, 80, source, BlendAlphaBlend, YPoint{5, 6});
    ASSERT_EQ(source.Positions.size(), 100u);
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(float(source.Positions[size_t(i)]), float(i) * (1.0f / 100));
    ASSERT_TRUE(Drew(GL_TRIANGLE_STRIP, 200)) << Gl.Text();
    const Draw& strip = Draws()[0];
    EXPECT_EQ((Pair{strip.Vertices[2], strip.Vertices[3]}), (Pair{5, 86}));  // baseline moved by the offset
    EXPECT_EQ((Pair{strip.Vertices[4], strip.Vertices[5]}), (Pair{6, 17}));
    // The curve in ColorAt; the baseline in ColorAt too when uniform, else
    // in BaseColor at the same place.
    EXPECT_EQ(strip.Colors[0], 255);
    EXPECT_EQ(strip.Colors[4], uniform ? 255 : 0);
    EXPECT_EQ(strip.Colors[6], uniform ? 0 : 255);
    EXPECT_EQ(source.BasePositions.size(), uniform ? 0u : 100u);
  }
  EXPECT_EQ(points.GetCount(), 100);  // the caller's list as it was
}

TEST_F(DrawingTest, ScratchArraysStopGrowingOnceWarm) {
  YPointFArray points;
  for (int32_t i = 0; i < 300; ++i) points.Add(YPointF{double(i), 10.0 + i % 5});
  const auto draw = [&] {
    Drawer.FillCircle(YPoint{100, 70}, 90, Red, BlendAlphaBlend);
    Drawer.PolyLineF(points, YLineStyle{Red, 3, BlendAlphaBlend}, YPoint{0, 0});
    Drawer.PaintHorizontalPolyLine(points, YLineStyle{Red, 4, BlendAlphaBlend}, YPoint{0, 0});
  };
  draw();
  const size_t warm = Drawer.GetScratchCapacity();
  draw();
  Drawer.FillCircle(YPoint{100, 70}, 70, Red, BlendAlphaBlend);
  EXPECT_EQ(Drawer.GetScratchCapacity(), warm);
}

}  // namespace ydraweropengldrawing_test
