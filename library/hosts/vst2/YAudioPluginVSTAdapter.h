#pragma once
// YAudioPluginVSTAdapter: one VST 2.4 instance of a plug-in. It is both the
// effect the host talks to (it owns the effect record, whose entries lead to
// the operations below) and the framework's YAudioPluginInterface for exactly
// one plug-in object, which it owns.
//
// There is no SDK effect class: the small part of one that the adapter needs
// (the effect record with its static entries, the host callback, sample rate
// and block size, the dispatcher's table of opcodes) is written here.
//
// Threads. Configuration, state and text queries come on the host's UI thread;
// processReplacing on its audio thread; processEvents and the parameter
// entries on any thread. The plug-in calls the host back from the host's UI
// thread (the thread that created the instance, opened it or its editor):
// the edits, latency and display notices it asks for on another thread (the
// GUI tick's thread, a block) wait in EditQueue and PendingHostCalls and go
// out, edits first, when the host's next dispatcher call on its UI thread
// (effEditIdle, effIdle, any other) has been handled. Only the block's own questions (audioMasterGetTime,
// audioMasterGetCurrentProcessLevel) and its MIDI output
// (audioMasterProcessEvents, which hosts take only inside the block) come
// from the audio thread. The audio path allocates nothing and never waits:
// - MIDI from the host is appended by processEvents into a queue of fixed
//   capacity under MidiInLock; the block only tries that lock and swaps the
//   filled queue with an empty one of the same capacity (a block that finds
//   the lock busy leaves the events for the next block);
// - MIDI from the plug-in (GenerateMIDIEvent) is appended under MidiOutLock,
//   only tried as well (an event that meets a busy lock is dropped and
//   counted); the block swaps the queue out at its end and sends it from a
//   pointer list made at construction;
// - the host's channel pointers are copied into pointer arrays on the
//   block's stack; the host's own arrays are never written.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YGraphicsTypes.h"
#include "core/YCriticalSection.h"
#include "core/YEvent.h"
#include "core/YString.h"
#include "hosts/vst2/YVST2Interface.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YHostEditQueue.h"
#include "system/YMemoryStream.h"

class YAudioPlugin;
class YControl;

class YAudioPluginVSTAdapter final : public YAudioPluginInterface {
 public:
  // The editor the host drives through the editor opcodes: it turns them into
  // operations of the plug-in's editor window, which the plug-in creates once
  // and keeps; closing only detaches it. The parent is the host's X window,
  // passed as a pointer-sized id. All on the host's UI thread, under the GUI
  // lock (the dispatcher takes it).
  class YEditor {
   public:
    explicit YEditor(YAudioPluginVSTAdapter* adapter) : Adapter(adapter) {}

    // The editor's rectangle (one record shared by every instance; hosts copy
    // it at once): creates the editor window when there is none. 0, with the
    // pointer unchanged, when the plug-in has no editor.
    int32_t getRect(YVST2Rect** rect);
    // Creates, opens hosted, embeds, attaches, sizes and shows the editor
    // window in the parent. 0 without an editor, and for a parent of 0 or one
    // that names no window (nothing is created then).
    int32_t open(void* parent);
    // Detaches the editor window from the host's window; it and its controls
    // stay.
    void close();
    // True once open has recorded a parent window.
    bool isOpen() const { return ParentWindow != 0; }
    uintptr_t GetParentWindow() const { return ParentWindow; }
    // The plug-in's pending updates, then one turn of the GUI's event sources
    // without waiting (events, requests, due timers, and so the GUI tick).
    void idle();
    // The key for the editor window; 1 when it was handled.
    int32_t onKeyDown(int32_t character, intptr_t virtualKey);
    int32_t onKeyUp(int32_t character, intptr_t virtualKey);
    bool setKnobMode(intptr_t mode) {
      static_cast<void>(mode);
      return false;
    }

    // Width and height of the editor window as the host is told them: the
    // window's size, while collapsed the wider of its size and collapsed size
    // by the collapsed height; 4 pixels or less count as 0.
    static YPoint ReportedSize(YControl* window);
    // The editor window as a control, or null.
    YControl* GetWindowControl() const;

