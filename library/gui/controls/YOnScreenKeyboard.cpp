#include "gui/controls/YOnScreenKeyboard.h"

#include <algorithm>

#include "core/YCharFilter.h"
#include "gui/YFrameLayouts.h"
#include "gui/YLayout.h"
#include "gui/controls/YEditControl.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/YStyleArtTables.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr int32_t BackSpaceCode = 8;
constexpr int32_t TabCode = 9;
constexpr int32_t EnterCode = 13;
constexpr int32_t DeleteCode = 46;
constexpr int32_t SpaceCode = 32;
// Text layout flags of a key's caption: one line, centred vertically.
constexpr uint8_t KeyCaptionFlags = 24;
constexpr int32_t LookEmpty = 0;
constexpr int32_t SpacerSize = 8;

bool IsLetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

YLayout* LastLayout(YControl* control) {
  return control->layouts.IsEmpty() ? nullptr : control->layouts[control->layouts.GetCount() - 1];
}

YKeyboardKey* FindIn(YControl* control, bool (*matches)(YKeyboardKey*, const void*), const void* wanted) {
  for (YControl* child : control->children) {
    if (auto* key = dynamic_cast<YKeyboardKey*>(child); key != nullptr && matches(key, wanted)) return key;
    if (YKeyboardKey* found = FindIn(child, matches, wanted)) return found;
  }
  return nullptr;
}

}  // namespace

YKeyboardKey::YKeyboardKey(YControl* parent, const YString& name, const YCaptionRef& caption, int32_t code)
    : YButton(parent, name, caption), keyCode(code) {
  Clear(Flag::TabStop);
  shortcuts.AddHandler(this, &YKeyboardKey::OnShortcut, code, 0, false, 0, 0, uint64_t(code));
}

void YKeyboardKey::OnShortcut(YShortcutEventArgs* /*args*/) { Click(nullptr); }

// ---- construction ----

YOnScreenKeyboard::YOnScreenKeyboard(YControl* parent, const YString& name, const YCharFilter* filter, bool full)
    : YControl(parent, name), keyFilter(filter) {
  YStyle::LoadStandardMask(StyleMaskEnter, enterIcon);
  YStyle::LoadStandardMask(StyleMaskBackSpace, backSpaceIcon);
  YLayout* keyField = nullptr;
  if (full) {
    bottomLayout = new YSideLayout(this, YSideLayout::Bottom);
    keyField = new YSideLayout(this, YSideLayout::Bottom);
    editLayout = new YStackLayout(this, YStackLayout::Horizontal);
  } else {
    editLayout = new YSideLayout(this, YSideLayout::Top);
    bottomLayout = new YSideLayout(this, YSideLayout::Bottom);
    keyField = new YStackLayout(this, YStackLayout::Horizontal);
  }
  const uint8_t groups = filter != nullptr ? filter->GetKeyGroups() : DefaultKeyGroups;
  autoCapitalize = 1;
  const bool letters = (groups & (YCharFilter::KeyGroupLetters | YCharFilter::KeyGroupLettersAlt)) != 0;
  if (letters) {
    YControl* block = MakeBlock(keyField, "Letters", 10);
    CreateButtonLine(block, "QWERTYUIOP", filter, 0, 0);
    CreateButtonLine(block, "ASDFGHJKL", filter, 10, 10);
    CreateButtonLine(block, "ZXCVBNM", filter, 20, 30);
    auto* container = new YControl(block, YString("SpacebarContainer"));
    container->Clear(Flag::TabStop);
    container->controlType = LookEmpty;
    LastLayout(block)->AddControl(container);
    new YOccupyBorderLayout(container, 30, 0, 40, 0);
    auto* spacebar =
        new YKeyboardKey(container, YString("Spacebar"), YCaptionRef(YString(), KeyCaptionFlags), SpaceCode);
    spacebar->onButtonClick.AddHandler(this, &YOnScreenKeyboard::OnCharacterKey);
    container->SetClientControl(spacebar);
    AddSpacer(keyField);
  }
  if ((groups & YCharFilter::KeyGroupNumbers) != 0) {
    YControl* block = MakeBlock(keyField, "Numbers", 3);
    for (const char* row : {"789", "456", "123", ".0-"}) CreateButtonLine(block, row, filter, 0, 0);
    if (!letters) block->minClientSize.X = 150;
  }
  AddSpacer(keyField);
  YControl* special = MakeBlock(keyField, "SpecKeys2", 0);
  YCaptionRef backSpace;
  backSpace.Edit().SetAlphaMask(&backSpaceIcon, 1);
  AddSpecialKey(special, "BackSpace", backSpace, BackSpaceCode);
  AddSpecialKey(special, "Delete", YCaptionRef(YString("Del"), KeyCaptionFlags), DeleteCode);
  if (!full) return;
  AddSpecialKey(special, "Tab", YCaptionRef(YString("Tab"), KeyCaptionFlags), TabCode);
  YCaptionRef enter(YString("Enter"), KeyCaptionFlags);
  enter.Edit().SetAlphaMask(&enterIcon, 1);
  AddSpecialKey(special, "Enter", enter, EnterCode);
}

