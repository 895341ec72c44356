// Captions: fields and their reset, the copy and attachment lifetimes, the
// holder's copy on write, description keys, measuring and the placement of
// what a caption paints. Text sizes come from the authored test font at 12
// pixels (A-Z 9 pixels, a-z 6, blank 3, line height 12), so the expected
// sizes below are worked out by hand from those advances.

#include "graphics/YCaption.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/YFormat.h"
#include "core/YVariant.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using TextTest::Text;

// A recording drawer answering the style questions from small tables: font 0
// and 1 are the test font, metrics 0 to 3 are 4, 3, 5 and 2, colour i is
// 0x80 + i in red with alpha 255 (colour 1 has alpha 127), icons and style
// bitmaps come from the fixture, and lengths scale by Scale.
class CaptionDrawer : public RecordingDrawer {
 public:
  CaptionDrawer(YFont* font, YAlphaMask* icon, YBitmap* bitmap) : Font(font), Icon(icon), Bitmap(bitmap) {}

  YFont* GetFont(int32_t index) override {
    FontsAsked.push_back(index);
    return index <= 1 ? Font : nullptr;
  }
  int32_t GetMetric(int32_t index) override { return index >= 0 && index < 4 ? Metrics[index] : 0; }
  YColor GetColor(int32_t index) override {
    return YColor{0, 0, uint8_t(0x80 + index), uint8_t(index == 1 ? 127 : 255)};
  }
  YAlphaMask* GetStyleIcon(int32_t index) override {
    IconsAsked.push_back(index);
    return Icon;
  }
  YBitmap* GetStyleBitmap(int32_t index) override {
    BitmapsAsked.push_back(index);
    return Bitmap;
  }
  int32_t ScaleX(int32_t length) override { return length * Scale; }
  int32_t ScaleY(int32_t length) override { return length * Scale; }

  int32_t Metrics[4] = {4, 3, 5, 2};
  int32_t Scale = 1;
  std::vector<int32_t> FontsAsked;
  std::vector<int32_t> IconsAsked;
  std::vector<int32_t> BitmapsAsked;

 private:
  YFont* Font;
  YAlphaMask* Icon;
  YBitmap* Bitmap;
};

// Counts the attachments alive, so a test sees every deletion.
struct CountedAttachment : YCaptionAttachment {
  CountedAttachment() { ++Alive; }
  ~CountedAttachment() override { --Alive; }
  static inline int32_t Alive = 0;
};

// A painter of a fixed size that logs where it paints and how often it is
// cloned.
struct FixedPainter : YCaptionPainter {
  FixedPainter(int32_t width, int32_t height) : Width(width), Height(height) {}
  std::unique_ptr<YCaptionPainter> Clone() const override {
    ++Clones;
    return std::make_unique<FixedPainter>(*this);
  }
  void Paint(const YCaptionRef&, YDrawer&, YRect rect, uint8_t alpha) override {
    Painted.push_back(rect);
    Alphas.push_back(alpha);
  }
  void GetSize(const YCaptionRef&, YDrawer&, int32_t& width, int32_t& height) override {
    width = Width;
    height = Height;
  }
  bool CanWrap(void*) override { return true; }
  int32_t GetWidthForHeight(const YCaptionRef&, YDrawer&, int32_t) override { return Width; }
  int32_t GetHeightForWidth(const YCaptionRef&, YDrawer&, int32_t, int32_t* resultWidth) override {
    if (resultWidth != nullptr) *resultWidth = Width;
    return Height;
  }
  int32_t GetMinimalWidth(const YCaptionRef&, YDrawer&) override { return Width; }
  int32_t GetHeight(const YCaptionRef&, YDrawer&) override { return Height; }

  int32_t Width;
  int32_t Height;
  std::vector<YRect> Painted;
  std::vector<uint8_t> Alphas;
  static inline int32_t Clones = 0;
};