   private:
    int32_t Key(const char* operation, int32_t character, intptr_t virtualKey, bool down);

    YAudioPluginVSTAdapter* Adapter;
    uintptr_t ParentWindow = 0;
  };
  // Widths and heights up to this are reported as 0.
  static constexpr int32_t SmallestReportedExtent = 4;

  // Identity answered to the host.
  static constexpr char FormatNameText[] = "VST";
  static constexpr char VendorName[] = "Corvane";
  static constexpr int32_t VendorVersion = 0x20900;
  // The host whose offline process level is not to be trusted.
  static constexpr char UntrustedOfflineHost[] = "Dream II";
  // effIdentify's answer.
  static constexpr int32_t IdentifyAnswer = YVST2FourCC('N', 'v', 'E', 'f');
  // The unique identifier of an effect record before construction sets one.
  static constexpr int32_t DefaultUniqueID = YVST2FourCC('N', 'o', 'E', 'f');
  // The time-info filter of each block: tempo, musical position, bars,
  // cycle, time signature and the transport flags.
  static constexpr intptr_t TimeInfoFilter = 0x3EC7;
  // Sample offset of a host parameter change: the end of the block.
  static constexpr int32_t HostChangePosition = 0x7FFFFFFF;
  // Host versions below these get the conservative channel set-ups.
  static constexpr int32_t OldHostVersion = 2299;
  static constexpr int32_t AncientHostVersion = 99;
  // Longest texts written, in characters (a terminating zero follows).
  static constexpr int32_t ParameterNameLength = 24;
  static constexpr int32_t ParameterTextLength = kVstMaxParamStrLen - 1;
  static constexpr int32_t ProgramNameLength = kVstMaxProgNameLen - 1;
  static constexpr int32_t EffectNameLength = kVstMaxEffectNameLen - 1;
  static constexpr int32_t ProductStringLength = kVstMaxProductStrLen - 1;
  static constexpr int32_t VendorStringLength = kVstMaxVendorStrLen - 1;
  static constexpr int32_t PinLabelLength = kVstMaxLabelLen - 1;
  static constexpr int32_t KeyNameLength = kVstMaxNameLen - 1;
  // Events each MIDI queue holds; more in one block are dropped.
  static constexpr int32_t MidiQueueCapacity = 1024;
  // Plug-in channel pointers per side of one block (channels x buses).
  static constexpr int32_t MaxBlockPointers = 256;

  // The adapter takes the plug-in, attaches it to this interface (which runs
  // its Initialize) and derives the effect record from it. Raises nothing: a
  // failure while attaching is shown as a warning and the record keeps what
  // was set until then.
  YAudioPluginVSTAdapter(YVST2HostCallback hostCallback, std::unique_ptr<YAudioPlugin> plugin, int32_t uniqueID);
  ~YAudioPluginVSTAdapter() override;

  // The record the host keeps for every later call.
  YVST2Effect* GetEffect() { return &Effect; }
  // The adapter behind an effect record made by this class, or null.
  static YAudioPluginVSTAdapter* FromEffect(YVST2Effect* effect);

  // ---- dispatcher operations ----
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  void resume();
  void suspend() {}
  void setSampleRate(float rate);
  void setBlockSize(intptr_t size);
  void setProgram(int32_t program) { static_cast<void>(program); }
  void getProgramName(char* text);
  // effGetProgramNameIndexed: program 0 is the current program (1), other
  // programs have no name (0).
  intptr_t getProgramNameIndexed(int32_t program, char* text);
  // effSetProgramName: the host's name (at most kVstMaxProgNameLen bytes
  // read) becomes the current program's.
  void setProgramName(const char* text);
  void getParameterLabel(int32_t index, char* text);
  void getParameterDisplay(int32_t index, char* text);
  void getParameterName(int32_t index, char* text);
  int32_t getChunk(void** data, bool isPreset);
  int32_t setChunk(void* data, int32_t byteSize, bool isPreset);
  bool getInputProperties(int32_t index, YVST2PinProperties* properties);
  bool getOutputProperties(int32_t index, YVST2PinProperties* properties);
  bool setSpeakerArrangement(const YVST2SpeakerArrangement* input, const YVST2SpeakerArrangement* output);
  bool getEffectName(char* name);
  bool getVendorString(char* text);
  bool getProductString(char* text);
  int32_t getVendorVersion() const { return VendorVersion; }
  int32_t canDo(const char* text);
  int32_t getMidiKeyName(int32_t channel, YVST2MidiKeyName* keyName);
  int32_t processEvents(const YVST2Events* events);

