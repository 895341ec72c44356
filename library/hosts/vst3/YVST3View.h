#pragma once
// The editor side of the VST 3 interface on Linux: the view a host embeds and
// its frame, content scaling, the parameter finder, the host's run loop with
// its descriptor and timer handlers, and the host's context menu for a
// parameter. Written from the published facts of the interface like the rest
// of YVST3*.h: every method keeps its place in the table of virtual
// functions, and the records keep their layouts.

#include "hosts/vst3/YVST3Controller.h"

namespace YVST3 {

using ScaleFactor = float;
using UCoord = int32;

// The platform type of an X11 parent window (its XID) on Linux.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// A view's rectangle in pixels: right and bottom exclusive.
struct ViewRect {
  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

 protected:
  ~IPlugView() = default;
};

// The host's side of a view: the view asks it for a new size.
class IPlugFrame : public FUnknown {
 public:
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

 protected:
  ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

 protected:
  ~IPlugViewContentScaleSupport() = default;
};

// The host asks which parameter lies under a point of the view.
class IParameterFinder : public FUnknown {
 public:
  virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);

 protected:
  ~IParameterFinder() = default;
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

// Called by the host's run loop when a registered descriptor is readable.
class IEventHandler : public FUnknown {
 public:
  virtual void onFDIsSet(FileDescriptor fd) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

 protected:
  ~IEventHandler() = default;
};

// Called by the host's run loop at the interval it was registered with.
class ITimerHandler : public FUnknown {
 public:
  virtual void onTimer() = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

 protected:
  ~ITimerHandler() = default;
};

// The host's UI thread loop, asked of the view's frame: plug-ins run their X
// events and timers through it instead of a thread of their own.
class IRunLoop : public FUnknown {
 public:
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

 protected:
  ~IRunLoop() = default;
};

}  // namespace Linux

// An entry of a context menu. Texts are zero-terminated UTF-16.
struct IContextMenuItem {
  static constexpr int32 kIsSeparator = 1 << 0;
  static constexpr int32 kIsDisabled = 1 << 1;
  static constexpr int32 kIsChecked = 1 << 2;
  static constexpr int32 kIsGroupStart = 1 << 3 | kIsDisabled;
  static constexpr int32 kIsGroupEnd = 1 << 4 | kIsSeparator;

  String128 name;
  int32 tag;
  int32 flags;
};

// What a menu entry runs when it is chosen: the entry's tag.
class IContextMenuTarget : public FUnknown {
 public:
  virtual tresult executeMenuItem(int32 tag) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

 protected:
  ~IContextMenuTarget() = default;
};

// A host's context menu, made for a parameter of a view.
class IContextMenu : public FUnknown {
 public:
  using Item = IContextMenuItem;
  virtual int32 getItemCount() = 0;
  virtual tresult getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(UCoord x, UCoord y) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

 protected:
  ~IContextMenu() = default;
};

// The component handler's face that makes context menus; paramID is null for
// a menu that belongs to no parameter.
class IComponentHandler3 : public FUnknown {
 public:
  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

 protected:
  ~IComponentHandler3() = default;
};

static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, bottom) == 12);
static_assert(sizeof(IContextMenuItem) == 264);
static_assert(offsetof(IContextMenuItem, tag) == 256);
static_assert(offsetof(IContextMenuItem, flags) == 260);

}  // namespace YVST3
