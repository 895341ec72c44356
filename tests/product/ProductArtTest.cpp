// The product's editor art as the editor meets it: the built-in images in the
// process-wide library, their sizes against the description's control list
// (inside the background, no two controls on each other) and a contact sheet
// of every image drawn through the software drawer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "Snapshot.h"
#include "graphics/YImageLibrary.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "plugin/YPluginCreation.h"
#include "product/ProductImages.h"
#include "system/YHashedName.h"

namespace ProductArtTest {

// The registration order the product's image table keeps.
const char* const RegistrationOrder[] = {"a",
                                         "b",
                                         "bypass",
                                         "copy",
                                         "faderL",
                                         "faderR",
                                         "glassLOGO",
                                         "glasslogoSKLO",
                                         "glasslogoSKLOTHROUGH",
                                         "knobA",
                                         "knobB",
                                         "knobC",
                                         "knobCbipolar",
                                         "logoANIM",
                                         "meter",
                                         "plugin",
                                         "presetnext",
                                         "presetprev",
                                         "redo",
                                         "undo"};
constexpr int32_t ImageCount = int32_t(sizeof(RegistrationOrder) / sizeof(RegistrationOrder[0]));

// How many entries the process-wide library holds under exactly this name.
int32_t EntriesNamed(const std::string& name) {
  const YImageLibrary& library = GetGlobalImageLibrary();
  const YNamedImageList* bucket = library.GetBucket(YImageLibrary::BucketOf(YString::FromCString(name.c_str())));
  if (bucket == nullptr) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < bucket->GetCount(); ++i)
    if (Utf8Of((*bucket)[i].Name) == name) ++count;
  return count;
}

YImageEntry& Entry(const std::string& name) {
  YImageEntry* entry = GetGlobalImageLibrary().Find(YString::FromCString(name.c_str()));
  if (entry == nullptr) throw std::runtime_error("no image " + name);
  return *entry;
}

TEST(ProductArtRegistration, TwoInstancesShareTheTwentyImagesRegisteredOnce) {
  ASSERT_EQ(ProductImagesCount, ImageCount);
  for (int32_t i = 0; i < ImageCount; ++i) EXPECT_STREQ(ProductImages[i].Name, RegistrationOrder[i]) << i;

  std::unique_ptr<YAudioPlugin> first = CreateProductPlugin("Tarnwick", "");
  std::unique_ptr<YAudioPlugin> second = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (const char* name : RegistrationOrder) EXPECT_EQ(EntriesNamed(name), 1) << name;
  EXPECT_EQ(GetGlobalImageLibrary().GetCount(), ImageCount);
  // Registration reads headers only; every block decodes to its known size.
  for (const char* name : RegistrationOrder) {
    YImageEntry& entry = Entry(name);
    const int32_t width = entry.GetWidth(), height = entry.GetHeight();
    YBitmap* image = entry.GetImage();
    ASSERT_NE(image, nullptr) << name;
    EXPECT_GT(width, 0) << name;
    EXPECT_EQ(image->GetWidth(), width) << name;
    EXPECT_EQ(image->GetHeight(), height) << name;
  }
}

// ---- the layout ----

// A control's rectangle in background pixels and how its image divides.
struct Placed {
  std::string target;
  std::string image;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t frames = 1;
};

int32_t IntAttribute(const YXmlNode& node, const char* name, int32_t fallback) {
  const YString text = node.GetAttributeText(YHashedName(YString::FromCString(name)), YString());
  return text.IsEmpty() ? fallback : std::atoi(Utf8Of(text).c_str());
}

// The size each control takes before scaling, as the skins take it from
// their images: a slider is its handle's width by its "height"; a knob or
// button is one frame of its strip, whose frames are counted by "count",
// sized by "height", or square; a knob with a filler shows its whole image.
Placed Place(const YPluginControlDescription& control) {
  Placed placed;
  placed.target = Utf8Of(control.target);
  placed.image = Utf8Of(control.image);
  placed.left = control.x;
  placed.top = control.y;
  if (control.width > 0) {
    placed.width = control.width;
    placed.height = control.height;
    return placed;
  }
  const YImageEntry& entry = Entry(placed.image);
  const int32_t w = entry.GetWidth(), h = entry.GetHeight();
  placed.width = w;
  if (Utf8Of(control.type) == "slider") {
    placed.height = control.height;
    return placed;
  }
  const int32_t count = IntAttribute(*control.node, "count", 0);
  if (count > 0) {
    placed.frames = count;
    EXPECT_EQ(h % count, 0) << placed.image << " does not divide into " << count << " frames";
    placed.height = h / count;
  } else if (control.height > 0) {
    placed.height = control.height;
    EXPECT_EQ(h % control.height, 0) << placed.image << " is not a whole number of " << control.height << " rows";
    placed.frames = h / control.height;
  } else {
    placed.frames = std::max(1, h / w);
    EXPECT_EQ(h % w, 0) << placed.image << " is not a strip of square frames";
    placed.height = h / placed.frames;
  }
  if (IntAttribute(*control.node, "autofillery", 0) != 0) placed.height = h;
  return placed;
}

