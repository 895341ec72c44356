// The XY pad skin: a disc for banks other than four (and for "circle"),
// the handle of values 1, 1 on the disc's edge, the margin from
// "handlesize" and "border", the bank points where ComputeCornerPositions
// puts them, the background and the handle, disabled alphas, the scale of
// lengths (halves to even; the base's is the style's), and the messages.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "graphics/YStyleBase.h"
#include "gui/skins/YSkinXYPad.h"
#include "params/YDoubleValue.h"
#include "params/YXYPadCorners.h"

namespace YSkinXYPadTests {

using SkinTest::Attributes;
using SkinTest::Text;

struct Fixture {
  Fixture() : X(YValueStore::Own<double>(0.5), 0, 1), Y(YValueStore::Own<double>(0.5), 0, 1) {
    Im.Add("dot", 20, 20);
    Im.Add("grey", 20, 20);
    Im.Add("field", 200, 200);
  }
  YSkinXYPad& Make(Attributes attributes, int32_t banks = 0) {
    Pad = new YSkinXYPad(&W.Control, Text("P"), &X, &Y);
    if (banks > 0) Pad->SetBankCount(banks);
    Pad->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Pad, 10, 10, Pad->size.X, Pad->size.Y);
    return *Pad;
  }
  Calls Paint() {
    auto drawer = SkinTest::DrawerFor(*Pad, Im);
    EXPECT_TRUE(Pad->Paint(*drawer));
    Pad->PaintContent(*drawer);
    return drawer->DrawCalls();
  }
  bool IsDisc() const { return (Pad->layout & YXYPad::LayoutCircular) != 0; }

  // The values outlive the window, whose teardown notifies the controls.
  YDoubleValue X;
  YDoubleValue Y;
  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YSkinXYPad* Pad = nullptr;
};

TEST(YSkinXYPadTest, EightBanksMakeADiscAndFourStaySquareUnlessCircle) {
  Fixture f;
  f.Make({{"image", "dot"}, {"size", "200;200"}}, 8);
  EXPECT_TRUE(f.IsDisc());
  EXPECT_EQ(f.Pad->GetCornerCount(), 8);
  f.Make({{"image", "dot"}, {"size", "200;200"}}, 4);
  EXPECT_FALSE(f.IsDisc());
  EXPECT_EQ(f.Pad->GetCornerCount(), 4);
  f.Make({{"image", "dot"}, {"size", "200;200"}, {"circle", "1"}}, 4);
  EXPECT_TRUE(f.IsDisc());
  f.Make({{"image", "dot"}, {"size", "200;200"}, {"circle", "0"}}, 8);
  EXPECT_FALSE(f.IsDisc());
}

TEST(YSkinXYPadTest, BothValuesAtOneSitOnTheDiscsEdgeOnTheDiagonal) {
  Fixture f;
  f.X.SetNormalized(1.0);
  f.Y.SetNormalized(1.0);
  f.Make({{"image", "dot"}, {"size", "201;201"}, {"circle", "1"}, {"handlesize", "0"}});
  f.Paint();
  // Y up: the value 1 is the top; the point 0.5 + 0.5 / sqrt 2 of the way.
  const double edge = 0.5 / std::sqrt(2.0);
  const YPoint centre = f.Pad->GetLastHandleCentre();
  EXPECT_EQ(centre.X, int32_t(201 * (0.5 + edge)));
  EXPECT_EQ(centre.Y, int32_t(201 * (0.5 - edge)));
  f.Make({{"image", "dot"}, {"size", "201;201"}, {"handlesize", "0"}});
  f.Paint();
  EXPECT_EQ(f.Pad->GetLastHandleCentre(), (YPoint{201, 0}));
}

TEST(YSkinXYPadTest, HandleSizeAndBorderInsetTheArea) {
  Fixture f;
  YSkinXYPad& pad = f.Make({{"image", "dot"}, {"size", "200;150"}, {"handlesize", "40"}, {"border", "5,5"}});
  // Before the first paint the area is the base pad's.
  EXPECT_EQ(pad.GetPadRectangle(), (YRect{0, 0, 199, 149}));
  f.Paint();
  EXPECT_EQ(pad.margin, (YSkinPair{25, 25}));
  EXPECT_EQ(pad.GetPadRectangle(), (YRect{25, 25, 174, 124}));
  // Without "handlesize" the handle image's size: 5 + 10; "resize" and the
  // scale widen it.
  f.Make({{"image", "dot"}, {"size", "200;150"}, {"border", "5,0"}, {"resize", "1.5"}});
  f.Pad->scale = YSkinScale{2.0, 1.0};
  f.Paint();
  EXPECT_EQ(f.Pad->margin, (YSkinPair{10 + 30, 15}));
  f.Make({{"image", "dot"}, {"size", "200;150"}, {"handlesize", "8;12"}});
  f.Paint();
  EXPECT_EQ(f.Pad->margin, (YSkinPair{4, 6}));
}