// The keys' captions borrow the icons; nothing paints while the control
// goes, so the base may delete the keys after the icons.
YOnScreenKeyboard::~YOnScreenKeyboard() = default;

YControl* YOnScreenKeyboard::MakeBlock(YLayout* field, const char* blockName, int32_t ratioX) {
  auto* block = new YControl(this, YString::FromCString(blockName));
  block->Clear(Flag::TabStop);
  block->controlType = LookEmpty;
  block->layoutRatio.X = ratioX;
  new YStackLayout(block, YStackLayout::Vertical);
  field->AddControl(block);
  return block;
}

void YOnScreenKeyboard::AddSpacer(YLayout* field) {
  auto* spacer = new YControl(this, YString());
  spacer->Clear(Flag::TabStop);
  spacer->controlType = LookEmpty;
  spacer->minClientSize = YPoint{SpacerSize, SpacerSize};
  spacer->layoutRatio = YPoint{0, 0};
  field->AddControl(spacer);
}

YKeyboardKey* YOnScreenKeyboard::AddSpecialKey(YControl* block, const char* keyName, const YCaptionRef& caption,
                                               int32_t code) {
  auto* key = new YKeyboardKey(block, YString::FromCString(keyName), caption, code);
  key->onButtonClick.AddHandler(this, &YOnScreenKeyboard::OnSpecialKey);
  LastLayout(block)->AddControl(key);
  return key;
}

YControl* YOnScreenKeyboard::CreateButtonLine(YControl* block, const char* characters, const YCharFilter* filter,
                                              int32_t leftIndent, int32_t rightIndent) {
  auto* line = new YControl(block, YString("ButtonLine"));
  line->Clear(Flag::TabStop);
  line->controlType = LookEmpty;
  if (YLayout* blockLayout = LastLayout(block)) blockLayout->AddControl(line);
  new YOccupyBorderLayout(line, leftIndent, 0, rightIndent, 0);
  auto* row = new YStackLayout(line, YStackLayout::Horizontal);
  for (const char* c = characters; *c != 0; ++c) {
    const char16_t character = char16_t(static_cast<unsigned char>(*c));
    const char16_t units[1] = {character};
    auto* key = new YKeyboardKey(line, YString(), YCaptionRef(YString::FromView(YTextView(units, 1)), KeyCaptionFlags),
                                 character);
    key->SetFont(KeyFont);
    key->onButtonClick.AddHandler(this, &YOnScreenKeyboard::OnCharacterKey);
    row->AddControl(key);
    if (filter != nullptr && !filter->Accepts(character)) key->Enable(false);
  }
  return line;
}

YKeyboardKey* YOnScreenKeyboard::FindKey(char16_t character) {
  return FindIn(
      this,
      [](YKeyboardKey* key, const void* wanted) { return key->keyCode == *static_cast<const char16_t*>(wanted); },
      &character);
}

YKeyboardKey* YOnScreenKeyboard::FindKey(const YString& keyName) {
  return FindIn(
      this, [](YKeyboardKey* key, const void* wanted) { return key->name == *static_cast<const YString*>(wanted); },
      &keyName);
}

// ---- typing ----

char16_t YOnScreenKeyboard::ChooseCharacter(char16_t upper) {
  const char16_t lower = upper >= u'A' && upper <= u'Z' ? char16_t(upper + 32) : upper;
  if (autoCapitalize == 0 || editTarget == nullptr) return capitals != 0 ? upper : lower;
  const YString& typed = editTarget->GetTextRef();
  int32_t start = editTarget->GetCursorPosition();
  if (editTarget->HasSelection()) {
    int32_t first = 0;
    int32_t last = 0;
    editTarget->GetSelectionRange(first, last);
    start = first;
  }
  // Backwards from the character before the cursor: a letter or digit before
  // the end of a sentence makes the letter small.
  for (int32_t i = std::min(start - 1, typed.GetLength() - 1); i >= 0; --i) {
    const char16_t c = typed[i];
    if (IsLetterOrDigit(c)) return lower;
    if (c == u'.' || c == u'!' || c == u'?') return upper;
  }
  return upper;
}

