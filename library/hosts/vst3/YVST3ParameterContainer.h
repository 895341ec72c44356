#pragma once
// YVST3ParameterContainer: the parameters an edit controller shows its host,
// in registration order: each one's ParameterInfo and its current normalized
// value, found by index or by identifier. Filled on the host's set-up thread
// (initialize) and read by the controller's queries on the same thread.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/YString.h"
#include "hosts/vst3/YVST3Interface.h"

class YVST3ParameterContainer {
 public:
  // Registers a parameter; a second one with the same id replaces the first's
  // lookup (hosts need distinct ids, and the adapter never makes duplicates).
  // The title is cut to 127 characters.
  void Add(YVST3::ParamID id, const YString& title, int32_t stepCount, double defaultNormalized, int32_t flags,
           YVST3::UnitID unit = YVST3::kRootUnitId);
  void Clear();

  int32_t GetCount() const { return int32_t(Entries.size()); }
  // Null for an index outside the list or an unknown id.
  const YVST3::ParameterInfo* GetInfo(int32_t index) const;
  YVST3::ParameterInfo* FindInfo(YVST3::ParamID id);

  // The stored value, limited to 0 ... 1; false for an unknown id.
  bool SetNormalized(YVST3::ParamID id, double value);
  // The stored value; 0 for an unknown id.
  double GetNormalized(YVST3::ParamID id) const;

  // Copies text into a title field: at most 127 code units and a terminating zero.
  static void CopyTitle(YVST3::String128 field, const YString& text);

 private:
  struct Entry {
    YVST3::ParameterInfo Info;
    double Value;
  };
  std::vector<Entry> Entries;
  std::unordered_map<YVST3::ParamID, int32_t> Index;
};