std::vector<Placed> DescribedControls(YAudioPlugin& plugin) {
  auto* product = dynamic_cast<CustomPlugin*>(&plugin);
  if (product == nullptr) return {};
  YArray<YPluginControlDescription, 1> controls;
  product->GetDescription().GetControls(controls);
  std::vector<Placed> placed;
  for (int32_t i = 0; i < controls.GetCount(); ++i) placed.push_back(Place(controls[i]));
  return placed;
}

TEST(ProductArtLayout, EachStripHoldsTheFramesItsControlCounts) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  const std::vector<Placed> controls = DescribedControls(*plugin);
  ASSERT_EQ(controls.size(), 34u);
  struct Expected {
    const char* image;
    int32_t frames;
  };
  // Buttons: at rest and pressed (or on); knobs: 61 positions; the name: 75.
  const Expected expected[] = {{"a", 2},          {"b", 2},
                               {"copy", 2},       {"presetprev", 2},
                               {"presetnext", 2}, {"undo", 2},
                               {"redo", 2},       {"bypass", 2},
                               {"knobA", 61},     {"knobB", 61},
                               {"knobC", 61},     {"knobCbipolar", 61},
                               {"logoANIM", 75},  {"glasslogoSKLOTHROUGH", 1}};
  for (const Expected& e : expected) {
    bool found = false;
    for (const Placed& c : controls) {
      if (c.image != e.image) continue;
      found = true;
      EXPECT_EQ(c.frames, e.frames) << e.image;
    }
    EXPECT_TRUE(found) << e.image;
  }
  // The meter's filler steps fall on its segment boundaries.
  EXPECT_EQ(Entry("meter").GetHeight() % 32, 0);
  // The sliders travel the description's 560 pixels.
  for (const Placed& c : controls) {
    if (c.image != "faderL" && c.image != "faderR") continue;
    EXPECT_EQ(c.height, 560) << c.image;
  }
}

struct Scaled {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

// The window's layout pass: the window is the background times the zoom,
// rounded; each control moves to its position times the window's width over
// the background's, rounded, and takes its size likewise.
Scaled ScaleRect(const Placed& c, double m) {
  const int32_t left = int32_t(std::nearbyint(c.left * m)), top = int32_t(std::nearbyint(c.top * m));
  return Scaled{left, top, left + int32_t(std::nearbyint(c.width * m)), top + int32_t(std::nearbyint(c.height * m))};
}

bool Overlap(const Scaled& a, const Scaled& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Scaled& inner, const Scaled& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class ProductArtLayoutAtZoom : public testing::TestWithParam<double> {};

TEST_P(ProductArtLayoutAtZoom, ControlsLieInsideTheBackgroundAndApart) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  const std::vector<Placed> controls = DescribedControls(*plugin);
  ASSERT_EQ(controls.size(), 34u);
  const YImageEntry& background = Entry("plugin");
  const double zoom = GetParam();
  const int32_t windowWidth = int32_t(std::nearbyint(background.GetWidth() * zoom));
  const int32_t windowHeight = int32_t(std::nearbyint(background.GetHeight() * zoom));
  const double m = double(windowWidth) / background.GetWidth();
  const Scaled window{0, 0, windowWidth, windowHeight};

  const Scaled* logo = nullptr;
  const Scaled* hitArea = nullptr;
  std::vector<Scaled> rects;
  for (const Placed& c : controls) rects.push_back(ScaleRect(c, m));
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(Inside(rects[i], window)) << controls[i].target << " leaves the window at zoom " << zoom;
    if (controls[i].target == "10") logo = &rects[i];
    if (controls[i].target == "www") hitArea = &rects[i];
    for (size_t j = 0; j < i; ++j) {
      const bool byDesign = (controls[i].target == "www" && controls[j].target == "10");
      if (!byDesign) {
        EXPECT_FALSE(Overlap(rects[i], rects[j]))
            << controls[i].target << " lies on " << controls[j].target << " at zoom " << zoom;
      }
    }
  }
  // The web link's hit area lies within the name's animation.
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(hitArea, nullptr);
  EXPECT_TRUE(Inside(*hitArea, *logo));
}

// 100 % shows the background at half its size; 150 % at three quarters.
INSTANTIATE_TEST_SUITE_P(Zooms, ProductArtLayoutAtZoom, testing::Values(0.5, 0.75));

TEST(ProductArtLayout, AtOneHundredPercentTheWindowIsHalfTheBackground) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  const YImageEntry& background = Entry("plugin");
  EXPECT_EQ(background.GetWidth() % 2, 0);
  EXPECT_EQ(background.GetHeight() % 2, 0);
  EXPECT_EQ(background.GetWidth() / 2, 420);
  EXPECT_EQ(background.GetHeight() / 2, 460);
}

// ---- the contact sheet ----

