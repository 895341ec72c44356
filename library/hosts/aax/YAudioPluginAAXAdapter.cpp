#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YStringConvert.h"
#include "hosts/aax/YAAXDescription.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/standin/AAX_CString.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"

namespace {

constexpr char ConstructorOperation[] = "YAudioPluginAAXAdapter::YAudioPluginAAXAdapter";
constexpr char EffectInitOperation[] = "YAudioPluginAAXAdapter::EffectInit";
constexpr char PreparePluginOperation[] = "YAudioPluginAAXAdapter::PreparePlugin";
constexpr char GetChunkSizeOperation[] = "YAudioPluginAAXAdapter::GetChunkSize";
constexpr char GetChunkOperation[] = "YAudioPluginAAXAdapter::GetChunk";
constexpr char SendBypassOperation[] = "YAudioPluginAAXAdapter::SendBypassAutomation";
constexpr char NotifyValuesOperation[] = "YAudioPluginAAXAdapter::NotifyValuesChanged";
constexpr char ReportLatencyOperation[] = "YAudioPluginAAXAdapter::ReportLatency";

}  // namespace

YAudioPluginAAXAdapter::YAudioPluginAAXAdapter(std::unique_ptr<YAudioPlugin> plugin)
    : MIDIOutputQueue(new AAX_CMidiPacket[MIDIOutputRoom]) {
  YGuard(ConstructorOperation, [&] {
    AttachPlugin(std::move(plugin), YString(FormatText));
    AAX_CEffectParameters::GetNumberOfChunks(&SDKChunkCount);
    HostProductName = YString(HostText);
    SetSampleRate(44100.0);
    UpdateChannelCount(false);
    if (YAudioPlugin* attached = GetPlugin()) {
      const YAAXMIDIOptions midi = GetMIDIOptions(*attached);
      MIDIInput = midi.Input;
      MIDIOutput = midi.Output;
    }
    ConstructionFinished = GetPlugin() != nullptr;
  });
  DetectHostQuirks();
}

YAudioPluginAAXAdapter::~YAudioPluginAAXAdapter() {
  // No tick may reach the controller or the GUI from here on.
  LeaveGuiTick();
  // A GUI object the host still holds no longer reaches this adapter.
  if (GUI != nullptr) GUI->ForgetEffect();
  GUI = nullptr;
  ChunkStream.Clear();
}

// ---- initialisation ----

