// The product's own knobs, meter and name animation as the editor shows
// them, painted from its built-in images (registered in the process-wide
// library) through the software drawer: knob strips of 61 frames at three
// positions, a meter with its automatic filler and the blended animation;
// and its two faders (skinned sliders at a quarter and three quarters) with
// its command buttons and web area (switch skins without a value, and the
// buttons once more bound to an "on" value to show their second frame).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "SkinTestSupport.h"
#include "Snapshot.h"
#include "graphics/YBitmap.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/skins/YSkinNeedle.h"
#include "gui/skins/YSkinOrderControl.h"
#include "gui/skins/YSkinXYPad.h"
#include "gui/YWindowPainter.h"
#include "params/YSelectionValue.h"
#include "params/YDoubleValue.h"
#include "product/ProductImages.h"

namespace YSkinPictureTest {

using SkinTest::Attributes;
using SkinTest::Text;

// The controls painted where they stand on the editor's dark background, or
// over the picture given: inside the part given, with the background painted
// there again first (as a window's paint pass does), else all over it.
template <class Control>
YBitmap PaintPicture(const std::vector<Control*>& controls, int32_t width, int32_t height,
                     const YBitmap* over = nullptr, YRect part = YRect::Empty()) {
  YBitmap picture;
  const YColor background = YColor::FromRgba(40, 44, 52, 255);
  picture.Create(width, height);
  picture.Fill(background);
  if (over != nullptr) picture.CopyFrom(*over);
  if (YRect again = part; over != nullptr && !part.IsEmpty()) picture.FillRect(again, background);
  if (part.IsEmpty()) part = YRect::FromSize(width, height);
  YDrawerToYBitmap target(&picture);
  for (Control* control : controls) {
    target.SetClipRect(part);
    YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
    if (control->Paint(drawer)) control->PaintContent(drawer);
  }
  return picture;
}

TEST(YSkinPictureTest, TheProductsKnobsMeterAndNameAnimation) {
  StartImageLibrary();
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  {
    struct Shown {
      Attributes Keys;
      double Position;
    };
    const std::vector<Shown> shown = {
        {{{"image", "knobA"}}, 0.3},
        {{{"image", "knobB"}}, 0.7},
        {{{"image", "knobC"}}, 0.5},
        {{{"image", "knobC"}, {"blend", "1"}}, 0.42},
        {{{"image", "meter"}, {"count", "32"}, {"autofillery", "1"}}, 0.6},
        {{{"image", "logoANIM"}, {"count", "75"}, {"blend", "1"}}, 0.4},
    };
    SkinTest::Window w;
    SkinTest::Description d;
    std::vector<std::unique_ptr<YDoubleValue>> values;
    std::vector<YSkinKnob*> knobs;
    int32_t width = 0;
    int32_t height = 0;
    for (const Shown& s : shown) {
      values.push_back(std::make_unique<YDoubleValue>(YValueStore::Own<double>(s.Position), 0.0, 1.0));
      auto* knob = new YSkinKnob(&w.Control, Text("K"), values.back().get(), false);
      knob->LoadSkin(d.Control(s.Keys), nullptr);
      GuiTest::Place(*knob, width, 0, knob->size.X, knob->size.Y);
      width += knob->size.X;
      height = std::max(height, knob->size.Y);
      knobs.push_back(knob);
    }
    EXPECT_SNAPSHOT(PaintPicture(knobs, width, height), "product_knobs");
  }
  StopImageLibrary();
}

// The pixels where two pictures of the same size differ.
int64_t DifferingPixels(const YBitmap& a, const YBitmap& b) {
  int64_t differing = 0;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    for (int32_t x = 0; x < a.GetWidth(); ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y);
  return differing;
}

// The name animation at a position composed by hand: the strip's two frames
// stretched to the size (the software drawer's stretch), the second at the
// blend weight, every pixel drawn.
YBitmap ComposedAnimation(YBitmap& strip, double position, YPoint size) {
  constexpr int32_t Count = 75;
  const int32_t fh = strip.GetHeight() / Count;
  const double f = (Count - 1) * position;
  const int32_t first = int32_t(f);
  const int32_t weight = int32_t(std::lround((f - first) * 255)) & 0xFF;
  YBitmap picture;
  picture.Create(size.X, size.Y);
  picture.Fill(YColor::FromRgba(40, 44, 52, 255));
  YDrawerToYBitmap drawer(&picture);
  for (const auto& [frame, alpha] : {std::pair{first, 255}, std::pair{first + 1, weight}})
    drawer.PaintBitmapBorders(YRect::FromSize(size.X, size.Y), &strip,
                              YRect{0, frame * fh, strip.GetWidth() - 1, frame * fh + fh - 1}, YPoint{}, LayoutStretch,
                              LayoutStretch, LayoutStretch, uint8_t(alpha), BlendAlphaBlend, 1.0);
  return picture;
}

// The product's name animation as the editor makes it, in a window whose
// painter takes the knob's requests apart from a full repaint.
YSkinKnob* MakeNameAnimation(SkinTest::Window& w, SkinTest::Description& d, YDoubleValue& value) {
  w.Control.SetWindowPainter(new YWindowPainter);
  w.Control.Clear(YControl::Flag::FullRepaint);
  auto* logo = new YSkinKnob(&w.Control, Text("logo"), &value, false);
  logo->LoadSkin(d.Control({{"image", "logoANIM"}, {"count", "75"}, {"blend", "1"}}), nullptr);
  return logo;
}

// The name animation, moved to new pairs of frames, asks to repaint only the
// part their lettering covers (the strip's frames are transparent around
// it), and a paint of that part over the picture before gives the new
// picture pixel for pixel, which is the picture of both frames drawn whole:
// at the art's half size (the editor at 100 %) and stretched (150 %). The
// see-through glass over it draws nothing at all.
TEST(YSkinPictureTest, TheNameAnimationRepaintsOnlyWhatItsLetteringCovers) {
  StartImageLibrary();
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  for (const YPoint size : {YPoint{146, 100}, YPoint{219, 150}}) {
    SkinTest::Window w;
    SkinTest::Description d;
    YDoubleValue value(YValueStore::Own<double>(0.23), 0.0, 1.0);
    YSkinKnob* logo = MakeNameAnimation(w, d, value);
    GuiTest::Place(*logo, 0, 0, size.X, size.Y);
    const std::vector<YSkinKnob*> shown{logo};
    YBitmap before = PaintPicture(shown, size.X, size.Y);
    // Within a pair, to the next pair, and across the strip.
    for (const double to : {0.2412, 0.2503, 0.31, 0.6}) {
      value.SetNormalized(to);
      logo->pendingPaint = false;
      logo->pendingRect = YRect::Empty();
      logo->Refresh();
      ASSERT_TRUE(logo->pendingPaint) << size.X << " to " << to;
      const YRect part = logo->pendingRect;
      EXPECT_LT(part.GetWidth() * part.GetHeight(), int64_t(size.X) * size.Y * 3 / 4) << size.X << " to " << to;
      const YBitmap repainted = PaintPicture(shown, size.X, size.Y, &before, part);
      const YBitmap whole = PaintPicture(shown, size.X, size.Y);
      EXPECT_GT(DifferingPixels(before, whole), 0) << size.X << " to " << to;
      EXPECT_EQ(DifferingPixels(ComposedAnimation(*logo->images.GetImageForSize(size.X, true), to, size), whole), 0)
          << size.X << " to " << to;
      EXPECT_EQ(DifferingPixels(repainted, whole), 0) << size.X << " to " << to;
      before = whole;
    }
    auto* glass = new YSkinSwitch(&w.Control, Text("www"), nullptr, false);
    glass->LoadSkin(d.Control({{"height", "180"}, {"image", "glasslogoSKLOTHROUGH"}}), nullptr);
    GuiTest::Place(*glass, 0, 0, size.X * 129 / 146, size.Y * 90 / 100);
    EXPECT_EQ(DifferingPixels(PaintPicture(std::vector{glass}, size.X, size.Y, &before), before), 0);
  }
  StopImageLibrary();
}

// A backdrop for the knob: every pixel its own opaque colour, with the
// pattern's seed; the knob stands at origin in it.
YBitmap Backdrop(int32_t width, int32_t height, uint32_t seed) {
  YBitmap art;
  art.Create(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      art.SetPixel(x, y,
                   YColor::FromRgba(uint8_t(x * 7 + seed), uint8_t(y * 5 + seed * 3), uint8_t((x ^ y) + seed), 255));
  return art;
}

// The knob painted over the backdrop as a window's pass paints it, inside
// the part (the whole knob when empty) of the picture before (magenta when
// none): the backdrop copied under the part, or, when the knob takes the
// backdrop, everywhere in the part but the box it takes; then the knob.
// taken: the box it took (empty when it took none or was not asked).
YBitmap PaintOverBackdrop(YSkinKnob& knob, YBitmap& art, YPoint origin, uint64_t stamp, bool ask,
                          const YBitmap* before, YRect part, YRect& taken) {
  const YPoint size = knob.size;
  YBitmap picture;
  picture.Create(size.X, size.Y);
  picture.Fill(YColor::FromRgba(255, 0, 255, 255));
  if (before != nullptr) picture.CopyFrom(*before);
  if (part.IsEmpty()) part = YRect::FromSize(size.X, size.Y);
  taken = knob.TakeBackdrop(ask ? YSkinKnob::Backdrop{&art, origin, stamp} : YSkinKnob::Backdrop{});
  for (int32_t y = part.Top; y <= part.Bottom; ++y)
    for (int32_t x = part.Left; x <= part.Right; ++x) {
      const bool inside = x >= taken.Left && x <= taken.Right && y >= taken.Top && y <= taken.Bottom;
      picture.SetPixel(x, y, inside ? YColor::FromRgba(255, 0, 255, 255) : art.GetPixel(x + origin.X, y + origin.Y));
    }
  YDrawerToYBitmap target(&picture);
  target.SetClipRect(part);
  YOffsetDrawer drawer(&target, YPoint{}, size.X, size.Y);
  if (knob.Paint(drawer)) knob.PaintContent(drawer);
  return picture;
}

// The name animation taking the backdrop under its lettering: its first
// frame is then kept laid over the backdrop, and a paint that copies that
// picture gives the same pixels as the backdrop's copy with both frames
// blended over it, for whole paints and for the parts a new value repaints,
// at the editor's four sizes in turn (the art's half, 150 %, the art's own
// and a size between); a frame shown again reuses its picture, a new
// backdrop (a new stamp) or a new size shows the new pixels under the box,
// and the disabled look its faded frames.
TEST(YSkinPictureTest, TheNameAnimationOverItsBackdropPaintsTheSamePixels) {
  StartImageLibrary();
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  {
    SkinTest::Window w;
    SkinTest::Description d;
    YDoubleValue value(YValueStore::Own<double>(0.23), 0.0, 1.0);
    YSkinKnob* logo = MakeNameAnimation(w, d, value);
    EXPECT_TRUE(logo->TakesBackdrop());
    const YPoint origin{9, 4};
    uint64_t stamp = 1;
    for (const YPoint size : {YPoint{146, 100}, YPoint{219, 150}, YPoint{292, 200}, YPoint{178, 122}}) {
      SCOPED_TRACE(size.X);
      GuiTest::Place(*logo, 0, 0, size.X, size.Y);
      YBitmap art = Backdrop(size.X + 20, size.Y + 10, uint32_t(size.X));
      YRect taken;
      value.SetNormalized(0.23);
      const YBitmap plain = PaintOverBackdrop(*logo, art, origin, stamp, false, nullptr, {}, taken);
      YBitmap before = PaintOverBackdrop(*logo, art, origin, stamp, true, nullptr, {}, taken);
      ASSERT_FALSE(taken.IsEmpty());
      EXPECT_LT(taken.GetWidth() * taken.GetHeight(), int64_t(size.X) * size.Y * 3 / 4);
      EXPECT_EQ(DifferingPixels(before, plain), 0);
      // The box's bytes of each first frame composed (74 frame steps).
      std::map<int32_t, int64_t> composedBoxes{{int32_t(74 * 0.23), taken.GetWidth() * taken.GetHeight() * 4}};
      // Within a pair, to the next pair, across the strip and back to the
      // first frame: repainted in the part the new value asks for.
      for (const double to : {0.2412, 0.2503, 0.31, 0.6, 0.232}) {
        value.SetNormalized(to);
        logo->pendingPaint = false;
        logo->pendingRect = YRect::Empty();
        logo->Refresh();
        ASSERT_TRUE(logo->pendingPaint) << to;
        const YBitmap whole = PaintOverBackdrop(*logo, art, origin, stamp, false, nullptr, {}, taken);
        const YBitmap repainted =
            PaintOverBackdrop(*logo, art, origin, stamp, true, &before, logo->pendingRect, taken);
        EXPECT_FALSE(taken.IsEmpty()) << to;
        composedBoxes[int32_t(74 * to)] = taken.GetWidth() * taken.GetHeight() * 4;
        EXPECT_EQ(DifferingPixels(repainted, whole), 0) << to;
        before = repainted;
      }
      // Six positions over four first frames (the last shows the first
      // again): one picture of its box each.
      ASSERT_EQ(composedBoxes.size(), 4u);
      int64_t composedBytes = 0;
      for (const auto& [frame, bytes] : composedBoxes) composedBytes += bytes;
      EXPECT_EQ(logo->GetComposedBytes(), composedBytes);
      const int64_t boxBytes = taken.GetWidth() * taken.GetHeight() * 4;
      // Other pixels under the box, told by a new stamp.
      art = Backdrop(size.X + 20, size.Y + 10, uint32_t(size.X) + 101);
      ++stamp;
      const YBitmap changed = PaintOverBackdrop(*logo, art, origin, stamp, true, nullptr, {}, taken);
      EXPECT_EQ(DifferingPixels(changed, PaintOverBackdrop(*logo, art, origin, stamp, false, nullptr, {}, taken)), 0);
      EXPECT_GT(DifferingPixels(changed, before), 0);
      EXPECT_EQ(logo->GetComposedBytes(), boxBytes);
    }
    // The disabled look fades the frames (another opacity): its paints show
    // the faded frame over the backdrop, not the pictures made before; and
    // the enabled look again shows its own.
    YBitmap art = Backdrop(logo->size.X + 20, logo->size.Y + 10, 5);
    for (const bool enabled : {false, true}) {
      logo->Enable(enabled);
      YRect taken;
      const YBitmap composed = PaintOverBackdrop(*logo, art, origin, stamp, true, nullptr, {}, taken);
      EXPECT_FALSE(taken.IsEmpty()) << enabled;
      EXPECT_EQ(DifferingPixels(composed, PaintOverBackdrop(*logo, art, origin, stamp, false, nullptr, {}, taken)), 0)
          << enabled;
    }
    // Without a backdrop, or where the box would leave the backdrop's
    // pixels, the knob takes none.
    YBitmap small = Backdrop(20, 20, 1);
    EXPECT_TRUE(logo->TakeBackdrop(YSkinKnob::Backdrop{}).IsEmpty());
    EXPECT_TRUE(logo->TakeBackdrop(YSkinKnob::Backdrop{&small, origin, stamp}).IsEmpty());
  }
  StopImageLibrary();
}

TEST(YSkinPictureTest, TheProductsFadersCommandButtonsAndWebArea) {
  StartImageLibrary();
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  {
    SkinTest::Window w;
    SkinTest::Description d;
    YDoubleValue left(YValueStore::Own<double>(0.25), 0.0, 1.0);
    YDoubleValue right(YValueStore::Own<double>(0.75), 0.0, 1.0);
    YDoubleValue on(YValueStore::Own<double>(1.0), 0.0, 1.0);
    std::vector<YControl*> shown;
    int32_t x = 0;
    for (auto [image, value] : {std::pair{"faderL", &left}, std::pair{"faderR", &right}}) {
      auto* fader = new YSkinSlider(&w.Control, Text(image), value, false);
      fader->LoadSkin(d.Control({{"image", image}, {"height", "560"}}), nullptr);
      GuiTest::Place(*fader, x, 0, fader->size.X, fader->size.Y);
      x += fader->size.X;
      shown.push_back(fader);
    }
    const char* const buttons[] = {"a", "b", "copy", "presetprev", "presetnext", "undo", "redo", "bypass"};
    for (int32_t row = 0; row < 2; ++row) {
      int32_t bx = x;
      for (const char* image : buttons) {
        auto* button = new YSkinSwitch(&w.Control, Text(image), row == 0 ? nullptr : &on, false);
        button->LoadSkin(d.Control({{"image", image}}), nullptr);
        GuiTest::Place(*button, bx, row * 44, button->size.X, button->size.Y);
        bx += button->size.X;
        shown.push_back(button);
      }
    }
    auto* web = new YSkinSwitch(&w.Control, Text("www"), nullptr, false);
    web->LoadSkin(d.Control({{"height", "180"}, {"image", "glasslogoSKLOTHROUGH"}}), nullptr);
    GuiTest::Place(*web, x, 100, web->size.X, web->size.Y);
    shown.push_back(web);
    const int32_t width = x + int32_t(std::size(buttons)) * 44;
    EXPECT_SNAPSHOT(PaintPicture(shown, width, 560), "product_faders_buttons");
  }
  StopImageLibrary();
}

class YSkinControlsPictureTest : public SkinTest::SkinFonts {};

// A w x h image of a disc of the colour, soft at its edge, transparent
// around it.
void MakeDisc(SkinTest::Images& images, const char* name, int32_t w, int32_t h, YColor color) {
  YImageEntry& entry = images.Add(name, w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - w / 2.0) / (w / 2.0);
      const double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      const double edge = std::clamp((1.0 - std::hypot(dx, dy)) * w / 2.0, 0.0, 1.0);
      entry.Image.SetPixel(x, y, color.WithAlpha(uint8_t(std::lround(edge * color.Alpha))));
    }
  }
}

