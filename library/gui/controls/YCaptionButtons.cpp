#include "gui/controls/YCaptionButtons.h"

#include <algorithm>
#include <vector>

#include "graphics/YControlDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YStyleBase.h"
#include "gui/YLayout.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/styles/YCaptionedElement.h"
#include "windows/YWindowSystem.h"

namespace {

using Flag = YControl::Flag;

// Where a command keeps its caption button (a holder owned by the command).
constexpr uint32_t ButtonHolderKey = YControl::MakeTag("CSBC");

// The standard icons of the standard buttons.
constexpr int32_t CollapseIcon = 31;
constexpr int32_t MinimizeIcon = 29;
constexpr int32_t MaximizeIcon = 33;
constexpr int32_t CloseIcon = 26;

// The window's caption-button flags (its style flag byte): which standard
// buttons it allows.
constexpr uint8_t AllowsClose = 0x01;
constexpr uint8_t AllowsMaximize = 0x02;
constexpr uint8_t AllowsMinimize = 0x04;
constexpr uint8_t AllowsCollapse = 0x10;

// A command button's text opacity without options B bit 6.
constexpr uint8_t CommandTextAlpha = 180;
// The no-preparation bit of a control's style flag byte.
constexpr uint8_t NoPreparation = 128;

// A drawer without a target that only answers the style's questions: the
// title is measured through it outside any paint.
class TitleMeasuringDrawer : public YControlDrawer {
 public:
  TitleMeasuringDrawer(YControl* control, YStyleBase* style, int32_t font)
      : YControlDrawer(nullptr, YPoint{}, 0, 0, control, 0, style, 255, font) {}
  YRect GetClipRect() override { return YRect::Empty(); }
  void SetClipRect(YRect /*rect*/) override {}
};

struct ButtonHolder {
  YCaptionButton* Button = nullptr;
};

bool Allows(const YControl* window, uint8_t flag) { return (window->styleFlags & flag) != 0; }

bool CanResizeBoth(const YControl* window) { return window->CanMaximize(true); }

bool MayMaximize(const YControl* window) {
  return window->IsRoot() && Allows(window, AllowsMaximize) && CanResizeBoth(window);
}

bool IsCtrlHeld(const YControl* window) {
  return window->HasWindowSystem() && (window->GetWindowSystem()->GetInputState() & YControlEvent::ControlKey) != 0;
}

uint8_t WithBit(uint8_t flags, uint8_t bit, bool on) { return uint8_t(on ? flags | bit : flags & ~bit); }

// What a command's button shows and how it switches, renewed with every
// update of the bar, so that a changed command shows at once: the further
// captions and their states, the group and the options copied unchanged.
void ApplyCommandCaptions(YButton& button, YMenuCommand& command) {
  const uint8_t a = command.optionsA;
  const uint8_t b = command.optionsB;
  button.flagsA = WithBit(button.flagsA, YButton::WideCaptionEnabled, (a & YMenuCommand::ThirdCaptionShown) != 0);
  button.SetWideCaption(command.thirdCaption);
  if ((a & YMenuCommand::Checkable) != 0) {
    button.flagsA = WithBit(button.flagsA, YButton::Unswitchable, (a & YMenuCommand::Unswitchable) != 0);
    button.flagsB = WithBit(button.flagsB, YButton::CommandOption, (b & YMenuCommand::ButtonOption) != 0);
    if ((b & YMenuCommand::SecondCaptionShown) != 0) {
      button.SetAlternateCaption(command.secondCaption);
      button.alternate.Assign(YLinkedValue<uint8_t>::Outside(reinterpret_cast<uint8_t*>(command.secondTarget)));
    } else {
      button.SetAlternateCaption(YCaptionRef());
      // Back to the button's own state, off.
      button.alternate.Assign(YLinkedValue<uint8_t>());
      button.alternate.Put(0);
    }
  }
  if ((b & YMenuCommand::SwitchedCaptionShown) != 0) {
    button.flagsA |= YButton::Switchable;
    button.SetSwitchedCaption(command.switchedCaption);
  } else {
    button.ClearSwitchedCaption();
  }
  // A member of a group switches the group to its value; the buttons of a
  // window's group repaint together.
  button.switchedValue = command.groupValue;
  button.SetRadioGroup(command.groupTarget);
  if (command.groupTarget != nullptr) button.flagsA |= YButton::Switchable;
  button.onButtonClick.AddMethodHandler(&command.onButtonEvent, &YEvent<YButtonClickArgs>::RelayEventHandler);
}

// The window's caption commands in ascending order key; equal keys keep their
// attaching order.
std::vector<YMenuCommand*> SortedCommands(const YControl* window) {
  std::vector<YMenuCommand*> commands;
  for (YControlAttachment* attachment : window->attachments)
    if (auto* command = dynamic_cast<YMenuCommand*>(attachment)) commands.push_back(command);
  std::stable_sort(commands.begin(), commands.end(),
                   [](const YMenuCommand* a, const YMenuCommand* b) { return a->orderKey < b->orderKey; });
  return commands;
}

class ControlCaptionBar : public YCaptionBar {
 public:
  explicit ControlCaptionBar(YControl* window, YCaptionElement* element) {
    auto* panel = new YCaptionPanel(window, element);
    Panel = panel;
    TitleArea = panel->titleArea;
  }

