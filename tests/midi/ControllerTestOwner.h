#pragma once
// A small owner for MIDI controller links and note controllers: two target
// parameters "A" and "B" (0..1), and a record of what the links ask of it:
// controller-path sets, published changes and queued MIDI messages.
//
//   ControllerTestOwner owner;
//   YMIDIController link(&owner, 0);
//   link.ParameterName = YString("B");
//   link.ResolveTarget();                  // index 1

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YString.h"
#include "params/YLinkOwner.h"
#include "params/YTypedParameters.h"

class ControllerTestOwner : public YLinkOwner {
 public:
  struct Call {
    int32_t Index;
    double Value;
  };
  struct Message {
    int32_t Position;
    std::array<uint8_t, 4> Bytes;
  };

  ControllerTestOwner() {
    A.Init(nullptr, YString("A"), YString(), YString());
    B.Init(nullptr, YString("B"), YString(), YString());
  }
  ~ControllerTestOwner() = default;

  int32_t GetLinkTargetCount() const override { return 2; }
  YParameter* GetLinkTarget(int32_t index) const override {
    return index == 0 ? const_cast<YDoubleParameter*>(&A) : index == 1 ? const_cast<YDoubleParameter*>(&B) : nullptr;
  }
  int32_t ResolveLinkTargetName(const YString& name) override {
    if (name == YString("A")) return 0;
    if (name == YString("B") || name == YString("Old B")) return 1;
    return -1;
  }
  YString GetLinkTargetName(int32_t index) const override {
    return index == 0 ? YString("A") : index == 1 ? YString("B") : YString();
  }
  YLockable* GetLinkProcessingLock() override { return nullptr; }
  void SetParameterFromController(int32_t index, double value) override { ControllerSets.push_back({index, value}); }
  void ParameterEdited(int32_t index, double value) override { Published.push_back({index, value}); }
  void ScheduleMIDIEvent(int32_t position, const uint8_t* message) override {
    Scheduled.push_back({position, {message[0], message[1], message[2], message[3]}});
  }
  int32_t GetMainController(int32_t assignment) const override {
    return assignment == 1 && MainOne >= 0 ? MainOne : YLinkOwner::GetMainController(assignment);
  }

  double ANumber = 0.0;
  double BNumber = 0.0;
  YDoubleParameter A{YValueStore::Bind(ANumber), 0.0, 1.0};
  YDoubleParameter B{YValueStore::Bind(BNumber), 0.0, 1.0};
  int32_t MainOne = -1;  // replaces assignment 1 when set
  std::vector<Call> ControllerSets;
  std::vector<Call> Published;
  std::vector<Message> Scheduled;
};
