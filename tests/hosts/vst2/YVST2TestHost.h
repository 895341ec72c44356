#pragma once
// A small VST 2.4 host for tests: loads a plug-in library (or takes an entry
// point directly), creates one instance, drives its dispatcher and audio
// entries, and answers the plug-in's callbacks as a simple host does. What the
// plug-in asks of the host (automation, edits, MIDI output, time queries) is
// recorded for the test to inspect.
//
// One host holds one instance. Everything runs on the calling thread, except
// that the callback may come from any thread the plug-in uses: the recorded
// lists are only read by tests after the plug-in's calls return. The count of
// audioMasterIOChanged is atomic: a test waits for it while the plug-in's
// threads run. The host's UI thread is the thread that made the host; the
// calling thread of every callback is recorded against it (under a lock of
// its own), so a test can check which callbacks came from elsewhere.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/YVST2Interface.h"

class YVST2TestHost {
 public:
  YVST2TestHost();
  ~YVST2TestHost();
  YVST2TestHost(const YVST2TestHost&) = delete;
  YVST2TestHost& operator=(const YVST2TestHost&) = delete;

  // Loading. Load opens the library, finds "VSTPluginMain" (else "main") and
  // creates an instance; Create does the same with an entry point linked into
  // the test. False with GetError() set when anything fails (no library, no
  // entry point, null effect, wrong magic); nothing is left loaded then.
  bool Load(const std::string& libraryPath);
  bool Create(YVST2PluginMain entry);
  const std::string& GetError() const { return error; }
  YVST2Effect* GetEffect() const { return effect; }
  bool IsLoaded() const { return effect != nullptr; }

  // effClose (the instance is gone afterwards) and unloading of the library.
  // The destructor does the same for a host still holding an instance.
  void Close();

  // Raw access to the plug-in's entries.
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

  // The usual start: effOpen, sample rate, block size. Resume and Suspend are
  // effMainsChanged with 1 and 0.
  void Open(float rate, int32_t maxBlock);
  void Resume();
  void Suspend();

  // Texts, read into zero-filled buffers larger than the interface asks for,
  // so that an overlong answer shows up as a long text instead of a crash.
  std::string GetEffectName();
  std::string GetVendorString();
  std::string GetProductString();
  std::string GetProgramName();
  std::string GetParameterName(int32_t index);
  std::string GetParameterDisplay(int32_t index);
  std::string GetParameterLabel(int32_t index);
  intptr_t GetVendorVersion();
  intptr_t GetVstVersion();
  intptr_t GetPlugCategory();
  intptr_t CanDo(const char* text);
  bool GetInputProperties(int32_t index, YVST2PinProperties& properties);
  bool GetOutputProperties(int32_t index, YVST2PinProperties& properties);

  // Parameters through the effect record's own entries.
  float GetParameter(int32_t index);
  void SetParameter(int32_t index, float value);

  // State chunks; GetChunk copies the plug-in's bytes (empty when it answers 0).
  std::vector<uint8_t> GetChunk(bool program);
  bool SetChunk(const std::vector<uint8_t>& bytes, bool program);

  // One block with processReplacing. inputs holds numInputs channels and
  // outputs numOutputs channels, each of at least frames samples.
  void ProcessReplacing(std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs,
                        int32_t frames);
  // Sends MIDI events (copied into a list block) with effProcessEvents.
  intptr_t SendMidiEvents(const std::vector<YVST2MidiEvent>& events);

  // A MIDI event record with the given bytes and sample offset.
  static YVST2MidiEvent MakeMidiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);

  // The editor, as a host drives it from its UI thread. GetEditorRect copies
  // the plug-in's rectangle (false when it answers 0 or gives none) and, when
  // asked, the address it gave; OpenEditor passes the parent window's id in
  // the pointer argument. Keys carry the character in index and the virtual
  // key in value.
  bool GetEditorRect(YVST2Rect& rect, const YVST2Rect** address = nullptr);
  intptr_t OpenEditor(uintptr_t parent);
  void IdleEditor();
  void CloseEditor();
  intptr_t EditorKeyDown(int32_t character, int32_t virtualKey);
  intptr_t EditorKeyUp(int32_t character, int32_t virtualKey);

  // ------------------------------------------------------------------------
  // What the host answers (set before the calls that need it).
  float sampleRate = 44100.0f;
  int32_t blockSize = 512;
  int32_t processLevel = kVstProcessLevelRealtime;
  bool answerTimeInfo = true;  // false: audioMasterGetTime answers 0
  YVST2TimeInfo timeInfo{};    // returned by audioMasterGetTime
  std::string productString = "Tarnwick Test Host";
  std::string vendorString = "Tarnwick";
  int32_t hostVersion = kVstVersion;
  bool answerSizeWindow = true;  // false: audioMasterSizeWindow is declined (still recorded)

  // What the plug-in asked (appended in call order).
  struct AutomationRecord {
    int32_t index;
    float value;
  };
  std::vector<AutomationRecord> automation;  // audioMasterAutomate
  std::vector<int32_t> beginEdits;           // audioMasterBeginEdit
  std::vector<int32_t> endEdits;             // audioMasterEndEdit
  // Edits and display notices together, in call order: "begin 3",
  // "automate 3", "end 3", "display".
  std::vector<std::string> editSequence;
  std::vector<YVST2MidiEvent> midiOutput;  // MIDI events of audioMasterProcessEvents
  std::vector<intptr_t> timeQueries;       // the filter of each audioMasterGetTime
  std::vector<int32_t> unknownOpcodes;     // opcodes answered with 0 because the host knows nothing of them
  struct SizeRecord {
    int32_t width;
    int32_t height;
  };
  std::vector<SizeRecord> sizeRequests;  // audioMasterSizeWindow
  std::atomic<int32_t> ioChangedCount{0};
  // The effect record's initialDelay when the last audioMasterIOChanged came
  // (-1 before the first).
  std::atomic<int32_t> ioChangedDelay{-1};
  int32_t updateDisplayCount = 0;
  // With the switch on, each audioMasterUpdateDisplay reads the program's
  // name (effGetProgramName) at once, as a host that lists it does.
  bool readProgramNameAtUpdateDisplay = false;
  std::vector<std::string> programNamesAtUpdateDisplay;
  int32_t wantMidiCount = 0;
  int32_t versionQueries = 0;

  // Every callback in call order, with whether it came from the host's UI
  // thread.
  struct CallbackRecord {
    int32_t opcode;
    bool onUIThread;
  };
  std::vector<CallbackRecord> GetCallbacks() const;
  // The opcodes of the callbacks that came from another thread, leaving out
  // the two a block asks (audioMasterGetTime, audioMasterGetCurrentProcessLevel).
  std::vector<int32_t> CallbacksOffUIThread() const;

 private:
  static intptr_t HostCallback(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
  intptr_t Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  std::string ReadText(int32_t opcode, int32_t index);
  void Unload();

  void* library = nullptr;
  YVST2Effect* effect = nullptr;
  std::string error;
  const std::thread::id uiThread = std::this_thread::get_id();
  mutable std::mutex callbacksLock;
  std::vector<CallbackRecord> callbacks;
};
