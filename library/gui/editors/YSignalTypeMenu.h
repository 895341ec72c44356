#pragma once
// YSignalTypeMenu: the basic-shape menu of a shape-generator editor. The
// editor embeds one, names itself as Owner and hands it the viewer's right
// click and the Shape knob's double click:
//
//   ShapeMenu.Owner = this;
//   ShapeMenu.Generator = &generator;
//   ShapeMenu.ShapeValue = &shapeValue;          // bound to ShapePosition
//   viewer->onRightClick.AddHandler(&ShapeMenu, &YSignalTypeMenu::OnShowRequest);
//
// With Ctrl held a request resets Phase instead. Otherwise a popup of four
// columns lists the 16 catalogue shapes, each with a small picture of its
// period; the pictures are drawn at the first opening and kept. A choice sets
// the generator's shape to the entry's index. Every change ends as the
// editor's edits do: the generator publishes it, the owner repaints and fires
// onChange.

#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "graphics/YCaption.h"
#include "gui/YControlEvent.h"
#include "generator/YShapeCatalogue.h"

class YBitmap;
class YControl;
class YDoubleValue;
class YPopupMenu;
class YSignalGenerator;

// A caption of the text that shows the bitmap (borrowed) as its image, at the
// image position (YCaption::ImageRight ... ImageAbove).
YCaptionRef MakeImageCaption(const YString& text, YBitmap* bitmap, int32_t placement);

class YSignalTypeMenu : public YEventReceiver {
 public:
  static constexpr int32_t ShapeCount = YShapeCatalogue::PeriodicCount;
  static constexpr int32_t ColumnCount = 4;
  // Chosen indices outside 0..LastChoice change nothing.
  static constexpr int32_t LastChoice = 99;
  // The icons' unscaled size.
  static constexpr int32_t IconWidth = 60;
  static constexpr int32_t IconHeight = 40;

  YSignalTypeMenu();
  ~YSignalTypeMenu() override;
  YSignalTypeMenu(const YSignalTypeMenu&) = delete;
  YSignalTypeMenu& operator=(const YSignalTypeMenu&) = delete;

  // Ctrl held (the owner's input state): Phase to 0, published. Otherwise a
  // new menu (the previous one is deleted) over the owner, opened.
  void Show();
  // The owner's click events.
  void OnShowRequest(YControlPointArgs* args);
  // The menu's close: its chosen id becomes the shape.
  void OnChosen(YEventArgs* args);
  // Sets the shape to the index (nothing outside 0..LastChoice) and
  // publishes the change.
  void ChooseShape(int64_t index);

  // The icon of shape i, drawn on first use in the menu's style.
  YBitmap* GetIcon(int32_t index);
  bool HasIcon(int32_t index) const { return Icons[index] != nullptr; }

  YControl* Owner = nullptr;
  YSignalGenerator* Generator = nullptr;
  // The Shape knob's value and control (either may be null).
  YDoubleValue* ShapeValue = nullptr;
  YControl* ShapeKnob = nullptr;
  // The last opened menu (owned).
  YPopupMenu* Menu = nullptr;
  // How many icons were drawn so far.
  int32_t IconsDrawn = 0;

 private:
  void DrawIcon(int32_t index);
  // The generator publishes, the owner repaints and fires onChange.
  void FinishEdit();

  std::unique_ptr<YBitmap> Icons[ShapeCount];
};
