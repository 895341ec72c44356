#pragma once
// A drawer for tests that draws nothing and logs every call with its
// arguments, one line of text per call, so a test compares a table of the
// calls it expects:
//
//   RecordingDrawer drawer;
//   drawer.Name(&bitmap, "B");
//   drawer.BitBltFit(...);
//   EXPECT_EQ(drawer.DrawCalls(), (Calls{"StretchBlt (0, 5, 19, 14) B (0, 0, 31, 15) 255 1"}));
//
// Rectangles print as (left, top, right, bottom), points as (x, y), colours
// as 0xAARRGGBB, images by the name given with Name (unnamed ones as "?",
// null as "null"), point lists as their points in brackets. The clip
// rectangle is kept (SetClipRect replaces it) and the size is fixed; style
// queries are logged and then answered as the base drawer answers them, so a
// recording drawer can be bound to a style or delegate to a parent.
//
// RecordingStyle is a style that logs each query with its arguments and
// answers from small tables.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"

using Calls = std::vector<std::string>;

// The text forms of the logged arguments.
struct RecordingFormat {
  static std::string Int(int64_t value) { return std::to_string(value); }

  static std::string Double(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
  }

  static std::string Of(const YRect& r) {
    return "(" + Int(r.Left) + ", " + Int(r.Top) + ", " + Int(r.Right) + ", " + Int(r.Bottom) + ")";
  }
  static std::string Of(const YRectF& r) {
    return "(" + Double(r.Left) + ", " + Double(r.Top) + ", " + Double(r.Right) + ", " + Double(r.Bottom) + ")";
  }
  static std::string Of(const YPoint& p) { return "(" + Int(p.X) + ", " + Int(p.Y) + ")"; }
  static std::string Of(const YPointF& p) { return "(" + Double(p.X) + ", " + Double(p.Y) + ")"; }
  static std::string Of(const YColor& c) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", c.GetValue());
    return text;
  }
  static std::string Of(const YLineStyle& s) { return Of(s.Color) + " w" + Int(s.Width) + " " + Int(s.BlendMode); }
  template <class Array>
  static std::string List(const Array& points) {
    std::string text = "[";
    for (int32_t i = 0; i < points.GetCount(); ++i) text += (i ? " " : "") + Of(points.GetData()[i]);
    return text + "]";
  }
};

// The names that objects print as in the recorders' logs: "null" for none,
// "?" for an unnamed one.
class RecordingNames {
 public:
  void Name(const void* object, std::string name) { Names[object] = std::move(name); }
  std::string NameOf(const void* object) const {
    if (object == nullptr) return "null";
    const auto found = Names.find(object);
    return found != Names.end() ? found->second : "?";
  }

 private:
  std::map<const void*, std::string> Names;
};

class RecordingDrawer : public YDrawer, public RecordingNames {
 public:
  // A top-level surface of the size; its clip is the whole surface.
  explicit RecordingDrawer(int32_t width = 1000, int32_t height = 1000)
      : Width(width), Height(height), Clip(YRect::FromSize(width, height)) {}

  // Name(object, text) gives the name an image (or graph colour source)
  // prints as.
  void Clear() { Log.clear(); }

  // Every call, and the calls that draw or set the clip (no size, clip or
  // style questions).
  const Calls& AllCalls() const { return Log; }
  Calls DrawCalls() const {
    Calls drawing;
    for (const std::string& call : Log) {
      if (!IsQuery(call)) drawing.push_back(call);
    }
    return drawing;
  }

  int32_t Width;
  int32_t Height;
  YRect Clip;

  using YDrawer::StretchBlt;

  int32_t GetWidth() override {
    Record("GetWidth");
    return Width;
  }
  int32_t GetHeight() override {
    Record("GetHeight");
    return Height;
  }

  YAlphaMask* GetStyleIcon(int32_t index) override {
    Record("GetStyleIcon " + F::Int(index));
    return YDrawer::GetStyleIcon(index);
  }
  YBitmap* GetStyleBitmap(int32_t index) override {
    Record("GetStyleBitmap " + F::Int(index));
    return YDrawer::GetStyleBitmap(index);
  }
  YFont* GetFont(int32_t index) override {
    Record("GetFont " + F::Int(index));
    return YDrawer::GetFont(index);
  }
  YColor GetColor(int32_t index) override {
    Record("GetColor " + F::Int(index));
    return YDrawer::GetColor(index);
  }
  YColor ResolveColor(YColor color) override {
    Record("ResolveColor " + F::Of(color));
    return YDrawer::ResolveColor(color);
  }
  int32_t GetMetric(int32_t index) override {
    Record("GetMetric " + F::Int(index));
    return YDrawer::GetMetric(index);
  }
  int32_t ScaleX(int32_t length) override {
    Record("ScaleX " + F::Int(length));
    return YDrawer::ScaleX(length);
  }
  int32_t ScaleY(int32_t length) override {
    Record("ScaleY " + F::Int(length));
    return YDrawer::ScaleY(length);
  }
  uint8_t GetState() override {
    Record("GetState");
    return YDrawer::GetState();
  }
  void SetState(uint8_t state) override {
    Record("SetState " + F::Int(state));
    YDrawer::SetState(state);
  }

