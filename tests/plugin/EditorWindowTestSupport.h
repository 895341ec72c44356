#pragma once
// FakeEditorWindow: an editor window without a GUI for the plug-in core's
// editor hooks. It records the core's requests in order ("prepare fit",
// "open hosted", "detach", "hold", "restore 1", "layout", "refresh",
// "repaint", "size 1200x900" ...), answers the size queries from its fields
// and keeps a value that stands for its controls' state.
//
//   plugin.Window = std::make_unique<FakeEditorWindow>(log);   // from CreateEditorWindow

#include <memory>
#include <string>
#include <vector>

#include "plugin/YEditorWindowInterface.h"

class FakeEditorWindow : public YEditorWindowInterface {
 public:
  explicit FakeEditorWindow(std::vector<std::string>* log = nullptr, bool* destroyed = nullptr)
      : Log(log), Destroyed(destroyed) {}
  ~FakeEditorWindow() override {
    Note("deleted");
    if (Destroyed != nullptr) *Destroyed = true;
  }

  void PrepareForHost(bool fitToScreen) override { Note(fitToScreen ? "prepare fit" : "prepare"); }
  void OpenNativeWindow(bool standalone) override {
    Native = true;
    Note(standalone ? "open standalone" : "open hosted");
  }
  bool HasNativeWindow() const override { return Native; }
  void SetHostWindow(uintptr_t parent) override { Note(parent != 0 ? "host" : "unhost"); }
  void DetachFromHost() override {
    Native = false;
    Note("detach");
  }
  bool HoldLayout() override {
    Note("hold");
    const bool was = LaidOut;
    LaidOut = false;
    return was;
  }
  void RestoreLayout(bool laidOut) override {
    LaidOut = laidOut;
    Note(laidOut ? "restore 1" : "restore 0");
  }
  void UpdateLayout() override { Note("layout"); }
  void RefreshLayout() override { Note("refresh"); }
  void Repaint() override { Note("repaint"); }
  double GetScaleFactor() const override { return Scale; }
  YPoint GetMinimalSize() const override { return Minimal; }
  YPoint GetWorkAreaSize() const override { return WorkArea; }
  void RequestSize(YPoint size) override {
    Requested = size;
    Note("size " + std::to_string(size.X) + "x" + std::to_string(size.Y));
  }

  void Note(const std::string& what) {
    if (Log != nullptr) Log->push_back(what);
  }

  std::vector<std::string>* Log;
  bool* Destroyed;
  bool Native = false;
  bool LaidOut = true;
  double Scale = 1.0;
  YPoint Minimal{100, 80};
  YPoint WorkArea{1920, 1040};
  YPoint Requested{-1, -1};
  // Stands for the state of the window's controls.
  int32_t ControlState = 0;
};
