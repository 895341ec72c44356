#include "gui/editors/YGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/YCaption.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/presets/YAskingWindow.h"
#include "presets/YNewPresetQuestion.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

YGraph::~YGraph() {
  if (Editor != nullptr) Editor->RemoveGraph(this);
  Editor = nullptr;
}

bool YGraph::MakePresetCaption(const YXmlNode& preset, YCaptionRef& caption, YControl* /*control*/) {
  const YXmlAttribute* name = preset.FindAttribute(YHashedName::FromAscii("name"));
  if (name == nullptr) return false;
  YString text = name->GetValue().ToString();
  if (text.IsEmpty()) text = YString("Unnamed preset");
  caption.SetText(text);
  return true;
}

bool YGraph::SavePreset(YXmlNode& preset, int32_t index, YControl* control, bool quiet, const YString& name) {
  return AskNewPresetNameAndInfo(preset, index, AsPresetWindow(control), quiet, name);
}

YColor YGraph::GetColour(YGraphEditor* /*editor*/, YDrawer& drawer) { return ResolveColour(drawer); }

YColor YGraph::ResolveColour(YDrawer& drawer) const {
  const YColor style = drawer.GetColor(ColourIndex);
  int32_t alpha;
  YColor result;
  if (Colour.Alpha != 0) {
    const float own = std::min(255.0f, float(Colour.Alpha) * AlphaFactor);
    alpha = ((own > 0.0f ? int32_t(own) : 0) + 1) * style.Alpha / 256;
    result = Colour;
  } else {
    const float scaled = std::min(255.0f, float(style.Alpha) * AlphaFactor);
    alpha = scaled > 0.0f ? int32_t(scaled) : 0;
    result = style;
  }
  return result.WithAlpha(uint8_t(std::max(alpha, 1)));
}

void YGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = 0.0;
  maxX = 1.0;
  minY = 0.0;
  maxY = 1.0;
}

YGraphTransform YGraph::UpdateViewTransform(const YGraphEditor& editor, double minX, double maxX, double minY,
                                            double maxY) const {
  YGraphTransform t;
  const YRect& plot = editor.PlotArea;
  const double spanX = maxX - minX;
  const double spanY = maxY - minY;
  const double startX = (Flags & FlagZoomX) != 0 ? minX + editor.ZoomXStart * spanX : minX;
  const double endX = (Flags & FlagZoomX) != 0 ? minX + editor.ZoomXEnd * spanX : maxX;
  const double startY = (Flags & FlagZoomY) != 0 ? minY + editor.ZoomYStart * spanY : minY;
  const double endY = (Flags & FlagZoomY) != 0 ? minY + editor.ZoomYEnd * spanY : maxY;
  const double visibleX = endX - startX;
  const double visibleY = endY - startY;
  const double width = double(plot.Right) - plot.Left;
  const double height = double(plot.Top) - plot.Bottom;
  t.OffsetX = -startX;
  t.LeftPixel = plot.Left;
  t.PixelsPerUnitX = width / visibleX;
  t.UnitsPerPixelX = visibleX / width;
  t.OffsetY = -startY;
  t.BottomPixel = plot.Bottom;
  t.PixelsPerUnitY = height / visibleY;
  t.UnitsPerPixelY = visibleY / height;
  t.InverseRangeX = 1.0 / spanX;
  t.InverseRangeY = 1.0 / spanY;
  // An empty range, zoom window or plot area makes some factor infinite or
  // NaN: such a transform converts nothing.
  const double factors[] = {t.OffsetX,        t.PixelsPerUnitX, t.UnitsPerPixelX, t.OffsetY,        t.PixelsPerUnitY,
                            t.UnitsPerPixelY, t.InverseRangeX,  t.InverseRangeY,  t.LeftPixel * 0.0};
  t.Valid = std::all_of(std::begin(factors), std::end(factors), [](double f) { return std::isfinite(f); }) &&
            t.PixelsPerUnitX != 0.0 && t.PixelsPerUnitY != 0.0;
  return t;
}

void YGraph::SetPointCount(int32_t count) { SizePointArray(Points, count); }

void YGraph::SizePointArray(YPointFArray& points, int32_t count) {
  if (count < 0) count = 0;
  const int32_t needed = YPointFArray::CapacityFor(count);
  if (points.GetCapacity() < needed || count < points.GetCount()) points.SetCapacity(needed);
  while (points.GetCount() > count) points.RemoveAt(points.GetCount() - 1, false, false);
  while (points.GetCount() < count) points.Add(YPointF{});
}

YScaledGraph::YScaledGraph() { AlphaFactor = 0.9f; }

void YScaledGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = MinX;
  maxX = MaxX;
  minY = MinY;
  maxY = MaxY;
}

void YScaledGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, MinX, MaxX, MinY, MaxY);
  ClampMinX = MinX;
  ClampMaxX = MaxX;
  ClampMinY = MinY;
  ClampMaxY = MaxY;
}