  // ---- parameters and audio ----
  void setParameter(int32_t index, float value);
  float getParameter(int32_t index);
  // Audio thread.
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);

  // ---- YAudioPluginInterface ----
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void PerformEditForward(int32_t index, double value) override { PerformEdit(index, value); }
  void EndEdit(int32_t index) override;
  void SendBypassAutomation() override {}
  void GenerateMIDIEvent(int32_t position, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  bool UpdateParameterNames() override;
  void NotifyPresetChanged() override;
  // A whole-state change of the plug-in's own: audioMasterUpdateDisplay.
  void NotifyValuesChanged() override;
  // What waits for the host's UI thread: the edits in the order they were
  // made, then the latency and display notices, each once, in that order.
  // Nothing on another thread, or while a delivery runs (what is asked for
  // meanwhile waits for the next host call). The dispatcher runs it after
  // every call but effClose.
  void DeliverPendingHostCalls();
  // Asks the host for the editor's new size (audioMasterSizeWindow). False
  // without an attached editor window, while an open or another resize holds
  // the attach guard, and when the host declines: the window keeps its size,
  // and the plug-in never resizes the host's windows.
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  YEditor& GetEditor() { return Editor; }

  // ---- what tests and the editor read ----
  int32_t GetHostVersion() const { return HostVersion; }
  int32_t GetChannelsPerBus() const { return ChannelsPerBus; }
  int32_t GetHostInputsInUse() const { return HostInputsInUse; }
  int32_t GetHostOutputsInUse() const { return HostOutputsInUse; }
  bool HasFullConfiguration() const { return FullConfiguration; }
  bool TrustsOfflineProcessLevel() const { return TrustOfflineProcessLevel; }
  float GetSampleRate() const { return SampleRate; }
  int32_t GetBlockSize() const { return BlockSize; }
  const YArray<YString, 8>& GetInputPinNames() const { return InputPinNames; }
  const YArray<YString, 8>& GetOutputPinNames() const { return OutputPinNames; }
  int32_t GetDroppedMidiEvents() const { return DroppedMidiEvents.load(); }

  // Whether the plug-in takes MIDI input or produces MIDI output: a plug-in
  // with an arpeggiator does both; otherwise both stay off (the product has
  // neither).
  bool MidiInput = false;
  bool MidiOutput = false;

  // Helpers with rules of their own, public for tests.
  // The program name shown to the host: after the last "~", at most
  // ProgramNameLength characters.
  static YString MakeProgramName(const YString& name);
  // The pin names of one side: per bus, c names "<bus> <i>", or
  // "<bus> ch <i>" when the bus name ends in a digit.
  static void MakePinNames(const YArray<YString, 8>& busNames, int32_t channelsPerBus, YArray<YString, 8>& pins);
  // Writes text as 8-bit characters into a host buffer: at most maxLength
  // characters, then a terminating zero. Nothing for a null buffer.
  static void WriteHostText(char* buffer, const YString& text, int32_t maxLength);

 private:
  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  // The notices that must come from the host's UI thread: bits of
  // PendingHostCalls.
  enum HostNotice : int32_t { IOChangedNotice = 1, UpdateDisplayNotice = 2 };
  bool OnHostThread() const;
  // Sends the notice now on the host's UI thread (after the ones waiting),
  // else leaves it for the host's next call there.
  void NotifyHost(HostNotice notice);
  // An edit the same way: on the UI thread after what waits, else queued (a
  // value left out becomes a display notice, so the host reads it again).
  void SendEdit(YHostEditQueue::Kind kind, int32_t index, double value);
  // audioMasterBeginEdit, audioMasterEndEdit, or the value sent with
  // audioMasterAutomate under the echo guard. A begin for a gesture the host
  // has open, or an end for one it has not, is not sent (HostOpenEdits).
  void CallHostEdit(YHostEditQueue::Kind kind, int32_t index, double value);
  void Construct(std::unique_ptr<YAudioPlugin> plugin, int32_t uniqueID);
  bool IsOfflineProcessLevel();
  bool FillPinProperties(int32_t index, YVST2PinProperties* properties, const YArray<YString, 8>& names,
                         int32_t busCount);
  // Audio thread: the transport record from the host's time info.
  void ReadTransport(bool offline);
  // Audio thread: hands the queued host MIDI to the plug-in.
  void DeliverMidiInput();
  // Audio thread: sends the plug-in's MIDI of the block to the host.
  void SendMidiOutput();
  // Audio thread: maps the host's channel pointers onto the plug-in's buses.
  void ProcessMapped(float** inputs, float** outputs, int32_t frames);
  // Writes silence into the host's outputs.
  void ClearOutputs(float** outputs, int32_t frames);

  // Static entries of the effect record.
  static intptr_t DispatcherEntry(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
  static void ProcessEntry(YVST2Effect* effect, float** inputs, float** outputs, int32_t sampleFrames);
  static void ProcessReplacingEntry(YVST2Effect* effect, float** inputs, float** outputs, int32_t sampleFrames);
  static void ProcessDoubleEntry(YVST2Effect* effect, double** inputs, double** outputs, int32_t sampleFrames);
  static void SetParameterEntry(YVST2Effect* effect, int32_t index, float value);
  static float GetParameterEntry(YVST2Effect* effect, int32_t index);

  // A fixed-capacity list of MIDI event records.
  struct MidiQueue {
    std::unique_ptr<YVST2MidiEvent[]> Events;
    int32_t Count = 0;
  };

  // The effect-record side.
  YVST2Effect Effect{};
  YVST2HostCallback HostCallback = nullptr;
  float SampleRate = 44100.0f;
  int32_t BlockSize = 1024;
  int32_t HostVersion = 1;
  int32_t ChannelsPerBus = 2;

  YMemoryStream ChunkStream;
  YCriticalSection MidiOutLock;
  MidiQueue MidiOutQueue;
  MidiQueue MidiOutSending;
  // The list block sent with audioMasterProcessEvents, made for the capacity.
  std::unique_ptr<intptr_t[]> MidiOutList;
  YCriticalSection MidiInLock;
  MidiQueue MidiInQueue;
  MidiQueue MidiInDelivering;
  std::atomic<int32_t> DroppedMidiEvents{0};
  int32_t HostInputsInUse = 0;
  int32_t HostOutputsInUse = 0;
  bool FullConfiguration = true;
  bool TrustOfflineProcessLevel = true;
  YArray<YString, 8> InputPinNames;
  YArray<YString, 8> OutputPinNames;
  // The host's UI thread and the edits and notices (HostNotice bits) waiting
  // for it; DeliveringHostCalls only on that thread.
  std::atomic<uint64_t> HostThread{0};
  std::atomic<int32_t> PendingHostCalls{0};
  YHostEditQueue EditQueue;
  bool DeliveringHostCalls = false;
  // The parameters whose audioMasterBeginEdit the host has had and whose end
  // it has not (the UI thread only): a gesture whose begin a full queue
  // turned away is dropped whole, never sent as an end alone.
  std::vector<int32_t> HostOpenEdits;
  YEditor Editor{this};

  // The current program's name as the host last had it (read, given or
  // announced). A change of the current preset that names the program
  // anew (the plug-in's CurrentPresetChanged) sends audioMasterUpdateDisplay,
  // so a host that re-reads its program names on that notice sees the new
  // one; a change the host already has (its own effSetProgramName, a name
  // it read since) sends nothing.
  struct ProgramNameWatch : YEventReceiver {
    YAudioPluginVSTAdapter* Adapter = nullptr;
    void OnCurrentPresetChanged(YEventArgs* args);
  };
  // Whether name is new to the host; it is the host's from now on.
  bool TakeHostProgramName(const YString& name);
  YCriticalSection ProgramNameLock;
  YString HostProgramName;
  ProgramNameWatch ProgramNames;
};