// Left, the editor at rest at 100 %: the background at half size and every
// control's image at half its position, showing a frame of the middle of its
// range (the "a" button on). Right, every image at half size over a checker
// that shows its transparency: both frames of the buttons, five of each knob,
// three of the name.
YBitmap ContactSheet(YAudioPlugin& plugin) {
  constexpr int32_t Width = 900, Height = 556, SheetLeft = 432;
  YBitmap sheet(Width, Height);
  YDrawerToYBitmap drawer(&sheet);
  drawer.FillRectangle(YRect::FromSize(Width, Height), YColor::FromRgba(0x17, 0x17, 0x17), BlendCopy);

  auto draw = [&](const std::string& name, int32_t frames, int32_t frame, int32_t x, int32_t y, double scale) {
    YBitmap* image = Entry(name).GetImage();
    const int32_t w = image->GetWidth(), h = image->GetHeight() / frames;
    const YRect source{0, frame * h, w - 1, frame * h + h - 1};
    const int32_t dw = int32_t(std::nearbyint(w * scale)), dh = int32_t(std::nearbyint(h * scale));
    drawer.StretchBlt(YRect{x, y, x + dw - 1, y + dh - 1}, image, source, 255, BlendAlphaBlend);
    return std::make_pair(dw, dh);
  };

  draw("plugin", 1, 0, 5, 5, 0.5);
  for (const Placed& c : DescribedControls(plugin)) {
    if (c.image.empty() || c.image == "meter") continue;
    const int32_t middle = c.frames == 2 ? (c.target == "a" ? 1 : 0) : (c.frames * 5) / 8;
    const int32_t y = c.image.rfind("fader", 0) == 0 ? c.top + 560 / 3 : c.top;
    draw(c.image, c.frames, middle, 5 + int32_t(std::nearbyint(c.left * 0.5)), 5 + int32_t(std::nearbyint(y * 0.5)),
         0.5);
  }
  // The meters, filled to two thirds from the bottom.
  YBitmap* meter = Entry("meter").GetImage();
  for (int32_t x : {154, 759}) {
    const int32_t h = meter->GetHeight(), lit = h * 2 / 3;
    const YRect source{0, h - lit, meter->GetWidth() - 1, h - 1};
    const int32_t left = 5 + x / 2, bottom = 5 + (305 + h) / 2;
    drawer.StretchBlt(YRect{left, bottom - lit / 2, left + meter->GetWidth() / 2 - 1, bottom - 1}, meter, source, 255,
                      BlendAlphaBlend);
  }

  for (int32_t y = 5; y < Height - 5; y += 8)
    for (int32_t x = SheetLeft; x < Width - 5; x += 8)
      drawer.FillRectangle(YRect{x, y, std::min(x + 7, Width - 6), std::min(y + 7, Height - 6)},
                           ((x - SheetLeft) / 8 + y / 8) % 2 ? YColor::FromRgba(0x2A, 0x2A, 0x2A)
                                                             : YColor::FromRgba(0x22, 0x22, 0x22),
                           BlendCopy);
  struct Tile {
    const char* name;
    int32_t frames;
    std::vector<int32_t> shown;
  };
  const Tile tiles[] = {{"a", 2, {0, 1}},
                        {"b", 2, {0, 1}},
                        {"copy", 2, {0, 1}},
                        {"presetprev", 2, {0, 1}},
                        {"presetnext", 2, {0, 1}},
                        {"undo", 2, {0, 1}},
                        {"redo", 2, {0, 1}},
                        {"bypass", 2, {0, 1}},
                        {"faderL", 1, {0}},
                        {"faderR", 1, {0}},
                        {"knobA", 61, {0, 15, 30, 45, 60}},
                        {"meter", 1, {0}},
                        {"knobB", 61, {0, 15, 30, 45, 60}},
                        {"knobC", 61, {0, 15, 30, 45, 60}},
                        {"knobCbipolar", 61, {0, 15, 30, 45, 60}},
                        {"logoANIM", 75, {0, 37, 74}},
                        {"glassLOGO", 1, {0}},
                        {"glasslogoSKLO", 1, {0}},
                        {"glasslogoSKLOTHROUGH", 1, {0}}};
  int32_t x = SheetLeft + 4, y = 9, rowHeight = 0;
  for (const Tile& tile : tiles) {
    YBitmap* image = Entry(tile.name).GetImage();
    const int32_t w = int32_t(std::nearbyint(image->GetWidth() * 0.5));
    const int32_t h = int32_t(std::nearbyint(image->GetHeight() / tile.frames * 0.5));
    const int32_t needed = int32_t(tile.shown.size()) * (w + 4);
    if (x + needed > Width - 9) {
      x = SheetLeft + 4;
      y += rowHeight + 6;
      rowHeight = 0;
    }
    for (int32_t frame : tile.shown) {
      draw(tile.name, tile.frames, frame, x, y, 0.5);
      x += w + 4;
    }
    x += 4;
    rowHeight = std::max(rowHeight, h);
  }
  return sheet;
}

TEST(ProductArtSheet, TheImagesDrawnThroughTheSoftwareDrawer) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  const YBitmap sheet = ContactSheet(*plugin);
  EXPECT_SNAPSHOT(sheet, "product_art");
}

}  // namespace ProductArtTest
