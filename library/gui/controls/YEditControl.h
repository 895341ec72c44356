#pragma once
// YEditControl: the framework's text field. It edits one text of UTF-16 units,
// on one line or on several ("\n" separates them), with a cursor, a
// selection, the system clipboard, an optional maximum length, a character
// filter (YCharFilter), an optional mask character for hidden input, a
// right-button menu, a blinking caret and an optional button that opens the
// on-screen keyboard in a window of its own.
//
// The selection covers the units from min(anchor, end) to max(anchor, end) - 1
// and exists while the end is 0 or more; moving with Shift makes the end
// follow the cursor while the anchor stays.
//
// Edits by the user post the control's change event (onChange) for the next
// GUI tick; Enter in a single-line field posts onEnter. SetText and the
// other setters post nothing.
//
// Layout: a multi-line field keeps a table of its displayed lines (hard
// breaks and, with wrapping, the words that fit the text area), rebuilt when
// the text, the settings or the rectangles change and never while painting.
// A single-line field has no table and scrolls sideways while it paints, so
// that the cursor stays in view. YEditLayout.cpp holds that part.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "gui/YControl.h"
#include "gui/controls/YPopupMenu.h"

class YButton;
struct YButtonClickArgs;
class YCharFilter;
class YFont;
class YOnScreenKeyboard;
class YScrollBar;

class YEditControl : public YControl, public YPopupMenuHost {
 public:
  // Bits of editFlags.
  static constexpr uint8_t WrapLines = 0x01;
  static constexpr uint8_t ReadOnly = 0x02;
  static constexpr uint8_t MultiLine = 0x04;
  static constexpr uint8_t CenterText = 0x08;
  static constexpr uint8_t ClipboardEnabled = 0x10;

  // No selection.
  static constexpr int32_t NoSelection = -1;
  // The end "Select all" sets: past every text.
  static constexpr int32_t SelectAllEnd = 0x7fffffff;
  // Most units a paste takes from the clipboard.
  static constexpr int32_t PasteLimit = 65536;
  // The caret's blink period in milliseconds.
  static constexpr uint32_t BlinkPeriod = 200;
  // The look of the field.
  static constexpr int32_t LookEdit = TypeEdit;
  // The ibeam cursor.
  static constexpr int32_t CursorIBeam = 3;

  // The commands of the right-button menu.
  enum MenuCommand : int32_t { CommandCopy, CommandPaste, CommandCut, CommandClear, CommandSelectAll };

  // One displayed line of a multi-line field: its first unit and its length
  // without the "\n" that ends it.
  struct Line {
    int32_t Start = 0;
    int32_t Length = 0;
  };

  // A field holding a copy of the text; with the keyboard button it gets the
  // "Key" button that opens the on-screen keyboard.
  YEditControl(YControl* parent, const YString& name, const YString& initialText, bool withKeyboardButton);
  ~YEditControl() override;

  // The makers of the GUI descriptions' "edit" and "multilineedit".
  static YControl* MakeDescribed(YControl* parent);
  static YControl* MakeDescribedMultiLine(YControl* parent);

  // ---- the control operations replaced here ----
  // The control's keys, then "wraplines", "readonly", "multiline",
  // "centertext", "maxlength", "text", "cursorpos", "showchar",
  // "selectionstart"/"selectionend" and "filter".
  void LoadDescription(const YXmlNode& node) override;
  // The height of the rows; the width stays as given.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // 3 (both directions) for a multi-line field, else 1.
  int32_t GetResizeFlags() override;
  // The base's rectangles, then the lines.
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // The base's state, then "text".
  bool SaveState(YXmlNode& node) override;
  // The base's state, then "text" (cursor, selection and lines follow the
  // new text), then the change event at once.
  void LoadState(const YXmlNode& node) override;
  // The part of the client rectangle that holds the text.
  virtual YRect GetTextArea(const YRect& client) { return client; }

  // ---- the context menu (YPopupMenuHost) ----
  void FillPopupMenu(YPopupMenu& menu) override;
  void OnPopupMenuCommand(YPopupMenu& menu, int32_t id, YControl* anchor) override;

  // ---- text and settings ----
  // Replaces the text unless it differs only in accents; the cursor stays
  // within it, the selection goes, the lines follow; no change event.
  void SetText(const YString& newText);
  YString GetText() const { return text; }
  const YString& GetTextRef() const { return text; }
  void SetCursorPosition(int32_t position);
  int32_t GetCursorPosition() const { return cursor; }
  void SetSelection(int32_t anchor, int32_t end);
  bool HasSelection() const { return selectionEnd >= 0; }
  // first = min(anchor, end), last = max(anchor, end) - 1, each limited to
  // the last unit of the text.
  void GetSelectionRange(int32_t& first, int32_t& last) const;
  void SetReadOnly(bool on);
  bool IsReadOnly() const { return (editFlags & ReadOnly) != 0; }
  bool IsMultiLine() const { return (editFlags & MultiLine) != 0; }
  void SetMultiLine(bool on);
  void SetWrapLines(bool on);
  // A text longer than n is cut to n units.
  void SetMaxLength(int32_t n);
  void SetFilter(const YCharFilter& filter);
  const YCharFilter& GetFilter() const { return *inputFilter; }
  void SetMaskCharacter(char16_t character) { maskCharacter = character; }

