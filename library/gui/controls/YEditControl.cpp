#include "gui/controls/YEditControl.h"

#include <algorithm>
#include <cstring>

#include "core/YCharFilter.h"
#include "core/YException.h"
#include "core/YKeywordTable.h"
#include "core/YStringCompare.h"
#include "gui/YLayout.h"
#include "gui/YTimer.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/YStyleArtTables.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"

namespace {

constexpr int32_t KeyBackspace = 8;
constexpr int32_t KeyTab = 9;
constexpr int32_t KeyEnter = 13;
constexpr int32_t KeyEscape = 27;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;
constexpr int32_t KeyLeft = 37;
constexpr int32_t KeyUp = 38;
constexpr int32_t KeyRight = 39;
constexpr int32_t KeyDown = 40;
constexpr int32_t KeyDelete = 46;
constexpr int32_t KeyA = 65;
constexpr int32_t KeyC = 67;
constexpr int32_t KeyV = 86;
constexpr int32_t KeyF1 = 112;

constexpr char16_t LineFeed = 10;
constexpr uint8_t ModifierKeys = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
constexpr char16_t Space = 32;

YHashedName EditKey(const char* text) { return YHashedName(YString::FromCString(text)); }

void AddEditHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

// Letters and digits, accented letters by their base letter: what a double
// click selects.
bool IsWordCharacter(char16_t unit) {
  const char16_t c = RemoveAccent(unit);
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

YMenuItem* MakeMenuEntry(const char* text, const char* icon, int32_t id, bool enabled) {
  const int32_t iconNumber = StdIconKeywords().Find(YTextView(icon, int32_t(std::strlen(icon))));
  auto* entry = new YMenuItem(YString::FromCString(text), iconNumber, id);
  entry->enabled = enabled ? 1 : 0;
  return entry;
}

}  // namespace

// The caret's timer: made by a press or the focus, gone with the focus.
class YEditControl::BlinkTimer final : public YTimer {
 public:
  explicit BlinkTimer(YEditControl* owner) : Owner(owner) {}
  void OnTimer() override { Owner->Blink(); }

