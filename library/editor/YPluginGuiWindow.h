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
#include <vector>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "graphics/YImageDecodeAhead.h"
#include "graphics/YImageSet.h"
#include "graphics/raster/YScaledArtCache.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/YControl.h"
#include "plugin/YEditorInput.h"
#include "plugin/YPluginDescription.h"

class YAudioPlugin;
class YMultiParameter;
class YSkinKnob;
class YXmlNode;
struct YSkinScale;

// One placed control: the rectangle is inclusive, in pixels of the full-size
// background image; zoom, when set, is the control's scale pair, which
// receives the layout scale.
struct YControlPlacement {
  YControl* control = nullptr;
  YSkinScale* zoom = nullptr;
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
  YSkinScale* zoom = nullptr;
  YPoint naturalSize;
  // An analyser or tuner was made.
  bool display = false;
  // The multiparameter the control shows (none for commands, locks and
  // displays), and whether it takes the multiparameter's help text.
  YMultiParameter* multi = nullptr;
  bool takesHelp = true;
};

class YPluginGuiWindow : public YPluginEditorWindow {
 public:
  // Error texts of the build.
  static constexpr char MainImageMissingText[] = "Main image is not available.";
  static constexpr char ControlErrorPattern[] = "Error loading control {0} of type {1}.\n\nError: {2}";
  static constexpr char NoTargetPattern[] = "Control at position {0} has no target.";
  // Error texts of the control types (YEditorControlTypes.cpp).
  static constexpr char AnalyzerSourceText[] = "Analyzer has invalid source.";
  static constexpr char TunerSourceText[] = "Tuner has invalid source.";
  static constexpr char LockNoTargetsText[] = "Lock doesn't have any targets.";
  static constexpr char LockNumberPattern[] = "Invalid lock multiparameter number {0}.";
  static constexpr char MultiNumberPattern[] =
      "Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).";
  static constexpr char XYNumberPattern[] =
      "XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).";
  static constexpr char OrderEnableCountText[] = "Order has incorrect number of enableparams.";
  static constexpr char EnableNumberPattern[] = "Control attached to multiparameter {0} (mp count is {1}).";
  // The source-table tag of a trigger's multiparameter index and of a preset
  // step button's preset-id index.
  static constexpr uint32_t SourceIndexTag = 0;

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
  void OnBypassChanged(YEventArgs* args);
  // The oversampling selector changed: the factor 2 to the description's
  // choice, then the set-up with the latency reported.
  void OnOversamplingChanged(YEventArgs* args);
  // A trigger switch was pressed: its multiparameter (the index in its
  // source table) takes the press.
  void OnTriggerPressed(YControlPointArgs* args);
  // A title enable button changed: every multiparameter's controls, then
  // the layout.
  void OnTitleEnableChanged(YEventArgs* args);
  // The plug-in's bypass changed: the controls that hide on bypass.
  void OnBypassShown(YEventArgs* args);
  // Controls of a multiparameter were shown or hidden (the plug-in's
  // MultiParameterControlsShown): the window lays itself out again.
  void OnMultiParameterControlsShown(YEventArgs* args);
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
  // The window's size at a percentage of the editor's default size (100 %:
  // half the background at the display scale), rounded.
  YPoint GetSizeAtPercent(int32_t percent) const;
  // The user's choice of a size (the main menu's): the window asks for it,
  // and the art keeps it in a window the host makes larger (or of other
  // proportions), centred there, until the window takes another size of
  // the art's proportions (a resize by the editor's corner or by the
  // host's frame). 0: no choice, the art fits the window.
  void ChooseSize(int32_t percent);
  int32_t GetChosenPercent() const { return chosenPercent; }
  // The choice again from a remembered size (the state's): a size that is
  // exactly a whole percentage's is held as that choice, so a host that
  // restores a wider window of its own shows the art at it.
  void RestoreChosenPercent(YPoint windowSize);
  // The remembered size asked again (a view attached anew): the art's size
  // it remembers is the chosen size the window already holds in a larger
  // host window, which the window keeps; any other size as the editor
  // window asks it.
  void RequestSize(YPoint size) override;
  // The Ctrl and Alt bits of the window system's input state (0 without one).
  uint8_t GetModifierKeys() const;
  // The scale of the window's style (1 without one): 100 % is half the
  // background at this scale.
  double GetDisplayScale() const;
  // The editor's size factor (1 at 100 %: half the background at the
  // display scale), from the last layout; menus opened from the editor take
  // it, so their text and rows match the editor's.
  double GetContentZoom() const override;

  // ---- the main menu and the editor's services (YPluginGuiWindowMenu.cpp) ----
  // A right click on the window itself, and the "menu" target: the main
  // menu (ShowEditorMainMenu).
  void OnMainMenu(YControlPointArgs* args);
  // The "www", "help" and "email" targets: the description's "www" page
  // (OpenProductPage), the documentation page and the support mail.
  void OnWebsite(YControlPointArgs* args);
  void OnHelp(YControlPointArgs* args);
  void OnEmail(YControlPointArgs* args);
  // Opens the description's "www" address; without one the user is told.
  void OpenProductPage();
  // While the window lives: the plug-in's editor window, the multiband
  // plug-in's input state, the right click's menu and the layout after
  // multiparameter controls were shown or hidden.
  void ConnectEditorServices();
  void DisconnectEditorServices();
  std::unique_ptr<YEditorInput> editorInput;

