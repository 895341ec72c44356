#pragma once
// YPianoControl: a keyboard of MIDI notes 0 to 127 (or fewer keys) with a
// strip of octave labels under the keys. With a mark array the user toggles
// keys on and off; without one the piano is in note mode and a press picks
// the one note. It scrolls sideways by two border buttons or by a zoomer
// (which also zooms 1x to 16x), or squeezes every key into its width.
//
// Key geometry: 112 units to an octave; each semitone's upper part ends at
// column a of the key table and a white key's lower part at column b. The
// rectangles of the last paint are the ones a press or the hover hits.
// Code builds pianos; GUI descriptions do not name them.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "gui/YControl.h"
#include "gui/controls/YValueLink.h"

class YRepeaterButton;
class YZoomer;
struct YButtonClickArgs;

class YPianoControl : public YControl {
 public:
  // Constructor kinds.
  static constexpr int32_t KindFit = 0;
  static constexpr int32_t KindButtons = 1;
  static constexpr int32_t KindZoomer = 2;
  static constexpr int32_t KindZoomerWithButtons = 3;
  // Bits of pianoFlags.
  static constexpr uint8_t OwnsMarks = 1;
  static constexpr uint8_t OwnsHighlights = 2;
  static constexpr uint8_t FitMode = 4;
  static constexpr uint8_t LabelStrip = 8;
  static constexpr uint8_t ScrollToNoteOnLayout = 16;
  static constexpr uint8_t MinimalWidthOne = 32;
  // The border buttons' scroll step sits under this tag.
  static constexpr uint32_t ScrollStepTag = 0x53424950u;
  static constexpr int32_t OctaveUnits = 112;
  static constexpr int32_t MaximumKeys = 128;
  static constexpr int32_t MaximumZoom = 16;
  static constexpr int32_t LookNoBackground = 1;
  // The standard icons of the border buttons.
  static constexpr int32_t IconRightTriangle = 8;
  static constexpr int32_t IconLeftTriangle = 9;

  // One colour choice: the explicit colour when its alpha is not 0, else the
  // style colour of the index.
  struct ColorChoice {
    int32_t Index = 0;
    YColor Explicit;
  };

  YPianoControl(YControl* parent, const YString& name, int32_t kind);
  ~YPianoControl() override;

  // ---- the control operations replaced here ----
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // Resizable horizontally only.
  int32_t GetResizeFlags() override { return 1; }
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;

  // ---- the piano's own operations ----
  // Binds or sets the note by the linking rule; when it changed, repaints
  // and, with scroll, brings the note into view.
  void SetNoteSource(const YValueLink<int32_t>& link, bool scroll);
  // The horizontal offset in unzoomed pixels, kept within the keyboard.
  void ScrollTo(int32_t position);
  // Centres the note when it lies outside the visible part.
  void ScrollToNote(int32_t n);
  // A press at a point in control coordinates.
  void OnLeftPress(YPoint point);
  // The key whose upper or lower rectangle holds the point; -1 for none.
  int32_t HitTest(YPoint point) const;
  int32_t GetNote() const { return note.Get(); }
  int32_t GetZoom() const { return zoom.Get(); }

  // Marks: a borrowed array, or one the piano owns (null returns to note mode).
  void SetMarks(uint8_t* borrowed);
  void SetMarks(std::unique_ptr<uint8_t[]> owned);
  void SetHighlights(uint8_t* borrowed);
  void SetHighlights(std::unique_ptr<uint8_t[]> owned);
  // One text per octave instead of "C-1", "C0" ...; empty for the default.
  void SetOctaveLabels(std::vector<YString> labels);
  // 1 to 128 keys from note 0.
  void SetKeyCount(int32_t count);

  void OnScrollButton(YButtonClickArgs* args);
  void OnZoomIn(YEventArgs* args);
  void OnZoomOut(YEventArgs* args);

  int32_t hoverKey = -1;
  YZoomer* zoomer = nullptr;
  YRepeaterButton* leftButton = nullptr;
  YRepeaterButton* rightButton = nullptr;
  YValueLink<int32_t> scrollPosition{0};
  YValueLink<int32_t> note{0};
  YValueLink<int32_t> zoom{1};
  YArray<YRect, 1, true> upperRects;
  YArray<YRect, 1, true> lowerRects;
  uint8_t* marks = nullptr;
  uint8_t* highlights = nullptr;
  std::vector<YString> octaveLabels;
  // Posted on every left press, with the piano as sender.
  YEvent<YEventArgs> onKey;
  ColorChoice markedColor{2, YColor{}};
  ColorChoice highlightColor{4, YColor{}};
  ColorChoice markedHighlightedColor{3, YColor{}};
  uint8_t pianoFlags = LabelStrip;
  int32_t firstOctave = -1;
  int32_t keyCount = MaximumKeys;
  int32_t keyHeight = 0;

 private:
  void OnZoomerChanged(YEventArgs* args);
  void UpdateHover(int32_t key);
  // The unzoomed width of the whole keyboard.
  int32_t TotalWidth();
  // The units the fitted keyboard spans: the octaves' units, or the end of
  // the last key where that lies further.
  int32_t FittedUnits() const;
  // The zoomer's position rounded (and stored), else the scroll position.
  int32_t CurrentOffset();
  int32_t ScaleX(int32_t length);
  int32_t ScaleY(int32_t length);
  YColor Resolve(const ColorChoice& choice);
  void SetZoomerRange(double position);

  std::unique_ptr<uint8_t[]> ownedMarks;
  std::unique_ptr<uint8_t[]> ownedHighlights;
};
