#pragma once
// YAudioPluginVST3Adapter::YEditor: the view a VST 3 host embeds. It puts the
// plug-in's editor window (made by the core's editor hooks) into the host's
// X11 window, reports and negotiates its size, passes keys on, tells the host
// which parameter lies under a point, and runs the GUI's event sources
// through the host's run loop while it is attached.
//
// The run loop: a host on Linux gives the frame an IRunLoop. On attached the
// view registers the X connection's descriptor, the descriptor that other
// threads' requests wake, and one timer at the GUI tick period; removed (or
// the view's end, for a host that never calls removed) unregisters them, and
// the GUI tick's own driver takes over again. A host without a run loop gets
// no editor: GUI work never moves to a thread of our own while a view is
// attached. Each view registers with the loop of its own frame.
//
// YPluginContextMenuTarget: the target of the plug-in's entries in the host's
// context menu of a parameter; a chosen entry runs the plug-in's parameter
// command.
//
// Every call comes on the host's UI thread and runs in its guard under the
// GUI lock; no exception reaches the host.

#include <atomic>
#include <cstdint>
#include <vector>

#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3RunLoopKeeper.h"

class YControl;

class YAudioPluginVST3Adapter::YEditor final : public YVST3::IPlugView,
                                               public YVST3::IParameterFinder,
                                               public YVST3::IPlugViewContentScaleSupport,
                                               public YVST3::Linux::IEventHandler,
                                               public YVST3::Linux::ITimerHandler {
 public:
  static constexpr char ClassName[] = "YEditor";
  static constexpr char AttachedOperation[] = "YAudioPluginVST3Adapter::YEditor::attached";
  static constexpr char RemovedOperation[] = "YAudioPluginVST3Adapter::YEditor::removed";
  static constexpr char GetSizeOperation[] = "YAudioPluginVST3Adapter::YEditor::getSize";
  static constexpr char OnSizeOperation[] = "YAudioPluginVST3Adapter::YEditor::onSize";
  static constexpr char CheckSizeOperation[] = "YAudioPluginVST3Adapter::YEditor::checkSizeConstraint";
  static constexpr char FindParameterOperation[] = "YAudioPluginVST3Adapter::YEditor::findParameter";
  static constexpr char ScaleOperation[] = "YAudioPluginVST3Adapter::YEditor::setContentScaleFactor";
  static constexpr char RunLoopOperation[] = "YAudioPluginVST3Adapter::YEditor::onTimer";
  // A window this narrow (or this low) is reported as 0.
  static constexpr int32_t NoSizeLength = 4;

  // One reference, handed to the host by createView.
  explicit YEditor(YAudioPluginVST3Adapter* adapter);
  YEditor(const YEditor&) = delete;
  YEditor& operator=(const YEditor&) = delete;

  // ---- FUnknown (every face) ----
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  YVST3::uint32 addRef() override;
  YVST3::uint32 release() override;

  // ---- IPlugView ----
  YVST3::tresult isPlatformTypeSupported(YVST3::FIDString type) override;
  YVST3::tresult attached(void* parent, YVST3::FIDString type) override;
  YVST3::tresult removed() override;
  YVST3::tresult onWheel(float distance) override;
  YVST3::tresult onKeyDown(YVST3::char16 key, YVST3::int16 keyCode, YVST3::int16 modifiers) override;
  YVST3::tresult onKeyUp(YVST3::char16 key, YVST3::int16 keyCode, YVST3::int16 modifiers) override;
  YVST3::tresult getSize(YVST3::ViewRect* size) override;
  YVST3::tresult onSize(YVST3::ViewRect* newSize) override;
  YVST3::tresult onFocus(YVST3::TBool state) override;
  YVST3::tresult setFrame(YVST3::IPlugFrame* frame) override;
  YVST3::tresult canResize() override;
  YVST3::tresult checkSizeConstraint(YVST3::ViewRect* rect) override;

  // ---- IParameterFinder ----
  YVST3::tresult findParameter(YVST3::int32 xPos, YVST3::int32 yPos, YVST3::ParamID& resultTag) override;

  // ---- IPlugViewContentScaleSupport ----
  YVST3::tresult setContentScaleFactor(YVST3::ScaleFactor factor) override;

  // ---- the host's run loop ----
  void onFDIsSet(YVST3::Linux::FileDescriptor fd) override;
  void onTimer() override;

  IPlugView* View() { return this; }
  bool IsAttached() const { return Attached; }
  // The descriptors registered with the host's loop (for checks).
  const std::vector<int>& GetRegisteredDescriptors() const { return RunLoop.GetDescriptors(); }
  bool HasRegisteredTimer() const { return RunLoop.HasTimer(); }
  // The adapter goes first: the view answers nothing more.
  void Orphan();
  // The editor window of the view's plug-in as a control, or null.
  YControl* GetWindow() const;

 private:
  ~YEditor();
  YAudioPlugin* GetPlugin() const;
  // Registers the GUI's descriptors and timer with RunLoop.
  void RegisterWithRunLoop();
  // Detaches the editor window and leaves the run loop (also for a host that
  // destroyed its parent window first, or never calls removed).
  void Detach();
  void LeaveRunLoop();
  YVST3::tresult TranslateHostKey(YVST3::char16 key, YVST3::int16 keyCode, bool down);

  std::atomic<uint32_t> References{1};
  YAudioPluginVST3Adapter* Adapter = nullptr;
  YVST3RunLoopRegistration RunLoop;  // the loop counted while attached
  // Registered with the loop (and counted by the keeper).
  bool Registered = false;
  bool Attached = false;
};

class YPluginContextMenuTarget final : public YVST3::IContextMenuTarget {
 public:
  static constexpr char ClassName[] = "YPluginContextMenuTarget";
  static constexpr char ExecuteOperation[] = "YPluginContextMenuTarget::executeMenuItem";

  // One reference, held by its creator.
  YPluginContextMenuTarget(YAudioPluginVST3Adapter* adapter, int32_t parameterIndex)
      : Adapter(adapter), ParameterIndex(parameterIndex) {}

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  YVST3::uint32 addRef() override { return References.fetch_add(1) + 1; }
  YVST3::uint32 release() override;
  YVST3::tresult executeMenuItem(YVST3::int32 tag) override;

  int32_t GetParameterIndex() const { return ParameterIndex; }

 private:
  ~YPluginContextMenuTarget() = default;
  std::atomic<uint32_t> References{1};
  YAudioPluginVST3Adapter* Adapter;
  int32_t ParameterIndex;
};
