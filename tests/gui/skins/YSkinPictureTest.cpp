// The product's own knobs, meter and name animation as the editor shows
// them, painted from its built-in images (registered in the process-wide
// library) through the software drawer: knob strips of 61 frames at three
// positions, a meter with its automatic filler and the blended animation.

#include <gtest/gtest.h>

#include <vector>

#include "SkinTestSupport.h"
#include "Snapshot.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/skins/YSkinKnob.h"
#include "params/YDoubleValue.h"
#include "product/ProductImages.h"

namespace YSkinPictureTest {

using SkinTest::Attributes;
using SkinTest::Text;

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
    YBitmap picture;
    picture.Create(width, height);
    picture.Fill(YColor::FromRgba(40, 44, 52, 255));
    YDrawerToYBitmap target(&picture);
    for (YSkinKnob* knob : knobs) {
      target.SetClipRect(YRect::FromSize(width, height));
      YOffsetDrawer drawer(&target, knob->position, knob->size.X, knob->size.Y);
      EXPECT_FALSE(knob->Paint(drawer));
    }
    EXPECT_SNAPSHOT(picture, "product_knobs");
  }
  StopImageLibrary();
}

}  // namespace YSkinPictureTest
