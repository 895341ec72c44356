#pragma once
// The framework's modal message boxes: the error box for a failed user action,
// the information box, the yes/no question, the question with three answers of
// the caller's and the read-only text viewer. Each box is a top-level window
// owned by the window of the asking control, run modally (tests answer it
// through YModalScript), and returns the result of the button that closed it.
//
//   ShowErrorMessage(this, YCaptionRef(YString("Could not save the preset."), 24));
//   if (!AskYesNoQuestion(this, YCaptionRef(YString("Delete the preset?"), 24), false)) return;
//
// A message in formatted markup that carries outside text (a file or preset
// name, a system error text) escapes it with EscapeXmlText
// (system/YXmlEntities.h) before it goes into the markup:
//
//   YCaptionRef message;
//   message.Edit().SetFormattedText(YString("Could not open <b>") + EscapeXmlText(name) + "</b>.");
//
// The parent is the asking control (a control of a GUI module); it must exist.
// A box is never wider than the window it is asked from (its editor): a
// longer text wraps there (GetTextWidthLimit).
//
// Also here: the cursor guard every box and dialog puts around its modal run,
// and two small caption factories.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "graphics/YCaption.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"

class YBitmap;
class YContent;
class YSideLayout;
class YStatic;

// The results of the boxes' buttons.
namespace YMessageResult {
constexpr int32_t Closed = 0;  // AskQuestion: closed without an answer
constexpr int32_t First = 1;
constexpr int32_t Second = 2;
constexpr int32_t Third = 3;
constexpr int32_t Yes = 3;
constexpr int32_t No = 4;
}  // namespace YMessageResult

class YMessageBox : public YControl {
 public:
  static constexpr int32_t MaxButtons = 8;
  // The widest message, in style units before scaling.
  static constexpr int32_t MaxWidth = 800;
  static constexpr int32_t MinTextWidth = 150;
  // The room a box takes around its text (frame and margins), in style
  // units; at least as many pixels at any scale.
  static constexpr int32_t TextSurround = 40;

  // The width of what the asking control lies in: the narrowest control
  // from its parent up to its window (the window itself when it is one), so
  // that an editor inside a host's wider window counts; 0 when none has a
  // size.
  static int32_t GetAskingWidth(const YControl* asker);
  // The widest a box asked by the control lays out its text, in pixels:
  // GetAskingWidth less the surround at the box style's scale; the screen's
  // work area width where that is narrower than the box's least width
  // (MinTextWidth and the surround); 0 (no limit) without either.
  static int32_t GetTextWidthLimit(const YControl* asker, YStyleBase* boxStyle);

  // Builds the box as a top-level window owned by the parent's window, titled
  // with the title, with count buttons "Button0"... (empty captions, result
  // 1); the button of defaultIndex (when it is one of them) takes Enter and
  // the focus. The caller gives the buttons their captions and results, then
  // runs the box (YModalScript::Run).
  YMessageBox(YControl* parent, const YString& title, YCaptionRef message, int32_t count, int32_t defaultIndex);

  // The button of the index (the box's only buttons are 0 to count - 1).
  YButton* GetButton(int32_t index) const { return index >= 0 && index < buttonCount ? buttons[index] : nullptr; }
  int32_t GetButtonCount() const { return buttonCount; }
  // The index of the button that closed the box last; -1 when none did.
  int32_t GetClickedButton() const { return clickedButton; }

  YString title;
  YStatic* info = nullptr;
  YButton* buttons[MaxButtons] = {};
  int32_t buttonCount = 0;
  YSideLayout* buttonRow = nullptr;
  // The control the box was asked by; it opens at that control.
  YControl* askedBy = nullptr;

 private:
  void OnButtonClicked(YButtonClickArgs* args);

  int32_t clickedButton = -1;
};

// Shows the message in the error box ("Error" unless titled) and returns
// when it is closed.
void ShowErrorMessage(YControl* parent, YCaptionRef message, const YString& title = YString());
// The same with the information box ("Information").
void ShowInformationMessage(YControl* parent, YCaptionRef message, const YString& title = YString());
// "Yes" (result 3) and "No" (4), the default one taking Enter; Escape does
// nothing. True when "Yes" closed it.
bool AskYesNoQuestion(YControl* parent, YCaptionRef message, bool defaultIsYes, const YString& title = YString());
// The three answers (results 1, 2 and 3), the one of defaultIndex (0-2)
// taking Enter; Escape does nothing. A box closed without an answer (the
// window's close) gives YMessageResult::Closed (0): callers abort on it.
int32_t AskQuestion(YControl* parent, YCaptionRef message, YCaptionRef answer1, YCaptionRef answer2,
                    YCaptionRef answer3, int32_t defaultIndex, const YString& title = YString());