 private:
  YEditControl* Owner;
};

YEditControl::YEditControl(YControl* parent, const YString& name, const YString& initialText, bool withKeyboardButton)
    : YControl(parent, name), text(initialText), inputFilter(&YCharFilter::Any) {
  controlType = LookEdit;
  layoutRatio.Y = 0;
  vScrollBar = new YScrollBar(this, YString("VScrollBar"));
  vScrollBar->SetVisible(false);
  vScrollBar->onChange.AddHandler(this, &YEditControl::OnScrollBarChanged);
  (new YSideLayout(this, YSideLayout::Right))->AddControl(vScrollBar);
  hScrollBar = new YScrollBar(this, YString("HScrollBar"), YScrollBar::Horizontal, 0, 100, 0, 10);
  hScrollBar->layoutRatio = YPoint{100, 0};
  hScrollBar->SetVisible(false);
  hScrollBar->onChange.AddHandler(this, &YEditControl::OnScrollBarChanged);
  (new YSideLayout(this, YSideLayout::Bottom))->AddControl(hScrollBar);
  if (!withKeyboardButton) return;
  YStyle::LoadStandardMask(StyleMaskKeyboard, keyboardIcon);
  YCaptionRef icon;
  icon.Edit().SetAlphaMask(&keyboardIcon, 1);
  keyboardButton = new YButton(this, YString("Key"), icon);
  keyboardButton->SetShowBackground(false);
  keyboardButton->Clear(Flag::TabStop);
  keyboardButton->onButtonClick.AddHandler(this, &YEditControl::OnKeyClicked);
  (new YSideLayout(this, YSideLayout::Right))->AddControl(keyboardButton);
}

YEditControl::~YEditControl() {
  // The keyboard window first: its close handler points back here.
  delete keyboardWindow;
  blinkTimer.reset();
}

YControl* YEditControl::MakeDescribed(YControl* parent) {
  return new YEditControl(parent, YString(), YString(), true);
}

YControl* YEditControl::MakeDescribedMultiLine(YControl* parent) {
  auto* field = new YEditControl(parent, YString(), YString(), true);
  field->editFlags = uint8_t(field->editFlags | MultiLine);
  field->layoutRatio.Y = 100;
  field->rows = 5;
  return field;
}

// ---- description, help, state ----

void YEditControl::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(EditKey("wraplines"))) SetWrapLines(node.GetAttribute().GetBool());
  if (node.HasAttribute(EditKey("readonly"))) SetReadOnly(node.GetAttribute().GetBool());
  if (node.HasAttribute(EditKey("multiline"))) SetMultiLine(node.GetAttribute().GetBool());
  if (node.HasAttribute(EditKey("centertext"))) {
    editFlags = uint8_t(node.GetAttribute().GetBool() ? editFlags | CenterText : editFlags & ~CenterText);
  }
  if (node.HasAttribute(EditKey("maxlength"))) SetMaxLength(node.GetAttribute().GetInt());
  if (node.HasAttribute(EditKey("text"))) SetText(node.GetAttribute().ToString());
  if (node.HasAttribute(EditKey("cursorpos"))) SetCursorPosition(node.GetAttribute().GetInt());
  if (node.HasAttribute(EditKey("showchar"))) {
    // Only the first unit counts; an empty text keeps the mask.
    const YString shown = node.GetAttribute().ToString();
    if (!shown.IsEmpty()) maskCharacter = shown[0];
  }
  const bool hasStart = node.HasAttribute(EditKey("selectionstart"));
  const bool hasEnd = node.HasAttribute(EditKey("selectionend"));
  if (hasStart || hasEnd) {
    int32_t first = 0;
    int32_t last = 0;
    GetSelectionRange(first, last);
    const int32_t start = hasStart ? node.GetRequiredAttribute(EditKey("selectionstart")).GetInt() : first;
    const int32_t end = hasEnd ? node.GetRequiredAttribute(EditKey("selectionend")).GetInt() : last;
    SetSelection(start, end);
  }
  if (node.HasAttribute(EditKey("filter"))) {
    const YString name = node.GetAttribute().ToString();
    const YCharFilter* filter = &YCharFilter::Any;
    if (CompareNoCase(name.View(), YTextView("int")) == 0) {
      filter = &YCharFilter::Integer;
    } else if (CompareNoCase(name.View(), YTextView("float")) == 0) {
      filter = &YCharFilter::Float;
    }
    SetFilter(*filter);
  }
}

void YEditControl::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(EditKey("controlname"), YVariant(YString("Edit")));
  node.SetAttribute(EditKey("control"),
                    YVariant(YString("Edit control provides a standard way to specify any kind of text or numeric "
                                     "string. It can have a limited length or a limited set of allowed characters.")));
  AddEditHelpItem(node, "<control>Shift+arrows/Home/End</control> modifies selection.");
  AddEditHelpItem(node, "<control>Ctrl+C</control> copies the selected text to the system clipboard.");
  AddEditHelpItem(node,
                  "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected text or "
                  "inserting it at the current cursor position.");
  AddEditHelpItem(node, "<control>Ctrl+A</control> selects the whole text.");
  AddEditHelpItem(node,
                  "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided because "
                  "the Tab key alone moves the keyboard focus to the next control.");
}

bool YEditControl::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(EditKey("text"), YVariant(text));
  return true;
}

void YEditControl::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (node.HasAttribute(EditKey("text"))) {
    text = node.GetAttribute().ToString();
    // The cursor, selection and lines follow the new text at once: the next
    // paint would otherwise measure past its end.
    AfterTextReplaced();
  }
  ExecuteOnChange();
}

int32_t YEditControl::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorIBeam; }

// ---- text and settings ----

void YEditControl::AfterTextReplaced() {
  cursor = std::clamp(cursor, 0, text.GetLength());
  selectionEnd = NoSelection;
  selectionAnchor = cursor;
  RebuildLines();
  Invalidate();
}

void YEditControl::SetText(const YString& newText) {
  if (CompareNoAccents(text.View(), newText.View()) == 0) return;
  text = newText;
  AfterTextReplaced();
}

void YEditControl::SetCursorPosition(int32_t position) {
  position = std::clamp(position, 0, text.GetLength());
  if (position == cursor) return;
  cursor = position;
  Invalidate();
}

