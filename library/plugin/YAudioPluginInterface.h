#pragma once
// YAudioPluginInterface: the host-facing object between a host adapter and the
// plug-in. Only the operations that automation calls are declared here; the
// adapters fill them to reach their host.
//
// A host edit gesture brackets a run of value sends: BeginEdit opens one for
// an index unless one is open already, PerformEdit sends inside it, EndEdit
// closes it. The interface keeps the open gestures (and closes those that
// stayed quiet for a while); EndAllEdits closes every one of them.

#include <cstdint>

#include "params/YParameter.h"

class YAudioPluginInterface {
 public:
  YAudioPluginInterface() = default;
  YAudioPluginInterface(const YAudioPluginInterface&) = delete;
  YAudioPluginInterface& operator=(const YAudioPluginInterface&) = delete;
  virtual ~YAudioPluginInterface() = default;

  // Opens a host gesture for the index unless one is open.
  virtual void BeginEdit(int32_t index) = 0;
  // Sends a normalised value inside the open gesture.
  virtual void PerformEdit(int32_t index, double value) = 0;
  // Sends a normalised value without a gesture (used when all values are
  // sent after a preset or settings load).
  virtual void PerformEditWithoutGesture(int32_t index, double value) { PerformEdit(index, value); }
  // Closes the gesture of the index.
  virtual void EndEdit(int32_t index) = 0;
  // Closes every open gesture (EndEdit for each).
  virtual void EndAllEdits() {}
  // A control began or ended a gesture on the parameter at the index.
  virtual void TouchAutomation(int32_t index, const YParameterGestureArgs& event) {
    static_cast<void>(index);
    static_cast<void>(event);
  }
  // The names of the host parameters changed; the host should read them again.
  virtual void UpdateParameterNames() {}
};