// A read-only text in a modal viewer ("Information" unless titled, window
// name "help"): "Ok" and "Cancel" bound to the two handlers with okCancel,
// else "Close" bound to the first. True when it closed with result 1.
bool ShowTextViewer(YControl* parent, YCaptionRef content, const YString& title = YString(), bool okCancel = false,
                    const YButton::ClickHandler* onOk = nullptr, const YButton::ClickHandler* onCancel = nullptr);

// Keeps a modal window usable while the editor shows a busy cursor: the
// forced cursor is off for the guard's life and comes back after it.
class YCursorOverrideGuard {
 public:
  explicit YCursorOverrideGuard(YControl* window);
  ~YCursorOverrideGuard();
  YCursorOverrideGuard(const YCursorOverrideGuard&) = delete;
  YCursorOverrideGuard& operator=(const YCursorOverrideGuard&) = delete;

 private:
  void RefreshCursor();

  YControl* window;
  int32_t saved;
};

// A new caption that shows the bitmap (borrowed), painted with the style
// colour of the index.
YCaptionRef MakeBitmapCaption(YBitmap* bitmap, int32_t colorIndex);
// A new caption that shows the formatted content and owns it.
YCaptionRef MakeContentCaption(std::unique_ptr<YContent> content);

// The GUI's desktop control of the control's module (the pseudo root whose
// children are top-level windows); the control itself without a module.
YControl* GetDesktopControl(YControl* control);

// The warning display's GUI-thread half: each warning's text (plain, never
// read as markup) in an error box of its own, one box at a time and in
// order. A box is a window on the heap, opened without a modal run (nobody
// waits for it) on the desktop of an instance (the finder's answer when it
// opens) and owned by this object: a click or a key closes it, the next
// opens on a later turn (through post). While a box is open its flag is set
// (YWindows::SetWarningBoxOpen) and cleared with the box, whichever way it
// goes; the GUI tick runs on meanwhile. The desktop going (its instance closed) takes its
// box with it at once, and the warning opens again on another desktop; with
// none left it goes to standard error, as every warning without a desktop.
// Under a YModalScript (tests) the script answers each box instead.
//
//   YWarningBoxes boxes([&](std::function<void()> work) { loop.Post(std::move(work)); },
//                       [&] { return services.GetDesktop(); });
//   boxes.Add(YString("Could not open the preset."));
class YWarningBoxes {
 public:
  using Post = std::function<void(std::function<void()> work)>;
  using DesktopFinder = std::function<YControl*()>;

  YWarningBoxes(Post post, DesktopFinder findDesktop);
  // The open box goes; the warnings still waiting go to standard error.
  ~YWarningBoxes();
  YWarningBoxes(const YWarningBoxes&) = delete;
  YWarningBoxes& operator=(const YWarningBoxes&) = delete;

  // Shows the text after the warnings before it.
  void Add(const YString& text);
  // The desktop goes: its open box goes now, and its warning waits for the
  // next desktop.
  void CloseOn(const YControl* desktop);
  // The open box (none while none is open) and the boxes opened so far.
  YMessageBox* GetOpenBox() const { return open.get(); }
  int32_t GetShownCount() const { return shown; }
  int32_t GetWaitingCount() const { return int32_t(waiting.size()); }

 private:
  // Opens the next waiting warning's box unless one is open.
  void OpenNext();
  // The open box goes (its flag with it).
  void Discard();
  void OnClosed(uint64_t serial);
  void PostOpenNext();

  Post post;
  DesktopFinder findDesktop;
  std::deque<YString> waiting;
  std::unique_ptr<YMessageBox> open;
  YString openText;
  const YControl* openDesktop = nullptr;
  uint64_t openSerial = 0;
  bool openPosted = false;
  int32_t shown = 0;
  // Posted work holds this weakly: the object may go before it runs.
  std::shared_ptr<YWarningBoxes*> self;
};
