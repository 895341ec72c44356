#include "gui/editors/YSignalTypeMenu.h"

#include <cmath>

#include "graphics/YBitmap.h"
#include "graphics/YStyleBase.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YControl.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"
#include "windows/YWindowSystem.h"

namespace {

constexpr int32_t MenuCaptionBorder = 8;
constexpr uint8_t MenuCaptionAlignment = 25;
constexpr int32_t IconBlend = BlendOverlay;

uint8_t OwnerInputState(YControl* owner) {
  if (owner == nullptr || !owner->HasWindowSystem()) return 0;
  return owner->GetWindowSystem()->GetInputState();
}

}  // namespace

YCaptionRef MakeImageCaption(const YString& text, YBitmap* bitmap, int32_t placement) {
  YCaptionRef made(text, 0);
  YCaption& shown = made.Edit();
  shown.SetBitmap(bitmap);
  shown.ImagePosition = placement;
  return made;
}

YSignalTypeMenu::YSignalTypeMenu() = default;

YSignalTypeMenu::~YSignalTypeMenu() { delete Menu; }

void YSignalTypeMenu::OnShowRequest(YControlPointArgs* /*args*/) { Show(); }

void YSignalTypeMenu::FinishEdit() {
  if (Generator != nullptr) Generator->PublishEdit(false);
  if (Owner == nullptr) return;
  Owner->Invalidate();
  Owner->ExecuteOnChange();
}

void YSignalTypeMenu::Show() {
  if (Owner == nullptr || Generator == nullptr) return;
  if ((OwnerInputState(Owner) & YControlEvent::ControlKey) != 0) {
    Generator->EditedShapeSettings.Phase = 0.0;
    Generator->PhaseChanged.ExecuteImmediately(YEventArgs{});
    FinishEdit();
    return;
  }
  auto* menu = new YPopupMenu(Owner, YString("SignalTypeMenu"));
  delete Menu;
  Menu = menu;
  Menu->columnCount = ColumnCount;
  for (int32_t i = 0; i < ShapeCount; ++i) {
    YCaptionRef caption =
        MakeImageCaption(YString::FromCString(YShapeCatalogue::GetName(i)), GetIcon(i), YCaption::ImageAbove);
    YCaption& shown = caption.Edit();
    shown.SetBorders(YPoint{MenuCaptionBorder, MenuCaptionBorder});
    shown.TextLayoutFlags = MenuCaptionAlignment;
    Menu->AddItem(new YMenuItem(std::move(caption), i));
  }
  Menu->onWindowClosed.AddHandler(this, &YSignalTypeMenu::OnChosen);
  Menu->Open();
}

void YSignalTypeMenu::OnChosen(YEventArgs* /*args*/) {
  if (Menu != nullptr) ChooseShape(Menu->resultId);
}

void YSignalTypeMenu::ChooseShape(int64_t index) {
  if (Generator == nullptr || index < 0 || index > LastChoice) return;
  const double shape = double(index);
  if (ShapeValue != nullptr) ShapeValue->SetNumber(shape);
  if (ShapeKnob != nullptr) ShapeKnob->Refresh();
  Generator->EditedShapeSettings.ShapePosition = shape;
  Generator->ShapePositionChanged.ExecuteImmediately(YEventArgs{.Sender = Owner});
  FinishEdit();
}

YBitmap* YSignalTypeMenu::GetIcon(int32_t index) {
  if (index < 0 || index >= ShapeCount) return nullptr;
  if (Icons[index] == nullptr) DrawIcon(index);
  return Icons[index].get();
}

void YSignalTypeMenu::DrawIcon(int32_t index) {
  YStyleBase* ownerStyle = Owner != nullptr ? Owner->GetStyle() : nullptr;
  const int32_t sx = ownerStyle != nullptr ? ownerStyle->ScaleX(IconWidth) : IconWidth;
  const int32_t sy = ownerStyle != nullptr ? ownerStyle->ScaleY(IconHeight) : IconHeight;
  const int32_t w = sx | 1;
  const int32_t h = sy | 1;
  Icons[index] = std::make_unique<YBitmap>(w, h);
  YBitmap& icon = *Icons[index];
  ++IconsDrawn;

  YControl* styled = Menu != nullptr ? static_cast<YControl*>(Menu) : Owner;
  uint8_t state = 0;
  if (styled != nullptr) styled->GetVisualState(state);
  YDrawerToYBitmap drawer(&icon, styled, state, styled != nullptr ? styled->GetStyle() : nullptr);
  const YColor c1 = drawer.GetColor(1);
  icon.Fill(c1.WithAlpha(0));
  drawer.SetClipRect(YRect::FromSize(w, h));

  const float* t = YShapeCatalogue::GetPeriodic(index);
  const int32_t yc = h / 2;
  const double depth = double(sy & ~1) * 0.5;
  const YColor fill = c1.WithAlpha(uint8_t((c1.Alpha + 1) >> 2));
  YPointFArray points;
  points.Add(YPointF{0.0, yc - t[YShapeCatalogue::TableSize - 1] * depth});
  for (int32_t x = 0; x < w; ++x) {
    const int32_t k = int32_t(std::lround(double(x) * YShapeCatalogue::TableSize / w)) % YShapeCatalogue::TableSize;
    const double y = yc - t[k] * depth;
    points.Add(YPointF{double(x), y});
    const int32_t end = int32_t(std::lround(y));
    drawer.FillRectangle(YRect{x, std::min(yc, end), x, std::max(yc, end)}, fill, IconBlend);
  }
  points.Add(YPointF{double(w), yc - t[0] * depth});
  drawer.PolyLineF(points, YLineStyle{c1.WithAlpha(255), 1, IconBlend}, YPoint{});
}
