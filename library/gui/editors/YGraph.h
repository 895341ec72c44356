#pragma once
// YGraph: the base of every item a graph editor shows (envelopes, spectra,
// meters, module displays). An item is not a control: its editor paints it,
// asks it for cursors and help and hands it input, always in the order the
// items were added. The editor never owns its items; their owner deletes them,
// and deleting an item takes it out of its editor's list.
//
// YScaledGraph adds a value range per axis, the mapping from values to pixels
// of the editor's plot area (following the editor's zoom on the axes whose
// flags ask for it) and the bound value that its markers show.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YDrawer.h"

class YCaptionRef;
class YControl;
class YGraphEditor;
class YXmlNode;
struct YControlEvent;
struct YManualWriter;

// The value-to-pixel mapping of an item in its editor's plot area. Y factors
// are negative: values grow upwards from the bottom edge.
struct YGraphTransform {
  double OffsetX = 0.0;
  double PixelsPerUnitX = 0.0;
  double UnitsPerPixelX = 0.0;
  double LeftPixel = 0.0;
  double OffsetY = 0.0;
  double PixelsPerUnitY = 0.0;
  double UnitsPerPixelY = 0.0;
  double BottomPixel = 0.0;
  double InverseRangeX = 0.0;
  double InverseRangeY = 0.0;
  // False while the range or the plot area is empty (or not finite): then the
  // factors are not finite and nothing may be converted to pixels.
  bool Valid = false;

  double ToPixelX(double v) const { return (v + OffsetX) * PixelsPerUnitX + LeftPixel; }
  double ToPixelY(double v) const { return (v + OffsetY) * PixelsPerUnitY + BottomPixel; }
  double ToValueX(double p) const { return (p - LeftPixel) * UnitsPerPixelX - OffsetX; }
  double ToValueY(double p) const { return (p - BottomPixel) * UnitsPerPixelY - OffsetY; }
};

class YGraph : public YEventReceiver {
 public:
  // Item flags.
  static constexpr uint8_t FlagInteractive = 0x01;  // input and cursors (with FlagShown)
  static constexpr uint8_t FlagShown = 0x02;        // painted, help collected
  static constexpr uint8_t FlagOwnOverlay = 0x04;   // its own overlay control in software drawing
  static constexpr uint8_t FlagOnTop = 0x08;        // painted in the second pass
  static constexpr uint8_t FlagShowLabel = 0x10;    // markers show their label tag
  static constexpr uint8_t FlagZoomX = 0x20;        // X follows the editor's X zoom
  static constexpr uint8_t FlagZoomY = 0x40;        // Y follows the editor's Y zoom
  static constexpr uint8_t DefaultFlags = 0x73;

  YGraph() = default;
  YGraph(const YGraph&) = delete;
  YGraph& operator=(const YGraph&) = delete;
  // Leaves the editor's list (the other items keep their order).
  ~YGraph() override;

  // ---- preset source: items that own a preset bar ----
  // Whether the preset list hands the whole stored preset to MakePresetCaption.
  virtual bool WantsPresetContent() { return false; }
  // The preset's "name" attribute ("Unnamed preset" when empty); false when
  // the attribute is missing.
  virtual bool MakePresetCaption(const YXmlNode& preset, YCaptionRef& caption, YControl* control);
  // Asks for a name and information text; false when the question is turned down.
  virtual bool SavePreset(YXmlNode& preset, int32_t index, YControl* control, bool quiet, const YString& name);
  virtual bool LoadPreset(YXmlNode& /*preset*/, int32_t /*index*/, YControl* /*control*/) { return false; }
  virtual void PresetHook() {}

  // ---- item operations ----
  virtual YColor GetColour(YGraphEditor* editor, YDrawer& drawer);
  virtual void GetRange(double& minX, double& maxX, double& minY, double& maxY);
  virtual void Paint(YGraphEditor* /*editor*/, YDrawer& /*drawer*/) {}
  // Plot width and height the item needs.
  virtual YPoint GetMinimalSize(YGraphEditor* /*editor*/) { return YPoint{}; }
  // Non-zero when the event is consumed.
  virtual int32_t OnEvent(YGraphEditor* /*editor*/, YControlEvent* /*event*/) { return 0; }
  // A cursor id, -1 for no opinion.
  virtual int32_t GetCursor(YGraphEditor* /*editor*/, YPoint /*point*/) { return -1; }
  virtual void StoreInfo(YXmlNode& /*node*/) {}
  virtual void ResetToDefaults(YGraphEditor* /*editor*/) {}
  // Adds the item's menus or windows to the generated manual.
  virtual void Document(YGraphEditor* /*editor*/, YManualWriter& /*writer*/) {}
  // Recomputes the value-to-pixel mapping.
  virtual void UpdateTransform(YGraphEditor* /*editor*/) {}
  virtual bool SaveState(YXmlNode& /*node*/) { return false; }
  virtual void LoadState(const YXmlNode& /*node*/) {}

  // The colour rule: the style colour at ColourIndex, or the own colour when
  // its alpha is not 0, with the alpha factor applied; alpha at least 1.
  YColor ResolveColour(YDrawer& drawer) const;

  // The mapping of the value range (minX, maxX) x (minY, maxY) into the
  // editor's plot area, following the editor's zoom on the axes whose flags
  // ask for it. Invalid for an empty or not finite range or plot area.
  YGraphTransform UpdateViewTransform(const YGraphEditor& editor, double minX, double maxX, double minY,
                                      double maxY) const;

  YGraphEditor* GetEditor() const { return Editor; }
  // The control the item paints in by itself (software drawing only), or
  // none: a child of the editor.
  YControl* GetOverlay() const { return Overlay; }

  // Sizes Points for count points: the capacity grows to the count (to the
  // next power of two above 32) only when it is too small, and follows the
  // count down when the list shrinks, so repeated painting reuses the block.
  void SetPointCount(int32_t count);
  // The same rule for any point array.
  static void SizePointArray(YPointFArray& points, int32_t count);

  int32_t ColourIndex = 1;
  YColor Colour = YColor::FromValue(0x00FFFFFFu);
  float AlphaFactor = 1.0f;
  YString Label;
  uint8_t Flags = DefaultFlags;
  // The points a paint call hands to the drawer's graph operations.
  YPointFArray Points;

 private:
  friend class YGraphEditor;
  YGraphEditor* Editor = nullptr;
  YControl* Overlay = nullptr;
};

class YScaledGraph : public YGraph {
 public:
  YScaledGraph();

  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void UpdateTransform(YGraphEditor* editor) override;

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  YGraphTransform Transform;
  // The range as UpdateTransform found it: a normal drag stays inside.
  double ClampMinX = 0.0;
  double ClampMaxX = 1.0;
  double ClampMinY = 0.0;
  double ClampMaxY = 1.0;
  // Where the label tag was last drawn; empty without a tag.
  YRect LabelRect{0, 0, -1, -1};
  // The pointer id that drags the marker, -1 when none.
  int32_t ActivePointer = -1;
  // What a marker shows and edits; a marker without it is inert.
  double* Value = nullptr;
  // Fired after every drag step with the item as sender.
  YEvent<YEventArgs> ValueChanged;
  bool TooltipWhileDragging = true;
  // Along the line: 0 start, 1 end, proportional between.
  double LabelPosition = 0.0;
  // 0 centred on the line; 1 right of a vertical / above a horizontal line;
  // -1 left / below.
  int8_t LabelSide = 0;
  bool ThickLine = false;
  YPoint LastDragPoint;
  int32_t GrabOffset = 0;
};
