#pragma once
// A link owner that also owns multiparameters (the plug-in's part of a
// multiparameter's world, without a plug-in).
//
//   MultiTestOwner owner(2);                  // two multiparameters
//   YMultiParameter& multi = *owner.Multis[0];

#include <memory>
#include <utility>
#include <vector>

#include "LinkTestOwner.h"
#include "params/YMultiParameter.h"

class MultiTestOwner : public LinkTestOwner, public YMultiParameterOwner {
 public:
  explicit MultiTestOwner(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Multis.push_back(std::make_unique<YMultiParameter>(this, i));
  }
  YLinkOwner* GetMultiParameterLinkOwner() override { return this; }
  YAudioPluginRoot* GetMultiParameterRoot() override { return nullptr; }
  YMultiParameter* GetMultiParameter(int32_t index) const override {
    return index >= 0 && index < int32_t(Multis.size()) ? Multis[size_t(index)].get() : nullptr;
  }
  double GetMultiParameterSampleRate() const override { return 48000.0; }
  bool IsContinuousMultiParameterMode() const override { return Continuous; }
  bool IsApplyingUndoSnapshot() const override { return false; }
  void UpdateMultiParameterActivity() override { ++ActivityUpdates; }
  void RequestMultiParameterProcessing() override { ++Requests; }
  const YMultiParameterPublishing& GetMultiParameterPublishing() const override { return Publishing; }
  void PublishMultiParameterPart(YParameter*, const YString&, int32_t, int32_t) override {}
  void AddMultiParameterValue(YParameter*, const YString&) override {}
  bool IsCompactLayout() const override { return Compact; }
  // A pulse's ends, with the busy count each of them finds.
  void BeginMultiParameterPulse() override { Pulse.push_back({'B', GetMultiParameterBusyCount()}); }
  void EndMultiParameterPulse() override { Pulse.push_back({'E', GetMultiParameterBusyCount()}); }

  std::vector<std::unique_ptr<YMultiParameter>> Multis;
  YMultiParameterPublishing Publishing;
  bool Continuous = false;
  bool Compact = false;
  int32_t ActivityUpdates = 0;
  int32_t Requests = 0;
  std::vector<std::pair<char, int32_t>> Pulse;
};
