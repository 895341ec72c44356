// The envelope presets' thumbnails: the curve across a drawer's surface, and
// the 48 x 48 caption picture with its faint frame, drawn in the held
// envelope's ranges.

#include "gui/editors/YEnvelopeThumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "envelope/YEnvelope.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/EditorPictureSupport.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YEnvelopeThumbnailTest {

using EditorPictures::StyledDrawer;
constexpr YColor Frame{200, 180, 160, 255};
constexpr YColor Pen{60, 170, 250, 255};

// The test style with a frame colour 4 and a pen colour 1.
class ThumbnailStyle : public GuiTest::FrameStyle {
 public:
  YColor GetColor(int32_t index, YControl* /*control*/, uint8_t /*state*/) override {
    return index == 4 ? Frame : index == 1 ? Pen : YColor{};
  }
};

void SetPoints(YEnvelope& envelope, std::initializer_list<std::pair<double, double>> points) {
  while (envelope.GetPointCount() > 0) envelope.RemovePoint(0, false, false);
  for (const auto& [x, y] : points) envelope.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  envelope.Validate();
}

// An envelope preset as the preset store keeps it: the envelope's settings
// and the ranges it was saved in.
void StorePreset(YEnvelope& envelope, YXmlNode& preset) {
  preset.SetName(YString("preset"));
  preset.SetAttribute(YHashedName::FromAscii("name"), YVariant(YString("Curve")));
  envelope.Serialize(YSettingsArchive(YSettingsArchive::Storing, preset), true);
  preset.SetAttribute(YHashedName::FromAscii("minx"), YVariant(envelope.MinX));
  preset.SetAttribute(YHashedName::FromAscii("maxx"), YVariant(envelope.MaxX));
  preset.SetAttribute(YHashedName::FromAscii("miny"), YVariant(envelope.MinY));
  preset.SetAttribute(YHashedName::FromAscii("maxy"), YVariant(envelope.MaxY));
}

bool Painted(const YBitmap& bitmap, int32_t x, int32_t y) { return bitmap.GetPixel(x, y).Alpha != 0; }

// The drawn pixels' bounding box (all pixels when none are drawn, inverted).
YRect PaintedBox(const YBitmap& bitmap, uint8_t above) {
  YRect box{bitmap.GetWidth(), bitmap.GetHeight(), -1, -1};
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
      if (bitmap.GetPixel(x, y).Alpha <= above) continue;
      box = YRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
    }
  return box;
}

class EnvelopeThumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 200, 100);
    window->style = &style;
  }
  // The caption the graph makes for the preset.
  YCaptionRef Caption(const YXmlNode& preset) {
    YCaptionRef caption(YString("old"), 0);
    EXPECT_TRUE(graph.MakePresetCaption(preset, caption, window));
    return caption;
  }
  static const YBitmap& Picture(const YCaptionRef& caption) {
    EXPECT_EQ(caption.Get()->ImageKind, YCaption::ImageBitmap);
    return *static_cast<const YBitmap*>(caption.Get()->Image);
  }

  ThumbnailStyle style;
  GuiTest::World world;
  YControl* window = nullptr;
  YEnvelopeGraph graph;
};

TEST(EnvelopeThumbnail, AStraightCurveRunsFromColumn1Row46ToColumn46Row1) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {1.0, 1.0}});
  YBitmap bitmap(48, 48);
  bitmap.Fill(YColor{});
  StyledDrawer drawer(&bitmap, nullptr);
  drawer.SetClipRect(YRect::FromSize(48, 48));
  RenderEnvelopeThumbnail(envelope, drawer, BlendCopy);
  // Sample k lies at (k + 1, 46 (1 - k / 46)): the last one a step before MaxX.
  EXPECT_TRUE(Painted(bitmap, 1, 46));
  EXPECT_TRUE(Painted(bitmap, 46, 1));
  EXPECT_TRUE(Painted(bitmap, 24, 23));
  const YRect box = PaintedBox(bitmap, 0);
  EXPECT_EQ(box, (YRect{1, 1, 46, 46}));
  EXPECT_EQ(bitmap.GetPixel(24, 23).WithAlpha(255), drawer.GetColor(1));
}