class CaptionTest : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    Icon.Create(16, 10);
    Icon.Fill(255);
    Picture.Create(16, 10);
    Drawer = std::make_unique<CaptionDrawer>(&Font, &Icon, &Picture);
    Drawer->Name(&Icon, "icon");
    Drawer->Name(&Picture, "picture");
    Drawer->Name(&Font, "font");
  }
  void TearDown() override {
    Drawer.reset();
    TextTest::TextFontFixture::TearDown();
  }

  // A holder with a caption shaped by edit.
  template <class Edit>
  YCaptionRef Make(Edit edit) {
    YCaptionRef holder;
    edit(holder.Edit());
    return holder;
  }

  YAlphaMask Icon;
  YBitmap Picture;
  std::unique_ptr<CaptionDrawer> Drawer;
};

// ---- fields ----

TEST(CaptionFields, ConstructionResetAndDisplayText) {
  YCaption caption;
  EXPECT_EQ(caption.BlockAlignment, 5);
  EXPECT_EQ(caption.TextLayoutFlags, 8);
  EXPECT_EQ(caption.TextOpacity, 255);
  EXPECT_EQ(caption.ImagePosition, 1);
  EXPECT_EQ(caption.FontIndex, -1);
  EXPECT_EQ(caption.ImageColorIndex, 1);
  EXPECT_EQ(caption.ExplicitColor.GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(caption.GetAttachmentOwnership(), YCaption::AttachmentBorrowed);

  caption.SetText(YString("x"));
  caption.SetIcon(7);
  caption.SetBorders(YPoint{70000, -3});  // cut to 16 bits
  caption.BlockAlignment = 10;
  caption.ExplicitColor = YColor::FromValue(0x12345678u);
  caption.FontIndex = 3;
  caption.TextSource = [](YString& text, const YCaptionRef&) { text = YString("cb"); };
  caption.Reset();
  // Reset keeps the block alignment, the borders and the explicit colour.
  EXPECT_EQ(caption.Flags, 0);
  EXPECT_TRUE(caption.Text.IsEmpty());
  EXPECT_FALSE(caption.TextSource);
  EXPECT_EQ(caption.FontIndex, -1);
  EXPECT_EQ(caption.ImageKind, YCaption::ImageBitmap);
  EXPECT_EQ(caption.BlockAlignment, 10);
  EXPECT_EQ(caption.BorderX, int16_t(70000 - 65536));
  EXPECT_EQ(caption.BorderY, -3);
  EXPECT_EQ(caption.ExplicitColor.GetValue(), 0x12345678u);

  struct {
    const char16_t* In;
    const char16_t* Out;
  } const texts[] = {
      {u"A # B", u"A B"}, {u"A # B # C", u"A B C"}, {u"A#B", u"A#B"}, {u"# A #", u"# A #"}, {u"", u""},
  };
  for (const auto& t : texts)
    EXPECT_EQ(YCaption::PrepareDisplayText(Text(t.In)), Text(t.Out)) << FontTest::ToUtf8(Text(t.In));
}

TEST(CaptionFields, FormatterFormTakesTheFinishedText) {
  YFormat format(YString("{0} of {1}"));
  format << 3 << 7;
  const YCaptionRef holder(format, 24);
  ASSERT_FALSE(holder.IsEmpty());
  EXPECT_EQ(holder.GetShareCount(), 1);
  EXPECT_TRUE(holder.Get()->Text == YTextView("3 of 7"));
  EXPECT_EQ(holder.Get()->TextLayoutFlags, 24);
  EXPECT_EQ(holder.Get()->BlockAlignment, 5);
}

TEST(CaptionFields, SettersSetTheirFlagsAndKinds) {
  YCaption caption;
  YBitmap bitmap;
  YAlphaMask mask;
  caption.SetBitmap(&bitmap);
  EXPECT_EQ(caption.Flags, YCaption::FlagImage);
  EXPECT_EQ(caption.ImageKind, YCaption::ImageBitmap);
  caption.SetAlphaMask(&mask, -1);
  EXPECT_EQ(caption.ImageKind, YCaption::ImageAlphaMask);
  EXPECT_EQ(caption.ImageColorIndex, -1);
  caption.SetStyleBitmap(2);
  EXPECT_EQ(caption.ImageKind, YCaption::ImageStyleBitmap);
  caption.TextSource = [](YString&, const YCaptionRef&) {};
  caption.SetText(YString("t"));
  EXPECT_EQ(caption.Flags, YCaption::FlagImage | YCaption::FlagText);
  EXPECT_FALSE(caption.TextSource);  // SetText removes the callback
}

// ---- copies, attachments and painters ----

// Every order in which a caption with an owned attachment, its copy and the
// holders behind them can go away: the attachment lives until the last one.
TEST(CaptionLifetimes, OwnedAttachmentOutlivesEveryCopyOrder) {
  CountedAttachment::Alive = 0;
  {
    auto source = std::make_unique<YCaption>();
    source->AttachOwned(std::make_unique<CountedAttachment>());
    auto copy = std::make_unique<YCaption>(*source);
    EXPECT_EQ(copy->GetAttachmentOwnership(), YCaption::AttachmentOwned);
    EXPECT_EQ(copy->GetAttachment(), source->GetAttachment());
    source.reset();  // the source first: the copy still holds it
    EXPECT_EQ(CountedAttachment::Alive, 1);
    copy.reset();
    EXPECT_EQ(CountedAttachment::Alive, 0);
  }
  {
    auto source = std::make_unique<YCaption>();
    source->AttachOwned(std::make_unique<CountedAttachment>());
    auto copy = std::make_unique<YCaption>(*source);
    copy.reset();  // the copy first: the source's attachment stays valid
    EXPECT_EQ(CountedAttachment::Alive, 1);
    EXPECT_NE(dynamic_cast<CountedAttachment*>(source->GetAttachment()), nullptr);
    source->Reset();
    EXPECT_EQ(CountedAttachment::Alive, 0);
  }
  {
    // Through holders: a write to a shared block clones the caption.
    YCaptionRef first;
    first.Edit().AttachOwned(std::make_unique<CountedAttachment>());
    YCaptionRef second = first;
    EXPECT_EQ(first.GetShareCount(), 2);
    second.SetText(YString("written"));
    EXPECT_EQ(first.GetShareCount(), 1);
    EXPECT_EQ(second.GetShareCount(), 1);
    first = YCaptionRef();
    EXPECT_EQ(CountedAttachment::Alive, 1);
    EXPECT_NE(dynamic_cast<CountedAttachment*>(second.Get()->GetAttachment()), nullptr);
  }
  EXPECT_EQ(CountedAttachment::Alive, 0);

  CountedAttachment borrowed;
  {
    YCaption caption;
    caption.AttachBorrowed(&borrowed);
    YCaption copy(caption);
    EXPECT_EQ(copy.GetAttachment(), &borrowed);
    EXPECT_EQ(copy.GetAttachmentOwnership(), YCaption::AttachmentBorrowed);
  }
  EXPECT_EQ(CountedAttachment::Alive, 1);  // a borrowed attachment is never deleted
}

TEST(CaptionLifetimes, OwnedPainterIsClonedSharedPainterShared) {
  FixedPainter::Clones = 0;
  YCaption owned;
  owned.SetPainter(std::make_unique<FixedPainter>(10, 5));
  YCaption ownedCopy(owned);
  EXPECT_EQ(FixedPainter::Clones, 1);
  EXPECT_NE(ownedCopy.Painter, owned.Painter);
  EXPECT_EQ(ownedCopy.Flags & YCaption::FlagPainterOwned, YCaption::FlagPainterOwned);

  FixedPainter shared(3, 4);
  YCaption borrowing;
  borrowing.SetSharedPainter(&shared);
  YCaption borrowingCopy(borrowing);
  EXPECT_EQ(FixedPainter::Clones, 1);
  EXPECT_EQ(borrowingCopy.Painter, &shared);
}

TEST(CaptionHolder, CopyOnWriteTextAndImages) {
  YCaptionRef empty;
  YString text("unchanged");
  empty.GetText(text);
  EXPECT_TRUE(text.IsEmpty());
  empty.SetText(YString("made"));  // an empty holder gets a new caption
  ASSERT_FALSE(empty.IsEmpty());
  EXPECT_EQ(empty.Get()->TextLayoutFlags, 8);

  YCaptionRef first(YString("one"), 0x11);
  EXPECT_EQ(first.Get()->TextLayoutFlags, 0x11);
  YCaptionRef second = first;
  second.Edit().TextSource = [](YString& out, const YCaptionRef& holder) {
    out = YString::FromCString(holder.Get()->Text.GetLength() == 3 ? "three" : "other");
  };
  first.GetText(text);
  EXPECT_EQ(text, YString("one"));
  second.GetText(text);
  EXPECT_EQ(text, YString("three"));
  second.SetText(YString("four"));  // SetText through the holder keeps the callback
  second.GetText(text);
  EXPECT_EQ(text, YString("other"));

  YBitmap bitmap;
  YAlphaMask mask;
  struct Probe : RecordingDrawer {
    YAlphaMask* GetStyleIcon(int32_t index) override { return index == 7 ? Mask : nullptr; }
    YBitmap* GetStyleBitmap(int32_t index) override { return index == 2 ? Bitmap : nullptr; }
    YAlphaMask* Mask = nullptr;
    YBitmap* Bitmap = nullptr;
  } drawer;
  drawer.Mask = &mask;
  drawer.Bitmap = &bitmap;
  YCaptionRef holder;
  holder.Edit().SetBitmap(&bitmap);
  EXPECT_EQ(holder.GetImage(drawer), &bitmap);
  holder.Edit().SetAlphaMask(&mask, 0);
  EXPECT_EQ(holder.GetImage(drawer), &mask);
  holder.Edit().SetIcon(7);
  EXPECT_EQ(holder.GetImage(drawer), &mask);
  holder.Edit().SetStyleBitmap(2);
  EXPECT_EQ(holder.GetImage(drawer), &bitmap);
  holder.Edit().SetImageSource([&](const YCaptionRef& h, YDrawer&) -> YRaster* {
    return &h == &holder ? static_cast<YRaster*>(&bitmap) : nullptr;
  });
  EXPECT_EQ(holder.GetImage(drawer), &bitmap);
  holder.Edit().ImageKind = 9;
  EXPECT_EQ(holder.GetImage(drawer), nullptr);
}

// ---- descriptions ----

TEST(CaptionDescription, KeysAndWords) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Attributes;
    uint16_t Flags;
    int32_t ImageKind;
    int32_t ImageIndex;
    int32_t FontIndex;
    uint8_t Alignment;
  };
  const Case cases[] = {
      {"icon word", {{"icon", "Save"}}, YCaption::FlagImage, YCaption::ImageStyleIcon, 36, -1, 5},
      {"icon wins over bitmap",
       {{"bitmap", "question"}, {"icon", "pin"}},
       YCaption::FlagImage,
       YCaption::ImageStyleIcon,
       135,
       -1,
       5},
      {"unknown icon gives 0", {{"icon", "nosuchicon"}}, YCaption::FlagImage, YCaption::ImageStyleIcon, 0, -1, 5},
      {"controlitem is not read", {{"icon", "controlitem"}}, YCaption::FlagImage, YCaption::ImageStyleIcon, 0, -1, 5},
      {"bitmap word", {{"bitmap", "exclamation"}}, YCaption::FlagImage, YCaption::ImageStyleBitmap, 4, -1, 5},
      {"font word", {{"font", "large2"}}, 0, YCaption::ImageBitmap, 0, 5, 5},
      {"font beyond the eight", {{"font", "shape"}}, 0, YCaption::ImageBitmap, 0, 0, 5},
      {"alignment", {{"alignment", "Right,Bottom"}}, 0, YCaption::ImageBitmap, 0, -1, 10},
      {"unknown alignment", {{"alignment", "middle"}}, 0, YCaption::ImageBitmap, 0, -1, 0},
      {"borders",
       {{"borderx", "4"}, {"bordery", "-2"}},
       YCaption::FlagBorderX | YCaption::FlagBorderY,
       YCaption::ImageBitmap,
       0,
       -1,
       5},
      {"text",
       {{"text", "Gain"}, {"spacebetweentextandbitmap", "6"}},
       YCaption::FlagText,
       YCaption::ImageBitmap,
       0,
       -1,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YXmlNode node;
    for (const auto& [key, value] : c.Attributes)
      node.SetAttribute(YHashedName::FromAscii(key), YVariant(YString::FromCString(value)));
    YCaption caption;
    caption.LoadDescription(node);
    EXPECT_EQ(caption.Flags, c.Flags);
    EXPECT_EQ(caption.ImageKind, c.ImageKind);
    EXPECT_EQ(caption.ImageIndex, c.ImageIndex);
    EXPECT_EQ(caption.FontIndex, c.FontIndex);
    EXPECT_EQ(caption.BlockAlignment, c.Alignment);
  }

  YXmlNode node;
  node.SetAttribute(YHashedName::FromAscii("text"), YVariant(YString("Gain")));
  node.SetAttribute(YHashedName::FromAscii("borderx"), YVariant(YString("4")));
  node.SetAttribute(YHashedName::FromAscii("spacebetweentextandbitmap"), YVariant(YString("6")));
  YCaption caption;
  caption.LoadDescription(node);
  EXPECT_EQ(caption.Text, YString("Gain"));
  EXPECT_EQ(caption.SpaceBetweenTextAndImage, 6);
  RecordingDrawer drawer;  // metric 2 is 0 there; the custom border wins
  EXPECT_EQ(caption.GetBorderX(drawer), 4);
  EXPECT_EQ(caption.GetBorderY(drawer), 0);
}

