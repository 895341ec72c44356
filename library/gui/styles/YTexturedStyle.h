#pragma once
// YTexturedStyle: the style that is made: a style whose look comes from the
// XML definition of a style file (or of the embedded style). On top of YStyle
// it chooses and opens the style file its settings name, keeps a copy of the
// last settings, and keeps one copy of itself per display scale, so windows
// on monitors with other scales get fonts, bitmaps, icons and metrics made
// for theirs (GetScaledStyle).
//
// Initialize reads the element sections of the definition into the element
// records and resolves, once, what every control type needs: the
// control-type table of borders, content offsets and the element whose look
// decides a control's inversion, and the default layout borders. Geometry
// queries, control preparation and background painting are then one array
// access by control type (and, for knobs and rotators, a walk up to the
// nearest container); they allocate nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "gui/styles/YButtonElement.h"
#include "gui/styles/YCaptionedElement.h"
#include "gui/styles/YCheckElement.h"
#include "gui/styles/YItemsElement.h"
#include "gui/styles/YKnobElement.h"
#include "gui/styles/YScrollBarElement.h"
#include "gui/styles/YTrackerElement.h"
#include "gui/styles/YStyle.h"
#include "system/YXmlNode.h"

// What the style resolved for one control type when it read its definition.
struct YControlTypeEntry {
  // Border kept on each side of the content, and the shift of the content.
  int32_t borderx = 0;
  int32_t bordery = 0;
  int32_t contentoffsetx = 0;
  int32_t contentoffsety = 0;
  // The inverted look flips while the control is pressed.
  bool invertclicked = false;
  // The element whose look decides the control's inverted flag; not owned
  // (it points into the style); null for a type that has none.
  YTexturedElement* element = nullptr;
};

class YTexturedStyle;
// Builds the style configuration window of a style for the owner control.
using YColorSettingsPanelMaker = YControl* (*)(YControl* owner, YTexturedStyle* style);
// The maker CreateColorSettingsPanel calls (gui/colors registers it; null
// takes it back).
void SetColorSettingsPanelMaker(YColorSettingsPanelMaker maker);

class YTexturedStyle : public YStyle {
 public:
  // The style file tried when the named one cannot be used.
  static constexpr char DefaultStyleName[] = "Neon";
  // Two display scales closer than this are the same.
  static constexpr double ScaleKeyTolerance = 1e-10;

  YTexturedStyle() = default;
  ~YTexturedStyle() override;

  void GetInfo(YStyleInfo& info) override;
  std::unique_ptr<YStyleBase> Clone() override;
  // Discards the per-scale copies (the scale key becomes the window
  // system's display scale), runs YStyle's Initialize, then reads the
  // element sections and builds the control-type table. Raises "Could not
  // find required attribute ({0})." when "controlcheckbox" lacks one of its
  // three icons.
  void Initialize(YWindowsModule* module) override;

  // Opens the style file the settings name ("Style": the exact file name,
  // else one differing only in case and accents, whose title becomes the
  // style name; then "Neon", then the first "ystyle" file of the styles
  // folder, then the first "yrf" file) and copies the settings into its
  // definition. A style with fixed resources opens no file and only copies
  // the settings.
  void LoadSettings(const YXmlNode& settings) override;
  // The "Style configuration" window for the owner, made by the maker the
  // configuration window's layer registered (SetColorSettingsPanelMaker),
  // with CloseOnDeactivate off; the caller owns it. Null without a maker.
  YControl* CreateColorSettingsPanel(YControl* owner) override;
  // YStyle's settings and "Style", the current style name.
  void SaveSettings(YXmlNode& settings) override;
  // False when "Style" names another style (without regard to case and
  // accents); else YStyle's comparison.
  bool SettingsMatch(const YXmlNode& settings) override;

