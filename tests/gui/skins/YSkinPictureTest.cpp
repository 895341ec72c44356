// The product's own knobs, meter and name animation as the editor shows
// them, painted from its built-in images (registered in the process-wide
// library) through the software drawer: knob strips of 61 frames at three
// positions, a meter with its automatic filler and the blended animation;
// and its two faders (skinned sliders at a quarter and three quarters) with
// its command buttons and web area (switch skins without a value, and the
// buttons once more bound to an "on" value to show their second frame).

#include <gtest/gtest.h>

#include <vector>

#include "SkinTestSupport.h"
#include "Snapshot.h"
#include "graphics/YBitmap.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinKnob.h"
#include "params/YDoubleValue.h"
#include "product/ProductImages.h"

namespace YSkinPictureTest {

using SkinTest::Attributes;
using SkinTest::Text;

// The controls painted where they stand on the editor's dark background.
template <class Control>
YBitmap PaintPicture(const std::vector<Control*>& controls, int32_t width, int32_t height) {
  YBitmap picture;
  picture.Create(width, height);
  picture.Fill(YColor::FromRgba(40, 44, 52, 255));
  YDrawerToYBitmap target(&picture);
  for (Control* control : controls) {
    target.SetClipRect(YRect::FromSize(width, height));
    YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
    EXPECT_FALSE(control->Paint(drawer));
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

}  // namespace YSkinPictureTest
