#pragma once
// YControl: the base of every GUI element. The controls of one window form a
// tree whose top, the root, is the window itself (a root points to itself).
// A control owns its children, layouts, attachments, caption object, the
// owned objects of its tagged slots and, on a root, its painter; hooks, owned
// windows, twin and the focus, hover and capture pointers are references.
//
// Everything here runs on the GUI thread under the global GUI lock. While the
// root is not LaidOut the setters only store values; once it is, a setter
// that changes geometry ends with a relayout of the window or of the
// control's subtree. Controls reach the window system only through their
// root and only while it HasNativeWindow; without one, positions read as
// 0, 0 and capture, cursor and pointer moves do nothing.
//
// A handler may delete the control it runs for, its window or the window's
// contents: the destructor takes the control out of the focus, hover and
// capture paths (releasing a capture it ended), out of the repaint queue and
// the style, and marks every DeletionWatch on it; the routing watches each
// control it calls handlers for and stops touching one that went.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YGraphicsTypes.h"
#include "core/YShortcutEvent.h"
#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/YControlEvent.h"

class YDrawer;
class YFont;
struct YFloatingControl;
class YLayout;
class YPresetWindow;
struct YManualWriter;
class YStringArray;
class YStyleBase;
class YWindowPainter;
class YWindowSystem;
class YWindowsModule;
class YXmlNode;
struct YStyleCursor;

// A control's collapsed state, and the argument of SetCollapsed. A record that
// points to itself carries a value (Set 1) or asks to return to the control's
// own state (Set 0); one that points elsewhere asks to share that record.
struct YCollapseState {
  uint8_t Collapsed = 0;
  YCollapseState* InEffect = nullptr;
  uint8_t Set = 1;

  // A self-pointing record: set to the value, or back to the own state.
  static YCollapseState Value(bool collapsed) { return YCollapseState{uint8_t(collapsed ? 1 : 0), nullptr, 1}; }
  static YCollapseState Own() { return YCollapseState{0, nullptr, 0}; }
  static YCollapseState Share(YCollapseState* other) { return YCollapseState{0, other, 1}; }
};

// An object hung on a control under a tag; the control deletes the owned ones.
struct YControlTagSlot {
  static constexpr uint32_t Free = 0xFFFFFFFFu;
  // A slot that held a tag and was freed: lookups step over it, insertions
  // reuse it.
  static constexpr uint32_t Freed = 0xFFFFFFFEu;
  static constexpr int32_t Borrowed = 1;
  static constexpr int32_t Owned = 2;

  uint32_t Tag = Free;
  int32_t Kind = 0;
  void* Object = nullptr;
  void (*Deleter)(void*) = nullptr;
};

// An object owned by a control that learns its owner and takes its colour.
class YControlAttachment {
 public:
  virtual ~YControlAttachment() = default;
  virtual void SetOwner(YControl* owner) { Owner = owner; }
  // Whether the attachment keeps its own colour instead of the control's.
  virtual bool HasFixedColor() const { return false; }
  virtual void SetColorize(YColor color) { Colorize = color; }
  // The owner's rectangles are about to be recomputed.
  virtual void OnGeometryChanged() {}

  // ---- state: an attachment marked stateful keeps a boolean with its
  // owner's state (window state files, presets), as one 8-bit attribute
  // named like the attachment ----
  virtual YString GetStateName() const { return YString(); }
  virtual bool GetStateValue() const { return false; }
  virtual void SetStateValue(bool /*value*/) {}
  // Nothing unless stateful: the attribute := the value as 0 or 1.
  void SaveAttachmentState(YXmlNode& node) const;
  // Nothing unless stateful; a missing attribute keeps the current value.
  void LoadAttachmentState(const YXmlNode& node);

  YControl* Owner = nullptr;
  YColor Colorize;
  bool Stateful = false;
};

