#pragma once
// The control tests' world: a GUI module with its pseudo root, the recording
// window system and a recording style, windows made under the pseudo root,
// and a control class that logs what the base calls on it into one shared
// log. Placement is written directly (position, size and the rectangles the
// layout pass would compute), so routing tests need no layouts.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "graphics/RecordingDrawer.h"
#include "gui/YControl.h"
#include "windows/RecordingWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace GuiTest {

using Log = std::vector<std::string>;

// A GUI module that records the help requests.
class HelpModule : public YWindowsModule {
 public:
  void ShowControlHelp(YControl* control, int32_t /*mode*/) override { Helped.push_back(control); }
  std::vector<YControl*> Helped;
};

// A control that logs the base's calls into Shared as "<name> <what>", and
// answers OnEvent with Answer for the event types in Handles.
class LoggingControl : public YControl {
 public:
  LoggingControl(YControl* parent, const char* controlName, Log* shared)
      : YControl(parent, YString::FromCString(controlName)), Label(controlName), Shared(shared) {}
  ~LoggingControl() override { Shared->push_back(Label + " destroyed"); }

  int32_t OnEvent(YControlEvent* event) override {
    // Hover, move and focus notices are checked through the control's state.
    const bool notice = event->Type == YControlEvent::MouseEnter || event->Type == YControlEvent::MouseLeave ||
                        event->Type == YControlEvent::MouseMove || event->Type == YControlEvent::FocusGained ||
                        event->Type == YControlEvent::FocusLost;
    if (!notice) {
      Shared->push_back(Label + " OnEvent " + std::to_string(event->Type));
    }
    ++EventCount;
    for (int32_t type : Handles) {
      if (type == event->Type) return 1;
    }
    return YControl::OnEvent(event);
  }
  void NotifyChange(const YCollapseState& /*state*/) override { Shared->push_back(Label + " NotifyChange"); }
  // Kept apart from the log (and without allocating): how often a native
  // size was applied, and the last one.
  void OnWindowSizeApplied(YPoint oldSize, YPoint newSize) override {
    ++SizesApplied;
    LastSizeApplied = newSize;
    YControl::OnWindowSizeApplied(oldSize, newSize);
  }
  int32_t SizesApplied = 0;
  YPoint LastSizeApplied{0, 0};
  void OnCloseWindow() override {
    Shared->push_back(Label + " OnCloseWindow");
    YControl::OnCloseWindow();
  }
  void OnWindowClosed() override {
    Shared->push_back(Label + " OnWindowClosed");
    YControl::OnWindowClosed();
  }
  void OnDragFinished(YControl* /*target*/, const YString& /*name*/, YPoint /*point*/, bool accepted) override {
    Shared->push_back(Label + " OnDragFinished " + std::to_string(accepted));
  }
  bool OnDragOver(YControl* /*source*/, const YString& /*name*/, YPoint /*point*/) override { return AcceptsDrag; }
  bool OnDrop(YControl* /*source*/, const YString& /*name*/, YPoint /*point*/) override {
    Shared->push_back(Label + " OnDrop");
    return AcceptsDrag;
  }
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override {
    return CursorAnswer != NoAnswer ? CursorAnswer : YControl::GetCursor(point, cursor);
  }
  bool AcceptFiles(const YStringArray& /*files*/) override {
    Shared->push_back(Label + " AcceptFiles");
    return true;
  }

  std::string Label;
  Log* Shared;
  std::vector<int32_t> Handles;
  bool AcceptsDrag = false;
  int32_t EventCount = 0;
  // GetCursor's answer; NoAnswer leaves it to the base.
  static constexpr int32_t NoAnswer = -2;
  int32_t CursorAnswer = NoAnswer;
};

// Counts the click-like events a control posts, when the queue runs.
class ClickCounter : public YEventReceiver {
 public:
  void OnPoint(YControlPointArgs* /*args*/) { ++Count; }
  void Watch(YEvent<YControlPointArgs>& event) { event.AddHandler(this, &ClickCounter::OnPoint); }
  int32_t Count = 0;
};

// Writes the placement a layout pass would leave: position and size inside
// the parent, the window position, and frame and visible rectangles of the
// whole control.
inline void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height) {
  control.position = YPoint{x, y};
  control.size = YPoint{width, height};
  const YPoint base = control.parent != nullptr ? control.parent->windowPosition : YPoint{};
  control.windowPosition = control.IsRoot() ? YPoint{} : YPoint{base.X + x, base.Y + y};
  control.frameRect = control.clientRect = control.visibleRect = YRect::FromSize(width, height);
}

// The first control of the name in the tree below root (root included),
// depth first; none when no control has it.
inline YControl* FindChild(YControl* root, const char* name) {
  if (root->name == YString::FromCString(name)) return root;
  for (int32_t i = 0; i < root->children.GetCount(); ++i)
    if (YControl* found = FindChild(root->children[i], name)) return found;
  return nullptr;
}

