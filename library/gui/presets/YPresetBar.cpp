#include "gui/presets/YPresetBar.h"

#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/presets/YAskingWindow.h"
#include "gui/presets/YPresetManager.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

constexpr int32_t NameStretch = 100;
constexpr int32_t NameMaximumWidth = 320;
constexpr uint8_t OneLineFlags = 24;
constexpr uint8_t DefaultTextFlags = 8;

const char PresetsHelp[] =
    "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage available "
    "presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.";
const char PreviousHelp[] = "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.";
const char NextHelp[] = "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.";
const char RandomHelp[] = "<name><img icon=randomize> Randomize</name> button loads a random preset.";
const char RandomSettingsHelp[] =
    "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.";
const char CopyHelp[] =
    "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.";
const char PasteHelp[] =
    "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.";

YMenuCommand* MakeCommand(YMenuCommand* command, const char* name, uint8_t orderKey, const char* help) {
  command->name = YString::FromCString(name);
  command->orderKey = orderKey;
  command->SetHelpText(YString::FromCString(help), false);
  return command;
}

YMenuCommand* IconCommand(const char* name, int32_t icon, uint8_t orderKey, const char* help) {
  return MakeCommand(new YMenuCommand(YString::FromCString(name), MakeStdIconCaption(icon, 0), false), name, orderKey,
                     help);
}

void Attach(YControl* editor, YMenuCommand* command) {
  if (editor != nullptr) editor->AddAttachment(command);
}

// The caption bar shows the window's commands anew.
void ShowCommands(YControl* editor) {
  if (editor == nullptr) return;
  if (YStyleBase* style = editor->GetStyle()) style->UpdateCaptionBar(editor);
}

void MarkGap(YMenuCommand* command) { command->optionsB |= YMenuCommand::GapBefore; }

// The asking window of a command's click: its caption button.
YPresetWindow* AskingWindowOf(const YEventArgs* args) {
  const auto* command = args != nullptr ? static_cast<const YMenuCommand*>(args->Sender) : nullptr;
  return command != nullptr ? AsPresetWindow(command->button) : nullptr;
}

bool CtrlHeld() {
  YWindowSystem* system = YWindows::GetWindowSystem();
  return system != nullptr && (system->GetInputState() & YControlEvent::ControlKey) != 0;
}

}  // namespace

YPresetButton::YPresetButton(YPresetManager* presetManager, const YCaptionRef& commandCaption)
    : YMenuCommand(YString::FromCString("Presets"), commandCaption, false), manager(presetManager) {}

YPresetButton::~YPresetButton() { onDestroyed.ExecuteImmediately(YEventArgs{nullptr, this, 0}); }

YCaptionRef MakePresetNameCaption(const YString& name, const YString& defaultCaption) {
  const bool named = !name.IsEmpty();
  YCaptionRef caption(named ? name : defaultCaption, named ? OneLineFlags : DefaultTextFlags);
  caption.Edit().SetIcon(YPresetBarIcon::Presets);
  return caption;
}

YPresetButton* YPresetManager::CreatePresetBar(YControl* editor, int32_t showName, bool random, bool steps) {
  ShowName = showName > 0;
  auto* presets = new YPresetButton(this, MakeStdIconCaption(YPresetBarIcon::Presets, 0));
  MakeCommand(presets, "Presets", YPresetBarOrder::Presets, PresetsHelp);
  PresetsCommand = presets;
  BarCommands.Add(presets);
  presets->onDestroyed.AddHandler(this, &YPresetManager::ForgetPresetBar);
  if (ShowName) {
    // The caption bar shows a command's caption on its button (the switched
    // caption only on a checkable one), so the name caption is both.
    presets->switchedCaption = MakePresetNameCaption(CurrentPreset.Name, DefaultCaption);
    presets->caption = presets->switchedCaption;
    presets->optionsB |= YMenuCommand::SwitchedCaptionShown;
    presets->layoutRatioX = NameStretch;
    presets->maximumWidth = NameMaximumWidth;
  }
  presets->onCommand.AddHandler(this, &YPresetManager::OnPresetsCommand);
  Attach(editor, presets);
  YMenuCommand* last = presets;
  if (steps) {
    YMenuCommand* previous =
        IconCommand("Previous", YPresetBarIcon::Previous, YPresetBarOrder::Previous, PreviousHelp);
    YMenuCommand* next = IconCommand("Next", YPresetBarIcon::Next, YPresetBarOrder::Next, NextHelp);
    BarCommands.Add(previous);
    BarCommands.Add(next);
    previous->onCommand.AddHandler(this, &YPresetManager::OnPreviousCommand);
    next->onCommand.AddHandler(this, &YPresetManager::OnNextCommand);
    Attach(editor, previous);
    Attach(editor, next);
    last = next;
  }
  if (random) {
    YMenuCommand* command = IconCommand("Random", YPresetBarIcon::Random, YPresetBarOrder::Random, RandomHelp);
    BarCommands.Add(command);
    command->onCommand.AddHandler(this, &YPresetManager::OnRandomPresetCommand);
    Attach(editor, command);
    last = command;
  }
  MarkGap(last);
  ShowCommands(editor);
  return presets;
}

