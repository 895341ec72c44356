#include "hosts/vst3/YVST3ParameterContainer.h"

#include <algorithm>
#include <cstring>

using namespace YVST3;

void YVST3ParameterContainer::CopyTitle(String128 field, const YString& text) {
  const int32_t length = std::min(text.GetLength(), 127);
  for (int32_t i = 0; i < length; ++i) field[i] = text[i];
  field[length] = 0;
}

void YVST3ParameterContainer::Add(ParamID id, const YString& title, int32_t stepCount, double defaultNormalized,
                                  int32_t flags, UnitID unit) {
  Entry entry;
  std::memset(&entry.Info, 0, sizeof entry.Info);
  entry.Info.id = id;
  CopyTitle(entry.Info.title, title);
  entry.Info.stepCount = stepCount;
  entry.Info.defaultNormalizedValue = defaultNormalized;
  entry.Info.unitId = unit;
  entry.Info.flags = flags;
  entry.Value = defaultNormalized;
  Index[id] = int32_t(Entries.size());
  Entries.push_back(entry);
}

void YVST3ParameterContainer::Clear() {
  Entries.clear();
  Index.clear();
}

const ParameterInfo* YVST3ParameterContainer::GetInfo(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &Entries[size_t(index)].Info;
}

ParameterInfo* YVST3ParameterContainer::FindInfo(ParamID id) {
  const auto found = Index.find(id);
  return found == Index.end() ? nullptr : &Entries[size_t(found->second)].Info;
}

bool YVST3ParameterContainer::SetNormalized(ParamID id, double value) {
  const auto found = Index.find(id);
  if (found == Index.end()) return false;
  // NaN becomes 0: a stored value is always a usable one.
  Entries[size_t(found->second)].Value = value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
  return true;
}

double YVST3ParameterContainer::GetNormalized(ParamID id) const {
  const auto found = Index.find(id);
  return found == Index.end() ? 0.0 : Entries[size_t(found->second)].Value;
}
