#pragma once
// YAudioPluginAAXAdapter: one AAX effect instance. It is at once the host's
// effect-parameters object and the plug-in's host interface for exactly one
// plug-in object, which it owns.
//
// Towards the host: initialisation, notifications, the state chunks ('Brsb'
// beside the base's 'elck'), the parameters and, through YAAXProcessCallback,
// the audio blocks. Towards the plug-in: automation gestures and values, the
// master bypass, the latency and the MIDI output.
//
// Parameters: the master bypass is "MasterBypassID"; every host parameter of
// the plug-in is the decimal text of its index ("0", "1", ...). Every query
// that reads the plug-in's parameters only tries the host-parameter lock and
// answers 0 or an empty text while another thread holds it.
//
// Threads: everything except Process runs on host threads, one call at a time.
// Process (and YAAXProcessCallback) runs on the audio thread: it allocates
// nothing and never waits. The MIDI output queue has a fixed room made at
// construction; appending and posting only try its lock, so an event that
// meets the lock held by the other side at that instant (or a full queue) is
// dropped and counted.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "hosts/aax/standin/AAX_CEffectParameters.h"
#include "hosts/aax/standin/AAX_IMIDINode.h"
#include "plugin/YAudioPluginInterface.h"
#include "system/YMemoryStream.h"

class YAudioPlugin;
class YAAXGUI;

// Four-character codes and identifiers of the adapter.
inline constexpr AAX_CTypeID YAAXStateChunkID = AAX_FourCharCode("Brsb");
inline constexpr const char YAAXMasterBypassID[] = "MasterBypassID";
// Fields of the algorithm context every component declares.
inline constexpr AAX_CFieldIndex YAAXFieldAudioIn = 0;
inline constexpr AAX_CFieldIndex YAAXFieldSideChainIn = 1;
inline constexpr AAX_CFieldIndex YAAXFieldAudioOut = 2;
inline constexpr AAX_CFieldIndex YAAXFieldBufferLength = 3;
inline constexpr AAX_CFieldIndex YAAXFieldBypassPort = 4;
inline constexpr AAX_CFieldIndex YAAXFieldMIDIIn = 5;
inline constexpr AAX_CFieldIndex YAAXFieldMIDIOut = 6;
inline constexpr AAX_CFieldIndex YAAXFieldPrivateData = 7;
inline constexpr int32_t YAAXContextFieldCount = 8;
// Ticks per quarter note of the host's transport.
inline constexpr double YAAXTicksPerQuarterNote = 960000.0;

class YAudioPluginAAXAdapter : public AAX_CEffectParameters, public YAudioPluginInterface {
 public:
  static constexpr char FormatText[] = "AAX";
  static constexpr char HostText[] = "ProTools";
  // Room of the MIDI output queue (packets per block).
  static constexpr int32_t MIDIOutputRoom = 1024;
  // Most channel pointers per bus the process step hands to the plug-in.
  static constexpr int32_t MaxChannelsPerBus = 64;
  static constexpr int32_t MaxOutputBuses = 8;
  // The index of a parameter identifier that is the master bypass.
  static constexpr int32_t MasterBypassIndex = -1;

  // Takes the plug-in; attaches and initialises it. Never throws: a failure
  // leaves the object constructed with IsConstructionFinished() false.
  explicit YAudioPluginAAXAdapter(std::unique_ptr<YAudioPlugin> plugin);
  ~YAudioPluginAAXAdapter() override;

