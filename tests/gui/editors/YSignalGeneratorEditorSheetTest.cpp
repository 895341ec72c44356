// Pictures of the shape generator editor in the built-in style (the embedded
// style with Debian's Roboto), painted by its window's own paint pass: the
// normal mode with a morphed shape and the harmonics mode of a converted saw.

#include <gtest/gtest.h>

#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/controls/YMessageBox.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "generator/YSignalGenerator.h"
#include "params/YIntValue.h"

namespace YSignalGeneratorEditorSheetTest {

class GeneratorSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  // The editor filling a window of its own over the owner.
  YSignalGeneratorEditor* MakeEditor() {
    Host = new YControl(GetDesktopControl(Owner), YString("GeneratorWindow"));
    Host->CreateWindow(Owner, YString("Shape"), false, YPoint{}, YPoint{620, 420}, false);
    auto* editor = new YSignalGeneratorEditor(Host, YString("Generator"));
    Host->SetClientControl(editor);
    return editor;
  }
  void Paint(YBitmap& picture) {
    Host->ShowWindow();
    Host->ResizeTo(620, 420);
    Host->Relayout();
    PaintWindow(*Host, picture);
  }
  // The window goes before the style and the world.
  void TearDown() override {
    delete Host;
    BuiltInStyleSheet::TearDown();
  }
  YControl* Host = nullptr;
};

TEST_F(GeneratorSheet, NormalMode) {
  YSignalGeneratorEditor* editor = MakeEditor();
  YSignalGenerator& generator = *editor->GetGenerator();
  generator.EditedShapeSettings.ShapePosition = 11.4;
  generator.EditedShapeSettings.Smoothness = 0.2;
  generator.CommitParameters();
  generator.RenderTable();
  editor->Refresh();
  YBitmap picture;
  Paint(picture);
  EXPECT_SNAPSHOT_WITHIN(picture, "signal_generator_editor_normal");
}

TEST_F(GeneratorSheet, HarmonicsMode) {
  YSignalGeneratorEditor* editor = MakeEditor();
  YSignalGenerator& generator = *editor->GetGenerator();
  generator.EditedShapeSettings.ShapePosition = 13.0;
  generator.CommitParameters();
  generator.RenderTable();
  editor->OnConvert(nullptr);
  editor->GetHarmonicsValue()->SetNumber(24);
  editor->OnHarmonicsCountChanged(nullptr);
  YBitmap picture;
  Paint(picture);
  EXPECT_SNAPSHOT(picture, "signal_generator_editor_harmonics");
}

}  // namespace YSignalGeneratorEditorSheetTest