AAX_Result YAudioPluginAAXAdapter::EffectInit() {
  // Set-up and state calls and a GUI tick never overlap (YGuiTick::GetLock).
  YLocker tick(&YGuiTick::GetLock());
  return YGuard(EffectInitOperation, AAX_ERROR_NULL_OBJECT, [&] {
    float rate = 0.0f;
    if (Controller() && Controller()->GetSampleRate(&rate) != AAX_SUCCESS) rate = 0.0f;
    // A rate the plug-in is not designed for is ignored (SetSampleRate): the
    // plug-in keeps the one it had, and nothing is sized from the host's.
    SetSampleRate(double(rate));
    UpdateChannelCount(false);
    RegisterParameters();
    mPacketDispatcher.RegisterPacket(YAAXMasterBypassID, YAAXFieldBypassPort);
    PreparePlugin();
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::PreparePlugin() {
  return YGuard(PreparePluginOperation, AAX_SUCCESS, [&] {
    AAX_IController* controller = Controller();
    if (!controller) return AAX_SUCCESS;
    AAX_EStemFormat input = AAX_eStemFormat_None;
    AAX_EStemFormat output = AAX_eStemFormat_None;
    if (controller->GetInputStemFormat(&input) != AAX_SUCCESS) input = AAX_eStemFormat_None;
    if (controller->GetOutputStemFormat(&output) != AAX_SUCCESS) output = AAX_eStemFormat_None;
    InputChannelCount = AAX_StemFormatChannelCount(input);
    OutputChannelCount = AAX_StemFormatChannelCount(output);
    SetChannelCounts(InputChannelCount, OutputChannelCount);
    UpdateChannelCount(false);
    YAudioPlugin* plugin = GetPlugin();
    return controller->SetSignalLatency(plugin ? plugin->GetReportedLatency() : 0);
  });
}

// ---- notifications ----

bool YAudioPluginAAXAdapter::UpdateText(YString& stored, const void* data) {
  if (!data) return false;
  const char* bytes = static_cast<const AAX_IString*>(data)->Get();
  const YString text = YString::FromCString(bytes ? bytes : "");
  const int32_t longer = text.GetLength() > stored.GetLength() ? text.GetLength() : stored.GetLength();
  if (text.GetLength() == stored.GetLength() && text.CompareNoCaseNoAccents(0, stored, 0, longer) == 0) return false;
  stored = text;
  return true;
}

AAX_Result YAudioPluginAAXAdapter::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) {
  switch (type) {
    case AAX_eNotificationEvent_EnteringOfflineMode:
      SetOffline(true);
      break;
    case AAX_eNotificationEvent_ExitingOfflineMode:
      SetOffline(false);
      break;
    case AAX_eNotificationEvent_TrackNameChanged:
    case AAX_eNotificationEvent_SessionPathChanged: {
      // Texts that differ only in letter case or accents count as equal.
      // (The plug-in core has no track-information hook to run on a change.)
      UpdateText(type == AAX_eNotificationEvent_TrackNameChanged ? TrackName : SessionPath, data);
      break;
    }
    default:
      break;
  }
  return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

AAX_Result YAudioPluginAAXAdapter::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) {
  if (field != YAAXFieldPrivateData || !data) return AAX_SUCCESS;
  if (size > 0) std::memset(data, 0, size);
  // The process callback finds the adapter here; a block too small for the
  // address is left zeroed rather than overrun.
  if (size >= sizeof(void*)) {
    YAudioPluginAAXAdapter* self = this;
    std::memcpy(data, &self, sizeof self);
  }
  return AAX_SUCCESS;
}

// ---- state chunks ----

AAX_Result YAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = SDKChunkCount + 1;
  return AAX_SUCCESS;
}

AAX_Result YAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  if (index == SDKChunkCount) {
    *id = YAAXStateChunkID;
    return AAX_SUCCESS;
  }
  if (index == 0) {
    *id = AAX_ControlStateChunkID;
    return AAX_SUCCESS;
  }
  *id = 0;
  return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result YAudioPluginAAXAdapter::GetChunkSize(AAX_CTypeID id, uint32_t* size) {
  if (id != YAAXStateChunkID) return AAX_CEffectParameters::GetChunkSize(id, size);
  if (!size) return AAX_ERROR_NULL_OBJECT;
  return YGuard(GetChunkSizeOperation, AAX_ERROR_NULL_OBJECT, [&] {
    ChunkStream.Clear();
    if (!SaveState(ChunkStream)) return AAX_ERROR_NULL_OBJECT;
    *size = uint32_t(ChunkStream.GetSize());
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) {
  // Set-up and state calls and a GUI tick never overlap (YGuiTick::GetLock).
  YLocker tick(&YGuiTick::GetLock());
  if (id != YAAXStateChunkID) return AAX_CEffectParameters::GetChunk(id, chunk);
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  const AAX_Result result = YGuard(GetChunkOperation, AAX_ERROR_NULL_OBJECT, [&] {
    if (ChunkStream.GetSize() == 0 && !SaveState(ChunkStream)) return AAX_ERROR_NULL_OBJECT;
    const int64_t size = ChunkStream.GetSize();
    // The host sized the record from GetChunkSize and preset fSize to its
    // room; a state that does not fit is refused, never written past it.
    if (chunk->fSize < 0 || int64_t(chunk->fSize) < size || size > INT32_MAX) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    ChunkStream.Seek(0, 0);
    chunk->fSize = int32_t(size);
    if (ChunkStream.Read(AAX_ChunkData(chunk), size) != size) return AAX_ERROR_NULL_OBJECT;
    return AAX_SUCCESS;
  });
  ChunkStream.Clear();
  return result;
}

AAX_Result YAudioPluginAAXAdapter::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  // Set-up and state calls and a GUI tick never overlap (YGuiTick::GetLock).
  YLocker tick(&YGuiTick::GetLock());
  if (id != YAAXStateChunkID) return AAX_CEffectParameters::SetChunk(id, chunk);
  if (!chunk || chunk->fSize < 0) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  const YBuffer block = YBuffer::Borrow(AAX_ChunkData(chunk), chunk->fSize);
  if (!LoadState(block)) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // The host's bypass object shows the loaded state.
  if (YAudioPlugin* plugin = GetPlugin()) SendBypassAutomation(plugin->Bypass.GetNormalized() >= 0.5);
  return AAX_SUCCESS;
}

// ---- automation towards the host ----

AAX_Result YAudioPluginAAXAdapter::BeginEditResult(int32_t index) {
  return AAX_CEffectParameters::TouchParameter(IdentifierFromIndex(index).Text);
}

AAX_Result YAudioPluginAAXAdapter::PerformEditResult(int32_t index, double value) {
  return AAX_CEffectParameters::SetParameterNormalizedValue(IdentifierFromIndex(index).Text, value);
}

AAX_Result YAudioPluginAAXAdapter::EndEditResult(int32_t index) {
  return AAX_CEffectParameters::ReleaseParameter(IdentifierFromIndex(index).Text);
}

void YAudioPluginAAXAdapter::BeginEdit(int32_t index) { BeginEditResult(index); }
void YAudioPluginAAXAdapter::PerformEdit(int32_t index, double value) { PerformEditResult(index, value); }
void YAudioPluginAAXAdapter::EndEdit(int32_t index) { EndEditResult(index); }

void YAudioPluginAAXAdapter::SendBypassAutomation() {
  YAudioPlugin* plugin = GetPlugin();
  // The bypass button is one whole edit: touched, set and released.
  YGuard(SendBypassOperation, [&] { AAX_CEffectParameters::TouchParameter(YAAXMasterBypassID); });
  SendBypassAutomation(plugin && plugin->BypassOn != 0);
  YGuard(SendBypassOperation, [&] { AAX_CEffectParameters::ReleaseParameter(YAAXMasterBypassID); });
}

void YAudioPluginAAXAdapter::NotifyValuesChanged() {
  YGuard(NotifyValuesOperation, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // The host's parameter objects take every value that changed, without a
    // touch: a whole-state change is no gesture.
    std::vector<double> values;
    {
      YLocker lock(&plugin->GetParameterList().GetLock());
      const int32_t count = plugin->GetHostParameterCount();
      values.resize(size_t(count > 0 ? count : 0));
      for (int32_t i = 0; i < count; ++i)
        if (const YParameter* parameter = plugin->GetParameterList().GetParameter(i))
          values[size_t(i)] = parameter->GetNormalized();
    }
    const YAutomationEchoScope echo(*plugin);
    for (int32_t i = 0; i < int32_t(values.size()); ++i) {
      const Identifier identifier = IdentifierFromIndex(i);
      double shown = 0.0;
      if (AAX_CEffectParameters::GetParameterNormalizedValue(identifier.Text, &shown) != AAX_SUCCESS) continue;
      if (std::fabs(shown - values[size_t(i)]) >= 1e-8)
        AAX_CEffectParameters::SetParameterNormalizedValue(identifier.Text, values[size_t(i)]);
    }
  });
}

void YAudioPluginAAXAdapter::SendBypassAutomation(bool on) {
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  const YAutomationEchoScope echo(*plugin);
  YGuard(SendBypassOperation,
         [&] { AAX_CEffectParameters::SetParameterNormalizedValue(YAAXMasterBypassID, on ? 1.0 : 0.0); });
}

void YAudioPluginAAXAdapter::ReportLatency(int32_t samples) {
  YAudioPluginInterface::ReportLatency(samples);
  if (!ConstructionFinished) return;
  YGuard(ReportLatencyOperation, [&] {
    if (AAX_IController* controller = Controller()) controller->SetSignalLatency(samples);
  });
}

// ---- identifiers ----

int32_t YAudioPluginAAXAdapter::IndexFromIdentifier(AAX_CParamID identifier) {
  if (!identifier) return 0;
  if (std::strcmp(identifier, YAAXMasterBypassID) == 0) return MasterBypassIndex;
  const char* p = identifier;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return int32_t(value);
}

YAudioPluginAAXAdapter::Identifier YAudioPluginAAXAdapter::IdentifierFromIndex(int32_t index) {
  Identifier id{};
  char digits[12];
  int32_t count = 0;
  int64_t value = index;
  const bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  int32_t at = 0;
  if (negative) id.Text[at++] = '-';
  while (count > 0) id.Text[at++] = digits[--count];
  id.Text[at] = 0;
  return id;
}

void YAudioPluginAAXAdapter::SetText(AAX_IString* out, const YString& text) {
  const YBuffer narrow = GetCharBuffer(text, true);
  out->Set(reinterpret_cast<const char*>(narrow.GetData()));
}
