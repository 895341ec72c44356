#pragma once
// GUI services for tests of the window manager: every call logged as one
// line ("Invalidate A", "Refit W", "StartTick 25"), windows and controls
// named by the test, each window's style set by the test, and the answers a
// test needs programmable: the minimal size, a style creation that fails, a
// window whose relayout fails.
//
//   RecordingGuiServices services;          // installs itself in YWindows
//   services.Name(window, "W");
//   services.Styles[window] = style;
//   YWindows::UpdateStyle(style);
//   EXPECT_EQ(services.Log, (Calls{"Refit W"}));

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/YControl.h"
#include "windows/YGuiServices.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

class RecordingGuiServices : public YGuiServices {
 public:
  using Calls = std::vector<std::string>;

  RecordingGuiServices() { YWindows::SetGuiServices(this); }
  ~RecordingGuiServices() override {
    if (YWindows::GetGuiServices() == this) YWindows::SetGuiServices(nullptr);
  }

  void Name(const YControl* control, const std::string& name) { Names[control] = name; }
  std::string NameOf(const YControl* control) const {
    const auto found = Names.find(control);
    return found != Names.end() ? found->second : "?";
  }

  std::unique_ptr<YWindowSystem> CreateWindowSystem() override {
    Log.push_back("CreateWindowSystem");
    return MakeWindowSystem ? MakeWindowSystem() : nullptr;
  }
  void StartTick(uint32_t period) override { Log.push_back("StartTick " + std::to_string(period)); }
  void StopTick() override { Log.push_back("StopTick"); }
  void ReleaseGlobalOpenGL() override { Log.push_back("ReleaseGlobalOpenGL"); }
  YControl* CreatePseudoRoot(YWindowsModule& module) override {
    auto* root = new YControl();
    root->guiModule = &module;
    root->Set(YControl::Flag::PseudoRoot);
    Name(root, "PseudoRoot");
    Log.push_back("CreatePseudoRoot");
    return root;
  }
  void DeleteControl(YControl* control) override {
    Log.push_back("Delete " + NameOf(control));
    delete control;
  }
  YStyleBase* GetStyle(YControl* window) override {
    const auto found = Styles.find(window);
    return found != Styles.end() ? found->second : nullptr;
  }
  void DropStyleData(YControl* window) override { Log.push_back("Drop " + NameOf(window)); }
  void RefitLayout(YControl* window) override {
    Log.push_back("Refit " + NameOf(window));
    if (OnRefit) OnRefit(window);
    if (window == Failing) ThrowException(YFormat::FromLiteral("Layout failed."));
  }
  void UpdateLayout(YControl* window) override {
    Log.push_back("Update " + NameOf(window));
    if (window == Failing) ThrowException(YFormat::FromLiteral("Layout failed."));
  }
  YPoint ComputeMinimalSize(YControl* window) override { return MinimalSize ? MinimalSize(window) : YPoint{}; }
  void Invalidate(YControl* control) override { Log.push_back("Invalidate " + NameOf(control)); }
  void FlushDirtyRegion(YControl* window) override { Log.push_back("Flush " + NameOf(window)); }
  void CreateStyle(YWindowsModule& module, const YXmlNode* /*settings*/) override {
    Log.push_back("CreateStyle");
    if (MakeStyle) module.Style = MakeStyle(module);
  }

  Calls Log;
  std::map<const YControl*, std::string> Names;
  std::map<const YControl*, YStyleBase*> Styles;
  // The window whose relayout raises.
  const YControl* Failing = nullptr;
  std::function<std::unique_ptr<YWindowSystem>()> MakeWindowSystem;
  std::function<YStyleBase*(YWindowsModule&)> MakeStyle;
  std::function<YPoint(YControl*)> MinimalSize;
  std::function<void(YControl*)> OnRefit;
};