class YControl : public YEventReceiver {
 public:
  enum class Flag : uint8_t {
    PseudoRoot,
    Enabled,
    ShowAllowed,
    Visible,
    RectanglesComputed,
    LaidOut,
    RelayoutRunning,
    HasNativeWindow,
    TabStop,
    WindowOpen,
    WindowActive,
    CloseOnEscape,
    Collapsable,
    CollapseAffectsWindow,
    GrewWindowWidth,
    GrewWindowHeight,
    PlacedByParent,
    LayoutSaveRatioX,
    LayoutSaveRatioY,
    KeepOnClear,
    RectanglesValid,
    AutoMinimalWidth,
    AutoMinimalHeight,
    FitToMinimalSize,
    CoverChildren,
    RatioFromMinimalSize,
    FixedSize,
    MinimalSizeComputed,
    ShrinkToMinimalX,
    ShrinkToMinimalY,
    UsesLayouts,
    IgnoreContentOffset,
    OverlayControl,
    WindowBorder,
    Plastic,
    PlasticAdaptSize,
    LinkedToParent,
    StripExempt,
    PartOfParent,
    MouseTransparent,
    HoverHighlight,
    PressedLook,
    StyleDrawerQuery,
    FullRepaint,
    StyleSwitch1,
    StyleSwitch2,
    HelpKeys,
    UseParentHelp,
    HelpPageSwitch1,
    HelpPageSwitch2,
    HelpRoot,
    ShowSubControlHelp,
    AskBeforeClose,
    LeftPressed,
    MiddlePressed,
    RightPressed,
    PressNotify,
    InputWhileInactive,
    AcceptsInput,
    EnabledSubControls,
    ReachableAlone,
    Hot,
    WindowDragging,
    NoCaptureOnPress,
    CreatedHosted,
    OpenNonModal,
    Hosted,
    ShownFlag,
    MovingWindow,
    ResizableX,
    ResizableY,
    ResizableWindow,
    Movable,
    StyleDragArea,
    MoveToScreenCenter,
    ActivateOnAnyClick,
    EmbedInOwner,
    ResizeFrameSwitch,
    CloseOnDeactivate,
    AcceptsDroppedFiles,
    AutoSaveState,
    SaveWindowPos,
    SaveWindowSize,
    EnableSaveState,
    SaveSubControlState,
    SaveStateOnlyIfAccepted,
    StateLoadedOnce,
    StateLoaded,
    Count
  };

  // Control types ("controltype") the framework itself reads.
  static constexpr int32_t TypeWindow = 2;
  static constexpr int32_t TypePanel = 3;
  static constexpr int32_t TypeControl = 4;
  static constexpr int32_t TypeDisplay = 5;
  static constexpr int32_t TypeEditor = 6;
  static constexpr int32_t TypeEdit = 17;
  static constexpr int32_t TypeMenu = 23;

  // Placement bits of layoutPlacement.
  static constexpr uint8_t PlaceLeft = 1;
  static constexpr uint8_t PlaceRight = 2;
  static constexpr uint8_t PlaceTop = 4;
  static constexpr uint8_t PlaceBottom = 8;
  static constexpr uint8_t PlaceFill = 16;

  // Resize edge bits.
  static constexpr uint8_t EdgeLeft = 1;
  static constexpr uint8_t EdgeRight = 2;
  static constexpr uint8_t EdgeTop = 4;
  static constexpr uint8_t EdgeBottom = 8;

  // Visual state bits of GetVisualState.
  static constexpr uint8_t StateEnabled = 1;
  static constexpr uint8_t StateFocused = 2;
  static constexpr uint8_t StateHot = 4;
  static constexpr uint8_t StatePressed = 8;

  // Cursor identifiers.
  static constexpr int32_t CursorDefault = 0;
  static constexpr int32_t CursorClickable = 4;
  static constexpr int32_t CursorCorner = 10;
  static constexpr int32_t CursorVertical = 11;
  static constexpr int32_t CursorHorizontal = 12;
  static constexpr int32_t CursorDragAccepted = 14;
  static constexpr int32_t CursorDragRefused = 15;
  // GetCursor's answer "ask the next sibling under the point".
  static constexpr int32_t CursorPass = -1;

  // The styleFlags bit of a control that has help to show.
  static constexpr uint8_t StyleShowHelp = 8;

