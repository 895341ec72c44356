#include "params/YMultiParameterOwner.h"

#include "params/YLinkOwner.h"
#include "params/YMultiParameter.h"

void YMultiParameterOwner::SetAdvancedMultiParameters(bool on) {
  if (AdvancedControls == on) return;
  AdvancedControls = on;
  YLinkOwner* links = GetMultiParameterLinkOwner();
  const int32_t count = links != nullptr ? links->GetMultiParameterCount() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (YMultiParameter* multi = GetMultiParameter(i)) multi->UpdateControls();
}

void YMultiParameterOwner::OnMultiParameterControlsShown() {
  MultiParameterControlsShown.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

// ---- PulseScope ----

YMultiParameterOwner::PulseScope::PulseScope(YMultiParameterOwner* owner) : Owner(owner) {
  if (Owner == nullptr) return;
  Owner->BeginMultiParameterPulse();
  Owner->BusyCount.fetch_add(1, std::memory_order_acq_rel);
}

void YMultiParameterOwner::PulseScope::End() {
  YMultiParameterOwner* owner = Owner;
  Owner = nullptr;
  if (owner == nullptr) return;
  struct CountDown {
    std::atomic<int32_t>& Count;
    ~CountDown() { Count.fetch_sub(1, std::memory_order_acq_rel); }
  } countDown{owner->BusyCount};
  owner->EndMultiParameterPulse();
}

YMultiParameterOwner::PulseScope::~PulseScope() {
  // Only when the pulse was left by an exception: its locks must not stay
  // held, and a destructor may not raise while another exception unwinds.
  try {
    End();
  } catch (...) {
  }
}