void YEditControl::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == selectionAnchor && end == selectionEnd) return;
  selectionAnchor = anchor;
  selectionEnd = end;
  Invalidate();
}

void YEditControl::ClearSelection() {
  const bool had = HasSelection();
  selectionEnd = NoSelection;
  selectionAnchor = cursor;
  if (had) Invalidate();
}

void YEditControl::GetSelectionRange(int32_t& first, int32_t& last) const {
  const int32_t lastUnit = text.GetLength() - 1;
  first = std::min(std::min(selectionAnchor, selectionEnd), lastUnit);
  last = std::min(std::max(selectionAnchor, selectionEnd) - 1, lastUnit);
}

void YEditControl::SetReadOnly(bool on) {
  editFlags = uint8_t(on ? editFlags | ReadOnly : editFlags & ~ReadOnly);
  if (keyboardButton != nullptr) keyboardButton->SetVisible(!on);
  Invalidate();
}

void YEditControl::SetMultiLine(bool on) {
  const uint8_t flags = uint8_t(on ? editFlags | MultiLine : editFlags & ~MultiLine);
  if (flags == editFlags) return;
  editFlags = flags;
  if (root != nullptr && root->Has(Flag::LaidOut)) {
    RebuildLines();
    Invalidate();
  }
}

void YEditControl::SetWrapLines(bool on) {
  const uint8_t flags = uint8_t(on ? editFlags | WrapLines : editFlags & ~WrapLines);
  if (flags == editFlags) return;
  editFlags = flags;
  if (root != nullptr && root->Has(Flag::WindowOpen)) {
    RebuildLines();
    Invalidate();
  }
}

void YEditControl::SetMaxLength(int32_t n) {
  if (n == maxLength) return;
  maxLength = n;
  if (text.GetLength() <= n) return;
  text = text.Mid(0, std::max(n, 0));
  // As SetText does: the cursor and selection must not point past the cut.
  AfterTextReplaced();
}

void YEditControl::SetFilter(const YCharFilter& filter) {
  if (&filter == inputFilter) return;
  inputFilter = &filter;
  if (root == nullptr || !root->Has(Flag::WindowOpen)) return;
  if (IsRoot()) {
    Relayout();
    return;
  }
  Invalidate();
  if (IsEffectivelyVisible()) RecalculateRectangles();
}

// ---- editing ----

void YEditControl::DeleteSelection() {
  if (!HasSelection()) return;
  int32_t first = 0;
  int32_t last = 0;
  GetSelectionRange(first, last);
  // An empty range (anchor and end equal, or an empty text) removes nothing.
  if (first >= 0 && last >= first) text.Delete(first, last - first + 1);
  cursor = std::clamp(first, 0, text.GetLength());
  Invalidate();
  selectionEnd = NoSelection;
  selectionAnchor = cursor;
  RebuildLines();
}

void YEditControl::InsertCharacter(char16_t unit) {
  if (HasSelection()) DeleteSelection();
  const int32_t at = std::min(cursor, text.GetLength());
  const char16_t units[1] = {unit};
  text.Replace(at, 0, YTextView(units, 1));
  cursor = at + 1;
  selectionAnchor = cursor;
  RebuildLines();
  EnsureCursorVisible();
  Invalidate();
  PostControlChange();
}

void YEditControl::TypeCharacter(char16_t unit) {
  if (IsReadOnly()) return;
  if (unit < Space || text.GetLength() >= maxLength || !inputFilter->Accepts(unit)) return;
  InsertCharacter(unit);
}

void YEditControl::FinishEdit() {
  selectionEnd = NoSelection;
  selectionAnchor = cursor;
  RebuildLines();
  EnsureCursorVisible();
  Invalidate();
  PostControlChange();
}

void YEditControl::ShowClipboardError(const YString& message) {
  // Plain text, not markup: the system's text needs no escaping.
  ShowErrorMessage(this, YCaptionRef(message, 24));
}

void YEditControl::CopyToClipboard() {
  if (!HasSelection()) return;
  int32_t first = 0;
  int32_t last = 0;
  GetSelectionRange(first, last);
  if (first < 0 || last < first) return;
  try {
    ClipboardSetText(text.Mid(first, last - first + 1));
  } catch (const YException& error) {
    ShowClipboardError(error.GetMessage());
  }
}

