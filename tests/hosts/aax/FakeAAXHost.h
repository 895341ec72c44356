#pragma once
// A fake AAX host for tests. It runs a plug-in library's description entry
// into a recording collection and checks what was described, creates effect
// instances through the registered creation procedure for one of the described
// components, plays the host's part of the effect-parameters life cycle
// (initialisation, notifications, chunks, parameter settings and automation)
// and calls the component's process procedure over the algorithm contexts of
// one or more instances, with audio buffers, block length, parameter packets,
// private data and MIDI.
//
// Everything runs on the calling thread. An instance's algorithm context is a
// row of 8-byte fields, each holding what the component declared for it:
//   audio in        -> float* const*: the input channels (the side-chain
//                      channel, when declared, follows them)
//   side-chain in   -> const int32_t*: index of the side-chain channel in the
//                      input array
//   audio out       -> float* const*: the output channels, then those of the
//                      auxiliary output stems
//   buffer length   -> const int32_t*: samples in this block
//   data-in port    -> const void*: the last packet posted to the port (zeroed
//                      until the first)
//   MIDI node       -> AAX_IMIDINode*
//   private data    -> void*: a zeroed block of the declared size, handed to
//                      the effect's ResetFieldData once the effect is initialised

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts/aax/standin/AAX_CEffectGUI.h"
#include "hosts/aax/standin/AAX_CEffectParameters.h"
#include "hosts/aax/standin/AAX_IAutomationDelegate.h"
#include "hosts/aax/standin/AAX_IController.h"
#include "hosts/aax/standin/AAX_ITransport.h"
#include "hosts/aax/standin/AAX_IViewContainer.h"
#include "hosts/aax/standin/YAAXCollection.h"
#include "hosts/aax/standin/YAAXMIDINode.h"

// The session's transport; tests set the fields, a failing query is one whose
// result is set to an error.
struct FakeAAXTransport : public AAX_ITransport {
  double Tempo = 120.0;
  int32_t Numerator = 4;
  int32_t Denominator = 4;
  bool Playing = false;
  int64_t TickPosition = 0;
  bool Looping = false;
  int64_t LoopStartTick = 0;
  int64_t LoopEndTick = 0;
  int64_t SampleLocation = 0;
  AAX_Result TempoResult = AAX_SUCCESS;
  AAX_Result MeterResult = AAX_SUCCESS;
  AAX_Result PlayingResult = AAX_SUCCESS;
  AAX_Result TickResult = AAX_SUCCESS;
  AAX_Result LoopResult = AAX_SUCCESS;
  AAX_Result SampleResult = AAX_SUCCESS;
  mutable int32_t QueryCount = 0;

  AAX_Result GetCurrentTempo(double* beatsPerMinute) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result IsTransportPlaying(bool* playing) const override;
  AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
  AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick, int64_t* loopEndTick) const override;
  AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
};

// What a plug-in did to the host's automation.
struct FakeAAXAutomationEvent {
  enum Kind { Touch, Release, SetValueRequest };
  Kind EventKind;
  std::string Identifier;
  double Value;  // SetValueRequest only
};

struct FakeAAXPostedPacket {
  AAX_CFieldIndex Port;
  std::vector<unsigned char> Bytes;
};

struct FakeAAXChunkData {
  AAX_CTypeID ID;
  std::vector<char> Bytes;
};

class FakeAAXHost;

// The host's view container of an editor view: a native window (an X window
// id in the pointer) or another type, the modifiers the host reports, and a
// record of what the GUI asked of it. OnSetViewSize runs inside SetViewSize,
// as a host's resize calls back into the view.
class FakeAAXViewContainer : public AAX_IViewContainer {
 public:
  FakeAAXViewContainer(int32_t type, uintptr_t nativeWindow) : Type(type), Native(nativeWindow) {}

  int32_t GetType() override { return Type; }
  void* GetPtr() override { return reinterpret_cast<void*>(Native); }
  AAX_Result GetModifiers(uint32_t* modifiers) override;
  AAX_Result SetViewSize(AAX_Point& size) override;
  AAX_Result HandleParameterMouseDown(AAX_CParamID identifier, uint32_t modifiers) override;
  AAX_Result HandleParameterMouseUp(AAX_CParamID identifier, uint32_t modifiers) override;

  struct MouseCall {
    bool Down;
    std::string Identifier;
    uint32_t Modifiers;
  };
  int32_t Type;
  uintptr_t Native;
  uint32_t Modifiers = 0;
  std::vector<AAX_Point> SizeRequests;
  std::vector<MouseCall> MouseCalls;
  std::function<void()> OnSetViewSize;
};

// One effect instance with its controller, automation and algorithm context.
class FakeAAXInstance : public AAX_IController, public AAX_IAutomationDelegate {
 public:
  ~FakeAAXInstance() override;
  FakeAAXInstance(const FakeAAXInstance&) = delete;
  FakeAAXInstance& operator=(const FakeAAXInstance&) = delete;

  AAX_CEffectParameters* Effect() const { return EffectObject.get(); }
  const YAAXComponentDescription& Component() const { return *ComponentDescription; }
  AAX_EStemFormat InputStemFormat() const { return InputStem; }
  AAX_EStemFormat OutputStemFormat() const { return OutputStem; }