  void CreateButtons(YControl* window, YCaptionElement* element) override;
  void ReleaseControls(YControl* window) override;

 private:
  YCaptionPanel* GetPanel() const { return static_cast<YCaptionPanel*>(Panel); }
  // Creates the button on first use, else updates its caption; hides it when
  // not shown. True when it was created.
  bool ShowButton(YControl*& slot, bool show, const YString& name, const YCaptionRef& caption,
                  YCaptionButton::Role role, bool gapAfter, YMenuCommand* command);
};

void ControlCaptionBar::CreateButtons(YControl* window, YCaptionElement* element) {
  if (window->captionType == 0 || element == nullptr) {
    Panel->SetVisible(false);
    return;
  }
  GetPanel()->element = element;
  GetPanel()->Place();
  Panel->DeleteLayouts();
  auto* layout = new YStackLayout(Panel, YStackLayout::Horizontal);
  layout->InsertControl(TitleArea);

  ButtonCount = 0;
  for (YMenuCommand* command : SortedCommands(window)) {
    auto* holder = static_cast<ButtonHolder*>(command->FindData(ButtonHolderKey));
    if (holder == nullptr) {
      holder = new ButtonHolder;
      command->SetData(ButtonHolderKey, holder, true);
    }
    YControl* slot = holder->Button;
    const bool gap = ButtonCount > 0 && (command->optionsB & YMenuCommand::GapBefore) != 0;
    ShowButton(slot, true, command->name, command->caption, YCaptionButton::Role::Command, gap, command);
    auto* button = static_cast<YCaptionButton*>(slot);
    holder->Button = button;
    button->SetTag(YCaptionButton::CommandTag, command, false);
    command->button = button;

    const uint8_t a = command->optionsA;
    button->helpText = command->helpText;
    if (!command->helpText.IsEmpty()) button->styleFlags |= YControl::StyleShowHelp;
    button->SetVisible((a & YMenuCommand::Visible) != 0);
    bool enabled = (a & YMenuCommand::Enabled) != 0;
    if ((a & YMenuCommand::EnabledWithWindow) != 0) enabled = enabled && window->Has(Flag::Enabled);
    button->Enable(enabled);
    if ((a & YMenuCommand::Checkable) != 0) {
      button->flagsA |= YButton::Switchable;
      button->switched.Assign(YLinkedValue<uint8_t>::Outside(reinterpret_cast<uint8_t*>(command->checkTarget)));
    } else {
      button->flagsA = uint8_t(button->flagsA & ~YButton::Switchable);
    }
    // Options A bit 2 is the button's style bit 3, copied as it is.
    button->styleFlags = uint8_t((button->styleFlags & ~0x08) | ((a & 0x04) != 0 ? 0x08 : 0));
    button->colorize = command->color;
    ApplyCommandCaptions(*button, *command);
    // The members of a group repaint together as the group's value moves.
    for (YMenuCommand* other : SortedCommands(window)) {
      if (other == command) break;
      if (other->groupTarget == command->groupTarget && command->groupTarget != nullptr && other->button != nullptr)
        button->JoinRing(static_cast<YButton*>(other->button));
    }
  }

  const bool root = window->IsRoot();
  ShowButton(CollapseButton, window->CanCollapse(), YString("Collapse"), MakeStdIconCaption(CollapseIcon, 0),
             YCaptionButton::Role::Collapse, false, nullptr);
  ShowButton(MinimizeButton, root && Allows(window, AllowsMinimize) && window->CanMinimize(), YString("Minimize"),
             MakeStdIconCaption(MinimizeIcon, 0), YCaptionButton::Role::Minimize, false, nullptr);
  ShowButton(MaximizeButton, MayMaximize(window), YString("Maximize"), MakeStdIconCaption(MaximizeIcon, 0),
             YCaptionButton::Role::Maximize, false, nullptr);
  if (auto* maximize = static_cast<YButton*>(MaximizeButton)) {
    maximize->flagsA |= YButton::Switchable;
    maximize->SetSwitched(window->IsMaximized());
  }
  ShowButton(CloseButton, root && Allows(window, AllowsClose), YString("Close"), MakeStdIconCaption(CloseIcon, 0),
             YCaptionButton::Role::Close, false, nullptr);
  Panel->SetVisible(true);
  Panel->UpdateLayout();
}

bool ControlCaptionBar::ShowButton(YControl*& slot, bool show, const YString& name, const YCaptionRef& caption,
                                   YCaptionButton::Role role, bool gapAfter, YMenuCommand* command) {
  auto* button = static_cast<YCaptionButton*>(slot);
  if (!show) {
    if (button != nullptr) button->SetVisible(false);
    return false;
  }
  const bool created = button == nullptr;
  if (!created) {
    button->SetCaption(caption);
    button->SetVisible(true);
  } else {
    button = new YCaptionButton(GetPanel(), name, caption, role);
    slot = button;
    if (command != nullptr) {
      if ((command->optionsA & YMenuCommand::NoBackground) != 0) button->controlType = YButton::LookNoBackground;
      button->pressedAlpha = (command->optionsB & YMenuCommand::OpaqueText) != 0 ? 255 : CommandTextAlpha;
      button->minClientSize.X = command->minimumWidth;
      button->maximalSize.X = command->maximumWidth;
      button->layoutRatio.X = command->layoutRatioX;
      if ((command->optionsB & YMenuCommand::SizeFromCaption) == 0) button->captionSizeFlags = 0;
      // Options B bit 1 is the button's style bit 0, copied as it is.
      button->styleFlags = uint8_t((button->styleFlags & ~0x01) | ((command->optionsB & 0x02) != 0 ? 0x01 : 0));
    }
    button->ComputeMinimalSize();
  }
  Panel->layouts.GetLast()->InsertControl(button);
  button->colorize = Panel->colorize;
  ++ButtonCount;
  if (gapAfter) {
    if (button->gap == nullptr) {
      button->gap = new YControl(Panel, YString("Gap"));
      button->gap->controlType = 0;
      button->gap->minClientSize = YPoint{8, 1};
      button->gap->size = YPoint{8, 1};
      // Eight pixels, not a share of the bar's spare room: a gap with the
      // default ratio took as much as the title and narrowed it.
      button->gap->layoutRatio.X = 0;
      button->gap->Clear(Flag::TabStop);
      button->gap->ComputeMinimalSize();
    }
    Panel->layouts.GetLast()->InsertControl(button->gap);
  }
  return created;
}

void ControlCaptionBar::ReleaseControls(YControl* window) {
  for (int32_t i = window->attachments.GetCount() - 1; i >= 0; --i) {
    auto* command = dynamic_cast<YMenuCommand*>(window->attachments[i]);
    if (command == nullptr) continue;
    command->RemoveData(ButtonHolderKey);
    command->button = nullptr;
  }
  delete Panel;
  Panel = TitleArea = CloseButton = MinimizeButton = MaximizeButton = CollapseButton = nullptr;
  ButtonCount = 0;
}

YCaptionBar* MakeBar(YControl* window, YCaptionElement* element) { return new ControlCaptionBar(window, element); }

YControl* CommandButton(YControlAttachment* attachment) {
  auto* command = dynamic_cast<YMenuCommand*>(attachment);
  if (command == nullptr) return nullptr;
  auto* holder = static_cast<ButtonHolder*>(command->FindData(ButtonHolderKey));
  return holder != nullptr ? holder->Button : nullptr;
}

}  // namespace