// ---- measuring ----

TEST_F(CaptionTest, NaturalSizes) {
  struct Case {
    const char* Name;
    const char16_t* Text;  // null: no text
    bool WithImage;
    int32_t Position;
    int32_t Space;
    YPoint Borders;  // (-1, -1): the style's metrics 2 and 3
    int32_t Width;
    int32_t Height;
  };
  // "Abc" is 21 x 12; the icon 16 x 10; metrics: spacing 4 across, 3 down;
  // borders 5 and 2.
  const Case cases[] = {
      {"text only", u"Abc", false, 1, 0, {-1, -1}, 21 + 10, 12 + 4},
      {"empty text is one line high", u"", false, 1, 0, {-1, -1}, 0, 12 + 4},
      {"two lines", u"Abc\nde", false, 1, 0, {-1, -1}, 21 + 10, 24 + 4},
      {"image right", u"Abc", true, 0, 0, {-1, -1}, 16 + 4 + 21 + 10, 12 + 4},
      {"image left", u"Abc", true, 1, 0, {-1, -1}, 16 + 4 + 21 + 10, 12 + 4},
      {"image below", u"Abc", true, 2, 0, {-1, -1}, 21 + 10, 10 + 3 + 12 + 4},
      {"image above", u"Abc", true, 3, 0, {-1, -1}, 21 + 10, 10 + 3 + 12 + 4},
      {"space wider than the metric", u"Abc", true, 1, 7, {-1, -1}, 16 + 7 + 21 + 10, 12 + 4},
      {"space narrower than the metric", u"Abc", true, 1, 2, {-1, -1}, 16 + 4 + 21 + 10, 12 + 4},
      {"custom borders", u"Abc", false, 1, 0, {1, 0}, 21 + 2, 12},
      {"image only", nullptr, true, 1, 0, {-1, -1}, 16 + 10, 10 + 4},
      {"nothing", nullptr, false, 1, 0, {-1, -1}, 0, 4},
      {"display text", u"A # b", false, 1, 0, {0, 0}, 9 + 3 + 6, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YCaptionRef holder = Make([&](YCaption& caption) {
      if (c.Text != nullptr) caption.SetText(Text(c.Text));
      if (c.WithImage) caption.SetIcon(3);
      caption.ImagePosition = c.Position;
      caption.SpaceBetweenTextAndImage = c.Space;
      if (c.Borders.X >= 0) caption.SetBorders(c.Borders);
    });
    int32_t width = -1, height = -1;
    holder.Get()->GetSize(holder, *Drawer, width, height);
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(height, c.Height);
  }
}

TEST_F(CaptionTest, LogicalImageSizes) {
  // A 32 x 20 image with pixel scale 2: scaled, it measures the drawer's
  // scaled size halved; unscaled, its pixels.
  YBitmap image;
  image.Create(32, 20);
  image.SetPixelScale(2);
  struct Case {
    bool Scaled;
    int32_t DrawerScale;
    YPoint Size;
  } const cases[] = {
      {true, 1, {16, 10}},
      {true, 2, {32, 20}},
      {false, 1, {32, 20}},
      {false, 2, {32, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Scaled) + " x" + std::to_string(c.DrawerScale));
    image.SetFlags(c.Scaled ? YRaster::FlagScaled : 0);
    Drawer->Scale = c.DrawerScale;
    EXPECT_EQ(YCaption::GetLogicalSize(image, *Drawer), c.Size);
    YCaptionRef holder = Make([&](YCaption& caption) {
      caption.SetBitmap(&image);
      caption.SetBorders(YPoint{0, 0});
    });
    int32_t width = 0, height = 0;
    holder.Get()->GetSize(holder, *Drawer, width, height);
    EXPECT_EQ(YPoint(width, height), c.Size);
  }
}

TEST_F(CaptionTest, MinimalWidthNaturalHeightAndFits) {
  // "Abc de" wraps between its words (21 and 12 wide); single-line it is one
  // 36-pixel line.
  YCaptionRef wrapping = Make([&](YCaption& caption) { caption.SetText(Text(u"Abc de")); });
  EXPECT_EQ(wrapping.Get()->GetWidth(wrapping, *Drawer), 21 + 10);
  EXPECT_TRUE(wrapping.Get()->CanWrap(nullptr));
  YCaptionRef single = Make([&](YCaption& caption) {
    caption.SetText(Text(u"Abc de"));
    caption.TextLayoutFlags = 0x18;
  });
  EXPECT_EQ(single.Get()->GetWidth(single, *Drawer), 36 + 10);
  EXPECT_FALSE(single.Get()->CanWrap(nullptr));

  // At 31 pixels (21 inside the borders) the text takes two lines.
  int32_t used = 0;
  EXPECT_EQ(wrapping.Get()->GetHeightForWidth(wrapping, *Drawer, 31, &used), 24 + 4);
  EXPECT_EQ(used, 21 + 10);
  EXPECT_EQ(wrapping.Get()->GetHeight(wrapping, *Drawer), 12 + 4);
  EXPECT_EQ(wrapping.Get()->GetWidthForHeight(wrapping, *Drawer, 12 + 4), 36 + 10);
  EXPECT_EQ(wrapping.Get()->GetWidthForHeight(wrapping, *Drawer, 24 + 4), 21 + 10);

  // With the icon left of the text, and below it.
  YCaptionRef left = Make([&](YCaption& caption) {
    caption.SetText(Text(u"Abc de"));
    caption.SetIcon(0);
  });
  EXPECT_EQ(left.Get()->GetWidth(left, *Drawer), 16 + 4 + 21 + 10);
  EXPECT_EQ(left.Get()->GetHeight(left, *Drawer), 12 + 4);
  EXPECT_EQ(left.Get()->GetHeightForWidth(left, *Drawer, 10 + 16 + 4 + 21, &used), 24 + 4);
  EXPECT_EQ(used, 16 + 4 + 21 + 10);
  EXPECT_EQ(left.Get()->GetWidthForHeight(left, *Drawer, 12 + 4), 4 + 16 + 36 + 10);

  YCaptionRef below = Make([&](YCaption& caption) {
    caption.SetText(Text(u"Abc de"));
    caption.SetIcon(0);
    caption.ImagePosition = YCaption::ImageBelow;
  });
  EXPECT_EQ(below.Get()->GetWidth(below, *Drawer), 21 + 10);
  EXPECT_EQ(below.Get()->GetHeight(below, *Drawer), 10 + 3 + 12 + 4);
  // The height for a width is what painting needs: image + text + spacing.
  EXPECT_EQ(below.Get()->GetHeightForWidth(below, *Drawer, 31, &used), 10 + 24 + 3 + 4);
  EXPECT_EQ(used, 21 + 10);
  EXPECT_EQ(below.Get()->GetWidthForHeight(below, *Drawer, 10 + 3 + 12 + 4), 36 + 10);

  // A caption without a font measures its text as nothing.
  YCaptionRef faceless = Make([&](YCaption& caption) {
    caption.SetText(Text(u"Abc"));
    caption.FontIndex = 5;
  });
  int32_t width = -1, height = -1;
  faceless.Get()->GetSize(faceless, *Drawer, width, height);
  EXPECT_EQ(YPoint(width, height), YPoint(0, 4));
}

// A content's natural size wraps within the caption's width limit (the
// borders outside it): "Abc de" is one 36-pixel line, two lines within 30
// pixels or fewer (21 wide); a limit it fits in, or none, changes nothing;
// a copy keeps the limit.
TEST_F(CaptionTest, ANaturalWidthLimitWrapsTheContent) {
  const struct {
    int32_t Limit;
    YPoint Size;
  } cases[] = {{0, {36 + 10, 12 + 4}}, {40, {36 + 10, 12 + 4}}, {36, {36 + 10, 12 + 4}}, {30, {21 + 10, 24 + 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Limit);
    YCaptionRef holder = Make([&](YCaption& caption) {
      caption.SetFormattedText(Text(u"Abc de"));
      caption.NaturalWidthLimit = c.Limit;
    });
    YCaptionRef copy = holder;
    copy.Edit();
    for (const YCaptionRef* measured : {&holder, &copy}) {
      int32_t width = -1, height = -1;
      measured->Get()->GetSize(*measured, *Drawer, width, height);
      EXPECT_EQ(YPoint(width, height), c.Size);
      EXPECT_EQ(measured->Get()->GetHeight(*measured, *Drawer), c.Size.Y);
    }
  }
}

TEST_F(CaptionTest, PainterAndPaintCallbackMeasuring) {
  YCaptionRef painted = Make([&](YCaption& caption) { caption.SetPainter(std::make_unique<FixedPainter>(11, 7)); });
  int32_t width = 0, height = 0;
  painted.Get()->GetSize(painted, *Drawer, width, height);
  EXPECT_EQ(YPoint(width, height), YPoint(11 + 10, 7 + 4));
  EXPECT_EQ(painted.Get()->GetWidth(painted, *Drawer), 21);
  EXPECT_EQ(painted.Get()->GetHeight(painted, *Drawer), 11);
  EXPECT_TRUE(painted.Get()->CanWrap(nullptr));

  YCaptionRef callback =
      Make([&](YCaption& caption) { caption.SetPaintCallback([](const YCaptionRef&, YDrawer&, YRect, uint8_t) {}); });
  callback.Get()->GetSize(callback, *Drawer, width, height);
  EXPECT_EQ(YPoint(width, height), YPoint(0, 4));  // width 0, height 2 x by
  EXPECT_EQ(callback.Get()->GetWidth(callback, *Drawer), 0);
  EXPECT_FALSE(callback.Get()->CanWrap(nullptr));
}

// ---- painting ----

TEST_F(CaptionTest, TextAndImagePlacement) {
  // R = (0, 0, 99, 19), no borders, left-top block: the image and text
  // rectangles by the image position (image 16 x 10, spacing 4 across, 3 down).
  struct Case {
    int32_t Position;
    YRect TextRect;
    const char* ImageCall;
  } const cases[] = {
      {1, {20, 0, 99, 19}, "AlphaMaskExact (0, 5, 15, 14) icon (0, 0) 0x7F810000 1"},
      {0, {0, 0, 79, 19}, "AlphaMaskExact (84, 5, 99, 14) icon (0, 0) 0x7F810000 1"},
      {2, {0, 0, 99, 6}, "AlphaMaskExact (42, 10, 57, 19) icon (0, 0) 0x7F810000 1"},
      {3, {0, 13, 99, 19}, "AlphaMaskExact (42, 0, 57, 9) icon (0, 0) 0x7F810000 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Position);
    YCaptionRef holder = Make([&](YCaption& caption) {
      caption.SetText(Text(u"A # b"));
      caption.SetIcon(0);
      caption.ImagePosition = c.Position;
      caption.SetBorders(YPoint{0, 0});
    });
    Drawer->Clear();
    holder.Get()->Paint(holder, *Drawer, YRect{0, 0, 99, 19}, nullptr, 255);
    EXPECT_EQ(Drawer->DrawCalls(),
              (Calls{"SetClipRect (0, 0, 99, 19)",
                     "DrawAlignedText font " + RecordingFormat::Of(c.TextRect) + " \"A b\" 8 0xFF800000 1",
                     c.ImageCall, "SetClipRect (0, 0, 999, 999)"}));
  }
}

TEST_F(CaptionTest, BlockAlignmentClipAndOpacity) {
  // An 11 x 6 painter in a 20 x 10 rectangle: centred it has 4 free pixels on
  // the left and 5 on the right.
  struct Case {
    uint8_t Alignment;
    YRect Painted;
  } const cases[] = {
      {0, {4, 2, 14, 7}}, {5, {0, 0, 19, 9}}, {1, {0, 2, 19, 7}},
      {2, {9, 2, 19, 7}}, {4, {4, 0, 14, 9}}, {10, {9, 4, 19, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Alignment));
    auto painter = std::make_unique<FixedPainter>(11, 6);
    FixedPainter* seen = painter.get();
    YCaptionRef holder = Make([&](YCaption& caption) {
      caption.SetPainter(std::move(painter));
      caption.SetBorders(YPoint{0, 0});
    });
    holder.Get()->Paint(holder, *Drawer, YRect{0, 0, 19, 9}, &c.Alignment, 255);
    ASSERT_EQ(seen->Painted.size(), 1u);
    EXPECT_EQ(seen->Painted[0], c.Painted);
  }

  // The text alpha: colour 0's 255 at text opacity 128 and paint opacity 255.
  auto painter = std::make_unique<FixedPainter>(11, 6);
  FixedPainter* seen = painter.get();
  YCaptionRef holder = Make([&](YCaption& caption) {
    caption.SetPainter(std::move(painter));
    caption.TextOpacity = 128;
  });
  Drawer->Clip = YRect{50, 50, 60, 60};
  holder.Get()->Paint(holder, *Drawer, YRect{0, 0, 19, 9}, nullptr, 255);
  EXPECT_TRUE(seen->Painted.empty());  // outside the clip rectangle
  Drawer->Clip = YRect{0, 0, 999, 999};
  holder.Get()->Paint(holder, *Drawer, YRect{0, 0, 19, 9}, nullptr, 255);
  ASSERT_EQ(seen->Alphas.size(), 1u);
  EXPECT_EQ(seen->Alphas[0], (((256 * 128) >> 8) + 1) * 255 >> 8);
  EXPECT_EQ(seen->Painted[0], (YRect{5, 2, 14, 7}));  // borders 5 and 2 inside the rectangle
}

TEST_F(CaptionTest, PaintImageColoursAndFades) {
  YCaption mask;
  mask.SetAlphaMask(&Icon, -1);
  mask.ExplicitColor = YColor::FromValue(0xFF102030u);
  Drawer->Clear();
  mask.PaintImage(*Drawer, YRect{0, 0, 15, 9}, &Icon, 0, 128, 1);
  // Colour alpha 255 at opacity 128: (256 x 128) >> 8 = 128.
  EXPECT_EQ(Drawer->DrawCalls(), (Calls{"AlphaMaskExact (0, 0, 15, 9) icon (0, 0) 0x80102030 1"}));

  YCaption bitmap;
  bitmap.SetBitmap(&Picture);
  Drawer->Clear();
  bitmap.PaintImage(*Drawer, YRect{0, 0, 15, 9}, &Picture, 0, 200, 1);
  // Bitmaps fade with style colour 1's alpha (127): (200 x 128) >> 8 = 100.
  EXPECT_EQ(Drawer->DrawCalls(), (Calls{"BitBltExact (0, 0, 15, 9) picture (0, 0) 100 1"}));

  Drawer->Clear();
  bitmap.PaintImage(*Drawer, YRect{0, 0, 15, 9}, nullptr, 0, 200, 1);
  EXPECT_TRUE(Drawer->DrawCalls().empty());
}

}  // namespace