void YEditControl::PasteFromClipboard() {
  YString pasted;
  try {
    pasted = ClipboardGetText();
  } catch (const YException& error) {
    ShowClipboardError(error.GetMessage());
    return;
  }
  // Outside data: the cap comes before anything else looks at it.
  if (pasted.GetLength() > PasteLimit) pasted = pasted.Mid(0, PasteLimit);
  if (HasSelection()) DeleteSelection();
  if (text.GetLength() >= maxLength) return;
  if (!IsMultiLine() && !pasted.IsEmpty()) {
    char16_t* units = pasted.MutableChars();
    for (int32_t i = 0; i < pasted.GetLength(); ++i) {
      if (units[i] <= Space) units[i] = Space;
    }
  }
  pasted.Filter(*inputFilter);
  const int32_t room = maxLength - text.GetLength();
  if (pasted.GetLength() > room) pasted = pasted.Mid(0, room);
  const int32_t at = std::min(cursor, text.GetLength());
  text.Replace(at, 0, pasted.View());
  cursor = at + pasted.GetLength();
  selectionAnchor = cursor;
  RebuildLines();
  EnsureCursorVisible();
  Invalidate();
  PostControlChange();
}

void YEditControl::CopyTo(YEditControl& target) {
  // The text is taken as it is: an edit that only added accents must come
  // back too, which SetText's comparison would drop.
  if (!YString::Equals(target.text.View(), text.View())) target.text = text;
  target.font = font;
  target.maxLength = maxLength;
  target.inputFilter = inputFilter;
  target.maskCharacter = maskCharacter;
  target.rows = rows;
  constexpr uint8_t Copied = MultiLine | WrapLines | CenterText | ClipboardEnabled;
  target.editFlags = uint8_t((target.editFlags & ~Copied) | (editFlags & Copied));
  target.minClientSize = minClientSize;
  target.cursor = std::clamp(cursor, 0, target.text.GetLength());
  target.selectionAnchor = selectionAnchor;
  target.selectionEnd = selectionEnd;
  target.RebuildLines();
  target.Invalidate();
}

// ---- input ----

int32_t YEditControl::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::Char:
      TypeCharacter(event->Character);
      return 1;
    case YControlEvent::KeyDown:
      return OnKeyDown(event);
    case YControlEvent::KeyUp:
      return OnKeyUp(event);
    case YControlEvent::FocusGained:
      StartBlink();
      return YControl::OnEvent(event);
    case YControlEvent::FocusLost:
      caretPhase = 0;
      Invalidate();
      StopBlink();
      return YControl::OnEvent(event);
    default:
      return OnMouse(event);
  }
}

int32_t YEditControl::OnMouse(YControlEvent* event) {
  const int32_t x = event->X - windowPosition.X;
  const int32_t y = event->Y - windowPosition.Y;
  const bool shift = (event->Input & YControlEvent::ShiftKey) != 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown: {
      StartBlink();
      const int32_t before = cursor;
      SetCursorPosition(PositionFromPoint(x, y));
      if (shift) {
        if (!HasSelection()) selectionAnchor = before;
        SetSelection(selectionAnchor, cursor);
      } else {
        ClearSelection();
      }
      EnsureCursorVisible();
      return 1;
    }
    case YControlEvent::MouseMove:
      if (!Has(Flag::LeftPressed)) return YControl::OnEvent(event);
      SetCursorPosition(PositionFromPoint(x, y));
      SetSelection(selectionAnchor, cursor);
      EnsureCursorVisible();
      return 1;
    case YControlEvent::LeftDoubleClick: {
      SetCursorPosition(PositionFromPoint(x, y));
      int32_t anchor = cursor;
      int32_t end = cursor;
      while (anchor > 0 && IsWordCharacter(text[anchor - 1])) --anchor;
      while (end < text.GetLength() && IsWordCharacter(text[end])) ++end;
      selectionAnchor = anchor;
      selectionEnd = end;
      EnsureCursorVisible();
      Invalidate();
      return 1;
    }
    case YControlEvent::RightButtonDown:
      return 1;
    case YControlEvent::RightButtonUp:
      ShowPopupMenu(this);
      return 1;
    case YControlEvent::MouseWheel:
      if (IsMultiLine() && (event->Input & ModifierKeys) == 0) return vScrollBar->OnEvent(event);
      return YControl::OnEvent(event);
    default:
      return YControl::OnEvent(event);
  }
}