void InstallCaptionBars() { YCaptionBar::Install(YCaptionBar::Kit{&MakeBar, &CommandButton}); }

namespace {
YCaptionRightClickTool RightClickTool = nullptr;

// The tool for the window that owns the caption panel.
void RunRightClickTool(YCaptionPanel* panel) {
  if (RightClickTool != nullptr && panel != nullptr && panel->parent != nullptr) RightClickTool(panel->parent);
}
}  // namespace

void SetCaptionRightClickTool(YCaptionRightClickTool tool) { RightClickTool = tool; }
YCaptionRightClickTool GetCaptionRightClickTool() { return RightClickTool; }

// ---- the caption panel ----

YCaptionPanel::YCaptionPanel(YControl* window, YCaptionElement* captionElement)
    : YPanel(window, YString("CaptionPanel"), false), element(captionElement) {
  // The panel lies over the caption strip: placed from the window's origin,
  // not inside its client area.
  Set(Flag::OverlayControl);
  Clear(Flag::TabStop);
  Clear(Flag::EnableSaveState);
  styleFlags |= NoPreparation;
  titleArea = new YCaptionTitleArea(this, captionElement);
}

void YCaptionPanel::Place() {
  if (parent == nullptr || element == nullptr) return;
  const YControl& window = *parent;
  position = YPoint{element->contentleftborder, element->contenttopborder};
  colorize = window.colorize;
  int64_t width = window.size.X;
  if (window.IsCollapsed()) width = std::max<int64_t>(width, window.collapsedSize.X);
  width -= int64_t(element->contentleftborder) + element->contentrightborder;
  const int64_t height = int64_t(element->captionimageheight) - element->contenttopborder -
                         element->contentbottomborder;
  size = YPoint{int32_t(std::clamp<int64_t>(width, 0, INT32_MAX)), int32_t(std::clamp<int64_t>(height, 0, INT32_MAX))};
}

