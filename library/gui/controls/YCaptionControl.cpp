#include "gui/controls/YCaptionControl.h"

#include <algorithm>

#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YStyleBase.h"

namespace {

// A drawer that only answers the style's questions for a control: captions
// measure through it outside any paint.
class MeasuringDrawer : public YControlDrawer {
 public:
  MeasuringDrawer(YControl* control, uint8_t state)
      : YControlDrawer(nullptr, YPoint{}, 0, 0, control, state, control->GetStyle(), 255, control->GetFontIndex()) {}
  YRect GetClipRect() override { return YRect::Empty(); }
  void SetClipRect(YRect /*rect*/) override {}
};

}  // namespace

YCaptionControl::YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& shown)
    : YControl(parent, name), caption(shown) {}

YCaptionControl::~YCaptionControl() = default;

YColor YCaptionControl::ContrastColor(YColor color) {
  const int32_t m = std::max({color.Red, color.Green, color.Blue});
  if (m == 0) return YColor{255, 255, 255, color.Alpha};
  if (m >= 128) return YColor{0, 0, 0, color.Alpha};
  auto scale = [m](uint8_t component) { return uint8_t(component * 255 / m); };
  return YColor{scale(color.Blue), scale(color.Green), scale(color.Red), color.Alpha};
}

void YCaptionControl::SetCaption(const YCaptionRef& newCaption) {
  {
    YLocker hold(&captionLock);
    caption = newCaption;
  }
  OnCaptionChanged(caption);
  Invalidate();
}

YCaptionRef YCaptionControl::GetCaptionCopy() {
  YLocker hold(&captionLock);
  return caption;
}

void YCaptionControl::SetRenderedText(const YString& text, uint8_t mode) {
  YLocker hold(&captionLock);
  renderedText = text;
  renderedMask.Free();
  renderMode = mode;
}

void YCaptionControl::CenterSingleLine() {
  layoutRatio.X = 100;
  layoutPlacement = 0;
  YLocker hold(&captionLock);
  caption.Edit().TextLayoutFlags = 0x19;
}

void YCaptionControl::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  YLocker hold(&captionLock);
  caption.Edit().LoadDescription(node);
}

void YCaptionControl::ReleaseStyleData() {
  YControl::ReleaseStyleData();
  YLocker hold(&captionLock);
  renderedMask.Free();
}

void YCaptionControl::PrepareCaption() {
  if (renderedText.IsEmpty() || (renderedMask.GetWidth() > 0 && renderedMask.GetHeight() > 0)) return;
  YStyleBase* windowStyle = GetStyle();
  YFont* textFont = windowStyle != nullptr ? windowStyle->GetFont(font, this) : nullptr;
  if (textFont == nullptr) return;
  textFont->RenderToAlphaMask(renderedText, renderedMask, renderMode == RenderCounterClockwise);
  YCaptionRef shown(YString(), 8);
  YCaption& made = shown.Edit();
  made.SetAlphaMask(&renderedMask, 1);
  made.ImageFitFlags = 0;
  caption = shown;
  // The mask is painted at its pixel size.
  renderedMask.SetFlags(uint8_t(renderedMask.GetFlags() & ~YRaster::FlagScaled));
}

void YCaptionControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
  if (captionSizeFlags == 0) return;
  YCaptionRef shown;
  {
    YLocker hold(&captionLock);
    PrepareCaption();
    shown = caption;
  }
  int32_t w = 0;
  int32_t h = 0;
  if (const YCaption* measured = shown.Get()) {
    MeasuringDrawer drawer(this, CurrentVisualState());
    measured->GetSize(shown, drawer, w, h);
    if (Has(Flag::Plastic)) h = measured->GetHeight(shown, drawer);
  }
  if ((captionSizeFlags & SizeFromCaptionX) != 0) width = w;
  if ((captionSizeFlags & SizeFromCaptionY) != 0) height = h;
}

int32_t YCaptionControl::ComputePlasticSize(int32_t axis, int32_t length) {
  YLocker hold(&captionLock);
  PrepareCaption();
  const YCaption* measured = caption.Get();
  if (measured == nullptr) return 0;
  MeasuringDrawer drawer(this, CurrentVisualState());
  if (axis == 0) return measured->GetHeightForWidth(caption, drawer, length, nullptr);
  return measured->GetWidthForHeight(caption, drawer, length);
}

bool YCaptionControl::Paint(YDrawer& drawer) {
  if (controlType > 1) return YControl::Paint(drawer);
  if (contrastFill) {
    drawer.FillRectangle(YRect::FromSize(size.X, size.Y), ContrastColor(drawer.GetColor(1)), BlendAlphaBlend);
  }
  return true;
}

void YCaptionControl::PaintContent(YDrawer& drawer) {
  YClipGuard clip(drawer, clientRect, true);
  if (clip.IsEmpty()) return;
  YCaptionRef shown;
  {
    YLocker hold(&captionLock);
    PrepareCaption();
    shown = caption;
  }
  if (const YCaption* painted = shown.Get()) painted->Paint(shown, drawer, clientRect, nullptr, captionOpacity);
}
