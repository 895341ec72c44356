#pragma once
// The argument records of the framework's event kinds and their events. Every
// record begins with the queue that delivered it (null when the event runs
// immediately) and the sender, the object that fired it. The keyboard-shortcut
// event, which filters its handlers by key, is YShortcutEvent.
//
//   YValueEventArgs args{.Sender = this};
//   args.Value.SetInteger(selectedIndex);
//   selectionChanged.ExecuteLater(nullptr, args);

#include <cstdint>
#include <cstring>

#include "core/YEvent.h"
#include "core/YString.h"

// Bare event: only queue and sender (the module object's events, a thread's
// finish event).
struct YBareEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
};

// Plain event: queue, sender and a 64-bit extra value whose meaning belongs to
// the event (0 in most uses). Change, selection and notification events.
struct YEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  uint64_t Extra = 0;
};

// The 8-byte value of a value event: a pointer or a 64-bit number; the integer
// form keeps a signed 32-bit number (a selection index, a key code) in its
// first four bytes.
class YEventValue {
 public:
  void SetPointer(void* pointer) {
    Clear();
    std::memcpy(Bytes, &pointer, sizeof pointer);
  }
  void* GetPointer() const {
    void* pointer;
    std::memcpy(&pointer, Bytes, sizeof pointer);
    return pointer;
  }
  void SetNumber(int64_t number) { std::memcpy(Bytes, &number, sizeof number); }
  int64_t GetNumber() const {
    int64_t number;
    std::memcpy(&number, Bytes, sizeof number);
    return number;
  }
  // The integer form; the upper four bytes are cleared.
  void SetInteger(int32_t integer) {
    Clear();
    std::memcpy(Bytes, &integer, sizeof integer);
  }
  int32_t GetInteger() const {
    int32_t integer;
    std::memcpy(&integer, Bytes, sizeof integer);
    return integer;
  }

 private:
  void Clear() { std::memset(Bytes, 0, sizeof Bytes); }
  alignas(8) unsigned char Bytes[8] = {};
};

// Value event: parameters' value events, control events, button clicks.
struct YValueEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  uint64_t Extra = 0;
  YEventValue Value{};
};

// Pair event: two object pointers (item lists put the chosen entry second).
struct YPairEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  uint64_t Extra = 0;
  void* First = nullptr;
  void* Second = nullptr;
};

// Text event: the edit dialog's confirmed text. It owns its text, so it only
// runs immediately and is never posted.
struct YTextEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  uint64_t Extra = 0;
  YString Text{};
};
template <>
struct YIsRelocatable<YTextEventArgs> : std::true_type {};

using YBareEvent = YEvent<YBareEventArgs>;
using YPlainEvent = YEvent<YEventArgs>;
using YValueEvent = YEvent<YValueEventArgs>;
using YPairEvent = YEvent<YPairEventArgs>;
using YTextEvent = YEvent<YTextEventArgs>;

// Each kind is compiled once, in YEventKinds.cpp.
extern template class YEvent<YBareEventArgs>;
extern template class YEvent<YEventArgs>;
extern template class YEvent<YValueEventArgs>;
extern template class YEvent<YPairEventArgs>;
extern template class YEvent<YTextEventArgs>;