// The recording style with the frame geometry the layout passes ask for: a
// border of Border on each side (both kinds), a caption of CaptionHeight
// when the control has a caption type, the layout spaces of the metric
// table, a uniform scale and a default layout border for one control type.
class FrameStyle : public RecordingStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 4) return LayoutSpace;
    if (index == 5) return GridSpace;
    return RecordingStyle::GetMetric(index);
  }
  int32_t ScaleX(int32_t length) override { return Scaled(length); }
  int32_t ScaleY(int32_t length) override { return Scaled(length); }
  double GetScale() override { return Scale; }
  int32_t AddBorders(YControl* /*control*/, bool vertical, int32_t length) override {
    return length + 2 * (vertical ? Border.Y : Border.X);
  }
  int32_t RemoveBorders(YControl* /*control*/, bool vertical, int32_t length) override {
    return length - 2 * (vertical ? Border.Y : Border.X);
  }
  void ComputeClientRectangles(YControl* control, YRect& frame, YRect& client) override {
    const YPoint size = control->GetEffectiveSize();
    frame = YRect{Border.X, Border.Y, size.X - Border.X - 1, size.Y - Border.Y - 1};
    if (control->captionType != 0) frame.Top = CaptionHeight;
    client = frame;
  }
  YPoint GetCaptionSize(YControl* control) override {
    return YPoint{0, control->captionType != 0 ? CaptionHeight : 2 * Border.Y};
  }
  YPoint GetFrameSize(YControl* control, YPoint clientSize, int32_t /*kind*/) override {
    const int32_t height = control->captionType != 0 ? clientSize.Y + CaptionHeight + Border.Y
                                                     : clientSize.Y + 2 * Border.Y;
    return YPoint{clientSize.X + 2 * Border.X, height};
  }
  YPoint GetDefaultLayoutBorder(YControl* control) override {
    return control != nullptr && control->controlType == BorderedType ? DefaultBorder : YPoint{};
  }
  void CollapseWindowSize(YControl* /*window*/) override {}

  int32_t Scaled(int32_t length) const {
    if (Scale > 0.99 && Scale < 1.01) return length;
    return int32_t(std::lround(double(length) * Scale));
  }

  int32_t LayoutSpace = 0;
  int32_t GridSpace = 0;
  double Scale = 1.0;
  YPoint Border;
  int32_t CaptionHeight = 0;
  int32_t BorderedType = -1;
  YPoint DefaultBorder;
};

class World {
 public:
  World() {
    Module = std::make_unique<HelpModule>();
    PseudoRoot = std::make_unique<YControl>();
    PseudoRoot->guiModule = Module.get();
    PseudoRoot->Set(YControl::Flag::PseudoRoot);
    Module->PseudoRoot = PseudoRoot.get();
    // The window system stores a modal loop's result unless one is stored.
    System.StoreModalResult = [](YControl* window, int32_t result) {
      if (window->windowResult == 0) window->windowResult = result;
    };
  }
  ~World() {
    YEventQueue::GetGlobal().ExecuteAll();
    YWindows::ClearDragSource();
    YWindows::SetForcedCursor(-1);
  }

  // A laid-out, active window with a native window at the screen point,
  // named for the window system, without a tab stop of its own and without
  // a state file.
  LoggingControl& MakeWindow(const char* name, int32_t width = 400, int32_t height = 300, YPoint screen = {100, 50}) {
    auto window = std::make_unique<LoggingControl>(PseudoRoot.get(), name, &Shared);
    LoggingControl& made = *window;
    Windows.push_back(std::move(window));
    made.style = &Style;
    Place(made, screen.X, screen.Y, width, height);
    System.Name(&made, name);
    System.CreateNativeWindow(&made, YString::FromCString(name), false, screen, YPoint{width, height}, false);
    System.ShowWindow(&made);
    made.Set(YControl::Flag::HasNativeWindow);
    made.Set(YControl::Flag::LaidOut);
    made.Set(YControl::Flag::MinimalSizeComputed);
    made.Clear(YControl::Flag::MoveToScreenCenter);
    made.Set(YControl::Flag::WindowActive);
    made.Clear(YControl::Flag::TabStop);
    // Closing would save the window's state into the user's data folder.
    made.Clear(YControl::Flag::AutoSaveState);
    return made;
  }

  // A child placed inside its parent; deleted with it.
  LoggingControl& MakeChild(YControl& parent, const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* child = new LoggingControl(&parent, name, &Shared);
    Place(*child, x, y, width, height);
    System.Name(child, name);
    return *child;
  }

  // Three focusable children A, B and C in a row, in the window's tab ring.
  std::vector<LoggingControl*> MakeRow(YControl& window) {
    std::vector<LoggingControl*> row;
    for (const char* name : {"A", "B", "C"})
      row.push_back(&MakeChild(window, name, int32_t(row.size()) * 20, 0, 10, 10));
    window.BuildTabChain();
    return row;
  }

  // A mouse event at a window point.
  static YControlEvent Mouse(YControl& window, int32_t type, int32_t x, int32_t y, uint8_t input = 0,
                             int32_t pointer = 0) {
    YControlEvent event{};
    event.Window = &window;
    event.Type = type;
    event.X = x;
    event.Y = y;
    event.Input = input;
    event.Pointer = pointer;
    return event;
  }
  static YControlEvent Key(YControl& window, int32_t type, int32_t key, uint8_t input = 0) {
    YControlEvent event{};
    event.Window = &window;
    event.Type = type;
    event.Key = key;
    event.Input = input;
    return event;
  }
  static int32_t Send(YControl& window, YControlEvent event) { return YControl::DispatchEvent(&window, &event); }

  // The shared log without the entries of destruction.
  Log Events() const {
    Log kept;
    for (const std::string& entry : Shared) {
      if (entry.find(" destroyed") == std::string::npos) kept.push_back(entry);
    }
    return kept;
  }

  RecordingWindowSystem System;
  FrameStyle Style;
  std::unique_ptr<HelpModule> Module;
  std::unique_ptr<YControl> PseudoRoot;
  Log Shared;
  std::vector<std::unique_ptr<LoggingControl>> Windows;
};

}  // namespace GuiTest