  YAudioPlugin* plugin = nullptr;
  std::unique_ptr<YImageSet> background;
  // The background at the editor's size through the software drawer: the
  // rows kept as they are and the stretched bottom (or the whole), each a
  // copy of its own size.
  YScaledArtCache backgroundCopies[2];
  // The knobs placed on the window itself that can fill their box with the
  // background (YSkinKnob::TakesBackdrop), found by the layout pass, and the
  // background copy last handed to them with its place and stamp (changed
  // with either, and with every build and layout).
  std::vector<YSkinKnob*> backdropKnobs;
  const YBitmap* backdropArt = nullptr;
  YRect backdropDest = YRect::Empty();
  uint64_t backdropStamp = 0;
  // The background copy 1:1 at dest, but for the box that one knob (the
  // first whose box nothing painted before it overlaps) fills itself.
  void PaintBackgroundCopy(YDrawer& drawer, const YRect& dest, YBitmap* scaled);
  // The knobs take no box from this pass.
  void ReleaseBackdrops();
  // The window around the content (a host's size of other proportions than
  // the art's) in the bottom colour, else black.
  void PaintMargins(YDrawer& drawer);
  template <class Visit>
  void ForEachBackdropKnob(Visit visit);
  // The control's box in the window's coordinates.
  YRect BoxOnWindow(const YControl& control) const;
  // Whether size has the background's proportions (within a pixel: a
  // host's own rounding of the other length).
  bool KeepsArtAspect(YPoint size) const;
  // A choice is made and the window's size has not ended it (the layout
  // pass forgets a choice that no longer holds).
  bool HoldsChosenSize() const;
  int32_t chosenPercent = 0;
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

  // ---- the first frame's art (YPluginGuiWindowArt.cpp) ----
  // The native window opens after the art its first frame draws (the
  // background at the content's width, each knob's shown frames) has gone to
  // a worker, which decodes it while the window and its drawer start (the
  // OpenGL drawer's first start in a process takes tens of milliseconds).
  // The first paint waits for the worker; a detach, a rebuild and the
  // window's end stop it (after the entry it decodes) and wait.
  void OpenNativeWindow(bool standalone) override;
  bool Paint(YDrawer& drawer) override;
  void DetachFromHost() override;
  // Lists the art and starts the worker (nothing while one runs): at the
  // sizes the next layout gives (the window opens before its first layout).
  void StartDecodingArt();
  // The layout's geometry, also before it has run: whether the content is
  // the background at the window's scale (a description that is not
  // resizable), the content's size at the window's size, the layout scale
  // for a content size (the full-size background to it) and a placed
  // control's size at a scale.
  bool IsFixedToBackground() const;
  YPoint GetContentSize() const;
  // The content rectangle of that size, centred in the window.
  YRect PlaceContent(YPoint visible) const;
  double LayoutScaleOf(YPoint contentSize) const;
  static YPoint PlacedExtent(const YControlPlacement& placement, double m);
  // Last: it goes first, before the image sets and controls it reads.
  YImageDecodeAhead artAhead;

 private:
  // The control types (YEditorControlTypes.cpp).
  YBuiltEditorControl CreateCommandControl(const YXmlNode& element, const YString& target);
  YBuiltEditorControl CreateLockControl(const YXmlNode& element, const YString& target);
  YBuiltEditorControl CreateMultiParameterControl(const YXmlNode& element, const YString& type, const YString& target,
                                                  YMultiParameter& multi);
  // The kinds whose making takes more than a few lines: the knob (and a
  // follower of the control before it), the XY pad with its partner and
  // corner captions, the order control with its enable parameters, and the
  // bar meter with its painter.
  YControl* CreateMultiParameterKnob(const YXmlNode& element, const YString& target, YMultiParameter& multi,
                                     YBuiltEditorControl& built);
  YControl* CreateMultiParameterXYPad(const YXmlNode& element, const YString& target, YMultiParameter& multi,
                                      YBuiltEditorControl& built);
  YControl* CreateMultiParameterOrder(const YXmlNode& element, const YString& target, YMultiParameter& multi,
                                      YBuiltEditorControl& built);
  YBuiltEditorControl CreateMultiParameterMeter(const YXmlNode& element, const YString& target,
                                                YMultiParameter& multi);
  void ConnectCommand(YControl* control, const YString& target);
  // Help, "hideonbypass", the title-enable connection and the control list
  // of a control bound to a multiparameter.
  void FinishMultiParameterControl(const YXmlNode& element, const YBuiltEditorControl& built);
  // Steps the preset type whose index the clicked button holds; an index
  // the table no longer has shows "Unknown preset ID." and steps nothing.
  void StepPresetOfButton(YControlPointArgs* args, int32_t step);
  // Every multiparameter forgets its controls.
  void ClearMultiParameterControls();
  void ClearContents();
  // The control the previous element made (for "followprevctrl").
  YControl* previousControl = nullptr;
};

// The plug-in's editor window type (one class, two names).
using YPluginMainWindow = YPluginGuiWindow;
