#pragma once
// The edit calls a test host recorded (begin, value, end of a parameter),
// checked as its host sees them: every value inside its parameter's gesture,
// no second begin inside one, no end without its begin, none left open.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/YHostEditQueue.h"

struct HostEditCall {
  enum class Kind { Begin, Value, End };
  Kind EditKind;
  uint32_t Id;
};

// One line a fault, in call order; gestures left open at the end last.
inline std::vector<std::string> HostGestureFaults(const std::vector<HostEditCall>& calls) {
  std::vector<std::string> faults;
  std::map<uint32_t, bool> open;
  for (const HostEditCall& call : calls) {
    bool& isOpen = open[call.Id];
    const std::string id = std::to_string(call.Id);
    switch (call.EditKind) {
      case HostEditCall::Kind::Begin:
        if (isOpen) faults.push_back("a second begin of " + id);
        isOpen = true;
        break;
      case HostEditCall::Kind::Value:
        if (!isOpen) faults.push_back("a value of " + id + " outside its gesture");
        break;
      case HostEditCall::Kind::End:
        if (!isOpen) faults.push_back("an end of " + id + " without its begin");
        isOpen = false;
        break;
    }
  }
  for (const auto& [id, isOpen] : open)
    if (isOpen) faults.push_back("the gesture of " + std::to_string(id) + " left open");
  return faults;
}

// The plug-in's edits flooding an adapter's queue from a thread that is not
// the host's UI thread, in two turns with the host taking what waits in
// between: first twice as many gestures open as the queue keeps ends for,
// more values than it has places, begins it must turn away, then the ends of
// the gestures begun; then the gestures turned away go on (a value, their
// end) with room again, and one new gesture follows whole.
struct HostEditFlood {
  static constexpr uint32_t Gestures = 2 * uint32_t(YHostEditQueue::MaxGestures);
  static constexpr uint32_t TurnedAway = 10;
  static constexpr uint32_t Fresh = Gestures + TurnedAway;

  template <class Adapter>
  static void First(Adapter& adapter) {
    for (uint32_t id = 0; id < Gestures; ++id) {
      adapter.BeginEdit(int32_t(id));
      adapter.PerformEdit(int32_t(id), 0.5);
    }
    for (int32_t i = 0; i < YHostEditQueue::Capacity; ++i)
      adapter.PerformEdit(i % int32_t(Gestures), double(i % 100) / 100.0);
    for (uint32_t id = Gestures; id < Gestures + TurnedAway; ++id) adapter.BeginEdit(int32_t(id));
    for (uint32_t id = 0; id < Gestures; ++id) adapter.EndEdit(int32_t(id));
  }

  template <class Adapter>
  static void Second(Adapter& adapter) {
    for (uint32_t id = Gestures; id < Gestures + TurnedAway; ++id) {
      adapter.PerformEdit(int32_t(id), 0.25);
      adapter.EndEdit(int32_t(id));
    }
    adapter.BeginEdit(int32_t(Fresh));
    adapter.PerformEdit(int32_t(Fresh), 0.75);
    adapter.EndEdit(int32_t(Fresh));
  }
};

// Gestures a block began and never ended (the host stopped its blocks, or
// replaced its handler, in between), one more than the queue keeps records
// for, begun from a thread that is not the host's UI thread: while they hold
// their records, a value of a parameter without a gesture is turned away.
// Once the adapter has given the records back, a lone value and a whole new
// gesture reach the host again (After).
struct HostAbandonedGestures {
  static constexpr uint32_t First = 100;
  static constexpr uint32_t Count = uint32_t(YHostEditQueue::MaxGestures) + 1;
  static constexpr uint32_t Lone = First + Count;
  static constexpr uint32_t Fresh = Lone + 1;

  template <class Adapter>
  static void Begin(Adapter& adapter) {
    for (uint32_t id = First; id < First + Count; ++id) adapter.BeginEdit(int32_t(id));
  }

  template <class Adapter>
  static void After(Adapter& adapter) {
    adapter.PerformEdit(int32_t(Lone), 0.5);
    adapter.BeginEdit(int32_t(Fresh));
    adapter.PerformEdit(int32_t(Fresh), 0.75);
    adapter.EndEdit(int32_t(Fresh));
  }
};

// A gesture the host's UI thread begins (sent at once, with a value), then
// another thread fills the queue with values of other parameters and ends
// it (the tick's end of a quiet gesture): the end must find the place the
// begin kept for it, or the host's gesture stays open.
struct HostEditUIGesture {
  static constexpr uint32_t Id = 0;

  template <class Adapter>
  static void Begin(Adapter& adapter) {
    adapter.BeginEdit(int32_t(Id));
    adapter.PerformEdit(int32_t(Id), 0.5);
  }

  template <class Adapter>
  static void FloodAndEnd(Adapter& adapter) {
    for (int32_t i = 0; i < YHostEditQueue::Capacity; ++i)
      adapter.PerformEdit(int32_t(Id) + 1 + i % 2, double(i % 100) / 100.0);
    adapter.EndEdit(int32_t(Id));
  }

  // The gesture's own calls among those recorded (the flood's values are
  // gestureless).
  static std::vector<HostEditCall> Own(const std::vector<HostEditCall>& calls) {
    std::vector<HostEditCall> own;
    for (const HostEditCall& call : calls)
      if (call.Id == Id) own.push_back(call);
    return own;
  }
};
