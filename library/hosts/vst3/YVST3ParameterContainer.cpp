#include "hosts/vst3/YVST3ParameterContainer.h"

#include <algorithm>
#include <cstring>

using namespace YVST3;

void YVST3ParameterContainer::CopyTitle(String128 field, const YString& text) {
  const int32_t length = std::min(text.GetLength(), 127);
  for (int32_t i = 0; i < length; ++i) field[i] = text[i];
  field[length] = 0;
}

std::u16string YVST3ParameterContainer::CutTitle(const YString& text) {
  const int32_t length = std::min(text.GetLength(), 127);
  std::u16string cut(size_t(length), u'\0');
  for (int32_t i = 0; i < length; ++i) cut[size_t(i)] = text[i];
  return cut;
}

void YVST3ParameterContainer::Add(ParamID id, const YString& title, int32_t stepCount, double defaultNormalized,
                                  int32_t flags, UnitID unit) {
  Index[id] = int32_t(Entries.size());
  Entries.push_back(Entry{CutTitle(title), defaultNormalized, defaultNormalized, id, stepCount, flags, unit});
}

void YVST3ParameterContainer::Clear() {
  Entries.clear();
  Index.clear();
}

bool YVST3ParameterContainer::GetInfo(int32_t index, ParameterInfo& info) const {
  if (index < 0 || index >= GetCount()) return false;
  const Entry& entry = Entries[size_t(index)];
  std::memset(&info, 0, sizeof info);
  info.id = entry.Id;
  std::copy(entry.Title.begin(), entry.Title.end(), info.title);
  info.stepCount = entry.StepCount;
  info.defaultNormalizedValue = entry.DefaultNormalized;
  info.unitId = entry.Unit;
  info.flags = entry.Flags;
  return true;
}

bool YVST3ParameterContainer::Retitle(ParamID id, const YString& title, int32_t stepCount) {
  const auto found = Index.find(id);
  if (found == Index.end()) return false;
  Entry& entry = Entries[size_t(found->second)];
  std::u16string cut = CutTitle(title);
  const bool changed = cut != entry.Title || stepCount != entry.StepCount;
  entry.Title = std::move(cut);
  entry.StepCount = stepCount;
  return changed;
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
