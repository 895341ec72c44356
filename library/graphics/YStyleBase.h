#pragma once
// YStyleBase: the root interface of the style objects. Every control takes its
// look from one style: fonts, colours varied by visual state, metrics, icons,
// bitmaps, cursors, the borders and captions of each control type and the
// painting of control backgrounds. Controls reach it through the drawer they
// paint with: a bound drawer (YDrawer::BindStyle) asks its style with the
// painted control and its visual state.
//
// The operations are virtual and keep one fixed order; the root gives the
// defaults where it has one. Operations that the root leaves to its
// descendants and that read a control's or window's own records (geometry,
// element painting, scroll bars) raise "Service \"<name>\" is not
// implemented." here until the style that answers them overrides them; the
// operations every drawer needs are pure. The style and the fonts it hands
// out do not change during a paint.
//
// Control state bytes: bit 0 enabled, 1 focused, 2 highlighted (under the
// mouse), 3 clicked.

#include <cstdint>
#include <memory>
#include <string>

#include "core/YEvent.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YControlAttachment;
class YDrawer;
class YFont;
class YResourceLibrary;
class YStream;
class YStringArray;
class YWindowsModule;
class YXmlNode;
struct YControlEvent;
struct YMouseEvent;
struct YStyleCursor;

// What GetInfo fills.
struct YStyleInfo {
  int32_t Reserved0 = 0;
  int32_t Reserved1 = 1;
  YString ClassName;
  YString Description;
  YString Maker;
};

// Raises "Service \"<name>\" is not implemented." (code 1).
[[noreturn]] inline void RaiseStyleServiceMissing(const char* name) {
  ThrowException(YFormat::FromLiteral("Service \"{0}\" is not implemented.")
                     << YTextView(name, int32_t(std::char_traits<char>::length(name))),
                 YException::NotImplemented);
}

class YStyleBase : public YEventReceiver {
 public:
  // The number of control types and of their names (YStyleControlTypes.h).
  static constexpr int32_t ControlTypeCount = 25;

  // Control state bits.
  static constexpr uint8_t StateEnabled = 1;
  static constexpr uint8_t StateFocused = 2;
  static constexpr uint8_t StateHighlighted = 4;
  static constexpr uint8_t StateClicked = 8;

  YStyleBase() = default;
  YStyleBase(const YStyleBase&) = delete;
  YStyleBase& operator=(const YStyleBase&) = delete;
  ~YStyleBase() override = default;

  // ---- identity and resources ----
  virtual void GetInfo(YStyleInfo& /*info*/) { RaiseStyleServiceMissing("GetInfo"); }
  virtual void LoadResources(YStream& /*stream*/) { RaiseStyleServiceMissing("LoadResources"); }
  // The instance made for the display scale of the window (this one here).
  virtual YStyleBase* GetScaledStyle(YControl* /*window*/) { return this; }
  virtual void SetResources(std::unique_ptr<YResourceLibrary> /*library*/) {
    RaiseStyleServiceMissing("SetResources");
  }
  virtual void SaveResources(YStream& /*stream*/) { RaiseStyleServiceMissing("SaveResources"); }

  // ---- settings ----
  // The folder of the style files; the root's is "YStyles" in the shared
  // data folder.
  virtual YString GetStylesFolder() {
    return YFile::CombinePath(YDataFolders::GetSystemFolder(YDataFolders::SharedDataRoot), YString("YStyles"));
  }
  virtual void GetStyleNames(YStringArray& /*names*/) {}
  virtual void LoadSettings(const YXmlNode& /*settings*/) {}
  virtual void SaveSettings(YXmlNode& /*settings*/) {}
  virtual bool SettingsMatch(const YXmlNode& /*settings*/) { return false; }
  // A new, empty style of the same kind, whose settings must then be loaded.
  virtual std::unique_ptr<YStyleBase> Clone() { RaiseStyleServiceMissing("Clone style"); }
  virtual void Initialize(YWindowsModule* module) { OwningModule = module; }
  virtual YControl* CreateColorSettingsPanel(YControl* /*owner*/) { return nullptr; }