void YCaptionPanel::UpdateRectangles() {
  Place();
  YPanel::UpdateRectangles();
}

void YCaptionPanel::AdjustMinimalSize(YPoint& size) {
  if (element == nullptr) return;
  const int64_t width = int64_t(size.X) + element->contentleftborder + element->contentrightborder;
  size.X = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
}

int32_t YCaptionPanel::OnEvent(YControlEvent* event) {
  if (event->Type != YControlEvent::LeftDoubleClick) return YPanel::OnEvent(event);
  if (parent != nullptr) OnDoubleClick(parent, IsCtrlHeld(parent));
  return 1;
}

void YCaptionPanel::OnDoubleClick(YControl* window, bool ctrlHeld) {
  if (window->Has(Flag::Collapsable)) {
    window->ToggleCollapsed();
    return;
  }
  if (MayMaximize(window) && !ctrlHeld) {
    if (window->IsMaximized()) {
      window->RestoreFromCaption();
    } else {
      window->MaximizeFromCaption();
    }
    return;
  }
  if (!window->IsRoot()) return;
  if (window->IsMaximized()) window->RestoreFromCaption();
  // FitToContent only grows a window; a size of 0 takes the minimal size it
  // has just computed.
  window->FitToContent(false);
  window->ResizeTo(0, 0);
  window->UpdateLayout();
}

