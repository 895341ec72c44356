#pragma once
// YPluginEditorWindow: the base of a plug-in's editor window, the top-level
// control a host embeds in its own window. It knows its plug-in, tells the
// host once per new size, forwards the window manager's GUI tick to the
// plug-in (YAudioPlugin::OnGuiTick) and answers the core's requests
// (YEditorWindowInterface: preparation, the native window, detaching, layout,
// repaint, size). The plug-in owns it (YAudioPlugin::EditorWindow).
//
// For a host that needs it ("Reason"), the window's own keyboard switch is
// off: it takes no keyboard input. Other instances' windows keep theirs.

#include "gui/YControl.h"
#include "plugin/YEditorWindowInterface.h"

class YAudioPlugin;

class YPluginEditorWindow : public YControl, public YEditorWindowInterface {
 public:
  // The margins EnsureWindowFitsTheScreen leaves around the editor.
  static constexpr int32_t FitMarginX = 0;
  static constexpr int32_t FitMarginY = 50;

  YPluginEditorWindow(YControl* parent, const YString& name, YAudioPlugin* plugin);
  ~YPluginEditorWindow() override;

  YAudioPlugin* GetPlugin() const { return plugin; }
  YPoint GetLastReportedSize() const { return lastSize; }

  // The geometry notification: a size that differs from the last one
  // reported goes to the host (ChangeEditorSize), unless the window is
  // following a size given to it (YWindows::IsFollowingGivenSize); the size
  // is kept also without a host.
  void OnWindowSizeApplied(YPoint oldSize, YPoint newSize) override;
  // The window manager's GUI tick (UI thread, GUI lock). While the window
  // is shown it also takes the plug-in's state notice (a host state loaded
  // partly or refused) and posts it, so the box opens in a turn of its own.
  void OnGuiTick(YEventArgs* args);
  // The notice's box title.
  static constexpr char StateNoticeTitle[] = "Settings";

  // ---- YEditorWindowInterface ----
  void PrepareForHost(bool fitToScreen) override;
  void OpenNativeWindow(bool standalone) override;
  bool HasNativeWindow() const override { return Has(Flag::HasNativeWindow); }
  void SetHostWindow(uintptr_t parent) override { YControl::SetHostWindow(parent); }
  void DetachFromHost() override;
  // The window system's EndModalLoopsOf for this window.
  void EndDialogs() override;
  bool HoldLayout() override;
  void RestoreLayout(bool laidOut) override;
  void UpdateLayout() override { YControl::UpdateLayout(); }
  void RefreshLayout() override;
  void Repaint() override { Invalidate(); }
  double GetScaleFactor() const override;
  YPoint GetMinimalSize() const override { return minimalSize; }
  YPoint GetWorkAreaSize() const override;
  void RequestSize(YPoint size) override;

 private:
  void ShowStateNotice(YEventArgs* args);

  YAudioPlugin* plugin = nullptr;
  YPoint lastSize;
  YPlainEvent noticeEvent;
  YString pendingNotice;
};