  // ---- audio of the next and the last block ----
  // Host input channels (the side-chain channel last, when declared) and
  // output channels (auxiliary stems after the main ones); each holds the
  // host's maximum block size.
  int32_t InputChannelCount() const { return int32_t(Inputs.size()); }
  int32_t OutputChannelCount() const { return int32_t(Outputs.size()); }
  float* Input(int32_t channel) { return Inputs.at(size_t(channel)).data(); }
  const float* Output(int32_t channel) const { return Outputs.at(size_t(channel)).data(); }
  // Makes the context's audio-input field null for the following blocks.
  void SetAudioInputMissing(bool missing);

  // ---- MIDI ----
  // Packets for the next block's input node (in order); they are used once.
  void QueueMIDI(const AAX_CMidiPacket& packet) { QueuedMIDI.push_back(packet); }
  // Packets the algorithm posted to the output node during the last block.
  const std::vector<AAX_CMidiPacket>& PostedMIDI() const;

  // ---- life cycle calls ----
  AAX_Result Notify(AAX_CTypeID type, const void* data, uint32_t size);
  // A text notification: the data is an AAX_IString holding `text`.
  AAX_Result NotifyText(AAX_CTypeID type, const char* text);
  // Every chunk the effect names, read as a host reads them: ids by index,
  // then size, then data. Stops at the first failing call (its result in
  // *result when given).
  std::vector<FakeAAXChunkData> SaveChunks(AAX_Result* result = nullptr);
  // One chunk read with its size first (asked twice when askSizeTwice), or
  // without asking the size at all (then with `roomWithoutSize` bytes of room).
  AAX_Result ReadChunk(AAX_CTypeID id, FakeAAXChunkData* chunk, bool askSize = true, bool askSizeTwice = false,
                       uint32_t roomWithoutSize = 1 << 20);
  AAX_Result LoadChunk(const FakeAAXChunkData& chunk);

  // ---- parameters ----
  // The host applies a value (automation playback, or the answer to a set
  // request): UpdateParameterNormalizedValue.
  AAX_Result ApplyParameter(const char* identifier, double normalized,
                            AAX_EUpdateSource source = AAX_eUpdateSource_Parameter);
  // A control surface or the host's own controls set a value:
  // SetParameterNormalizedValue.
  AAX_Result RequestParameter(const char* identifier, double normalized);
  double NormalizedValue(const char* identifier);
  // The host's parameter object (null when the effect registered none).
  AAX_IParameter* HostParameter(const char* identifier);

  // ---- the host's side of automation ----
  // Set requests are answered at once with UpdateParameterNormalizedValue
  // (within the plug-in's call) unless deferred; deferred requests wait for
  // DeliverAutomation.
  void SetDeferAutomation(bool defer) { DeferAutomation = defer; }
  void DeliverAutomation();
  const std::vector<FakeAAXAutomationEvent>& AutomationEvents() const { return Automation; }
  void ClearAutomationEvents() { Automation.clear(); }
  // Parameters touched and not yet released.
  const std::vector<std::string>& TouchedParameters() const { return Touched; }

  // ---- what the controller saw ----
  const std::vector<int32_t>& ReportedLatencies() const { return Latencies; }
  const std::vector<FakeAAXPostedPacket>& PostedPackets() const { return Packets; }
  // Whether PostPacket keeps a log of the packets besides updating the port
  // (a test that counts the blocks' allocations turns it off: the log is the
  // fake host's own bookkeeping, which a real host does not keep).
  bool RecordPackets = true;
  // The current bytes of a data-in port (empty for an undeclared port).
  std::vector<unsigned char> PortData(AAX_CFieldIndex port) const;
  // The private-data block of a field (null when undeclared).
  const void* PrivateData(AAX_CFieldIndex field) const;
  // The context the process procedure receives.
  void* Context() { return Fields.data(); }
  // Controller answers that tests may break.
  AAX_Result SampleRateResult = AAX_SUCCESS;
  AAX_Result StemFormatResult = AAX_SUCCESS;
  AAX_Result LatencyResult = AAX_SUCCESS;

