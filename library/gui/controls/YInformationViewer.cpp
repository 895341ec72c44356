#include "gui/controls/YInformationViewer.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <utility>

#include "graphics/YControlDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YFrameLayouts.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YStatic.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

constexpr uint8_t ViewerSingleLineFlag = 0x10;
constexpr int32_t ViewerLookNoBackground = 1;

// Halves to even, as the scale division is rounded.
int32_t RoundViewerHalfEven(double value) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  return int32_t(rounded);
}

}  // namespace

YInformationViewer::YInformationViewer(YControl* parent, const YString& name, YCaptionRef caption, bool fit)
    : ScrollerContainer(parent, name, VerticalBar, LookPanel) {
  // The text takes the visible width and scrolls down.
  options = uint8_t(options | PlainWheel | FitWidth);
  new YOccupyBorderLayout(content, Border, Border, Border, Border);
  if (!caption.IsEmpty()) {
    YCaption& wrapped = caption.Edit();
    wrapped.TextLayoutFlags = uint8_t(wrapped.TextLayoutFlags & ~ViewerSingleLineFlag);
  }
  text = new YStatic(content, YString("static"), caption, true);
  // Wrapped to its width: the width comes from the minimum (or the fit), the
  // height follows the text.
  text->Set(Flag::Plastic);
  text->captionSizeFlags = YCaptionControl::SizeFromCaptionY;
  text->layoutRatio = YPoint{100, 100};
  text->minClientSize.X = MinTextWidth;
  content->SetClientControl(text);
  if (!fit || caption.IsEmpty()) return;

  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) system = YWindows::GetWindowSystem();
  if (system == nullptr) return;
  const YRect area = root != nullptr && root->HasWindowSystem() ? system->GetWindowWorkArea(root)
                                                                : system->GetWorkArea(nullptr);
  YStyleBase* viewerStyle = text->GetStyle();
  YControlDrawer measure(nullptr, YPoint{}, 0, 0, text, StateEnabled, viewerStyle, 255, text->GetFontIndex());
  const YCaption& shown = *caption.Get();
  int32_t width = 0, height = 0;
  shown.GetSize(caption, measure, width, height);
  const YPoint fitted = ComputeFitSize(width, height, area.GetWidth(), area.GetHeight(),
                                       viewerStyle != nullptr ? viewerStyle->GetScale() : 1.0, [&](int32_t at) {
                                         return shown.GetHeightForWidth(caption, measure, at, nullptr);
                                       });
  text->minClientSize = fitted;
  minClientSize = fitted;
}

YPoint YInformationViewer::ComputeFitSize(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                                          double scale, const std::function<int32_t(int32_t)>& heightForWidth) {
  const int32_t halfX = (areaWidth + 1) / 2;
  const int32_t halfY = std::max(1, (areaHeight + 1) / 2);
  int32_t fitWidth = width, fitHeight = height;
  bool screenSized = false;
  if (width > halfX) {
    const int32_t atHalf = heightForWidth(halfX);
    if (atHalf > halfY) {
      fitWidth = halfX;
      fitHeight = halfY;
      screenSized = true;
    } else {
      width = halfX;
      height = atHalf;
    }
  }
  if (!screenSized) {
    const double area = double(halfX) * double(height) * double(width) / double(halfY);
    fitWidth = std::min(halfX, int32_t(std::sqrt(std::max(0.0, area))));
    fitHeight = heightForWidth(fitWidth);
  }
  if (scale <= 0.0) scale = 1.0;
  return YPoint{RoundViewerHalfEven(fitWidth / scale), RoundViewerHalfEven(fitHeight / scale)};
}

YInformationWindow::YInformationWindow(YControl* owner, const YString& name, YCaptionRef caption,
                                       const YString& windowTitle, bool okCancel, const YButton::ClickHandler* first,
                                       const YButton::ClickHandler* second)
    : YControl(GetDesktopControl(owner), name), title(windowTitle.IsEmpty() ? YString("Information") : windowTitle) {
  YControl* desktop = GetDesktopControl(owner);
  CreateWindow(owner == desktop ? nullptr : owner, title, false, YPoint{}, YPoint{}, false);
  // The caption bar shows it.
  captionText = title;
  viewer = new YInformationViewer(this, YString("viewer"), std::move(caption), true);
  viewer->controlType = ViewerLookNoBackground;
  SetClientControl(viewer);
  if (okCancel) {
    cancelButton = AddOkCancelButtons(this, 0, &okButton);
    if (first != nullptr) okButton->onButtonClick.AddHandler(*first);
    if (second != nullptr) cancelButton->onButtonClick.AddHandler(*second);
  } else {
    okButton = AddCloseButton(this);
    if (first != nullptr) okButton->onButtonClick.AddHandler(*first);
  }
}