  // ---- host calls ----
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result GetParameterName(AAX_CParamID identifier, AAX_IString* name) override;
  AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name, int32_t length) override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) override;
  AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double value, AAX_IString* text,
                                         int32_t maxLength) override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) override;
  AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override;
  AAX_Result SetParameterNormalizedRelative(AAX_CParamID identifier, double change) override;
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value, AAX_EUpdateSource source) override;
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) override;
  AAX_Result GetNumberOfChunks(int32_t* count) override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) override;
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) override;
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  // Reads the channel counts of the host's stem formats and reports the latency.
  virtual AAX_Result PreparePlugin();

  // ---- plug-in side (YAudioPluginInterface) ----
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation() override;
  void SendBypassAutomation(bool on);
  // A whole-state change of the plug-in's own: the host's parameter objects
  // take the new values, each once (its single values send nothing before).
  void NotifyValuesChanged() override;
  void PerformEditWithoutGesture(int32_t, double) override {}
  void GenerateMIDIEvent(int32_t position, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  // The editor asks the host's view for a new size (SetViewSize); never
  // resized here, so always false (YAAXEditor.cpp).
  bool ChangeEditorSize(int32_t width, int32_t height) override;
  // A press or release on the control of a host parameter goes to the host's
  // view container (the decimal identifier, the modifiers with the secondary
  // button for the right and middle buttons), then to the interface's own
  // gesture handling. Nothing at all while no view is attached.
  void TouchAutomation(int32_t index, YParameterGestureArgs& event) override;
  // The editor's mouse event kinds.
  static constexpr int32_t MouseLeftDown = 0;
  static constexpr int32_t MouseRightDown = 1;
  static constexpr int32_t MouseMiddleDown = 2;
  static constexpr int32_t MouseLeftUp = 3;
  static constexpr int32_t MouseRightUp = 4;
  static constexpr int32_t MouseMiddleUp = 5;
  // The results of the three edit operations (the interface's are void).
  AAX_Result BeginEditResult(int32_t index);
  AAX_Result PerformEditResult(int32_t index, double value);
  AAX_Result EndEditResult(int32_t index);

  // ---- audio thread ----
  // One block of this instance; context is its algorithm context.
  void Process(void* const* context);
  // Fills the interface's transport record from the host's transport.
  void GetPlaybackInfo();

  // ---- what tests and the GUI read ----
  bool IsConstructionFinished() const { return ConstructionFinished; }
  int32_t GetInputChannelCount() const { return InputChannelCount; }
  int32_t GetOutputChannelCount() const { return OutputChannelCount; }
  int32_t GetSDKChunkCount() const { return SDKChunkCount; }
  int32_t GetQueuedMIDICount() const { return MIDIOutputCount; }
  int32_t GetDroppedMIDICount() const { return DroppedMIDI.load(); }
  YAAXGUI* GUI = nullptr;  // not owned

  // MIDI capabilities of the plug-in, read at construction (see
  // YAAXPluginInformation); the process step follows them.
  bool MIDIInput = true;
  bool MIDIOutput = false;

  // The index an identifier stands for: MasterBypassIndex for exactly
  // "MasterBypassID", else a plain decimal conversion (leading blanks, a sign,
  // the leading digits; 0 without digits; clamped to the int32 range).
  static int32_t IndexFromIdentifier(AAX_CParamID identifier);
  // The decimal identifier of an index.
  struct Identifier {
    char Text[16];
  };
  static Identifier IdentifierFromIndex(int32_t index);
  // The length of an outgoing MIDI message from its status byte (0 for a
  // byte that is no status).
  static uint32_t MIDIMessageLength(uint8_t status);

 protected:
  AAX_Result EffectInit() override;

 private:
  // Registers the master bypass and one AAX parameter per host parameter.
  void RegisterParameters();
  // A text update from a notification; true when the text changed.
  bool UpdateText(YString& stored, const void* data);
  // Narrowed text to the host.
  static void SetText(AAX_IString* out, const YString& text);

  int32_t SDKChunkCount = 1;
  YMemoryStream ChunkStream;
  int32_t InputChannelCount = 0;
  int32_t OutputChannelCount = 0;
  bool ConstructionFinished = false;
  YCriticalSection MIDIOutputLock;
  std::unique_ptr<AAX_CMidiPacket[]> MIDIOutputQueue;
  int32_t MIDIOutputCount = 0;
  std::atomic<int32_t> DroppedMIDI{0};
};