  // ---- fonts, colours, metrics, icons, cursors ----
  // The standard icon mask of the index, loaded on first use.
  virtual YAlphaMask* GetStyleIcon(int32_t index) = 0;
  // The standard bitmap of the index.
  virtual YBitmap* GetStyleBitmap(int32_t index) = 0;
  // The font of the index, marked for upper-case drawing when the style
  // enables upper case and the control (may be null) allows it.
  virtual YFont* GetFont(int32_t index, YControl* control) = 0;
  virtual YStyleCursor* GetStyleCursor(int32_t /*index*/) { RaiseStyleServiceMissing("GetStyleCursor"); }
  // The colour of the index for the control in the visual state (the style
  // varies colour and alpha by state).
  virtual YColor GetColor(int32_t index, YControl* control, uint8_t state) = 0;
  virtual YColor GetOverlayColor() { return YColor{}; }
  // A given colour adjusted by the style for the control in the state.
  virtual YColor ResolveColor(YColor color, YControl* /*control*/, uint8_t /*state*/) { return color; }
  virtual int32_t GetMetric(int32_t index) = 0;
  // The text-shadow opacity for the control's kind.
  virtual uint8_t GetTextShadowAlpha(YControl* /*control*/) { return 255; }

  // ---- geometry ----
  virtual void ApplyCaptionInset(YControl* /*control*/, YRect& /*rect*/) {
    RaiseStyleServiceMissing("ApplyCaptionInset");
  }
  virtual int32_t AddBorders(YControl* /*control*/, bool /*vertical*/, int32_t /*length*/) {
    RaiseStyleServiceMissing("AddBorders");
  }
  virtual int32_t RemoveBorders(YControl* /*control*/, bool /*vertical*/, int32_t /*length*/) {
    RaiseStyleServiceMissing("RemoveBorders");
  }
  virtual void ComputeClientRectangles(YControl* /*control*/, YRect& /*frame*/, YRect& /*client*/) {
    RaiseStyleServiceMissing("ComputeClientRectangles");
  }
  virtual bool IsInCaption(YControl* /*control*/, YPoint /*point*/) { RaiseStyleServiceMissing("IsInCaption"); }
  virtual YPoint GetOverhang(YControl* /*control*/) { RaiseStyleServiceMissing("GetOverhang"); }
  virtual YPoint GetDefaultLayoutBorder(YControl* /*control*/) { return YPoint{0, 0}; }
  virtual YPoint GetCaptionSize(YControl* /*control*/) { RaiseStyleServiceMissing("GetCaptionSize"); }
  virtual void CollapseWindowSize(YControl* /*window*/) { RaiseStyleServiceMissing("CollapseWindowSize"); }
  // The caption button made for a caption command (an attachment of a window).
  virtual YControl* GetCaptionItemButton(YControlAttachment* /*command*/) {
    RaiseStyleServiceMissing("GetCaptionItemButton");
  }
  // A length times the style's scale factor (one factor for both axes).
  virtual int32_t ScaleX(int32_t length) { return length; }
  virtual int32_t ScaleY(int32_t length) { return length; }
  virtual double GetScale() { return 1.0; }
  // The control's size for a client size, with the borders of the kind.
  virtual YPoint GetFrameSize(YControl* /*control*/, YPoint /*clientSize*/, int32_t /*borderKind*/) {
    RaiseStyleServiceMissing("GetFrameSize");
  }

