#include "gui/controls/YMessageBox.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "core/YGuard.h"
#include "core/YWarning.h"
#include "graphics/YContent.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YLayout.h"
#include "gui/controls/YInformationViewer.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

// One line, centred vertically; several lines, centred vertically.
constexpr uint8_t BoxLineFlags = 24;
constexpr uint8_t BoxLinesFlags = 8;
constexpr uint8_t BoxCenterCenter = 0;
constexpr int32_t BoxButtonHeight = 24;
// The style's close icon, the one the caption's close button shows.
constexpr int32_t BoxCloseIcon = 26;

YCaptionRef BoxText(const char* text) { return YCaptionRef(YString::FromCString(text), BoxLineFlags); }

}  // namespace

int32_t YMessageBox::GetAskingWidth(const YControl* asker) {
  if (asker == nullptr) return 0;
  int32_t width = 0;
  for (const YControl* outer = asker->IsRoot() || asker->parent == nullptr ? asker : asker->parent; outer != nullptr;
       outer = outer->parent) {
    if (outer->size.X > 0 && (width == 0 || outer->size.X < width)) width = outer->size.X;
    if (outer->IsRoot()) break;
  }
  return width;
}

int32_t YMessageBox::GetTextWidthLimit(const YControl* asker, YStyleBase* boxStyle) {
  const double scale = boxStyle != nullptr && boxStyle->GetScale() > 0.0 ? boxStyle->GetScale() : 1.0;
  const int32_t surround = std::max(TextSurround, int32_t(std::lround(TextSurround * scale)));
  const int32_t least = int32_t(std::lround(MinTextWidth * scale)) + surround;
  int32_t width = GetAskingWidth(asker);
  if (width < least && asker != nullptr && asker->HasWindowSystem()) {
    const YRect area = asker->GetWindowSystem()->GetWorkArea(nullptr);
    width = int32_t(std::clamp<int64_t>(area.GetWidth(), 0, INT32_MAX));
  }
  if (width < least) return 0;
  return width - surround;
}

YControl* GetDesktopControl(YControl* control) {
  if (control == nullptr) return nullptr;
  if (control->guiModule != nullptr && control->guiModule->PseudoRoot != nullptr)
    return control->guiModule->PseudoRoot;
  return control;
}

// ---- the box ----

YMessageBox::YMessageBox(YControl* parent, const YString& boxTitle, YCaptionRef message, int32_t count,
                         int32_t defaultIndex)
    : YControl(GetDesktopControl(parent), YString()), title(boxTitle) {
  CreateWindow(parent, title, false, YPoint{}, YPoint{}, false);
  // The caption bar shows it.
  captionText = title;
  YControlDrawer measure(nullptr, YPoint{}, 0, 0, this, StateEnabled, GetStyle(), 255, GetFontIndex());
  int32_t width = 0, height = 0;
  if (const YCaption* shown = message.Get()) shown->GetSize(message, measure, width, height);
  YStyleBase* boxStyle = GetStyle();
  size.X = std::min(width, boxStyle != nullptr ? boxStyle->ScaleX(MaxWidth) : MaxWidth);
  // No wider than the window it is asked from (or the screen, for a window
  // narrower than the box can be): a long text wraps there.
  if (const int32_t limit = GetTextWidthLimit(parent, boxStyle); limit > 0) size.X = std::min(size.X, limit);

  Clear(Flag::ResizableX);
  Clear(Flag::ResizableY);
  Clear(Flag::ResizableWindow);
  Clear(Flag::CloseOnDeactivate);
  Clear(Flag::AutoSaveState);
  Clear(Flag::Collapsable);
  Clear(Flag::HelpKeys);
  // No caption buttons, no help.
  styleFlags = 0;

  if (!message.IsEmpty()) {
    YCaption& prepared = message.Edit();
    prepared.BlockAlignment = BoxCenterCenter;
    if (prepared.TextLayoutFlags == BoxLineFlags) prepared.TextLayoutFlags = BoxLinesFlags;
  }
  info = new YStatic(this, YString("Info"), message, true);
  // The text area is as wide as the box (at least MinTextWidth) and as high
  // as the text wrapped at that width; the box is never resized, so the
  // size is measured once here. Minimum sizes are in style units, which the
  // layout scales again.
  double scale = boxStyle != nullptr ? boxStyle->GetScale() : 1.0;
  if (scale <= 0.0) scale = 1.0;
  const int32_t textWidth = std::max<int32_t>(MinTextWidth, int32_t(std::lround(size.X / scale)));
  const YCaption* wrapped = message.Get();
  const int32_t pixelWidth = boxStyle != nullptr ? boxStyle->ScaleX(textWidth) : textWidth;
  const int32_t textHeight = wrapped != nullptr ? wrapped->GetHeightForWidth(message, measure, pixelWidth, nullptr)
                                                : 0;
  info->minClientSize = YPoint{textWidth, int32_t(std::lround(textHeight / scale))};
  info->captionSizeFlags = 0;
  info->layoutRatio = YPoint{100, 100};
  info->layoutBorder = YPoint{10, 10};
  SetClientControl(info);

  buttonRow = new YSideLayout(this, YSideLayout::Bottom);
  buttonCount = std::clamp(count, 0, MaxButtons);
  for (int32_t i = 0; i < buttonCount; ++i) {
    YString buttonName("Button");
    buttonName.Append(YString::FromCString(std::to_string(i).c_str()).View());
    auto* button = new YButton(this, buttonName, YCaptionRef(YString(), BoxLineFlags));
    button->modalValue = YButton::ResultOk;
    button->minClientSize.Y = std::max(button->minClientSize.Y, BoxButtonHeight);
    button->onButtonClick.AddHandler(this, &YMessageBox::OnButtonClicked);
    buttonRow->AddControl(button);
    buttons[i] = button;
  }
  if (defaultIndex >= 0 && defaultIndex < buttonCount) {
    buttons[defaultIndex]->MakeDefault();
    buttons[defaultIndex]->SetFocus();
  }
  // At the asking control (or over its window), not in the middle of the
  // screen, away from an editor that may lie anywhere.
  askedBy = parent;
  PlaceAtControl(parent);
}