  // The instance for the window's display scale: this one, or a copy made
  // for that scale on first use. Never fails: when a copy cannot be made,
  // this one.
  YStyleBase* GetScaledStyle(YControl* window) override;
  // The same for a display scale.
  YTexturedStyle* GetStyleForScale(double displayScale);

  // The caption metrics record's captionheight, plus its topborder unless
  // noTopBorder; 0 for a control type without captions ("window", "panel",
  // "control", "display", "editor", "edit" and "menu" have them) or a caption
  // type outside 1-3.
  int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool noTopBorder) override;
  // The caption metrics of a control type and caption type, or null.
  YCaptionElement* FindCaptionMetrics(int32_t controlType, int32_t captionType) override;
  // The border pair of the control type's table entry; (0, 0) outside
  // 0-24. The kind is not used.
  YPoint GetBorder(int32_t controlType, int32_t kind) override;
  // The table entry of a control type 0-24 (an empty entry outside).
  const YControlTypeEntry& GetControlTypeEntry(int32_t controlType) const;

  // ---- caption bars (YCaptionBar) ----
  // Builds the window's bar when its caption element exists and it has none
  // yet (through the control library's maker), then lays out and shows or
  // hides its buttons; nothing without element and bar.
  void UpdateCaptionBar(YControl* window) override;
  // Takes the window's bar away; nothing when it has none.
  void ReleaseCaptionBar(YControl* window) override;
  // Width: the caption panel's minimal width when the window has a bar, else
  // 0. Height: the element's captionheight, plus the type's vertical border
  // unless the background lies under the caption; twice that border without
  // an element.
  YPoint GetCaptionSize(YControl* window) override;
  // The caption button of a caption command, or null.
  YControl* GetCaptionItemButton(YControlAttachment* command) override;

  // ---- control geometry, preparation and painting ----
  // YStyle's answer, flipped while the control is pressed when its type
  // inverts when clicked.
  bool IsInverted(YControl* control, uint8_t state) override;
  // Knobs and rotators place the content beside (or over) the body; a pressed
  // button moves its content; every type adds its content offset.
  void ComputeClientRectangles(YControl* control, YRect& frame, YRect& client) override;
  YPoint GetFrameSize(YControl* control, YPoint clientSize, int32_t borderKind) override;
  // Sets the control's inverted flag from the look it will get (the parent's
  // flag for types without a look); a control marked StyleFlagNoPreparation
  // is left alone.
  void PrepareControl(YControl* control) override;
  // Paints background and frame by control type; true when the control's
  // content is to be painted on top.
  bool PaintControlBackground(YControl* control, YDrawer& drawer) override;
  // The type of the control's nearest container ancestor ("window", "panel",
  // "control", "display", "editor", "edit", "menu"), "window" without one.
  static int32_t GetNearestContainerType(const YControl* control);
  // The knob or rotator variant for a control by its nearest container.
  YKnobElement& GetKnobVariant(const YControl* control, bool rotator);
  // The two positions a tracker paints: both value sources, or "none" and
  // the only source, or "none" twice.
  static void GetTrackerPositions(YControl* control, double& first, double& second);
  // The tracker operations: the value at a coordinate along the horizontal
  // track (not clamped; 0 for a track without travel) and the value-button
  // rectangles of the horizontal and vertical elements, each from the layout
  // of the control's own rectangle.
  double GetTrackerValueAt(YControl* control, int32_t coordinate) override;
  YRect GetTrackerValueButtonRect(YControl* control) override;
  YRect GetVTrackerValueButtonRect(YControl* control) override;
  // Enlarges the size so that the texts of the plain rotator element (for a
  // "rotator") or knob element fit.
  void MeasureKnobTexts(YControl* control, int32_t& width, int32_t& height) override;
  // Scroll bars: the press and the cursor go to the scroll bar control with
  // the arrow length of its element (0, the default cursor, for a control
  // that is no scroll bar).
  void ScrollBarMouseDown(YControl* control, const YMouseEvent& event) override;
  int32_t GetScrollBarCursor(YControl* control, YPoint point) override;
  // The check mark of menus and lists: the mask of the state's low two bits
  // (3 is on) in the drawer's shape colour at "alpha" times the state alphas,
  // fitted into the rectangle.
  void PaintCheckIcon(YControl* control, YDrawer& drawer, uint8_t checkState, const YRect& rect) override;

  // ---- rows, tree boxes and lines, items, splitters ----
  // Row flags of PaintListRow.
  static constexpr uint8_t RowEnabled = 4;
  static constexpr uint8_t RowSelected = 8;
  // The direction of PaintSplitter that takes the vertical look.
  static constexpr int32_t SplitterVertical = 2;
  // A list or menu row: the selected item and the selector over it; an idle
  // row paints nothing and gives the control its prepared inversion back.
  void PaintListRow(YControl* control, YDrawer& drawer, const YRect& rect, uint8_t rowFlags, bool highlight) override;
  // A tree node's box: a filled circle, and a cross while collapsed, in the
  // shape colour (or its black-or-white opposite with "invertlinecolor").
  void PaintTreeExpander(YControl* control, YDrawer& drawer, const YRect& rect, int32_t x, int32_t y,
                         bool expanded) override;
  void PaintTreeLine(YControl* control, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void PaintTabItem(YControl* control, YDrawer& drawer, const YRect& rect, bool selected) override;
  void PaintMenuBarItem(YControl* control, YDrawer& drawer, const YRect& rect, bool selected, bool enabled) override;
  // The splitter bar, pressed as the argument says (the drawer's clicked bit
  // does not count); always true.
  bool PaintSplitter(YControl* control, YDrawer& drawer, const YRect& rect, int32_t direction, bool pressed) override;
  // The body size of a plain knob element at its art's size.
  static int32_t GetKnobBodySize(const YKnobElement& element);

  const YString& GetCurrentStyleName() const { return CurrentStyleName; }
  const YXmlNode& GetSettingsCopy() const { return SettingsCopy; }
  double GetScaleKey() const { return ScaleKey; }
  int32_t GetScaledCopyCount() const { return int32_t(ScaledCopies.size()); }

  // ---- element records of the definition's sections ----
  YCaptionedElement window;
  YCaptionedElement panel;
  YCaptionedElement control;
  // "display" and "editor" read into their own records when the definition
  // has them; otherwise they are "control".
  YCaptionedElement* display = &control;
  YCaptionedElement* editor = &control;
  YCaptionedElement edit;
  // "value" and "selector" read into their own records when the definition
  // has them; otherwise they are the "image" of "edit".
  YTexturedElement* value = &edit.image;
  YTexturedElement* selector = &edit.image;
  YCaptionedElement menu;
  YButtonElement button;
  YButtonElement captionbutton;
  YCheckElement radiobutton;
  YCheckElement checkbox;
  YTrackerElement tracker;
  // Read from "vtracker", or "tracker" turned clockwise when that section is
  // missing or empty; always vertical.
  YTrackerElement vtracker;
  YTrackerElement progressbar;
  // The variants of knobs and rotators in controls, displays and editors
  // have records of their own only when their section is "enabled";
  // otherwise they are the plain knob or rotator.
  YKnobElement knob;
  YKnobElement* knobincontrol = &knob;
  YKnobElement* knobindisplay = &knob;
  YKnobElement* knobineditor = &knob;
  YKnobElement rotator;
  YKnobElement* rotatorincontrol = &rotator;
  YKnobElement* rotatorindisplay = &rotator;
  YKnobElement* rotatorineditor = &rotator;
  YScrollBarElement hscrollbar;
  YScrollBarElement vscrollbar;
  YItemsElement tabset;
  YItemsElement menubar;
  // The check icons of menus and lists ("controlcheckbox"): on, off and
  // grayed, and their opacity.
  YAlphaMask checkIconOn;
  YAlphaMask checkIconOff;
  YAlphaMask checkIconGrayed;
  uint8_t checkIconAlpha = 255;
  // The selector and selected-item looks of list controls and of menu items.
  YTexturedElement listSelector;
  YTexturedElement listSelectedItem;
  YTexturedElement menuSelector;
  YTexturedElement menuSelectedItem;
  // Tree controls: lines in the inverted colour, and the shift of a parent's
  // cross.
  static constexpr int32_t DefaultParentCrossOffset = 3;
  // Luminances below this (2^23) are dark: their opposite is white.
  static constexpr uint32_t DarkLuminanceLimit = 1u << 23;
  bool treeInvertLineColor = false;
  int32_t treeParentCrossOffset = DefaultParentCrossOffset;
  // The splitter looks, vertical and horizontal.
  YTexturedElement splitterVImage;
  YTexturedElement splitterHImage;

 private:
  // Whether the settings' "Style" can name a file of the styles folder: not
  // empty, and no folder separator or "..".
  static bool IsUsableStyleName(const YString& name);
  // Steps 5 and 6 of choosing the file: "Neon", else the first style file or
  // resource library file of the folder.
  void OpenFallbackStyle(const YString& folder);
  void DiscardScaledCopies();
  // Clears and reads the element records from the definition's sections.
  void ReadElementSections(YXmlNode& root);
  void ReadKnobSections(YXmlNode& root);
  void ReadControlCheckBox(YXmlNode& root);
  void ReadListTreeAndSplitter(YXmlNode& root);
  // Fills the control-type table and the default layout borders.
  void BuildControlTypeTable();
  void PaintSizeGrip(YControl* control, YDrawer& drawer, YPoint size);
  // Trackers, vertical trackers and progress bars; true when the control's
  // content is still to be painted.
  bool PaintTracker(YControl* control, YDrawer& drawer, YPoint size, uint8_t state);
  // The arrow length of a scroll bar control's element.
  int32_t GetScrollBarArrowSize(const YControl* control) const;
  // The inversion follow-up of a painted row or item look: a look that
  // follows its parent gives the control the inversion that its preparation
  // gives it.
  void FollowInversion(YControl* control, const YElementImage& look);
  // The tree's line colour and its luminance (19595 R + 38469 G + 7471 B).
  YColor GetTreeLineColor(YControl* control, uint32_t& luminance);
  void PaintItem(YItemsElement& element, YControl* control, YDrawer& drawer, const YRect& rect, bool selected,
                 uint8_t state);
  // The tracker control's wish for a value button.
  static bool WantsValueButton(const YControl* control);
  static YTrackerLayout ComputeTrackerLayout(YControl* control, const YTrackerElement& element);
  void PaintCheckBox(YControl* control, YDrawer& drawer, YPoint size, uint8_t state);
  void PaintScrollBar(YControl* control, YDrawer& drawer, YPoint size, uint8_t state, bool vertical);
  // The captioned element of a control type, or null.
  YCaptionedElement* FindCaptionedElement(int32_t controlType);
  // The one element whose look is the background of a control type
  // (buttons, value fields, selectors, tab sets, menu bars), or null.
  YTexturedElement* FindBackgroundElement(int32_t controlType);

  YString CurrentStyleName;
  YXmlNode SettingsCopy;
  std::vector<std::unique_ptr<YTexturedStyle>> ScaledCopies;
  double ScaleKey = 1.0;
  YCaptionedElement DisplayRecord;
  YCaptionedElement EditorRecord;
  YTexturedElement ValueRecord;
  YTexturedElement SelectorRecord;
  YKnobElement KnobInControlRecord;
  YKnobElement KnobInDisplayRecord;
  YKnobElement KnobInEditorRecord;
  YKnobElement RotatorInControlRecord;
  YKnobElement RotatorInDisplayRecord;
  YKnobElement RotatorInEditorRecord;
  YControlTypeEntry ControlTypes[ControlTypeCount];
};
