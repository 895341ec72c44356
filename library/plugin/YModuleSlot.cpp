#include "plugin/YModuleSlot.h"

#include <algorithm>

#include "plugin/YAudioPluginModular.h"
#include "plugin/YParameterList.h"

// ---- routing ----

YModuleRouting::YModuleRouting(int32_t typeInputCount, int32_t typeOutputCount, int32_t rows)
    : TypeInputCount(typeInputCount), GridRows(std::clamp(rows, 0, MaxChainRows)) {
  InputCount = typeInputCount;
  ActiveInputCount = typeInputCount;
  OutputCount = typeOutputCount < 0 ? -typeOutputCount : typeOutputCount;
  ActiveOutputCount = OutputCount;
  for (int32_t r = 0; r < GridRows; ++r) {
    InputIndex.Add(-1);
    InputSteal.Add(0);
    OutputIndex.Add(-1);
  }
}

int32_t YModuleRouting::GetUsableInputCount() const {
  return std::clamp(InputCount, 0, std::min(InputIndex.GetCount(), InputSteal.GetCount()));
}

int32_t YModuleRouting::GetUsableOutputCount() const { return std::clamp(OutputCount, 0, GridRows); }

int32_t YModuleRouting::ResolveInputRow(int32_t g, int32_t s) const {
  // Input g reads its stored row; unset (or outside the grid) it reads the
  // slot's row, except that the second input of a two-input type (a side
  // chain left unset) reads the row of the first.
  int32_t row = s;
  for (int32_t i = 0; i <= g && i < InputIndex.GetCount(); ++i) {
    const int32_t stored = InputIndex[i];
    if (stored >= 0 && stored < GridRows) {
      row = stored;
    } else if (i == 0 || TypeInputCount != 2) {
      row = s;
    }
  }
  return row;
}

void YModuleRouting::UpdateRouting(int32_t s) {
  LastSustainState = 0;
  LastControllerState = 0;
  MaskOut = 0;
  const uint64_t gridRows = RowRange(GridRows);

  if (TypeInputCount < 0) {
    // The inputs follow the masks; rows outside the grid are ignored.
    MaskIn &= gridRows;
    MaskInSteal &= gridRows;
    InputCount = 0;
    for (int32_t r = 0; r < GridRows && InputCount < InputIndex.GetCount(); ++r) {
      if ((MaskIn & RowBit(r)) == 0) continue;
      InputIndex[InputCount] = r;
      InputSteal[InputCount] = (MaskInSteal & RowBit(r)) != 0 ? 1 : 0;
      ++InputCount;
    }
    ApplyInputBusCount(InputCount);
  } else {
    MaskIn = 0;
    MaskInSteal = 0;
    const int32_t inputs = GetUsableInputCount();
    for (int32_t g = 0; g < inputs; ++g) {
      const uint64_t bit = RowBit(ResolveInputRow(g, s));
      MaskIn |= bit;
      if (InputSteal[g] != 0) MaskInSteal |= bit;
    }
  }

  const int32_t outputs = GetUsableOutputCount();
  while (OutputIndex.GetCount() < outputs) OutputIndex.Add(-1);
  int32_t o = GridRows > 0 ? std::clamp(s, 0, GridRows - 1) : 0;
  for (int32_t j = 0; j < outputs; ++j) {
    OutputIndex[j] = o;
    MaskOut |= RowBit(o);
    if (++o >= GridRows) o = 0;
  }
  ApplyOutputBusCount(outputs);
}

// ---- the module slot ----

YModuleSlot::YModuleSlot(YAudioPluginModular& owner, const YModuleType& type, const YString& fullName)
    : YEffectSlot(owner, type.ShortName, fullName, type.MiddleName, type.CreatePlugin(owner.GetCreationInfo())),
      YModuleRouting(type.InputCount, type.OutputCount, owner.GetRowCount()),
      Modular(&owner),
      ModuleType(&type) {
  EnableMIDIInput = type.TypeFlag != 0 ? 1 : 0;
  EnabledParameter.Init(nullptr, YString(EnabledIdentifier), YString(EnabledIdentifier), YString(), true, 0, false);
  // Kept out of the host's list: the chain's own switch, not the module's.
  EnabledParameter.SetFlagsA(
      uint8_t(EnabledParameter.GetFlagsA() & ~(YParameter::FlagAutomatable | YParameter::FlagHostListed)));
  EnabledParameter.NotifyEvent.AddHandler(&owner, &YAudioPluginModular::OnSlotEnabledChanged);
  if (type.InputCount == 0) GetPlugin().InputBusCount = 0;
  BankParameter.InitWithDefault(nullptr, YString(BankKey), YString(BankKey), YString(), 0);
  BankParameter.SetFlagsA(
      uint8_t(BankParameter.GetFlagsA() & ~(YParameter::FlagAutomatable | YParameter::FlagHostListed)));
  BankParameter.NotifyEvent.AddHandler(this, &YModuleSlot::OnBankChanged);
  SyncBanks(false);
  GetPlugin().MIDIEventHook = &TriggerHook;
}

YModuleSlot::~YModuleSlot() { GetPlugin().MIDIEventHook = nullptr; }

bool YModuleSlot::IsActive() const { return EnabledParameter.IsOn() && YEffectSlot::IsActive(); }

void YModuleSlot::RegisterMeters(YParameterList& list, const YString& prefix) {
  YEffectSlot::RegisterMeters(list, prefix);
  list.AddParameter(&EnabledParameter, prefix);
}

void YModuleSlot::OnPluginChanged() {
  YEffectSlot::OnPluginChanged();
  Modular->SetupGUI();
}

int32_t YModuleSlot::QueryModuleLatency() { return GetPlugin().GetLatency(); }

void YModuleSlot::ApplyInputBusCount(int32_t count) { GetPlugin().InputBusCount = count; }

void YModuleSlot::ApplyOutputBusCount(int32_t count) { GetPlugin().OutputBusCount = count; }

void YModuleSlot::ApplyMIDISettings(uint32_t channelMask, int8_t lowestNote, int8_t highestNote, bool enabled) {
  YAudioPlugin& module = GetPlugin();
  module.ChannelMask = channelMask;
  module.LowestNote = lowestNote;
  module.HighestNote = highestNote;
  module.EnabledFlag = enabled;
}

bool YModuleSlot::IsModuleBypassed() const { return GetPlugin().IsBypassOn(); }

int32_t YModuleSlot::GetModuleMinChannels() const { return GetPlugin().Options.MinChannels; }

// Audio thread.
void YModuleSlot::ProcessModule(float* const* inputs, float* const* outputs, int32_t n) {
  GetPlugin().ProcessNestedBlockCounted(inputs, outputs, n, Modular->Transport, &ModulePassedChannels);
}

void YModuleSlot::HandOverSnapshotTransport() { GetPlugin().TakeSnapshotTransport(Modular->Transport); }

int32_t YModuleSlot::ProcessModuleSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                           float* const* outputs, int32_t n, bool privateBuffers) {
  return GetPlugin().ProcessNestedSnapshot(value, record, inputs, outputs, n, privateBuffers);
}
