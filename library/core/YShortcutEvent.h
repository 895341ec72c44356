#pragma once
// YShortcutEvent: the keyboard-shortcut event of controls and the window
// manager. Each handler carries a key filter (key code, modifier bits, whether
// those bits are a subset, the dispatch stage) and a bound value that the
// handler receives with the key. A key is only posted when some handler wants
// it, and only the handlers that want it run. The lowest three modifier bits
// never take part in matching and are cleared before handlers see them.
//
//   shortcuts.AddHandler(&editor, &Editor::OnUndo, KeyZ, ControlBit, false, 0);
//   YShortcutEventArgs key{.Sender = control, .KeyCode = KeyZ, .Modifiers = bits};
//   shortcuts.ExecuteLater(nullptr, key);

#include <cstdint>
#include <memory>

#include "core/YEvent.h"

struct YShortcutPosition {
  int32_t X = 0;
  int32_t Y = 0;
};

struct YShortcutEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;  // the control that received the key
  uint64_t Extra = 0;
  int32_t KeyCode = 0;
  uint8_t Modifiers = 0;
  YShortcutPosition Position{};  // the pointer position of the input event
  uint8_t Stage = 0;             // 1 for the preview step of the key dispatch, else 0
  // Filled from the matching handler's record before each call.
  int32_t BoundKind = 0;
  uint64_t BoundValue = 0;
};

// An object bound to a shortcut handler and owned by it (bound kind
// YShortcutEvent::BoundOwnedObject): deleted with the handler.
class YShortcutBoundObject {
 public:
  virtual ~YShortcutBoundObject() = default;
};

struct YShortcutHandler {
  int32_t KeyCode = 0;
  uint8_t Modifiers = 0;  // never with the ignored bits
  uint8_t Subset = 0;     // non-zero: these bits must be present, others may be too
  uint8_t Stage = 0;
  int32_t BoundKind = 0;
  uint64_t BoundValue = 0;
  YEventHandler<YShortcutEventArgs> Call{};
};

class YShortcutEvent : public YEventBase {
 public:
  // Modifier bits that matching ignores.
  static constexpr uint8_t IgnoredModifiers = 0x07;
  // Bound kind of a YShortcutBoundObject that the handler owns.
  static constexpr int32_t BoundOwnedObject = 2;

  YShortcutEvent() = default;
  // As any event's, and deletes the bound objects its handlers own.
  ~YShortcutEvent() override;

  // Whether the key (modifier bits taken without the ignored ones) is one the
  // handler wants.
  static bool Matches(const YShortcutHandler& handler, const YShortcutEventArgs& key);

  // Appends a handler for one key. boundKind and boundValue reach the handler
  // in the argument; use the other form to bind an owned object.
  template <class L, class B, class R>
  void AddHandler(L* listener, R (B::*method)(YShortcutEventArgs*), int32_t keyCode, uint8_t modifiers, bool subset,
                  uint8_t stage, int32_t boundKind = 0, uint64_t boundValue = 0) {
    AddHandler(MakeHandler(listener, method, keyCode, modifiers, subset, stage, boundKind, boundValue));
  }
  // The same with an object that the handler owns from now on; the handler
  // finds it with GetBoundObject.
  template <class L, class B, class R>
  void AddHandler(L* listener, R (B::*method)(YShortcutEventArgs*), int32_t keyCode, uint8_t modifiers, bool subset,
                  uint8_t stage, std::unique_ptr<YShortcutBoundObject> bound) {
    AddOwningHandler(MakeHandler(listener, method, keyCode, modifiers, subset, stage, BoundOwnedObject, 0),
                     std::move(bound));
  }
  // Appends a ready record. A bound object of kind BoundOwnedObject is owned
  // by the event from now on, even when the record is refused (null listener).
  void AddHandler(const YShortcutHandler& handler);

  // Removes the listener's handlers, deleting the objects they own.
  void Disconnect(YEventReceiver* listener) override;

  // Posts the key when at least one handler matches it; returns false, posting
  // nothing, otherwise. The caller's record gets the queue and loses the
  // ignored modifier bits. A null queue is the global one.
  bool ExecuteLater(YEventQueue* queue, YShortcutEventArgs& key);
  bool ExecuteLater(YEventQueue* queue, YShortcutEventArgs&& key) { return ExecuteLater(queue, key); }

  // Whether a handler wants the key, posting nothing. With the button bits
  // kept, a key pressed with a mouse button held matches only handlers that
  // let the buttons pass (the key-up test of the controls).
  bool HasMatch(const YShortcutEventArgs& key, bool keepButtons) const;

  // Runs each matching handler with its own bound value.
  void ExecutePendingEvent() override;
  void CancelPending() override;

  // The owned object of a bound kind BoundOwnedObject, else null.
  static YShortcutBoundObject* GetBoundObject(const YShortcutEventArgs& key);

  int32_t GetHandlerCount() const { return Handlers.GetCount(); }
  int32_t GetPendingCount() const;

 private:
  template <class L, class B, class R>
  static YShortcutHandler MakeHandler(L* listener, R (B::*method)(YShortcutEventArgs*), int32_t keyCode,
                                      uint8_t modifiers, bool subset, uint8_t stage, int32_t boundKind,
                                      uint64_t boundValue) {
    YShortcutHandler handler;
    handler.KeyCode = keyCode;
    handler.Modifiers = modifiers;
    handler.Subset = subset ? 1 : 0;
    handler.Stage = stage;
    handler.BoundKind = boundKind;
    handler.BoundValue = boundValue;
    handler.Call = YEventHandler<YShortcutEventArgs>::Make(listener, method);
    return handler;
  }
  void AddOwningHandler(YShortcutHandler handler, std::unique_ptr<YShortcutBoundObject> bound);
  static void DeleteBoundObject(const YShortcutHandler& handler);

  YArray<YShortcutHandler, 2> Handlers;
  YArray<YShortcutEventArgs, 1, true> Pending;
};