  YRect GetClipRect() override {
    Record("GetClipRect");
    return Clip;
  }
  void SetClipRect(YRect rect) override {
    Record("SetClipRect " + F::Of(rect));
    Clip = rect;
  }

  void PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    Record("PatBlt " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  void BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) override {
    Record("BitBlt " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  void AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) override {
    Record("AlphaMask " + F::Of(dest) + " " + NameOf(mask) + " " + F::Of(source) + " " + F::Of(color) + " " +
           F::Int(blend));
  }
  void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    Record("StretchBlt " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  // The double form is logged only when a test asks (LogDoubleStretch): by
  // default it takes the base path into the integer form, which is logged.
  void StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    if (LogDoubleStretch) {
      Record("StretchBltF " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
      return;
    }
    YDrawer::StretchBlt(dest, bitmap, source, opacity, blend);
  }
  // The exact forms are logged as themselves unless LogExact is cleared;
  // then they take the base path into AlphaMask and BitBlt.
  void AlphaMaskExact(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) override {
    if (!LogExact) return YDrawer::AlphaMaskExact(dest, mask, source, color, blend);
    Record("AlphaMaskExact " + F::Of(dest) + " " + NameOf(mask) + " " + F::Of(source) + " " + F::Of(color) + " " +
           F::Int(blend));
  }
  void BitBltExact(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) override {
    if (!LogExact) return YDrawer::BitBltExact(dest, bitmap, source, opacity, blend);
    Record("BitBltExact " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    Record("StretchBltH " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    Record("StretchBltV " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + Tail(opacity, blend));
  }
  void RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity, int32_t blend) override {
    Record("RotatedBlt " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + " " + F::Double(angle) +
           Tail(opacity, blend));
  }
  void StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2, uint8_t opacity,
                     int32_t blend) override {
    Record("StretchBltArc " + F::Of(dest) + " " + NameOf(bitmap) + " " + F::Of(source) + " " + F::Double(angle1) +
           " " + F::Double(angle2) + Tail(opacity, blend));
  }

  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override {
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i) narrow += char(text[i]);
    Record("DrawAlignedText " + NameOf(font) + " " + F::Of(rect) + " \"" + narrow + "\" " + F::Int(alignment) + " " +
           F::Of(color) + " " + F::Int(blend));
  }

  void LineTo(YPoint point, const YLineStyle& style) override {
    Record("LineTo " + F::Of(point) + " " + F::Of(style));
  }
  void Line(YPoint a, YPoint b, const YLineStyle& style) override {
    Record("Line " + F::Of(a) + " " + F::Of(b) + " " + F::Of(style));
  }
  void LineToF(YPointF point, const YLineStyle& style) override {
    Record("LineToF " + F::Of(point) + " " + F::Of(style));
  }
  void LineF(YPointF a, YPointF b, const YLineStyle& style) override {
    Record("LineF " + F::Of(a) + " " + F::Of(b) + " " + F::Of(style));
  }
  void EndLineTo() override { Record("EndLineTo"); }

  void Rectangle(YRect rect, YColor color, int32_t blend) override {
    Record("Rectangle " + F::Of(rect) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void FillRectangle(YRect rect, YColor color, int32_t blend) override {
    Record("FillRectangle " + F::Of(rect) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) override {
    Record("FillRectangleGradient " + F::Of(rect) + " " + F::Of(first) + " " + F::Of(second) + " " +
           F::Int(direction) + " " + F::Int(blend));
  }
  void RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override {
    Record("RoundRectangle " + F::Of(rect) + " " + F::Int(radius) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override {
    Record("FillRoundRectangle " + F::Of(rect) + " " + F::Int(radius) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) override {
    Record("Circle " + F::Of(centre) + " " + F::Int(radius) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override {
    Record("FillCircle " + F::Of(centre) + " " + F::Int(radius) + " " + F::Of(color) + " " + F::Int(blend));
  }
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) override {
    Record("FillTriangle " + F::Of(a) + " " + F::Of(b) + " " + F::Of(c) + " " + F::Of(color) + " " + F::Int(blend));
  }

  void PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) override {
    Record("PolyLine " + F::List(points) + " " + F::Of(style) + " " + F::Of(offset));
  }
  void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    Record("PolyLineF " + F::List(points) + " " + F::Of(style) + " " + F::Of(offset));
  }
  void FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) override {
    Record("FillPolygon " + F::List(points) + " " + F::Of(color) + " " + F::Int(blend) + " " + F::Of(offset));
  }
  void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) override {
    Record("FillPolygonF " + F::List(points) + " " + F::Of(color) + " " + F::Int(blend) + " " + F::Of(offset));
  }
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    Record("PaintHorizontalPolyLine " + F::List(points) + " " + F::Of(style) + " " + F::Of(offset));
  }
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override {
    Record("PaintHorizontalGraph " + F::List(points) + " " + F::Int(baseline) + " " + NameOf(&colors) + " " +
           F::Int(blend) + " " + F::Of(offset));
  }
  void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color, int32_t blend,
                                    YPoint offset) override {
    Record("PaintHorizontalIntervalGraph " + F::List(upper) + " " + F::List(lower) + " " + F::Of(color) + " " +
           F::Int(blend) + " " + F::Of(offset));
  }
  void SetPixel(YPoint point, YColor color) override { Record("SetPixel " + F::Of(point) + " " + F::Of(color)); }

  bool LogDoubleStretch = false;
  bool LogExact = true;

 private:
  using F = RecordingFormat;

  static bool IsQuery(const std::string& call) {
    static const char* const queries[] = {"GetWidth", "GetHeight", "GetStyleIcon", "GetStyleBitmap",
                                          "GetFont",  "GetColor",  "ResolveColor", "GetMetric",
                                          "ScaleX",   "ScaleY",    "GetState",     "GetClipRect"};
    const std::string name = call.substr(0, call.find(' '));
    for (const char* query : queries) {
      if (name == query) return true;
    }
    return false;
  }

  void Record(std::string call) { Log.push_back(std::move(call)); }
  static std::string Tail(uint8_t opacity, int32_t blend) { return " " + F::Int(opacity) + " " + F::Int(blend); }

  Calls Log;
};

// A style that logs its queries ("Font 0 C" names the control by the name
// given with Name) and answers from its tables.
class RecordingStyle : public YStyleBase, public RecordingNames {
 public:
  YAlphaMask* GetStyleIcon(int32_t index) override {
    Record("Icon " + std::to_string(index));
    return Icon;
  }
  YBitmap* GetStyleBitmap(int32_t index) override {
    Record("Bitmap " + std::to_string(index));
    return Bitmap;
  }
  YFont* GetFont(int32_t index, YControl* control) override {
    Record("Font " + std::to_string(index) + " " + NameOf(control));
    return Font;
  }
  YColor GetColor(int32_t index, YControl* control, uint8_t state) override {
    Record("Color " + std::to_string(index) + " " + NameOf(control) + " " + std::to_string(state));
    return YColor::FromValue(0xFF000000u | uint32_t(index));
  }
  YColor ResolveColor(YColor color, YControl* control, uint8_t state) override {
    Record("Resolve " + RecordingFormat::Of(color) + " " + NameOf(control) + " " + std::to_string(state));
    return color.WithAlpha(uint8_t(color.Alpha / 2));
  }
  int32_t GetMetric(int32_t index) override {
    Record("Metric " + std::to_string(index));
    return index * 10;
  }
  int32_t ScaleX(int32_t length) override {
    Record("ScaleX " + std::to_string(length));
    return length * 2;
  }
  int32_t ScaleY(int32_t length) override {
    Record("ScaleY " + std::to_string(length));
    return length * 3;
  }
  // The control services that routing asks for every event answer without
  // logging: the event hook answers HookResult, the drag-area test DragArea,
  // and the cursor query the Cursor object. Forgetting a control is logged.
  int32_t HandleControlEvent(YControl* /*control*/, YControlEvent* /*event*/) override { return HookResult; }
  YStyleCursor* GetControlCursor(int32_t /*cursorId*/, YControl* /*control*/, uint8_t /*state*/) override {
    return Cursor;
  }
  bool IsDragArea(YControl* /*window*/, YPoint /*point*/) override { return DragArea; }
  void ForgetControl(YControl* control) override { Record("Forget " + NameOf(control)); }

  YAlphaMask* Icon = nullptr;
  YBitmap* Bitmap = nullptr;
  YFont* Font = nullptr;
  int32_t HookResult = 0;
  bool DragArea = true;
  YStyleCursor* Cursor = nullptr;
  Calls Log;

 private:
  void Record(std::string call) { Log.push_back(std::move(call)); }
};
