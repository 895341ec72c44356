#include "gui/controls/YVectorEditor.h"

#include <cmath>

#include "core/YFormatParser.h"
#include "core/YVariant.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr double VectorSameComponent = 1e-10;
constexpr int32_t VectorCentreDotRadius = 3;
constexpr int32_t VectorShapeColor = 1;
constexpr int32_t VectorCircleOpacity = 120;

YHashedName VectorKey(const char* text) { return YHashedName(YString::FromCString(text)); }

}  // namespace

YVectorEditor::YVectorEditor(YControl* parent, const YString& name, const YValueLink<Vector>& link)
    : YControl(parent, name), vector(link) {
  Set(Flag::TabStop);
  controlType = TypeDisplay;
  layoutRatio = YPoint{0, 0};
  // "center,center".
  layoutPlacement = 0;
}

YControl* YVectorEditor::MakeDescribed(YControl* parent) {
  return new YVectorEditor(parent, YString(), YValueLink<Vector>());
}

void YVectorEditor::SetVector(double x, double y) {
  const Vector current = vector.Get();
  if (std::fabs(x - current.X) < VectorSameComponent && std::fabs(y - current.Y) < VectorSameComponent) {
    vector.Put(current);
    return;
  }
  const double length = std::sqrt(x * x + y * y);
  vector.Put(length != 0.0 ? Vector{x / length, y / length} : Vector{x, y});
  Invalidate();
}

void YVectorEditor::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (!node.HasAttribute(VectorKey("value"))) return;
  const YString text = node.GetAttribute().ToString();
  double x = 0.0;
  double y = 0.0;
  YFormatParser comma(YString("{0},{1}"), text);
  comma >> x >> y;
  if (comma.GetMatched() != 2) {
    x = 0.0;
    y = 0.0;
    YFormatParser semicolon(YString("{0};{1}"), text);
    semicolon >> x >> y;
  }
  SetVector(x, y);
}

void YVectorEditor::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YStyleBase* editorStyle = GetStyle();
  width = editorStyle != nullptr ? editorStyle->ScaleX(MinimalSize) : MinimalSize;
  height = editorStyle != nullptr ? editorStyle->ScaleY(MinimalSize) : MinimalSize;
}

YPoint YVectorEditor::GetCentre() const {
  return YPoint{(clientRect.Left + clientRect.Right) / 2, (clientRect.Top + clientRect.Bottom) / 2};
}

int32_t YVectorEditor::GetRadius() const {
  const int32_t width = clientRect.Right - clientRect.Left + 1;
  const int32_t height = clientRect.Bottom - clientRect.Top + 1;
  return (width < height ? width : height) / 2;
}

void YVectorEditor::PaintContent(YDrawer& drawer) {
  const YColor shape = GetStyleColor(VectorShapeColor);
  const YColor faint = shape.WithAlpha(uint8_t((int32_t(shape.Alpha) + 1) * VectorCircleOpacity / 256));
  const YPoint centre = GetCentre();
  drawer.FillCircle(centre, VectorCentreDotRadius, faint, BlendAlphaBlend);
  const int32_t r = GetRadius();
  drawer.Circle(centre, r, faint, BlendAlphaBlend);
  const Vector& v = vector.Get();
  const double dy = invertY ? -r * v.Y : r * v.Y;
  const YPoint tip{int32_t(std::trunc(centre.X + r * v.X)), int32_t(std::trunc(centre.Y + dy))};
  drawer.Line(centre, tip, YLineStyle{shape, 1, BlendAlphaBlend});
}

int32_t YVectorEditor::OnEvent(YControlEvent* event) {
  if (event->Type != YControlEvent::LeftButtonDown && event->Type != YControlEvent::MouseMove) {
    return YControl::OnEvent(event);
  }
  Invalidate();
  if ((event->Input & YControlEvent::LeftButton) == 0 && event->Type != YControlEvent::LeftButtonDown) return 1;
  const YPoint centre = GetCentre();
  const double dx = double(event->X - windowPosition.X - centre.X);
  const double py = double(event->Y - windowPosition.Y);
  const double dy = invertY ? centre.Y - py : py - centre.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  vector.Put(length != 0.0 ? Vector{dx / length, dy / length} : Vector{0.0, 0.0});
  Invalidate();
  PostControlChange();
  return 1;
}

bool YVectorEditor::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(VectorKey("x"), YVariant(vector.Get().X));
  node.SetAttribute(VectorKey("y"), YVariant(vector.Get().Y));
  return true;
}

void YVectorEditor::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  const Vector current = vector.Get();
  const double y = node.HasAttribute(VectorKey("y")) ? node.GetAttribute().GetDouble() : current.Y;
  const double x = node.HasAttribute(VectorKey("x")) ? node.GetAttribute().GetDouble() : current.X;
  SetVector(x, y);
}

void YVectorEditor::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(VectorKey("controlname"), YVariant(YString("Vector editor")));
  node.SetAttribute(VectorKey("control"),
                    YVariant(YString("Vector editor is a simple control used to specify a 2D vector.")));
  node.AddSubItem(YString("controlitem"))
      .SetValue(YVariant(
          YString("<control>Click and drag using the left mouse button</control> to set the vector direction.")));
}
