#pragma once
// The change events an envelope fires, as (sender, point index) pairs.
//
//   envelope.OnChange.AddHandler(&changes, &EnvelopeChanges::OnChange);

#include <cstdint>
#include <vector>

#include "core/YEvent.h"
#include "core/YEventKinds.h"

class EnvelopeChanges : public YEventReceiver {
 public:
  void OnChange(YValueEventArgs* args) {
    Senders.push_back(args->Sender);
    Indices.push_back(int32_t(args->Value.GetNumber()));
  }
  void Clear() {
    Senders.clear();
    Indices.clear();
  }
  std::vector<void*> Senders;
  std::vector<int32_t> Indices;
};