// A w x h image of a rounded box of the colour with a lighter top half.
void MakeBox(SkinTest::Images& images, const char* name, int32_t w, int32_t h, YColor color) {
  YImageEntry& entry = images.Add(name, w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
      const int32_t lift = y < h / 2 ? 30 : 0;
      entry.Image.SetPixel(x, y,
                           corner ? YColor::FromValue(0)
                                  : YColor::FromRgba(uint8_t(std::min(255, color.Red + lift)),
                                                     uint8_t(std::min(255, color.Green + lift)),
                                                     uint8_t(std::min(255, color.Blue + lift)), 255));
    }
  }
}

// The skins the product does not use itself, from images made here: a
// slider with track, band and handle; a selector with its arrows and the
// category hidden; a four-state rectangle switch; an XY pad with a
// background and a handle on the disc; an order control of four default
// hues; a needle at a third; a two-line label.
TEST_F(YSkinControlsPictureTest, TheOtherSkins) {
  SkinTest::Images im;
  MakeBox(im, "track", 16, 200, YColor::FromRgba(60, 66, 78, 255));
  MakeBox(im, "handle", 32, 16, YColor::FromRgba(150, 156, 170, 255));
  MakeBox(im, "plate", 200, 32, YColor::FromRgba(60, 66, 78, 255));
  MakeBox(im, "field", 160, 160, YColor::FromRgba(52, 58, 70, 255));
  MakeDisc(im, "dot", 18, 18, YColor::FromRgba(240, 170, 60, 255));
  const char* const names[] = {"Drive # Warm", "Drive # Hot", "Clean"};
  const char* const* table = names;
  YSelectionValue choice(YValueStore::Own<int32_t>(1), 3, &table, 0);
  YDoubleValue level(YValueStore::Own<double>(0.7), 0.0, 1.0);
  YDoubleValue state(YValueStore::Own<double>(2.0 / 3.0), 0.0, 1.0);
  YDoubleValue padX(YValueStore::Own<double>(0.8), 0.0, 1.0);
  YDoubleValue padY(YValueStore::Own<double>(0.9), 0.0, 1.0);
  YDoubleValue order(YValueStore::Own<double>(OrderIndexToNormalized(5)), 0.0, 1.0);
  YDoubleValue needleValue(YValueStore::Own<double>(1.0 / 3.0), 0.0, 1.0);
  level.SetDefault(0.5);
  {
    SkinTest::Window w;
    SkinTest::Description d;
    std::vector<YControl*> shown;
    const auto place = [&shown](YControl* control, int32_t x, int32_t y) {
      GuiTest::Place(*control, x, y, control->size.X, control->size.Y);
      shown.push_back(control);
    };
    auto* slider = new YSkinSlider(&w.Control, Text("slider"), &level, false);
    slider->LoadSkin(d.Control({{"size", "32;200"},
                                {"image", "handle"},
                                {"imagebg", "track"},
                                {"bgsmaller", "8,0"},
                                {"bgcorner", "4,4"},
                                {"border", "2"},
                                {"color", "F0AA3CC0"}}),
                     &im.Library);
    place(slider, 10, 10);
    auto* selector = new YSkinSelector(&w.Control, Text("menu"), &choice, false);
    selector->LoadSkin(d.Control({{"image", "plate"},
                                  {"corner", "4,4"},
                                  {"hidecategory", "1"},
                                  {"color", "E8E8F0FF"},
                                  {"fontheight", "18"},
                                  {"showarrows", "1"},
                                  {"arrowfillcolor", "F0AA3CFF"},
                                  {"arrowx", "8"},
                                  {"arroww", "8"},
                                  {"arrowh", "6"},
                                  {"arrowwidth", "24"}}),
                       &im.Library);
    place(selector, 60, 10);
    auto* rectangles = new YSkinSwitch(&w.Control, Text("switch"), &state, false);
    rectangles->LoadSkin(d.Control({{"size", "200;28"},
                                    {"count", "4"},
                                    {"rectenable", "1"},
                                    {"rectcolor0", "8A93A6FF"},
                                    {"rectcolor1", "F0AA3CFF"},
                                    {"rectfilled0", "0"},
                                    {"rectround", "6"},
                                    {"spacing", "6"}}),
                         &im.Library);
    place(rectangles, 60, 56);
    auto* pad = new YSkinXYPad(&w.Control, Text("pad"), &padX, &padY);
    pad->LoadSkin(d.Control({{"image", "dot"},
                             {"imagebg", "field"},
                             {"corner", "4,4"},
                             {"size", "160;160"},
                             {"circle", "1"},
                             {"border", "4,4"}}),
                  &im.Library);
    place(pad, 280, 10);
    auto* boxes = new YSkinOrderControl(&w.Control, Text("order"), &order);
    boxes->LoadSkin(d.Control({{"size", "200;40"},
                               {"items", "Low;Mid^band;High;Air"},
                               {"round", "5"},
                               {"bgalpha", "220"},
                               {"color", "FFFFFFFF"},
                               {"fontheight", "13"}}),
                    &im.Library);
    place(boxes, 60, 100);
    auto* needle = new YSkinNeedle(&w.Control, Text("needle"), &needleValue);
    GuiTest::Place(*needle, 60, 150, 0, 0);
    needle->LoadSkin(d.Control({{"size", "100;60"},
                                {"center", "110,205"},
                                {"min", "70,175"},
                                {"max", "150,175"},
                                {"color", "F0AA3CFF"},
                                {"linewidth", "3"}}));
    place(needle, 60, 150);
    auto* label = new YSkinLabel(&w.Control, Text("label"));
    label->LoadSkin(
        d.Control({{"size", "100;60"}, {"text", "Input^gain"}, {"color", "E8E8F0FF"}, {"fontheight", "16"}}));
    place(label, 170, 150);
    EXPECT_SNAPSHOT(PaintPicture(shown, 450, 220), "skinned_controls");
  }
}

}  // namespace YSkinPictureTest
