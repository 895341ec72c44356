#pragma once
// The edit field tests' world: the authored test font at 12 pixels (a-z and
// 0-9 advance 6 pixels, A-Z 9, blank and line feed 3, tab 0; lines of 12) as
// every control's font, a window that is not laid out (so that showing a
// scroll bar lays nothing out again and the rectangles stay as placed), and
// a counter of the change and enter events the queue runs.

#include <memory>
#include <string>

#include "ControlTextSupport.h"
#include "core/YEventQueue.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"
#include "windows/ClipboardTestSupport.h"

namespace EditTest {

inline YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }
inline std::u16string Units(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return units;
}

class EditFixture : public TextTest::TextFontFixture, public YEventReceiver {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    World = std::make_unique<GuiTest::World>();
    Window = &World->MakeWindow("W", 400, 300);
    Window->Clear(YControl::Flag::LaidOut);
    World->Style.Font = &Font;
  }
  void TearDown() override {
    YEventQueue::GetGlobal().ExecuteAll();
    delete CommandMenu;
    // The clipboard's window system, when there is one, stays current until
    // every window is gone.
    World.reset();
    Clipboard.reset();
    TextTest::TextFontFixture::TearDown();
  }

  // A field in the window's client area of width x height (its text area),
  // lines built; its change and enter events are counted.
  YEditControl& Make(const std::u16string& text, bool multiLine = false, int32_t width = 200, int32_t height = 48) {
    auto* field = new YEditControl(Window, YString("E"), Wide(text), false);
    Watch(*field);
    if (multiLine) field->editFlags = uint8_t(field->editFlags | YEditControl::MultiLine);
    GuiTest::Place(*field, 0, 0, width, height);
    field->RebuildLines();
    return *field;
  }
  void Watch(YEditControl& field) {
    field.onChange.AddHandler(this, &EditFixture::OnChanged);
    field.onEnter.AddHandler(this, &EditFixture::OnEntered);
  }
  void OnChanged(YEventArgs*) { ++Changes; }
  void OnEntered(YEventArgs*) { ++Enters; }
  // Runs what the field posted.
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  int32_t Key(YEditControl& field, int32_t key, uint8_t input = 0, int32_t type = YControlEvent::KeyDown) {
    YControlEvent event = GuiTest::World::Key(*Window, type, key, input);
    return field.OnEvent(&event);
  }
  int32_t Type(YEditControl& field, char16_t character) {
    YControlEvent event{};
    event.Window = Window;
    event.Type = YControlEvent::Char;
    event.Character = character;
    return field.OnEvent(&event);
  }
  int32_t Mouse(YEditControl& field, int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    YControlEvent event = GuiTest::World::Mouse(*Window, type, x, y, input);
    return field.OnEvent(&event);
  }
  static void LoadDescription(YControl& control, const char* xml) {
    YXmlNode node;
    LoadXmlTextFromString(node, ControlText::Text(xml));
    control.LoadDescription(node);
  }

  // From now on the window system is one whose clipboard is a text in
  // memory.
  ClipboardTest::MemoryClipboard& UseClipboard() {
    if (Clipboard == nullptr) Clipboard = std::make_unique<ClipboardTest::ClipboardSystem>();
    return Clipboard->Memory;
  }
  // A menu to hand to the menu-command handler.
  YPopupMenu* Menu() {
    if (CommandMenu == nullptr) CommandMenu = new YPopupMenu(Window, YString("Commands"));
    return CommandMenu;
  }

  std::unique_ptr<GuiTest::World> World;
  YPopupMenu* CommandMenu = nullptr;
  std::unique_ptr<ClipboardTest::ClipboardSystem> Clipboard;
  GuiTest::LoggingControl* Window = nullptr;
  int32_t Changes = 0;
  int32_t Enters = 0;
};

}  // namespace EditTest