void YEditControl::MoveCursor(int32_t target, int32_t key, uint8_t input) {
  const bool shift = (input & YControlEvent::ShiftKey) != 0;
  const bool had = HasSelection();
  const int32_t before = cursor;
  if (!shift && had && (key == KeyLeft || key == KeyRight)) {
    target = key == KeyLeft ? std::min(selectionAnchor, selectionEnd) : std::max(selectionAnchor, selectionEnd);
  }
  SetCursorPosition(target);
  if (shift) {
    // A new selection starts where the cursor was.
    if (!had) selectionAnchor = before;
    SetSelection(selectionAnchor, cursor);
  } else {
    ClearSelection();
  }
  EnsureCursorVisible();
}

int32_t YEditControl::VerticalTarget(int32_t step) {
  const int32_t line = GetCursorLine();
  if (line < 0) return cursor;
  YFont* textFont = GetLayoutFont();
  const Line& from = lines[line];
  const int32_t x = LineWidth(textFont, from.Start, std::clamp(cursor - from.Start, 0, from.Length));
  const Line& to = lines[std::clamp(line + step, 0, lines.GetCount() - 1)];
  return to.Start + FitLine(textFont, to.Start, to.Length, x);
}

int32_t YEditControl::OnKeyDown(YControlEvent* event) {
  const int32_t key = event->Key;
  const bool ctrl = (event->Input & YControlEvent::ControlKey) != 0;
  const bool readOnly = IsReadOnly();
  const int32_t length = text.GetLength();
  switch (key) {
    case KeyBackspace:
      if (readOnly) return YControl::OnEvent(event);
      if (HasSelection()) {
        DeleteSelection();
      } else if (cursor > 0) {
        cursor = std::min(cursor, length);
        text.Delete(cursor - 1, 1);
        --cursor;
      }
      FinishEdit();
      return 1;
    case KeyDelete:
      if (readOnly) return YControl::OnEvent(event);
      if (HasSelection()) {
        DeleteSelection();
      } else if (cursor < length) {
        text.Delete(cursor, 1);
      }
      FinishEdit();
      return 1;
    case KeyTab:
      if (readOnly || !ctrl) return YControl::OnEvent(event);
      InsertCharacter(u'\t');
      return 1;
    case KeyEnter:
      if (readOnly) return YControl::OnEvent(event);
      if (IsMultiLine()) {
        InsertCharacter(LineFeed);
        return 1;
      }
      onEnter.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
      return onEnter.GetHandlerCount() > 0 ? 1 : YControl::OnEvent(event);
    case KeyEscape:
      return YControl::OnEvent(event);
    case KeyLeft: {
      int32_t target = cursor - 1;
      if (ctrl) {
        // From just behind a blank the start of the word before it.
        target = 0;
        for (int32_t i = std::min(cursor, length) - 2; i >= 0; --i) {
          if (text[i] <= Space) {
            target = i + 1;
            break;
          }
        }
      }
      MoveCursor(target, key, event->Input);
      return 1;
    }
    case KeyRight: {
      int32_t target = cursor + 1;
      if (ctrl) {
        target = length;
        for (int32_t i = cursor + 1; i < length; ++i) {
          if (text[i] <= Space) {
            target = i;
            break;
          }
        }
      }
      MoveCursor(target, key, event->Input);
      return 1;
    }
    case KeyHome:
    case KeyEnd: {
      int32_t target = key == KeyHome ? 0 : length;
      const int32_t line = IsMultiLine() ? GetCursorLine() : -1;
      if (line >= 0) target = lines[line].Start + (key == KeyHome ? 0 : lines[line].Length);
      MoveCursor(target, key, event->Input);
      return 1;
    }
    case KeyUp:
    case KeyDown:
    case KeyPageUp:
    case KeyPageDown: {
      if (!IsMultiLine()) return YControl::OnEvent(event);
      const bool up = key == KeyUp || key == KeyPageUp;
      const int32_t line = GetCursorLine();
      if (line < 0 || (up && line == 0) || (!up && line == lines.GetCount() - 1)) return 1;
      const int32_t distance = key == KeyUp || key == KeyDown ? 1 : std::max(visibleLines, 1);
      MoveCursor(VerticalTarget(up ? -distance : distance), key, event->Input);
      return 1;
    }
    case KeyA:
      if (ctrl) {
        selectionAnchor = 0;
        cursor = length;
        selectionEnd = cursor;
        Invalidate();
      }
      return 1;
    case KeyC:
      if (ctrl && (editFlags & ClipboardEnabled) != 0) CopyToClipboard();
      return 1;
    case KeyV:
      if (ctrl && (editFlags & ClipboardEnabled) != 0 && !readOnly) PasteFromClipboard();
      return 1;
    default:
      return readOnly ? YControl::OnEvent(event) : 1;
  }
}