  // AAX_IController
  AAX_Result GetSampleRate(float* sampleRate) const override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;
  AAX_Result PostPacket(AAX_CFieldIndex port, const void* data, uint32_t size) override;
  AAX_ITransport* GetTransport() override;
  AAX_IAutomationDelegate* GetAutomationDelegate() override { return this; }
  // AAX_IAutomationDelegate
  AAX_Result TouchParameter(AAX_CParamID id) override;
  AAX_Result ReleaseParameter(AAX_CParamID id) override;
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) override;

 private:
  friend class FakeAAXHost;
  struct PortBuffer {
    AAX_CFieldIndex Field;
    std::vector<unsigned char> Bytes;
  };
  struct PrivateBlock {
    AAX_CFieldIndex Field;
    std::vector<uint64_t> Words;  // 8-byte aligned
    uint32_t Size;
  };
  struct MIDIField {
    AAX_CFieldIndex Field;
    std::unique_ptr<YAAXMIDINode> Node;
  };

  FakeAAXInstance(FakeAAXHost& host, const YAAXComponentDescription& component);
  // Builds buffers and fields; false with *error set when the declaration is unusable.
  bool BuildContext(std::string* error);
  // Per block: length, MIDI input; called by the host before the process procedure.
  void PrepareBlock(int32_t frames);
  YAAXMIDINode* FindMIDINode(AAX_EMIDINodeType type) const;

  FakeAAXHost& Host;
  const YAAXComponentDescription* ComponentDescription;
  AAX_EStemFormat InputStem = AAX_eStemFormat_None;
  AAX_EStemFormat OutputStem = AAX_eStemFormat_None;
  std::unique_ptr<AAX_CEffectParameters> EffectObject;

  std::vector<std::vector<float>> Inputs;
  std::vector<std::vector<float>> Outputs;
  std::vector<float*> InputPointers;
  std::vector<float*> OutputPointers;
  int32_t SideChainIndex = 0;
  int32_t BufferLength = 0;
  AAX_CFieldIndex AudioInField = -1;
  std::vector<PortBuffer> Ports;
  std::vector<PrivateBlock> PrivateBlocks;
  std::vector<MIDIField> MIDINodes;
  std::vector<AAX_CMidiPacket> QueuedMIDI;
  std::vector<AAX_CMidiPacket> BlockMIDI;
  std::vector<void*> Fields;

  bool DeferAutomation = false;
  std::vector<std::pair<std::string, double>> PendingRequests;
  std::vector<FakeAAXAutomationEvent> Automation;
  std::vector<std::string> Touched;
  std::vector<int32_t> Latencies;
  std::vector<FakeAAXPostedPacket> Packets;
};

class FakeAAXHost {
 public:
  using DescriptionEntry = AAX_Result (*)(AAX_ICollection* collection);

  FakeAAXHost();
  ~FakeAAXHost();
  FakeAAXHost(const FakeAAXHost&) = delete;
  FakeAAXHost& operator=(const FakeAAXHost&) = delete;

  // Runs the description entry into a new recording collection and returns its
  // result. Instances of an earlier description must be destroyed first.
  AAX_Result Describe(DescriptionEntry entry);
  const YAAXCollection& Collection() const { return *Recorded; }
  // Walks every described effect and component as a host does before it
  // offers them; the problems found, one line each (empty when none).
  std::vector<std::string> CheckDescription() const;

  // Host settings for instances created afterwards (the sample rate is read by
  // the effect through its controller).
  void SetSampleRate(float rate) { SampleRate = rate; }
  float GetSampleRate() const { return SampleRate; }
  void SetMaxBlockSize(int32_t frames) { MaxBlockSize = frames; }
  int32_t GetMaxBlockSize() const { return MaxBlockSize; }
  FakeAAXTransport& Transport() { return SessionTransport; }

  // Creates an instance of a described effect for its component of that index
  // in the order added, or for the component whose stem-format properties are
  // `input` and `output`: the creation procedure, Initialize with the
  // instance's controller, then ResetFieldData for every private-data field.
  // Null with LastError() set when anything fails (nothing is kept then).
  FakeAAXInstance* CreateInstance(const std::string& effectID, int32_t componentIndex);
  FakeAAXInstance* CreateInstance(const std::string& effectID, AAX_EStemFormat input, AAX_EStemFormat output);
  // Uninitialize, then delete.
  void DestroyInstance(FakeAAXInstance* instance);
  const std::vector<std::unique_ptr<FakeAAXInstance>>& Instances() const { return Live; }

  // The effect's GUI through its GUI creation procedure (null when it has none
  // or the procedure gives none).
  std::unique_ptr<AAX_CEffectGUI> CreateGUI(const std::string& effectID);
  // A view opened as a host opens it: Initialize with the instance's effect
  // (the view's contents), GetViewSize (its answer in *size when given), then
  // the container. CloseView takes the container away; Initialize is not
  // repeated for a GUI that had a view.
  AAX_Result OpenView(AAX_CEffectGUI& gui, FakeAAXInstance& instance, FakeAAXViewContainer& container,
                      AAX_Point* size = nullptr);
  void CloseView(AAX_CEffectGUI& gui);

  // One block for the given instances: GenerateCoefficients of each (packets
  // reach the ports), the block length and queued MIDI set, then the process
  // procedure once for each run of consecutive instances that share one, with
  // their contexts in order. False with LastError() set, and nothing called,
  // when frames is negative or above the maximum block size.
  bool ProcessBlock(std::span<FakeAAXInstance* const> instances, int32_t frames);

  const std::string& LastError() const { return Error; }

 private:
  friend class FakeAAXInstance;
  FakeAAXInstance* Create(const std::string& effectID, const YAAXComponentDescription* component);

  std::unique_ptr<YAAXCollection> Recorded;
  std::vector<std::unique_ptr<FakeAAXInstance>> Live;
  FakeAAXTransport SessionTransport;
  float SampleRate = 48000.0f;
  int32_t MaxBlockSize = 512;
  std::string Error;
};
