#pragma once
// YPluginGuiWindow: the product's editor, the control the host embeds. It is
// one background image ("plugin" unless the layout names another) with every
// control of the GUI description at a fixed pixel position on it; image and
// controls scale together with the window's width, and the height follows
// the image's aspect. The window remembers its size in the plug-in, switches
// between the description's alternative layouts ("GUI0", "GUI1" ...) and owns
// the small handlers of the description's command buttons.
//
// BuildEditorFromDescription fills the window; a failed build leaves the
// controls made before the error on the window and raises the YException.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "graphics/YImageSet.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/YControl.h"
#include "plugin/YPluginDescription.h"

class YAudioPlugin;
class YXmlNode;

// One placed control: the rectangle is inclusive, in pixels of the full-size
// background image; zoom, when set, receives the layout scale (X, Y).
struct YControlPlacement {
  YControl* control = nullptr;
  double* zoom = nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
};
template <>
struct YIsRelocatable<YControlPlacement> : std::true_type {};

// What the control dispatch made of one "control" element: the control that
// help, "static" and "sortindex" act on, the placed control with its zoom pair
// and natural size (none placed: null).
struct YBuiltEditorControl {
  YControl* helpControl = nullptr;
  YControl* placed = nullptr;
  double* zoom = nullptr;
  YPoint naturalSize;
  // An analyser or tuner was made.
  bool display = false;
};

class YPluginGuiWindow : public YPluginEditorWindow {
 public:
  // Error texts of the build.
  static constexpr char MainImageMissingText[] = "Main image is not available.";
  static constexpr char ControlErrorPattern[] = "Error loading control {0} of type {1}.\n\nError: {2}";
  static constexpr char NoTargetPattern[] = "Control at position {0} has no target.";

  // No caption bar; the rebuild event runs RebuildContents.
  YPluginGuiWindow(YControl* parent, const YString& name, YAudioPlugin* plugin);
  ~YPluginGuiWindow() override;

  // ---- building ----
  // Builds the contents from the plug-in's description: layout choice,
  // background, controls and their placements, the first size. Returns at
  // once while another build runs; raises the description's errors.
  void BuildEditorFromDescription();
  // Makes the control of one element (dispatch on "type" and "target").
  // Unknown types make nothing.
  virtual YBuiltEditorControl CreateControl(const YXmlNode& element, const YString& type, const YString& target);
  // The next layout: increments the description's layout index, writes it
  // as "GUI" to the global configuration and builds again.
  void RebuildContents(YEventArgs* args);
  // Posts the rebuild for the next GUI tick.
  void OnNextLayout(YControlPointArgs* args);

  // ---- the description's command buttons ----
  void OnSwitchAB(YControlPointArgs* args);
  void OnCopyAB(YControlPointArgs* args);
  void OnUndo(YControlPointArgs* args);
  void OnRedo(YControlPointArgs* args);
  void OnRandom(YControlPointArgs* args);
  void OnPresetPrevious(YControlPointArgs* args);
  void OnPresetNext(YControlPointArgs* args);
  void OnPanic(YControlPointArgs* args);
  // The bypass control changed: the plug-in's bypass state to the host's
  // interface (nothing without one).
  void OnBypassChanged(YControlPointArgs* args);
  // The oversampling selector changed: the factor 2 to the description's
  // choice, then the set-up with the latency reported.
  void OnOversamplingChanged(YControlPointArgs* args);
  // The undo and redo buttons' enabled state (the plug-in's UpdateUndoButtons).
  void SetUndoButtonsEnabled(bool canUndo, bool canRedo);

  // ---- the control framework's operations ----
  int32_t GetResizeFlags() override { return 3; }
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  // Keeps the full-size background's aspect (integers, truncated); an empty
  // image set returns the size unchanged.
  YPoint ConstrainWindowSize(YPoint size) override;
  int32_t GetResizeBorderSize() override;

  // The full-size background's size (0, 0 without one).
  YPoint GetBackgroundSize() const;
  // The Ctrl and Alt bits of the window system's input state (0 without one).
  uint8_t GetModifierKeys() const;

  YAudioPlugin* plugin = nullptr;
  std::unique_ptr<YImageSet> background;
  int32_t bottomStretch = 0;
  YColor bottomColor{};
  YPlainEvent rebuildEvent;
  YArray<YControlPlacement, 16> placements;
  double scaleX = 0.0;
  double scaleY = 0.0;
  double layoutScaleX = 0.0;
  double layoutScaleY = 0.0;
  YRect content{0, 0, -1, -1};
  // The command buttons the window keeps enabled as the history says.
  YControl* undoButton = nullptr;
  YControl* redoButton = nullptr;

  // The description the first build made for a plug-in that had none.
  std::unique_ptr<YPluginDescription> ownedDescription;

 private:
  double GetDisplayScale() const;
  void ConnectCommand(YControl* control, const YString& target);
  void ClearContents();
};

// The plug-in's editor window type (one class, two names).
using YPluginMainWindow = YPluginGuiWindow;