  // ---- captions and painting ----
  virtual void UpdateCaptionBar(YControl* /*control*/) { RaiseStyleServiceMissing("UpdateCaptionBar"); }
  virtual int32_t Reserved1() { RaiseStyleServiceMissing("Reserved1"); }
  virtual void PrepareControl(YControl* /*control*/) {}
  // True when the control paints its content on top.
  virtual bool PaintControlBackground(YControl* /*control*/, YDrawer& /*drawer*/) {
    RaiseStyleServiceMissing("PaintControlBackground");
  }
  virtual void ReleaseCaptionBar(YControl* /*control*/) { RaiseStyleServiceMissing("ReleaseCaptionBar"); }
  virtual void Reserved2() {}
  virtual double GetTrackerValueAt(YControl* /*control*/, int32_t /*coordinate*/) {
    RaiseStyleServiceMissing("GetTrackerValueAt");
  }
  virtual YRect GetTrackerValueButtonRect(YControl* /*control*/) {
    RaiseStyleServiceMissing("GetTrackerValueButtonRect");
  }
  virtual YRect GetVTrackerValueButtonRect(YControl* /*control*/) {
    RaiseStyleServiceMissing("GetVTrackerValueButtonRect");
  }
  virtual void MeasureKnobTexts(YControl* /*control*/, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
  }
  virtual YColor ColorizeValueButton(YColor /*color*/, YControl* /*control*/, uint8_t /*state*/) { return YColor{}; }
  virtual YColor ColorizeSwitcher(YColor /*color*/, YControl* /*control*/, uint8_t /*state*/) { return YColor{}; }
  virtual YColor ColorizeBarMeter(YColor /*color*/, YControl* /*control*/) { return YColor{}; }
  virtual void ScrollBarMouseDown(YControl* /*control*/, const YMouseEvent& /*event*/) {
    RaiseStyleServiceMissing("ScrollBarMouseDown");
  }
  virtual int32_t GetScrollBarCursor(YControl* /*control*/, YPoint /*point*/) {
    RaiseStyleServiceMissing("GetScrollBarCursor");
  }
  virtual void PaintCheckIcon(YControl* /*control*/, YDrawer& /*drawer*/, uint8_t /*checkState*/,
                              const YRect& /*rect*/) {
    RaiseStyleServiceMissing("PaintCheckIcon");
  }
  virtual void PaintListRow(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& /*rect*/, uint8_t /*rowFlags*/,
                            bool /*highlight*/) {
    RaiseStyleServiceMissing("PaintListRow");
  }
  virtual void PaintTreeExpander(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& /*rect*/, int32_t /*x*/,
                                 int32_t /*y*/, bool /*expanded*/) {
    RaiseStyleServiceMissing("PaintTreeExpander");
  }
  virtual void PaintTreeLine(YControl* /*control*/, YDrawer& /*drawer*/, int32_t /*x1*/, int32_t /*y1*/,
                             int32_t /*x2*/, int32_t /*y2*/) {
    RaiseStyleServiceMissing("PaintTreeLine");
  }
  virtual void PaintTabItem(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& /*rect*/, bool /*selected*/) {
    RaiseStyleServiceMissing("PaintTabItem");
  }
  virtual void PaintMenuBarItem(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& /*rect*/, bool /*selected*/,
                                bool /*enabled*/) {
    RaiseStyleServiceMissing("PaintMenuBarItem");
  }
  virtual bool PaintSplitter(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& /*rect*/, int32_t /*direction*/,
                             bool /*pressed*/) {
    RaiseStyleServiceMissing("PaintSplitter");
  }

  // ---- control services ----
  // Sees every event a window routes before its controls; nonzero consumes it.
  virtual int32_t HandleControlEvent(YControl* /*control*/, YControlEvent* /*event*/) { return 0; }
  // The cursor for an identifier, the control and its visual state; null
  // leaves the window system's own cursor of the identifier.
  virtual YStyleCursor* GetControlCursor(int32_t /*cursorId*/, YControl* /*control*/, uint8_t /*state*/) {
    return nullptr;
  }
  // Drops what the style keeps for the control (before its rectangles are
  // rebuilt or it is destroyed).
  virtual void ForgetControl(YControl* /*control*/) {}
  // Whether dragging at the point (relative to the window) moves the window.
  virtual bool IsDragArea(YControl* /*window*/, YPoint /*point*/) { return true; }

  // The number of GUI modules that hold the style (the window manager counts
  // under the global GUI lock).
  int32_t RefCount = 0;
  // The module that owns the style; not owned.
  YWindowsModule* OwningModule = nullptr;
};
