#pragma once
// The graph editors' pictures: an editor filling a test window, with the
// pictures' label and grid colours, painted through the software drawer with
// the test font and two style colours over the pictures' background.

#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace EditorPictures {

// The drawer's plain copy mode, for the background.
constexpr int32_t BackgroundBlend = 12;

// The software drawer with the test font and two style colours.
class StyledDrawer : public YDrawerToYBitmap {
 public:
  StyledDrawer(YBitmap* target, YFont* font) : YDrawerToYBitmap(target), Font(font) {}
  YFont* GetFont(int32_t) override { return Font; }
  YColor GetColor(int32_t index) override { return index == 2 ? Q(60, 200, 250) : Q(250, 170, 60); }

 private:
  YFont* Font;
};

// An editor over the whole of a new window of the world, laid out.
inline YGraphEditor* MakeEditor(GuiTest::World& world, int32_t width, int32_t height) {
  YControl& window = world.MakeWindow("W", width, height);
  auto* editor = new YGraphEditor(&window, YString("display"));
  GuiTest::Place(*editor, 0, 0, width, height);
  editor->Refresh();
  editor->LabelColour = Q(230, 230, 230);
  editor->GridColour = Q(150, 140, 130, 200);
  return editor;
}

// The bitmap filled with the background, clipped to its size.
inline void PrepareBackground(YDrawer& drawer, const YBitmap& bitmap) {
  const YRect whole = YRect::FromSize(bitmap.GetWidth(), bitmap.GetHeight());
  drawer.SetClipRect(whole);
  drawer.FillRectangle(whole, Q(40, 34, 30), BackgroundBlend);
}

// The editor's content painted over the background into the bitmap.
inline void PaintEditor(YGraphEditor& editor, StyledDrawer& drawer, const YBitmap& bitmap) {
  PrepareBackground(drawer, bitmap);
  editor.PaintContent(drawer);
}

}  // namespace EditorPictures