  static constexpr int32_t TagSlotCount = 16;
  // The tag of four characters as it is stored.
  static constexpr uint32_t MakeTag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
  }
  // The slot where lookups of the tag start: the low four bits of the
  // exclusive-or of its bytes.
  static constexpr int32_t HomeSlot(uint32_t tag) { return int32_t((tag ^ tag >> 8 ^ tag >> 16 ^ tag >> 24) & 15); }

  // The process-wide default of CloseOnDeactivate for new controls (off unless
  // the product turns it on).
  static bool DefaultCloseOnDeactivate;

  // A parentless control with every default and no root: the GUI module's
  // pseudo root, which then gets its module and PseudoRoot.
  YControl();
  // A control under the parent (which must exist); under a pseudo root the
  // control becomes a window of its own.
  YControl(YControl* parent, const YString& name);
  YControl& operator=(const YControl&) = delete;

  // ---- the virtual operations, in their fixed order ----
  ~YControl() override;
  virtual bool QueryTraitA() { return false; }
  // Reads the "name" of a preset node into the caption ("Unnamed preset" when
  // empty); false when the attribute is missing.
  virtual bool LoadPresetName(const YXmlNode& node, YCaptionRef& caption);
  // Asks for the preset's name (unless quiet, through the common preset
  // question, which the asking window owns), then writes the control's state
  // with its attachments and children into the preset's "state"; false when
  // the question is turned down.
  virtual bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                          const YString& proposedName);
  // Reads the preset's "state": never moves, resizes or collapses the window.
  virtual bool LoadPreset(const YXmlNode& node);
  virtual void ReloadContent() {}
  // Reads the control's keys from its GUI description element (an absent
  // key leaves its property, "showhelp" counts as 1), then builds the
  // sub-elements through the GUI type registry. Overrides call it first.
  virtual void LoadDescription(const YXmlNode& node);
  // Called on every child when a control starts its destruction.
  virtual void OnParentDestroying() {}
  virtual void ReleaseStyleData();
  // effectiveBorder := per axis the larger of layoutBorder and the style's
  // default layout border for the control.
  virtual void UpdateBorderSize();
  // A last say on the minimal size the pass computed.
  virtual void AdjustMinimalSize(YPoint& /*size*/) {}
  virtual void GetMinimalContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
  }
  // Bit 1 resizable in X, bit 2 in Y: the client control's, else the OR of
  // the client control's and every layout's.
  virtual int32_t GetResizeFlags();
  // For a client length along the axis (0: a width, 1: a height), the client
  // length along the other one. Plastic controls answer; the base raises.
  virtual int32_t ComputePlasticSize(int32_t axis, int32_t length);
  // The rectangle pass of this control alone (its parent's rectangles are
  // current): window position, frame, client and visible rectangles, and the
  // layouts place the children.
  virtual void UpdateRectangles();
  virtual void OnWindowSizeApplied(YPoint /*oldSize*/, YPoint /*newSize*/) {}
  virtual void GetVisualState(uint8_t& bits);
  // Background, frame and caption through the window's style; true when the
  // content is to be painted on top.
  virtual bool Paint(YDrawer& drawer);
  // The control's own drawing; the base draws nothing.
  virtual void PaintContent(YDrawer& /*drawer*/) {}
  // Asks for a repaint of the control's visible rectangle, or of the given
  // rectangle in control coordinates.
  virtual void Invalidate(const YRect* rect = nullptr);
  virtual void Refresh(const YRect* rect = nullptr) { Invalidate(rect); }
  // The control's "info" (its help text) for the control-structure document.
  virtual void StoreInfo(YXmlNode& node);
  virtual bool QueryTraitB() { return false; }
  virtual void ResetToDefaults();
  // The control's part of the manual.
  virtual void WriteDocumentation(YManualWriter& /*writer*/) {}
  virtual int32_t PreviewEvent(YControl* target, YControlEvent* event);
  virtual int32_t OnUnhandledEvent(YControlEvent* event);
  virtual int32_t OnEvent(YControlEvent* event);
  virtual bool CanClose();
  virtual void NotifyChange(const YCollapseState& /*state*/) {}
  virtual bool OnDragOver(YControl* source, const YString& name, YPoint point);
  virtual bool OnDrop(YControl* source, const YString& name, YPoint point);
  // The drag ended on the target (none when the drop's handlers deleted it).
  virtual void OnDragFinished(YControl* /*target*/, const YString& /*name*/, YPoint /*point*/, bool /*accepted*/) {}
  // A cursor identifier for the local point, or a cursor object in cursor;
  // CursorPass hands the question to the next sibling under the point.
  virtual int32_t GetCursor(YPoint point, YStyleCursor*& cursor);
  virtual void OnCloseWindow();
  virtual void OnWindowClosed();
  // Shows the window and runs the window system's modal loop until the
  // window closes; its result code (2 without a native window).
  virtual int32_t ExecuteModal();
  // The window's result code (0 while it runs); the window system's modal
  // loop stores the first result it is asked to end with.
  int32_t GetWindowResult() const { return windowResult; }
  void SetWindowResult(int32_t result) { windowResult = result; }
  // Shows the window without a loop.
  virtual void Open();
  virtual void BeginWindowResize(YPoint point, uint8_t edges);
  virtual YPoint ConstrainWindowSize(YPoint size) { return size; }
  virtual int32_t GetResizeBorderSize() { return resizeBorderSize; }
  virtual bool AcceptFiles(const YStringArray& files);
  // Writes the control's state (collapsed, window placement, children) into
  // the node; true when it wrote "collapsed" or "WindowPos", or a child did.
  virtual bool SaveState(YXmlNode& node);
  // Reads the state back and applies it; window placement is kept on the
  // work area.
  virtual void LoadState(const YXmlNode& node);
  // Resets every child that takes part in saving.
  virtual void ResetState();

  // ---- flags ----
  bool Has(Flag flag) const { return (FlagWords[Word(flag)] & Bit(flag)) != 0; }
  void Set(Flag flag, bool on = true) {
    if (on) {
      FlagWords[Word(flag)] |= Bit(flag);
    } else {
      FlagWords[Word(flag)] &= ~Bit(flag);
    }
  }
  void Clear(Flag flag) { Set(flag, false); }
  // The repaint-queued mark: other threads set it, so it lives outside the
  // flag words, whose read-modify-write would race with it.
  std::atomic<bool> RepaintQueued{false};

  // ---- construction and tree ----
  // Puts every field that has a default back to it (not the caption, help
  // text, arrays, events or tagged slots).
  void ResetFields();
  bool IsRoot() const { return root == this; }
  void SetParent(YControl* newParent);
  // Deletes the children from index first on (from first > 0, those with
  // KeepOnClear stay); true when one of them had the keyboard focus.
  bool DeleteChildren(int32_t first);
  void DeleteLayouts();
  void PropagateRoot();
  int32_t CountDescendants() const;
  void BuildTabChain();
  bool UpdateAcceptFiles();
  bool HasFocus() const { return root != nullptr && root->focus == this; }
  // The child that fills the client area; none clears it. No layout runs:
  // callers follow with UpdateLayout.
  void SetClientControl(YControl* child);

  // ---- tagged slots ----
  // Hangs the object under the tag, replacing an earlier object of the tag
  // (deleted when the control owned it). Raises when all slots are taken.
  template <class T>
  void SetTag(uint32_t tag, T* object, bool owned) {
    void (*deleter)(void*) = [](void* p) { delete static_cast<T*>(p); };
    StoreTag(tag, object, owned ? YControlTagSlot::Owned : YControlTagSlot::Borrowed, owned ? deleter : nullptr);
  }
  void* FindTag(uint32_t tag) const;
  // Frees the tag's slot (deleting an owned object); false when absent.
  bool RemoveTag(uint32_t tag);
  const YControlTagSlot& GetTagSlot(int32_t index) const { return tagSlots[index]; }

  // ---- state ----
  void Enable(bool value);
  bool SetVisible(bool value);
  void SetCollapsed(const YCollapseState& record);
  bool IsCollapsed() const { return collapse.InEffect->Collapsed != 0; }
  bool IsEffectivelyVisible() const;
  bool IsEffectivelyEnabled() const { return InputChainHolds(); }
  bool IsShownWithSize() const;
  // The name the help and the event dispatch use for IsShownWithSize.
  bool IsShownWithArea() const { return IsShownWithSize(); }
  // size, or while collapsed the wider of size and collapsedSize by the
  // collapsed height.
  YPoint GetEffectiveSize() const;
  bool InputChainHolds() const;
  // Whether the window's focus lies inside this control.
  bool ContainsFocus() const;

  // ---- style and appearance ----
  // The root's style, else the module's; then its variant for the window
  // (its display scale times the window's style zoom).
  YStyleBase* GetStyle() const;
  // How much larger than its display scale a window's own style is made:
  // the size of the window it was opened from (CreateWindow takes the
  // owner's ContentZoomOf), so that a dialog or menu opened from an editor
  // shown at 150 % is drawn at 150 %; 1 for a window opened from none.
  virtual double GetStyleZoom() const { return openedZoom; }
  // The zoom that windows opened from this control take as their style
  // zoom, together with its parents': this control's own style zoom, or the
  // size it shows its content at (the editor's size factor).
  virtual double GetContentZoom() const { return GetStyleZoom(); }
  // The content zooms of the control and of everything it lies in
  // multiplied (an editor may be a control inside a host's window, a knob a
  // control inside the editor); 1 for none.
  static double ContentZoomOf(const YControl* control);
  void SetStyle(YStyleBase* newStyle);
  void UseStyleOf(YControl* other);
  void RefitLayout();
  void DropStyleData();
  void ResetFittedClientSizes();
  void RescaleWindow(double oldScale, double newScale);
  YFont* GetFont();
  YColor GetStyleColor(int32_t index);
  YColor GetColorizeColor() const { return colorize; }
  int32_t GetContainerControlType() const;
  void SetCaption(const YString& text, int32_t type);
  void SetCaptionType(int32_t type);
  const YString& GetCaption() const { return captionText; }
  YCaptionRef GetCaptionRef() const;
  // Stores the font index; neither checks nor repaints.
  void SetFont(int32_t index) { font = index; }
  int32_t GetFontIndex() const { return font; }
  void AddAttachment(YControlAttachment* object);

  // ---- geometry ----
  void SetCellRectangle(YRect cell);
  // Re-applies a change of size, position or content: a root relays out
  // completely, a visible control recomputes its subtree; nothing before the
  // window's first layout.
  void UpdateLayout();
  // The window's complete relayout: tab ring, minimal sizes, centring once,
  // rectangles, repaint and the native window's size. A call from inside a
  // running relayout returns at once.
  void Relayout();
  // The rectangle pass over the subtree (visible children only); nothing
  // before the window's first layout.
  void RecalculateRectangles();
  // The control's top-left in its parent's coordinates, as the rectangle
  // pass places it.
  YPoint GetOriginInParent() const;
  // The bottom-up minimal-size pass over the subtree.
  void ComputeMinimalSize();
  // Sets the size and re-applies it: a window relays out and follows with
  // its native window, a child placed by its parent has the parent re-place
  // it, any other child is repainted.
  void SetSize(int32_t width, int32_t height);
  // A size from the user or a saved state: not below the minimal size (a
  // collapsed control keeps its size); a size of 0 or below takes the
  // minimal size.
  void ResizeTo(int32_t width, int32_t height);
  // Recomputes the minimal size with the window's layout held; with resize,
  // grows to it.
  void FitToContent(bool resize);
  // A fixed size that the window cannot be resized from.
  void SetFixedSize(int32_t width, int32_t height);
  // Pushes a window's position and size to its native window, moved into and
  // cut to its screen's work area when larger, and rounded up to the window
  // manager's size granularity.
  void SyncNativeWindowRectangle();
  // The work area of the window's screen in style units.
  YPoint GetScreenSize() const;
  // Reads the window's state file and applies it; false when applied, true
  // when there was none or it could not be read (the window stays as it is).
  bool LoadWindowState();
  // Writes the window's state file; false on success.
  bool SaveWindowState();
  // "Window_<name>.winstate" in the GUI module's per-user data folder.
  YString GetWindowStateFileName() const;

  // ---- windows ----
  YWindowSystem* GetWindowSystem() const;
  // The root, when it has a native window and a window system exists.
  bool HasWindowSystem() const;
  // Makes the control a window of its own with a native window (hidden until
  // ShowWindow), owned by the owner control's window; position and size in
  // style units, a position at the origin keeps the control's own.
  void CreateWindow(YControl* ownerControl, const YString& title, bool applicationWindow, YPoint screenPosition,
                    YPoint windowSize, bool hosted);
  void CreateNativeWindow(const YString& title, bool applicationWindow, YPoint screenPosition, YPoint windowSize,
                          YControl* ownerWindow, bool hosted);
  // A native window for a control that already is its own root; false when
  // it has one.
  bool CreateNativeWindowInPlace(bool applicationWindow, bool hosted);
  void SetOwner(YControl* ownerControl);
  void DetachNativeWindow();
  // Shows the window, lays it out, gives it the focus and activates it,
  // showing again the owned windows that were shown.
  void ShowWindow();
  // Moves the window to the screen point, kept inside the work area nearest
  // to it (the top-left corner wins when the window is larger).
  void SetWindowPosition(YPoint point);
  // Moves the control out of its parent into a window of its own, owned by
  // the owner control's window, and records where it came from.
  static void FloatControl(YFloatingControl& record, YControl* control, YControl* ownerControl, const YString& title);
  // Puts a floated control back where it was; nothing when none floats.
  static void DockControl(YFloatingControl& record);
  // Places the window at the pointer (kept on the work area) and runs it
  // modally.
  int32_t ExecuteModalAtMousePointer();
  // Embeds the native window into a host's window, or detaches it with 0.
  void SetHostWindow(uintptr_t host);
  // "collapsable" and the collapse button both allowed.
  bool CanCollapse() const;
  // False when a window of the owner chain (followed while the windows are
  // open) lives in a host's window: minimising it would minimise the host.
  bool CanMinimize() const;
  // False when the window, or an owner reached through open windows, lives
  // in a host's window.
  bool IsNotHosted() const;
  // Places this popup window under (or over) the anchor control, centred on
  // it and kept on the work area; the popup keeps its size.
  void PlacePopup(YControl* anchor, bool below);
  // Places a window that the anchor control opens (a dialog, a message box,
  // a sub-window) at that control instead of the screen's centre: under it
  // and centred on it when the control lies inside a window, centred over
  // the window when the control is a native window itself; kept on the work
  // area. Nothing without an anchor or when the anchor's window has no
  // window system (it has no place on a screen).
  void PlaceAtControl(YControl* anchor);
  // Centres the window over its owner window (kept on the work area), as the
  // first relayout of a window still to be centred does; false when the
  // window or its owner has no window system, and then nothing moves.
  bool CentreOverOwner();
  void CloseWindow(int32_t result);
  void CancelWindow();
  // For the manual: shows this window (not closing on deactivation, its
  // state not saved), fires the window manager's documentation event with
  // it, has the installed section writer write its section while it is the
  // exclusive window, then cancels it, also when the writer raises. A
  // control inside a window is made visible instead, its window exclusive,
  // and hidden again afterwards; its window stays open.
  void DocumentSubWindow(YManualWriter& writer, const YString& text, int32_t option);
  int32_t ActivateWindow();
  uint8_t GetResizeEdges(YPoint point);

  // ---- the wait cursor ----
  // Long operations (a screenshot, the structure dump, a backup) show the
  // wait cursor (forced cursor 1) and take it away (-1); either way the
  // foreground window, when it is one of ours, sets its cursor again at once
  // rather than when the pointer next moves.
  static void BeginWaitCursor();
  static void EndWaitCursor();
  // Sets the forced cursor and applies it at once.
  static void ForceCursor(int32_t cursor);

  // ---- the dialogs of the standard controls ----
  // The framework asks the user through dialogs that the standard controls
  // above it make; they install them with their makers. Without them a
  // window that asks before closing stays open, and a right click opens a
  // control's help without its menu.
  struct MenuEntry {
    YString Text;
    YString Description;
    int32_t Icon = 0;
    int32_t Command = 0;
  };
  struct Dialogs {
    // Yes or No, the default one taking Enter; true for Yes.
    bool (*AskYesNo)(YControl* parent, const YString& message, bool defaultIsYes) = nullptr;
    // A popup menu of the entries at the parent, run modally: the chosen
    // entry's command, 0 when it closed without a choice.
    int32_t (*RunMenu)(YControl& parent, const std::vector<MenuEntry>& entries) = nullptr;
  };
  static void SetDialogs(const Dialogs& dialogs);
  static const Dialogs& GetDialogs();
  // The context menu's one entry for a control with help text.
  static constexpr int32_t CommandHelp = 2;
  static constexpr int32_t IconHelp = 30;

  // ---- event routing and focus ----
  // A watch on a control over calls that may run handlers, for code that
  // touches the control after them: the control's destructor marks every
  // watch on it first thing, so a handler may delete the control it runs for
  // (a button that closes its window, a key that rebuilds the contents) and
  // the caller sees it went. Watches live on the stack of the GUI thread,
  // nest, and allocate nothing; a watch on none never reads as deleted.
  class DeletionWatch {
   public:
    explicit DeletionWatch(const YControl* control);
    ~DeletionWatch();
    DeletionWatch(const DeletionWatch&) = delete;
    DeletionWatch& operator=(const DeletionWatch&) = delete;
    bool Deleted() const { return Gone; }

   private:
    friend class YControl;
    // Marks the watches on the control being destroyed.
    static void MarkDeleted(const YControl* control);
    const YControl* Control;
    bool Gone = false;
    DeletionWatch* Previous;
  };
  // What the routing returns for an event whose control was deleted by its
  // handlers: handled, so no ancestor acts on it after the control went.
  static constexpr int32_t DeletedByHandler = 1;

  static int32_t DispatchEvent(YControl* control, YControlEvent* event);
  static int32_t SendEvent(YControl* control, YControlEvent* event) { return DispatchEvent(control, event); }
  static int32_t RedirectEvent(YControl* from, YControl* to, YControlEvent* event);
  static int32_t ProcessEvent(YControl* control, YControlEvent* event, bool redispatch);
  void BeforeOnEvent(YControlEvent* event);
  void AfterOnEvent(YControlEvent* event, int32_t result);
  YControl* FindChildAt(YPoint point, bool inputOnly) const;
  YControl* GetControlAt(YPoint point, bool inputOnly);
  YControl* FindNextSiblingAt(YPoint point, bool inputOnly) const;
  void UpdateHover(YPoint point, YControl* child);
  void MouseEnter();
  void MouseLeave();
  void WindowMouseLeave();
  // Sets the capture path down to this control and captures the pointer;
  // false when the hover notices on the way deleted this control.
  bool CaptureMouse();
  void ReleaseCapture();
  bool CanTakeFocus() const;
  void SetFocus();
  void FocusNext();
  void FocusPrevious();
  void UpdateCursor();
  void ApplyCursor(YPoint point);
  YPoint GetMousePosition() const;
  YPoint GetLocalMousePosition() const;
  YPoint GetScreenMousePosition() const;
  YPoint MoveMousePointer(YPoint point, YPoint fallback, bool suppress);
  static void StartDragDrop(YControl* source, const YString& name);
  static void FinishDragDrop(YControl* target, YControlEvent* event);
  static void DispatchDroppedFiles(YControl* window, const YStringArray& files);
  static bool IsInputWindow(YControl* window) { return GetInputBlocker(window) == nullptr; }
  // The modal window that takes the window's input instead of it (the
  // deepest open modal window of its owners' chain, or the GUI module's
  // modal window), none when the window takes its own input.
  static YControl* GetInputBlocker(YControl* window);
  void BeginWindowMove(YPoint point);
  bool TrackWindowDrag(YControlEvent* event);
  bool EndWindowDrag(YControlEvent* event);
  // The window rectangle (screen position and size) a resize by the pointer
  // at the window point gives: the dragged edges follow the pointer, the
  // size stays between the minimal and maximal sizes.
  YRect ComputeResizeRectangle(YPoint point) const;

  // ---- change notification and utilities ----
  bool ExecuteOnChange();
  bool PostControlChange();
  YString GetNamePath(int32_t charactersPerName) const;
  void SortChildren();
  void SendHidden();
  void CloseWindowTree();
  bool IsWindowOnScreen() const;
  YControl* FindOpenOwnedWindow() const;
  void RepaintNow();

  // ---- invalidation and paint ----
  // Requests a repaint of the rectangle (control coordinates): nothing before
  // the window is laid out and native, nor for a hidden or sizeless control;
  // in full-repaint mode it only marks the window dirty.
  void InvalidateRectangle(const YRect& rect);
  // Has the window's painter record the rectangle; false when it is empty,
  // the window repaints in full, or the area was recorded already.
  bool AddPaintRectangle(const YRect& rect);
  void InvalidateAll();
  // Hands the window's dirty region to the window system.
  void FlushDirtyRegion();
  // Flushes the window's dirty region and has the window system paint now.
  void UpdateWindowNow();
  // The paint pass of a window, inside the window system's paint.
  void PerformPaintDispatch();
  // Computes the current flags and rectangles of the subtree from the
  // pending ones, with part of the parent's area (control coordinates) or
  // none.
  void CollectDirtyRegion(const YRect* parentPart);
  // Paints the subtree: parents before children, later children over
  // earlier ones.
  void DispatchPaint();
  // Gives the window a painter it owns, deleting the one it had.
  void SetWindowPainter(YWindowPainter* newPainter);
  // Whether the window paints every visible control in full this pass.
  bool IsFullRepaint() const;
  void ShowHelpFor(int32_t mode, YControl* target);
  // Stores the help text; a non-empty one also clears UseParentHelp and
  // sets the show-help style bit.
  void SetHelpText(const YString& text);
  // The mouse buttons (0x01 left, 0x02 middle, 0x04 right) and keys (0x10
  // Ctrl, 0x20 Alt, 0x40 Shift) held now, into state and returned; 0 while
  // the control's window has no native window.
  uint8_t GetInputState(uint8_t& state) const;
  void ToggleCollapsed();
  void ToggleMaximizeFromCaption();
  bool IsMaximized() const;
  void RestoreFromCaption();
  void MaximizeFromCaption();
  void MinimizeFromCaption();
  void CloseFromCaption();
  bool CanMaximize(bool both) const;
  static void EnableAll(const YArray<YControl*, 4>& controls, bool value);

  // ---- fields, in their order ----
  uint64_t FlagWords[2] = {};
  int8_t sortIndex = 0;
  YControlTagSlot tagSlots[TagSlotCount];
  YString name;
  YWindowsModule* guiModule = nullptr;
  YStyleBase* style = nullptr;
  // The window painter of a root, owned by it.
  YWindowPainter* painter = nullptr;
  // Areas requested since the last paint, and what this paint repaints
  // (control coordinates); guarded by the paint-request lock.
  bool pendingPaint = false;
  YRect pendingRect = YRect::Empty();
  bool currentPaint = false;
  YRect currentRect = YRect::Empty();
  // On a root: requests not yet handed to the window system, their bounding
  // box in window coordinates (right and bottom exclusive), and the mark of a
  // failed paint pass whose collected areas were lost, so that the next pass
  // repaints everything.
  bool dirty = false;
  YRect dirtyRegion = YRect::Empty();
  bool repaintAllOnce = false;
  YArray<YControl*, 4> children;
  YControl* root = nullptr;
  YArray<YControl*, 2> hooks;
  YControl* parent = nullptr;
  YControl* tabNext = nullptr;
  YControl* tabPrevious = nullptr;
  YPoint position;
  YPoint size;
  YPoint minimalSize;
  YPoint maximalSize{INT32_MAX, INT32_MAX};
  YPoint minClientSize;
  YPoint collapsedSize;
  YPoint contentOffset;
  YPoint windowPosition;
  YRect frameRect;
  YRect clientRect;
  YRect styleClientRect;
  YRect visibleRect;
  float plasticFactor = 1.0f;
  YCollapseState collapse;
  std::atomic<int32_t> nativeSizeLock{0};
  YControl* collapseLink = nullptr;
  int32_t layoutSpace = 0;
  YPoint layoutRatio{100, 100};
  YPoint layoutBorder;
  YPoint effectiveBorder;
  YControl* clientControl = nullptr;
  YArray<YLayout*, 2> layouts;
  YLayout* ownerLayout = nullptr;
  uint8_t layoutPlacement = PlaceLeft;
  YString captionText;
  YCaptionRef captionObject;
  int32_t captionType = 0;
  int32_t controlType = TypeControl;
  int32_t font = 0;
  uint8_t styleFlags = 31;
  YColor colorize;
  YArray<YControlAttachment*, 2> attachments;
  YString helpText;
  YEvent<YControlPointArgs> onClick;
  YEvent<YControlPointArgs> onRightClick;
  YEvent<YControlPointArgs> onMiddleClick;
  YEvent<YControlPointArgs> onPress;
  YEvent<YControlPointArgs> onDoubleClick;
  YEvent<YControlPointArgs> onRightDoubleClick;
  YEvent<YControlPointArgs> onMiddleDoubleClick;
  YEvent<YEventArgs> onChange;
  YEvent<YEventArgs> onWindowClosed;
  YEvent<YEventArgs> onDestroy;
  YEvent<YControlEventArgs> onMouseEvent;
  YShortcutEvent shortcuts;
  YControl* focus = nullptr;
  YControl* focusChild = nullptr;
  YControl* twin = nullptr;
  YControl* hoverChild = nullptr;
  YControl* captureChild = nullptr;
  int32_t windowResult = 0;
  YControl* owner = nullptr;
  YArray<YControl*, 2> ownedWindows;
  // The style zoom the window took from the control it was opened from.
  double openedZoom = 1.0;
  uint8_t resizeBorderSize = 24;
  uint8_t resizeEdges = 0;
  YPoint dragGrab;
  YPoint dragSizeOffset;
  // The window rectangle of a running resize.
  YRect dragRect;

 private:
  static int32_t Word(Flag flag) { return int32_t(flag) >> 6; }
  static uint64_t Bit(Flag flag) { return uint64_t(1) << (int32_t(flag) & 63); }

  void StoreTag(uint32_t tag, void* object, int32_t kind, void (*deleter)(void*));
  void DeleteTagObjects();
  // Clears the window's focus, then the control's own routing state.
  void ClearRoutingState();
  // contentOffset, the tab links, focus (on a root), focusChild, hoverChild,
  // captureChild and the hook list.
  void ClearOwnRoutingState();
  // Leaves the owning layout, or the parent's client control.
  void LeaveOwnerLayout();
  // The client rectangle of a visible control: the style's rectangles, the
  // window position, and the layouts' strips.
  void UpdateClientRectangle();
  // The plastic adaptation search: the content size whose shape comes
  // nearest to the screen's, at least the given one.
  void AdaptPlasticSize(int32_t& width, int32_t& height);
  // Takes every pointer to this control out of the window it leaves: the
  // parent's focus, hover and capture paths, the window's focus when it lies
  // inside, the tab ring, the root's hooks, the drag record and the modal
  // window.
  void LeaveWindowPaths();
  // Forgets the control in the window's painter and style.
  void ForgetInStyle();
  // Moves the focus from inside this control to the next control of the tab
  // ring that can take it.
  void MoveFocusAlongRing();
  // The first control along the ring (next or previous) that can take the
  // focus; this control itself when the walk comes back, none when broken.
  YControl* WalkRing(bool forward) const;
  // Sets the capture path down to this control (without the window system);
  // false when the hover notices on the way deleted this control.
  bool MakeCapturePath();
  static int32_t DispatchMouse(YControl* control, YControlEvent* event);
  static int32_t CommonEnd(YControl* control, YControlEvent* event, int32_t result);
  static bool FireMouseHook(YControl* control, YControlEvent* event);
  void PostPoint(YEvent<YControlPointArgs>& event, const YControlEvent* input);
  void RepaintOnPress();
  void DispatchNotice(int32_t type);
  bool MatchesShortcut(const YControlEvent* event, uint8_t stage, bool post);
  void OpenHelpUnderPointer(YControlEvent* event);
  // Gives the window the resize rectangle (its size as ConstrainWindowSize
  // allows; a hosted window keeps its position).
  void ApplyResizeRectangle();
  // Whether a window system exists and has the capability bit.
  bool HasCapability(int32_t capability);
  // The resize outline of window systems that do not resize live; drawing
  // it twice removes it.
  void DrawResizeFrame();

 protected:
  // The member-wise copy a popup menu makes of itself for a submenu: the
  // settings, geometry, texts, caption and the module, parent and root
  // pointers (a window's copy is its own root). It starts with no children,
  // hooks, owned windows, layouts, attachments, events, tagged objects,
  // owner, native window or routing state, and sits in no parent's child
  // list: it owns nothing of the original's, so either may go first.
  YControl(const YControl& other);
};

// Refreshes a control when its bound source changes (a GUI builder's
// callback).
void YControlRefreshThunk(YControl* control, const YRect* rect);

// The wait cursor for the scope's life; the cursor forced before (-1 for
// none) comes back at its end, each applied at once.
class YWaitCursorScope {
 public:
  YWaitCursorScope();
  ~YWaitCursorScope();
  YWaitCursorScope(const YWaitCursorScope&) = delete;
  YWaitCursorScope& operator=(const YWaitCursorScope&) = delete;

 private:
  int32_t previous;
};