TEST(EnvelopeThumbnail, SurfacesBelowThreePixelsDrawNothing) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {1.0, 1.0}});
  // Three pixels give one sample, a chain of one vertex: nothing either.
  for (const auto& [w, h] : {std::pair{2, 48}, std::pair{48, 2}, std::pair{3, 3}, std::pair{4, 4}}) {
    YBitmap bitmap(w, h);
    bitmap.Fill(YColor{});
    StyledDrawer drawer(&bitmap, nullptr);
    drawer.SetClipRect(YRect::FromSize(w, h));
    RenderEnvelopeThumbnail(envelope, drawer, BlendCopy);
    const bool drawn = PaintedBox(bitmap, 0).Right >= 0;
    EXPECT_EQ(drawn, w >= 4 && h >= 4) << w << " x " << h;
  }
}

TEST_F(EnvelopeThumbnails, TheCaptionOwnsA48SquarePictureWithAFaintFrame) {
  YEnvelope saved;
  SetPoints(saved, {{0.0, 0.0}, {0.3, 0.9}, {1.0, 1.0}});
  YXmlNode preset;
  StorePreset(saved, preset);
  const YCaptionRef caption = Caption(preset);
  const YBitmap& picture = Picture(caption);
  ASSERT_EQ(picture.GetWidth(), 48);
  ASSERT_EQ(picture.GetHeight(), 48);
  // The frame: colour 4 at (255 + 1) / 8 = 32; the inside transparent in
  // its colour, but for the curve in columns 1 to 46 and rows 0 to 46 (it
  // reaches the top row at the right, where it is drawn over the frame).
  for (int32_t i = 0; i < 48; ++i) {
    for (const YPoint p : {YPoint{i, 47}, YPoint{0, i}, YPoint{47, i}})
      EXPECT_EQ(picture.GetPixel(p.X, p.Y), Frame.WithAlpha(32)) << p.X << ", " << p.Y;
  }
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(picture.GetPixel(x, 0), Frame.WithAlpha(32)) << x;
  EXPECT_EQ(picture.GetPixel(40, 40), Frame.WithAlpha(0));
  const YRect curve = PaintedBox(picture, 32);
  EXPECT_GE(curve.Left, 1);
  EXPECT_LE(curve.Right, 46);
  EXPECT_LE(curve.Bottom, 46);
  EXPECT_TRUE(Painted(picture, 1, 46));
  // The caption's own copy: its text stays, the picture lives with it.
  YString text;
  caption.GetText(text);
  EXPECT_EQ(text, YString("old"));
  EXPECT_EQ(caption.Get()->GetAttachmentOwnership(), YCaption::AttachmentOwned);
  const YCaptionRef shared = caption;
  EXPECT_EQ(shared.Get()->Image, caption.Get()->Image);
}

TEST_F(EnvelopeThumbnails, APresetOfOtherRangesIsDrawnAsItWouldLoad) {
  // Saved from an envelope of 0..2 on both axes, shown for one of 0..1: the
  // points are halved, exactly as loading the preset would place them.
  YEnvelope wide;
  wide.MaxX = 2.0;
  wide.MaxY = 2.0;
  SetPoints(wide, {{0.0, 0.4}, {1.0, 2.0}, {2.0, 1.0}});
  YXmlNode preset;
  StorePreset(wide, preset);
  const YCaptionRef caption = Caption(preset);
  EXPECT_EQ(preset.GetFlags() & YXmlNode::PresetDocument, 0);

  YEnvelope expected;
  SetPoints(expected, {{0.0, 0.2}, {0.5, 1.0}, {1.0, 0.5}});
  YBitmap reference(48, 48);
  reference.Fill(Frame.WithAlpha(0));
  YDrawerToYBitmap drawer(&reference, window, 0, &style);
  drawer.Rectangle(YRect{0, 0, 47, 47}, Frame.WithAlpha(32), BlendCopy);
  RenderEnvelopeThumbnail(expected, drawer, BlendOverlay);
  const YBitmap& picture = Picture(caption);
  int32_t differing = 0;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x) differing += picture.GetPixel(x, y) == reference.GetPixel(x, y) ? 0 : 1;
  EXPECT_EQ(differing, 0);
  // The peak at y = 1 touches the top row: drawn in 0..1, not cut at 0.5.
  EXPECT_LE(PaintedBox(picture, 32).Top, 1);
}

TEST_F(EnvelopeThumbnails, TheStyleScalesThePicture) {
  style.Scale = 1.5;
  YEnvelope saved;
  SetPoints(saved, {{0.0, 0.0}, {1.0, 1.0}});
  YXmlNode preset;
  StorePreset(saved, preset);
  const YCaptionRef caption = Caption(preset);
  EXPECT_EQ(Picture(caption).GetWidth(), 72);
  EXPECT_EQ(Picture(caption).GetHeight(), 72);
}

}  // namespace YEnvelopeThumbnailTest