// ---- the title area ----

YCaptionTitleArea::YCaptionTitleArea(YCaptionPanel* panel, YCaptionElement* captionElement)
    : YPanel(panel, YString("Dummy"), false), element(captionElement) {
  Clear(Flag::TabStop);
  Clear(Flag::EnableSaveState);
  onRightClick.AddHandler(this, &YCaptionTitleArea::OnRightClick);
}

void YCaptionTitleArea::OnRightClick(YControlPointArgs* /*args*/) {
  RunRightClickTool(static_cast<YCaptionPanel*>(parent));
}

void YCaptionTitleArea::GetMinimalContentSize(int32_t& width, int32_t& /*height*/) {
  YControl* window = parent != nullptr ? parent->parent : nullptr;
  YStyleBase* windowStyle = GetStyle();
  if (window == nullptr || windowStyle == nullptr) return;
  const int32_t fontIndex = element != nullptr ? std::clamp(element->captionfont, 0, 7) : 0;
  int32_t w = 0;
  int32_t h = 0;
  const YCaptionRef title = window->GetCaptionRef();
  if (const YCaption* measured = title.Get()) {
    // The window's caption state switch stands in for this area's first style
    // bit while the title is measured, as when it is painted.
    const uint8_t flags = styleFlags;
    styleFlags = uint8_t((styleFlags & ~1) | ((window->styleFlags & 2) != 0 ? 1 : 0));
    TitleMeasuringDrawer drawer(this, windowStyle, fontIndex);
    measured->GetSize(title, drawer, w, h);
    styleFlags = flags;
  } else if (YFont* font = windowStyle->GetFont(fontIndex, window)) {
    font->GetTextSize(window->GetCaption(), w, h);
  }
  width = int32_t(std::min<int64_t>(int64_t(w) + TitleSpace, INT32_MAX));
}

void YCaptionTitleArea::UpdateRectangles() {
  // Measuring may resize the area, which lays the bar out again and comes
  // back here: that inner pass keeps the width the bar gave it. Measuring
  // there too would go round for good in a bar narrower than its title.
  if (!measuring) {
    measuring = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{measuring};
    ComputeMinimalSize();
  }
  YPanel::UpdateRectangles();
}

// ---- caption buttons ----

YCaptionButton::YCaptionButton(YCaptionPanel* captionPanel, const YString& name, const YCaptionRef& shown,
                               Role buttonRole)
    : YButton(captionPanel, name, shown), panel(captionPanel), role(buttonRole) {
  controlType = LookCaptionButton;
  Clear(Flag::TabStop);
  layoutRatio.X = 0;
  // The standard buttons carry the developer tool; their own actions are
  // their clicks.
  if (role != Role::Command) onRightClick.AddHandler(this, &YCaptionButton::OnRightClick);
}

void YCaptionButton::OnRightClick(YControlPointArgs* /*args*/) { RunRightClickTool(panel); }

void YCaptionButton::Click(const YPoint* point) {
  YButton::Click(point);
  YControl* window = panel->parent;
  if (window == nullptr) return;
  switch (role) {
    case Role::Command:
      if (YMenuCommand* command = GetCommand()) command->Execute(IsSwitched());
      break;
    case Role::Collapse:
      window->ToggleCollapsed();
      break;
    case Role::Minimize:
      window->MinimizeFromCaption();
      break;
    case Role::Maximize:
      if (window->IsMaximized()) {
        window->RestoreFromCaption();
      } else {
        window->MaximizeFromCaption();
      }
      break;
    case Role::Close:
      window->CloseFromCaption();
      break;
  }
}