TEST(YSkinXYPadTest, TheBankPointsAreWhereComputeCornerPositionsPutsThem) {
  for (int32_t n : {3, 4, 8}) {
    Fixture f;
    f.Make({{"image", "dot"}, {"size", "180;140"}, {"circle", "1"}, {"paintlines", "1"}, {"colorlines", "FF000080"}},
           n);
    f.Paint();
    const YRect area = f.Pad->GetPadRectangle();
    std::vector<YCornerPoint> corners(static_cast<size_t>(n));
    ComputeCornerPositions(n, corners.data());
    std::vector<YPoint> expected;
    for (const YCornerPoint& c : corners) {
      expected.push_back(YPoint{int32_t(std::lround(area.Left + double(area.GetWidth()) * c.X)),
                                int32_t(std::lround(area.Top + double(area.GetHeight()) * c.Y))});
    }
    EXPECT_EQ(f.Pad->paintedCorners, expected) << n;
    EXPECT_EQ(f.Pad->GetLastHandleCentre(),
              (YPoint{int32_t(f.Pad->GetPointPosition().X), int32_t(f.Pad->GetPointPosition().Y)}))
        << n;
  }
}

TEST(YSkinXYPadTest, BackgroundHandleAndTheirDisabledAlphas) {
  Fixture f;
  f.Make({{"image", "dot"}, {"imagebg", "field"}, {"size", "200;200"}, {"colorbg", "00000080"}, {"handlesize", "20"}});
  // The area is 10 inside: the centre 10 + trunc(180 x 0.5).
  EXPECT_EQ(f.Paint(),
            (Calls{"FillRectangle (0, 0, 199, 199) 0x80000000 1", "BitBlt (0, 0, 199, 199) field (0, 0) 255 1",
                   "StretchBlt (90, 90, 109, 109) dot (0, 0, 19, 19) 255 1"}));
  f.Pad->Enable(false);
  EXPECT_EQ(f.Paint(),
            (Calls{"FillRectangle (0, 0, 199, 199) 0x0F000000 1", "BitBlt (0, 0, 199, 199) field (0, 0) 30 1",
                   "StretchBlt (90, 90, 109, 109) dot (0, 0, 19, 19) 30 1"}));
  f.Make({{"image", "dot"},
          {"imagedisabled", "grey"},
          {"size", "200;200"},
          {"handlesize", "20"},
          {"bitmapalpha", "128"}});
  f.Pad->Enable(false);
  EXPECT_EQ(f.Paint(), (Calls{"StretchBlt (90, 90, 109, 109) grey (0, 0, 19, 19) 128 1"}));
}

TEST(YSkinXYPadTest, LengthsScaleByThePadsFactorHalvesToEvenAndTheBasesByTheStyle) {
  Fixture f;
  YSkinXYPad& pad = f.Make({{"image", "dot"}, {"size", "100;100"}});
  pad.scale = YSkinScale{1.5, 3.0};
  EXPECT_EQ(pad.ScaleLength(3), 4);  // 4.5
  EXPECT_EQ(pad.ScaleLength(5), 8);  // 7.5
  EXPECT_EQ(pad.ScaleLength(-3), -4);
  auto* plain = new YXYPad(&f.W.Control, Text("B"), YString(), &f.X, YString(), &f.Y, false, false, 4);
  YStyleBase* style = plain->GetStyle();
  EXPECT_EQ(plain->ScaleLength(7), style != nullptr ? style->ScaleX(7) : 7);
}

TEST(YSkinXYPadTest, TheLoadersMessages) {
  Fixture f;
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              f.Make({{"size", "100;100"}, {"imagebg", "field"}});
            }),
            "No images are available for an XY pad.");
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              f.Make({{"image", "nowhere"}, {"size", "100;100"}});
            }),
            "No images are available for an XY pad.");
  EXPECT_EQ(SkinTest::RaisedBy([&] { f.Make({{"image", "dot"}}); }), "Could not find required attribute (size).");
}

}  // namespace YSkinXYPadTests