YControlEvent YOnScreenKeyboard::MakeEvent(int32_t type) const {
  YControlEvent event{};
  event.Type = type;
  if (root != nullptr && root->Has(Flag::WindowOpen) && HasWindowSystem()) {
    event.Input = GetWindowSystem()->GetInputState();
    const YPoint point = root->GetMousePosition();
    event.X = point.X;
    event.Y = point.Y;
    event.Window = root;
  }
  return event;
}

void YOnScreenKeyboard::Send(YControlEvent event) {
  if (firstTarget != nullptr) {
    YControlEvent copy = event;
    firstTarget->OnEvent(&copy);
  }
  if (editTarget != nullptr) editTarget->OnEvent(&event);
}

void YOnScreenKeyboard::OnCharacterKey(YButtonClickArgs* args) {
  const auto* key = dynamic_cast<YKeyboardKey*>(args->Button);
  if (key == nullptr) return;
  YControlEvent event = MakeEvent(YControlEvent::Char);
  event.Character = ChooseCharacter(char16_t(key->keyCode));
  Send(event);
}

void YOnScreenKeyboard::OnSpecialKey(YButtonClickArgs* args) {
  const auto* key = dynamic_cast<YKeyboardKey*>(args->Button);
  if (key == nullptr) return;
  YControlEvent event = MakeEvent(YControlEvent::KeyDown);
  event.Key = key->keyCode;
  // Tab alone would move the focus: the field inserts a tab on Ctrl+Tab.
  if (key->keyCode == TabCode) event.Input = uint8_t(event.Input | YControlEvent::ControlKey);
  Send(event);
  event.Type = YControlEvent::KeyUp;
  Send(event);
}

// ---- the edit field's keyboard ----

YOnScreenKeyboard* YEditControl::CreateKeyboard(YControl* keyboardParent) {
  auto* keyboard = new YOnScreenKeyboard(keyboardParent, YString("Keyboard"), inputFilter, IsMultiLine());
  keyboard->editTarget = this;
  return keyboard;
}

void YEditControl::OpenKeyboardWindow() {
  keyboardEdit = nullptr;
  YControl* desktop = guiModule != nullptr ? guiModule->PseudoRoot : nullptr;
  if (desktop == nullptr) return;
  auto* keyboard = new YOnScreenKeyboard(desktop, YString("Keyboard"), inputFilter, IsMultiLine());
  // One keyboard window per field.
  delete keyboardWindow;
  keyboardWindow = keyboard;
  keyboard->controlType = TypeWindow;
  // No state file: a saved one would put the last session's text into the
  // field (and, on closing, back into this one); the window is placed next to
  // this field each time anyway.
  keyboard->Clear(Flag::AutoSaveState);
  auto* field = new YEditControl(keyboard, YString("Edit"), text, false);
  keyboardEdit = field;
  field->SetFont(4);
  CopyTo(*field);
  field->layoutRatio.Y = IsMultiLine() ? 100 : 0;
  keyboard->editLayout->AddControl(field);
  keyboard->editTarget = field;
  auto* close = new YButton(keyboard, YString(), YButton::KindClose);
  close->modalValue = YButton::ResultCancel;
  close->Clear(Flag::TabStop);
  keyboard->bottomLayout->AddControl(close);
  keyboard->CreateWindow(this, YString("Keyboard"), false, YPoint{}, YPoint{1, 1}, false);
  keyboard->Relayout();
  keyboard->PlacePopup(this, true);
  keyboard->onWindowClosed.AddHandler(this, &YEditControl::OnKeyboardWindowClosed);
  keyboard->onDestroy.AddHandler(this, &YEditControl::OnKeyboardWindowDestroyed);
  field->SetFocus();
  keyboard->Open();
}

void YEditControl::OnKeyboardWindowClosed(YEventArgs* args) { OnKeyboardClosed(args); }

void YEditControl::OnKeyboardWindowDestroyed(YEventArgs* /*args*/) {
  keyboardWindow = nullptr;
  keyboardEdit = nullptr;
}

void YEditControl::OnKeyboardClosed(YEventArgs* /*args*/) {
  if (keyboardEdit == nullptr) return;
  keyboardEdit->CopyTo(*this);
  PostControlChange();
  onEnter.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}