  // ---- editing ----
  void DeleteSelection();
  // Inserts the unit at the cursor over the selection; checks neither the
  // length nor the filter.
  void InsertCharacter(char16_t unit);
  void CopyToClipboard();
  void PasteFromClipboard();
  // Gives the target this field's text, cursor, selection and settings.
  void CopyTo(YEditControl& target);

  // ---- line layout, scrolling, hit tests (YEditLayout.cpp) ----
  void RebuildLines();
  void UpdateScrollBars();
  // Scrolls a multi-line field to the cursor.
  void EnsureCursorVisible();
  // The first line holding the cursor; the last line when none does; -1
  // without lines.
  int32_t GetCursorLine() const;
  // The unit index at a point in control coordinates.
  int32_t PositionFromPoint(int32_t x, int32_t y);
  // The text as shown: masked in a single-line field with a mask character.
  YString GetDisplayText() const;
  int32_t GetLineCount() const { return lines.GetCount(); }
  const Line& GetLine(int32_t index) const { return lines[index]; }

  // ---- the keyboard window ----
  // Opens the on-screen keyboard in a window next to this field; one at a
  // time.
  void OpenKeyboardWindow();
  // A keyboard in the parent typing into this field (the edit dialog's).
  YOnScreenKeyboard* CreateKeyboard(YControl* parent);
  // The keyboard window closed: its field's text comes back.
  void OnKeyboardClosed(YEventArgs* args);
  YControl* GetKeyboardWindow() const { return keyboardWindow; }
  YEditControl* GetKeyboardEdit() const { return keyboardEdit; }

  // Handler of both scroll bars.
  void OnScrollBarChanged(YEventArgs* args);
  // One blink of the caret.
  void Blink();
  // Whether the caret's timer runs.
  bool IsBlinking() const;

  // The width of count units of the text from start on, in the font.
  static int32_t TextWidth(const YFont* textFont, const YString& shown, int32_t start, int32_t count);

  // ---- fields ----
  YArray<Line, 1> lines;
  int32_t cursor = 0;
  // Single-line: the first visible unit; multi-line: pixels scrolled left.
  int32_t horizontalOffset = 0;
  int32_t topLine = 0;
  int32_t visibleLines = 0;
  int32_t widestLine = 0;
  int32_t caretPhase = 0;
  YString text;
  int32_t selectionAnchor = 0;
  int32_t selectionEnd = NoSelection;
  YScrollBar* vScrollBar = nullptr;
  YScrollBar* hScrollBar = nullptr;
  int32_t maxLength = 0x7fffffff;
  const YCharFilter* inputFilter;
  char16_t maskCharacter = 0;
  int32_t rows = 1;
  YAlphaMask keyboardIcon;
  YButton* keyboardButton = nullptr;
  YEvent<YEventArgs> onEnter;
  int32_t textColorIndex = 0;
  uint8_t editFlags = WrapLines | ClipboardEnabled;

 protected:
  // The text was replaced from outside: the cursor back in it, no selection,
  // the lines rebuilt, a repaint.
  void AfterTextReplaced();
  // Clears the selection (anchor at the cursor), repainting when there was
  // one.
  void ClearSelection();
  // The end of Backspace and Delete: no selection, the lines, the cursor in
  // view, a repaint and the change event.
  void FinishEdit();
  // A moving key's target applied, with or without Shift.
  void MoveCursor(int32_t target, int32_t key, uint8_t input);
  // The character's handling (a typed unit).
  void TypeCharacter(char16_t unit);
  int32_t OnKeyDown(YControlEvent* event);
  int32_t OnKeyUp(YControlEvent* event);
  int32_t OnMouse(YControlEvent* event);
  // Starts or restarts the blink, caret shown.
  void StartBlink();
  void StopBlink();
  void ShowClipboardError(const YString& message);
  // The font lines are measured with, and its line height.
  YFont* GetLayoutFont();
  int32_t GetLineHeight();
  // The target of Up, Down and the page keys: lines up (negative) or down.
  int32_t VerticalTarget(int32_t step);
  // Widths and fits of parts of the text.
  int32_t LineWidth(const YFont* textFont, int32_t start, int32_t count) const;
  int32_t FitLine(const YFont* textFont, int32_t start, int32_t count, int32_t width) const;
  // The units of the next wrapped line from start (the font's FitWords).
  int32_t WrapCount(const YFont* textFont, int32_t start, int32_t remaining, int32_t width) const;
  void OnKeyClicked(YButtonClickArgs* args);
  void OnKeyboardWindowClosed(YEventArgs* args);
  // The keyboard window went (also when something else deleted it).
  void OnKeyboardWindowDestroyed(YEventArgs* args);

 private:
  class BlinkTimer;
  std::unique_ptr<BlinkTimer> blinkTimer;
  // The keyboard window opened from this field (owned) and the field in it.
  YControl* keyboardWindow = nullptr;
  YEditControl* keyboardEdit = nullptr;
};