YMenuCommand* YPresetManager::CreateRandomButton(YControl* editor, bool text, bool handler) {
  const YString word = YString::FromCString("Random");
  YCaptionRef caption = text ? YCaptionRef(word, DefaultTextFlags) : MakeStdIconCaption(YPresetBarIcon::Random, 0);
  YMenuCommand* command = MakeCommand(new YMenuCommand(word, caption, false), "Random",
                                      YPresetBarOrder::RandomSettings, RandomSettingsHelp);
  BarCommands.Add(command);
  if (handler) command->onCommand.AddHandler(this, &YPresetManager::OnRandomSettingsCommand);
  MarkGap(command);
  Attach(editor, command);
  ShowCommands(editor);
  return command;
}

void YPresetManager::CreateCopyPasteButtons(YControl* editor) {
  YMenuCommand* copy = IconCommand("Copy", YPresetBarIcon::Copy, YPresetBarOrder::Clipboard, CopyHelp);
  YMenuCommand* paste = IconCommand("Paste", YPresetBarIcon::Paste, YPresetBarOrder::Clipboard, PasteHelp);
  BarCommands.Add(copy);
  BarCommands.Add(paste);
  copy->onCommand.AddHandler(this, &YPresetManager::OnCopyCommand);
  paste->onCommand.AddHandler(this, &YPresetManager::OnPasteCommand);
  MarkGap(paste);
  Attach(editor, copy);
  Attach(editor, paste);
  ShowCommands(editor);
}

void YPresetManager::UpdatePresetButton() {
  if (PresetsCommand == nullptr || !ShowName) return;
  PresetsCommand->switchedCaption = MakePresetNameCaption(CurrentPreset.Name, DefaultCaption);
  PresetsCommand->caption = PresetsCommand->switchedCaption;
  const bool enabled = !PresetType.IsEmpty();
  auto mark = [enabled](YMenuCommand* command) {
    command->optionsA =
        uint8_t(enabled ? command->optionsA | YMenuCommand::Enabled : command->optionsA & ~YMenuCommand::Enabled);
    if (command->button != nullptr) command->button->Enable(enabled);
  };
  mark(PresetsCommand);
  for (YMenuCommand* command : BarCommands) mark(command);
  if (auto* button = dynamic_cast<YButton*>(PresetsCommand->button)) {
    button->SetCaption(PresetsCommand->caption);
    button->SetSwitchedCaption(PresetsCommand->switchedCaption);
    button->UpdateLayout();
  }
}

void YPresetManager::ForgetPresetBar(YEventArgs*) {
  PresetsCommand = nullptr;
  BarCommands.Clear();
}

void YPresetManager::OnPresetsCommand(YEventArgs* args) {
  if (PresetType.IsEmpty()) return;
  if (CtrlHeld()) {
    LoadRandomPreset(AskingWindowOf(args));
    return;
  }
  const auto* command = static_cast<const YMenuCommand*>(args->Sender);
  const YControl* button = command != nullptr ? command->button : nullptr;
  OnShowPresetWindow.ExecuteImmediately(
      YEventArgs{nullptr, args->Sender, uint64_t(reinterpret_cast<uintptr_t>(button))});
  ShowPresetWindow(const_cast<YControl*>(button));
}

void YPresetManager::OnPreviousCommand(YEventArgs* args) { StepPreset(AskingWindowOf(args), -1); }
void YPresetManager::OnNextCommand(YEventArgs* args) { StepPreset(AskingWindowOf(args), +1); }
void YPresetManager::OnRandomPresetCommand(YEventArgs* args) { LoadRandomPreset(AskingWindowOf(args)); }
void YPresetManager::OnCopyCommand(YEventArgs* args) { ClipboardCopy(AskingWindowOf(args)); }
void YPresetManager::OnPasteCommand(YEventArgs* args) { ClipboardPaste(AskingWindowOf(args)); }
void YPresetManager::OnRandomSettingsCommand(YEventArgs*) {
  if (!PresetType.IsEmpty()) GenerateRandomSettings();
}