int32_t YEditControl::OnKeyUp(YControlEvent* event) {
  if (IsReadOnly()) return YControl::OnEvent(event);
  switch (event->Key) {
    case KeyEnter:
      return IsMultiLine() || onEnter.GetHandlerCount() > 0 ? 1 : YControl::OnEvent(event);
    case KeyEscape:
      return YControl::OnEvent(event);
    case KeyUp:
    case KeyDown:
      return IsMultiLine() ? 1 : YControl::OnEvent(event);
    case KeyF1:
      ShowHelpFor(0, this);
      return 1;
    default:
      return 1;
  }
}

// ---- caret ----

void YEditControl::StartBlink() {
  caretPhase = 1;
  Invalidate();
  try {
    if (blinkTimer == nullptr) blinkTimer = std::make_unique<BlinkTimer>(this);
    blinkTimer->Start(BlinkPeriod);
  } catch (const YException&) {
    // Without a timer service the caret stays on.
  }
}

void YEditControl::StopBlink() { blinkTimer.reset(); }

void YEditControl::Blink() {
  caretPhase = 1 - caretPhase;
  InvalidateRectangle(clientRect);
  if (root != nullptr && root->Has(Flag::HasNativeWindow) && root->Has(Flag::LaidOut)) UpdateWindowNow();
}

bool YEditControl::IsBlinking() const { return blinkTimer != nullptr; }

// ---- the context menu ----

void YEditControl::FillPopupMenu(YPopupMenu& menu) {
  const bool clipboard = (editFlags & ClipboardEnabled) != 0;
  const bool editable = !IsReadOnly();
  menu.AddItem(MakeMenuEntry("Copy", "clipboardcopy", CommandCopy, clipboard && HasSelection()));
  if (editable) {
    menu.AddItem(MakeMenuEntry("Paste", "clipboardpaste", CommandPaste, clipboard));
    menu.AddItem(MakeMenuEntry("Cut", "delete", CommandCut, HasSelection()));
    menu.AddItem(MakeMenuEntry("Clear", "eraser", CommandClear, !text.IsEmpty()));
  }
  menu.AddItem(MakeMenuEntry("Select all", "selector", CommandSelectAll, true));
}

void YEditControl::OnPopupMenuCommand(YPopupMenu& /*menu*/, int32_t id, YControl* /*anchor*/) {
  switch (id) {
    case CommandCopy:
      CopyToClipboard();
      return;
    case CommandPaste:
      PasteFromClipboard();
      return;
    case CommandCut:
      CopyToClipboard();
      DeleteSelection();
      ClearSelection();
      Invalidate();
      PostControlChange();
      return;
    case CommandClear:
      SetText(YString());
      Invalidate();
      PostControlChange();
      return;
    case CommandSelectAll:
      SetSelection(0, SelectAllEnd);
      Invalidate();
      return;
    default:
      return;
  }
}

// ---- the keyboard button and the scroll bars ----

void YEditControl::OnKeyClicked(YButtonClickArgs* /*args*/) { OpenKeyboardWindow(); }

void YEditControl::OnScrollBarChanged(YEventArgs* /*args*/) {
  topLine = vScrollBar->position;
  horizontalOffset = hScrollBar->position;
  Invalidate();
}
