#pragma once
// YVST3ParameterContainer: the parameters an edit controller shows its host,
// in registration order: what each one's ParameterInfo says and its current
// normalized value, found by index or by identifier. Filled on the host's
// set-up thread (initialize) and read by the controller's queries on the same
// thread. An entry keeps its title as text of its own length; the host's
// fixed-size record (792 bytes, nearly all of it three 128-unit text fields)
// is filled only when the host asks for it.

#include <cstdint>
#include <string>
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
  // Fills the host's record of the parameter at `index` (short title and
  // units empty); false, and `info` untouched, for an index outside the list.
  bool GetInfo(int32_t index, YVST3::ParameterInfo& info) const;
  // A new title (cut as in Add) and step count for a registered parameter:
  // true when either differs from what the host was told, false when both
  // are the same or the id is unknown.
  bool Retitle(YVST3::ParamID id, const YString& title, int32_t stepCount);

  // The stored value, limited to 0 ... 1; false for an unknown id.
  bool SetNormalized(YVST3::ParamID id, double value);
  // The stored value; 0 for an unknown id.
  double GetNormalized(YVST3::ParamID id) const;

  // Copies text into a title field: at most 127 code units and a terminating zero.
  static void CopyTitle(YVST3::String128 field, const YString& text);

 private:
  struct Entry {
    std::u16string Title;
    double DefaultNormalized;
    double Value;
    YVST3::ParamID Id;
    int32_t StepCount;
    int32_t Flags;
    YVST3::UnitID Unit;
  };
  // The title's first 127 code units, as the host's field holds them.
  static std::u16string CutTitle(const YString& text);
  std::vector<Entry> Entries;
  std::unordered_map<YVST3::ParamID, int32_t> Index;
};