void YMessageBox::OnButtonClicked(YButtonClickArgs* args) {
  clickedButton = -1;
  for (int32_t i = 0; i < buttonCount; ++i) {
    if (buttons[i] == args->Button) clickedButton = i;
  }
}

// ---- running the boxes ----

namespace {

// Builds nothing itself: guards the cursor around the run of a built box.
int32_t RunMessageBox(YMessageBox& box) {
  // Placed again with the buttons' captions, which the caller set after
  // building the box.
  box.PlaceAtControl(box.askedBy);
  YCursorOverrideGuard guard(&box);
  return YModalScript::Run(box);
}

YString BoxTitleOr(const YString& title, const char* fallback) {
  return title.IsEmpty() ? YString::FromCString(fallback) : title;
}

}  // namespace

void ShowErrorMessage(YControl* parent, YCaptionRef message, const YString& title) {
  YMessageBox box(parent, BoxTitleOr(title, "Error"), std::move(message), 1, 0);
  YCaptionRef close = BoxText("Close");
  close.Edit().SetIcon(BoxCloseIcon);
  box.buttons[0]->SetCaption(close);
  RunMessageBox(box);
}

void ShowInformationMessage(YControl* parent, YCaptionRef message, const YString& title) {
  YMessageBox box(parent, BoxTitleOr(title, "Information"), std::move(message), 1, 0);
  box.buttons[0]->SetCaption(BoxText("Close"));
  RunMessageBox(box);
}

bool AskYesNoQuestion(YControl* parent, YCaptionRef message, bool defaultIsYes, const YString& title) {
  YMessageBox box(parent, BoxTitleOr(title, "Question"), std::move(message), 2, defaultIsYes ? 0 : 1);
  box.buttons[0]->SetCaption(BoxText("Yes"));
  box.buttons[0]->modalValue = YMessageResult::Yes;
  box.buttons[1]->SetCaption(BoxText("No"));
  box.buttons[1]->modalValue = YMessageResult::No;
  box.Clear(YControl::Flag::CloseOnEscape);
  return RunMessageBox(box) == YMessageResult::Yes;
}

int32_t AskQuestion(YControl* parent, YCaptionRef message, YCaptionRef answer1, YCaptionRef answer2,
                    YCaptionRef answer3, int32_t defaultIndex, const YString& title) {
  YMessageBox box(parent, BoxTitleOr(title, "Question"), std::move(message), 3, defaultIndex);
  YCaptionRef* answers[3] = {&answer1, &answer2, &answer3};
  for (int32_t i = 0; i < 3; ++i) {
    box.buttons[i]->SetCaption(*answers[i]);
    box.buttons[i]->modalValue = YMessageResult::First + i;
  }
  box.Clear(YControl::Flag::CloseOnEscape);
  const int32_t result = RunMessageBox(box);
  // The second answer's result is also the window's cancel: only a button
  // counts as an answer.
  return box.GetClickedButton() < 0 ? YMessageResult::Closed : result;
}

bool ShowTextViewer(YControl* parent, YCaptionRef content, const YString& title, bool okCancel,
                    const YButton::ClickHandler* onOk, const YButton::ClickHandler* onCancel) {
  YInformationWindow viewer(parent, YString("help"), std::move(content), title, okCancel, onOk, onCancel);
  viewer.minClientSize = YPoint{500, 250};
  viewer.Clear(YControl::Flag::AutoSaveState);
  YCursorOverrideGuard guard(&viewer);
  return YModalScript::Run(viewer) == YButton::ResultOk;
}

// ---- the cursor guard ----

YCursorOverrideGuard::YCursorOverrideGuard(YControl* guarded) : window(guarded), saved(YWindows::GetForcedCursor()) {
  YWindows::SetForcedCursor(-1);
  RefreshCursor();
}

YCursorOverrideGuard::~YCursorOverrideGuard() {
  YWindows::SetForcedCursor(saved);
  RefreshCursor();
}

void YCursorOverrideGuard::RefreshCursor() {
  if (YControl* under = YWindows::GetControlUnderMouse()) under->UpdateCursor();
}

// ---- captions ----

YCaptionRef MakeBitmapCaption(YBitmap* bitmap, int32_t colorIndex) {
  YCaptionRef made;
  YCaption& shown = made.Edit();
  shown.SetBitmap(bitmap);
  shown.ImageColorIndex = colorIndex;
  return made;
}

YCaptionRef MakeContentCaption(std::unique_ptr<YContent> content) {
  YCaptionRef made;
  made.Edit().SetContent(std::move(content));
  return made;
}

// ---- the warning display ----

namespace {

// A warning's box: it tells its owner when it has closed.
class WarningMessageBox : public YMessageBox {
 public:
  WarningMessageBox(YControl* desktop, const YString& text)
      : YMessageBox(desktop, YString::FromCString("Error"), YCaptionRef(text, BoxLineFlags), 1, 0) {
    YCaptionRef close = BoxText("Close");
    close.Edit().SetIcon(BoxCloseIcon);
    buttons[0]->SetCaption(close);
  }
  void OnWindowClosed() override {
    YMessageBox::OnWindowClosed();
    if (onClosed) onClosed();
  }

  std::function<void()> onClosed;
};

}  // namespace

YWarningBoxes::YWarningBoxes(Post postWork, DesktopFinder finder)
    : post(std::move(postWork)), findDesktop(std::move(finder)), self(std::make_shared<YWarningBoxes*>(this)) {}

YWarningBoxes::~YWarningBoxes() {
  *self = nullptr;
  if (open) waiting.push_front(openText);
  Discard();
  for (const YString& text : waiting) WriteWarningToStandardError(text);
}

void YWarningBoxes::Add(const YString& text) {
  waiting.push_back(text);
  OpenNext();
}

void YWarningBoxes::CloseOn(const YControl* desktop) {
  if (!open || openDesktop != desktop) return;
  waiting.push_front(openText);
  Discard();
  // Not now: the desktop's instance is going, and the finder may still
  // answer it.
  PostOpenNext();
}

void YWarningBoxes::Discard() {
  if (!open) return;
  static_cast<WarningMessageBox*>(open.get())->onClosed = nullptr;
  YGuard("YWarningBoxes::Discard", [&] { open.reset(); });
  openDesktop = nullptr;
  YWindows::SetWarningBoxOpen(false);
}

void YWarningBoxes::PostOpenNext() {
  if (openPosted) return;
  openPosted = true;
  post([weak = std::weak_ptr<YWarningBoxes*>(self)] {
    const std::shared_ptr<YWarningBoxes*> held = weak.lock();
    if (!held || *held == nullptr) return;
    (*held)->openPosted = false;
    (*held)->OpenNext();
  });
}

void YWarningBoxes::OnClosed(uint64_t serial) {
  // Later: the box's own click or key is still being handled.
  post([weak = std::weak_ptr<YWarningBoxes*>(self), serial] {
    const std::shared_ptr<YWarningBoxes*> held = weak.lock();
    if (!held || *held == nullptr || (*held)->openSerial != serial) return;
    (*held)->Discard();
    (*held)->OpenNext();
  });
}

void YWarningBoxes::OpenNext() {
  while (!open && !openPosted && !waiting.empty()) {
    YControl* desktop = findDesktop ? findDesktop() : nullptr;
    if (desktop == nullptr) {
      for (const YString& text : waiting) WriteWarningToStandardError(text);
      waiting.clear();
      return;
    }
    const YString text = waiting.front();
    waiting.pop_front();
    try {
      auto box = std::make_unique<WarningMessageBox>(desktop, text);
      const uint64_t serial = ++openSerial;
      box->onClosed = [this, serial] { OnClosed(serial); };
      openText = text;
      openDesktop = desktop;
      open = std::move(box);
      ++shown;
      YWindows::SetWarningBoxOpen(true);
      if (YModalScript::IsActive()) {
        // A test's script answers the box at once; the next follows it.
        YModalScript::Run(*open);
        Discard();
        continue;
      }
      open->PlaceAtControl(desktop);
      open->Open();
    } catch (...) {
      // A box that cannot be built loses no warning.
      Discard();
      WriteWarningToStandardError(text);
    }
  }
}
