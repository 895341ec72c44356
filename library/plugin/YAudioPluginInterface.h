#pragma once
// YAudioPluginInterface: the object between a host format adapter (VST 2.4,
// VST 3, AAX) and one plug-in. Each adapter derives from it and fills the
// host-bound operations (BeginEdit, PerformEdit, EndEdit, GenerateMIDIEvent,
// ReportLatency ...); the plug-in reaches its host only through this object,
// and the adapter reaches the plug-in only through it. It owns the plug-in.
//
// What it does:
// - carries the host's view of the plug-in: channel counts, sample rate,
//   offline mode, the transport of the current block, format and host names;
// - is the host block entry: ProcessAudio maps the host's channels onto the
//   plug-in's, silences broken input, moves the musical position back by the
//   reported latency and hands the block to YAudioPlugin::ProcessBlock;
// - reports the latency to the host whenever it may have changed (on the
//   timer tick, never from the audio thread);
// - turns the editor's gestures into host edit gestures: BeginTouch opens a
//   host gesture for an index unless one is open (later touches only refresh
//   its time), EndTouch closes it (at the control's release, or right after
//   a send the editor does not hold), and the timer closes gestures that
//   stayed quiet for more than a second; EndAllEdits closes every open one;
// - saves and loads the host state chunk (YAudioPluginState.cpp).
//
// The timer: the GUI tick (YGuiTick) calls OnTimer every TouchTimerPeriod
// milliseconds under the GUI lock, on its own thread while no editor drives
// it; it reads the framework clock (PlatformMilliseconds), which tests replace.
// Host adapters put the instances they create on the tick's list
// (JoinGuiTick); an instance built directly (tests) is not on it.
//
// Set-up side (adapter's set-up thread): AttachPlugin, the setters,
// UpdateChannelCount, SetMaxBlockLength. Audio thread: ProcessAudio only; it
// takes no lock of its own and allocates nothing once SetMaxBlockLength (or
// AttachPlugin's default) has sized the channel scratch.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YEvent.h"
#include "core/YString.h"
#include "dsp/YAlignedBuffer.h"
#include "midi/YMIDIProcessor.h"
#include "params/YParameter.h"
#include "system/YXmlDocument.h"

class YAudioPlugin;
class YModule;
class YBuffer;
class YStream;

// An open host edit gesture.
struct YTouchEntry {
  int32_t Index = 0;
  uint32_t Time = 0;  // framework clock at the last touch
};

class YAudioPluginInterface : public YEventReceiver {
 public:
  // The period at which the GUI side calls OnTimer, in milliseconds.
  static constexpr uint32_t TouchTimerPeriod = 100;
  // A gesture untouched for longer than this is closed by the timer.
  static constexpr uint32_t TouchTimeout = 1000;
  // An input channel whose first sample is louder than this is silenced.
  static constexpr float InputGuardLimit = 100000.0f;
  // Latency-changed requests.
  static constexpr uint8_t LatencyReportWhenChanged = 1;
  static constexpr uint8_t LatencyReportAlways = 2;
  // The scratch length prepared until the host tells its largest block.
  static constexpr int32_t DefaultScratchLength = 4096;

  static constexpr char ProcessAudioOperation[] = "YAudioPluginInterface::ProcessAudio";
  static constexpr char DestructorOperation[] = "YAudioPluginInterface::~YAudioPluginInterface";
  static constexpr char AttachOperation[] = "YAudioPluginInterface::AttachPlugin";
  static constexpr char TimerOperation[] = "YAudioPluginInterface::OnTimer";
  static constexpr char SaveStateError[] = "Error saving plugin settings for {0}.\n\n{1}";
  static constexpr char LoadStateError[] = "Error loading plugin settings for {0}.\n\n{1}";
  static constexpr char StateRootSuffix[] = "settings";

  YAudioPluginInterface();
  YAudioPluginInterface(const YAudioPluginInterface&) = delete;
  YAudioPluginInterface& operator=(const YAudioPluginInterface&) = delete;
  // Deinitialises and destroys the plug-in, then releases the module
  // reference; each step in its own guard.
  ~YAudioPluginInterface() override;

  // ---- host-bound operations (adapters fill or override them) ----
  // An editor gesture on a host parameter: GestureBegins opens a host gesture
  // (BeginTouch), GestureEnds closes it (EndTouch); other kinds do nothing.
  // An override that has dealt with the press sets the event's Kind to -1,
  // so the plug-in's own handling (which runs afterwards) does nothing more.
  virtual void TouchAutomation(int32_t index, YParameterGestureArgs& event);
  // Opens a host edit gesture for the parameter.
  virtual void BeginEdit(int32_t index) = 0;
  // Sends a normalised value to the host.
  virtual void PerformEdit(int32_t index, double value) = 0;
  virtual void PerformEditForward(int32_t index, double value) { PerformEdit(index, value); }
  // Sends a normalised value without a gesture (after a preset or settings
  // load).
  virtual void PerformEditWithoutGesture(int32_t index, double value) { PerformEdit(index, value); }
  // Closes the host edit gesture.
  virtual void EndEdit(int32_t index) = 0;
  // Closes every open gesture (EndEdit for each) and forgets them.
  virtual void EndAllEdits();
  virtual void SendBypassAutomation() {}
  // Sends a MIDI event (the first four bytes of the message) at a sample
  // position of the current block.
  virtual void GenerateMIDIEvent(int32_t position, const uint8_t* message) {
    static_cast<void>(position);
    static_cast<void>(message);
  }
  // Stores the latency (host samples); an adapter runs this first and then
  // tells its host.
  virtual void ReportLatency(int32_t samples);
  // The names of the host parameters changed; the host should read them
  // again. False when the adapter could not read them now (its list was
  // busy): it changed nothing, and the next refresh compares them again.
  virtual bool UpdateParameterNames() { return true; }
  virtual void NotifyPresetChanged() {}
  // The plug-in changed its host values at once, as a whole (a preset or
  // settings loaded, the A/B switch): the host should read every value again.
  virtual void NotifyValuesChanged() {}
  virtual bool ChangeEditorSize(int32_t width, int32_t height) {
    static_cast<void>(width);
    static_cast<void>(height);
    return false;
  }

  // ---- editor guards (host UI thread) ----
  // 1 while an adapter opens its editor or asks its host for a new editor
  // size: the size requests the window's own sizing causes meanwhile are
  // refused instead of reaching the host, and a resize from inside the
  // host's answer does not recurse.
  std::atomic<int32_t> AttachGuard{0};
  std::atomic<int32_t> ResizeGuard{0};
  // Holds one of them for a scope when it was free (0 -> 1 by
  // compare-and-swap) and gives it back at the end, also when the scope
  // raises; a hold that did not take it gives nothing back.
  class GuardHold {
   public:
    explicit GuardHold(std::atomic<int32_t>& guard) : Guard(guard) {
      int32_t expected = 0;
      Taken = Guard.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    ~GuardHold() {
      if (Taken) Guard.store(0, std::memory_order_release);
    }
    GuardHold(const GuardHold&) = delete;
    GuardHold& operator=(const GuardHold&) = delete;
    bool IsTaken() const { return Taken; }

   private:
    std::atomic<int32_t>& Guard;
    bool Taken = false;
  };

  // ---- attachment (adapter's constructor) ----
  // Takes the plug-in, holds a reference to its module, points the plug-in
  // at this interface, runs its Initialize (a YException is shown as a
  // warning and attachment goes on) and sets the channel counts to its
  // MaxChannels.
  void AttachPlugin(std::unique_ptr<YAudioPlugin> plugin, const YString& formatName);
  // Sets the process-wide host-quirk flag when the host product name begins
  // with "Bitwig" (case and accents ignored). Never cleared.
  void DetectHostQuirks();
  static bool HasHostQuirk();

  // ---- set-up (each returns true when something changed) ----
  // The sample rates the plug-in is designed for: above LowestSampleRate and
  // at most HighestSampleRate. Buffers are sized from the rate (delay lines,
  // detector windows, oversampling), so a host's absurd rate would take
  // gigabytes before anything could refuse it; the adapters refuse a rate
  // outside before anything is sized, and SetSampleRate ignores one.
  static constexpr double LowestSampleRate = 100.0;
  static constexpr double HighestSampleRate = 768000.0;
  static bool IsProcessableSampleRate(double rate) noexcept {
    return rate > LowestSampleRate && rate <= HighestSampleRate;  // false for NaN
  }
  bool SetSampleRate(double rate);
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  bool SetOffline(bool on);
  bool SetOfflineAndUpdate(bool on);
  // The block lengths the plug-in is designed for: 1 to HighestBlockLength
  // samples. The scratch and every block buffer are sized from the longest
  // block, oversampled by up to YOversampler::MaxFactor, and the oversampler
  // processes no more than YOversampler::MaxOversampledBlock samples at once:
  // 65536 host samples at the highest factor (1.4 s at 48 kHz; hosts send at
  // most 8192 or 16384). A longer one would take gigabytes before a block
  // could refuse it; the adapters refuse a length outside before anything is
  // sized, and SetMaxBlockLength ignores one.
  static constexpr int32_t HighestBlockLength = 65536;
  static bool IsProcessableBlockLength(int64_t length) noexcept { return length >= 1 && length <= HighestBlockLength; }
  // The largest block the host will send: sizes the channel scratch and the
  // plug-in's MaxBlockLength (takes effect at its next set-up). A length
  // outside IsProcessableBlockLength changes nothing (false).
  bool SetMaxBlockLength(int32_t length);
  // Hands the channel count to the plug-in, sets it up and reports the latency.
  void UpdateChannelCount(bool onlyWhenChanged);

  // ---- audio thread ----
  // The host block entry. Arrays hold BufferChannelCount entries per bus and
  // may be rewritten (pointers only) to give the plug-in all its channels.
  // Marks the calling thread as a block thread first (MarkBlockThread).
  void ProcessAudio(float** inputs, float** outputs, int32_t n);
  // ProcessAudio for an adapter that has marked its thread in this call
  // already: the mark is a thread-local look-up, and once a block is enough.
  void ProcessMarkedAudio(float** inputs, float** outputs, int32_t n);
  // Fills in missing channel pointers (null entries, fewer host channels than
  // the plug-in's HostChannels) from neighbours or the scratch. False when a
  // scratch was needed but is shorter than n (nothing was changed).
  bool PrepareChannelPointers(float** pointers, int32_t hostChannels, int32_t buses, bool isInput, int32_t n);

  // ---- host edit gestures (GUI thread) ----
  void BeginTouch(int32_t index);
  void EndTouch(int32_t index);
  // The editor's presses: the plug-in's gesture handler notes each gesture
  // event here first. While a control of a host parameter is held pressed,
  // the plug-in's sends for that index stay one host gesture, which the
  // release closes; a send for any other index is a whole gesture of its own.
  void NoteEditorGesture(int32_t index, int32_t kind);
  bool IsPressedInEditor(int32_t index) const { return PressedIndex.load(std::memory_order_acquire) == index; }
  // The tick: closes gestures untouched for more than TouchTimeout and
  // reports a latency change that set-up asked for.
  void OnTimer();
  int32_t GetTouchedCount();

  // ---- the GUI tick's list (YGuiTick) ----
  // Puts this instance on the tick's list: from then on the tick runs its
  // plug-in's ProcessUpdate and OnTimer. Host adapters call it for the
  // instances they create for a host.
  void JoinGuiTick();
  // Takes it off the list; after the return no tick touches this instance.
  // The destructor calls it, and an adapter calls it first in its own
  // destructor, before the parts go that OnTimer reaches (EndEdit,
  // ReportLatency). Not with the GUI lock held.
  void LeaveGuiTick();
  bool IsOnGuiTick() const { return OnGuiTick.load(std::memory_order_acquire); }

  // ---- host state chunk (YAudioPluginState.cpp) ----
  // Writes the plug-in's settings tree as compressed YBX. The chunk is built in
  // memory first and written to the stream only when whole: on failure the
  // stream is untouched, the warning is shown, the reason goes to *error and
  // the result is false.
  bool SaveState(YStream& stream, YString* error = nullptr);
  // Reads a chunk in any stored document form. The plug-in's state is applied
  // only from a document that loaded whole; when applying fails it is put back
  // as it was. False (with the warning shown) when the chunk is refused.
  // A chunk, or the document it inflates to, of more than MaxStateSize bytes
  // is refused as it is read: nothing past that is inflated or kept. So is a
  // document past HostStateLimits' tree bounds, and one that holds more than
  // the plug-in can use (YAudioPlugin::CheckStateBounds) before anything of
  // it is applied.
  bool LoadState(const YBuffer& block);
  // The most bytes a state chunk and the document it holds may take: far
  // above any state a plug-in saves (tens of kilobytes), low enough that
  // refusing a larger one costs a few milliseconds and megabytes.
  static constexpr int64_t MaxStateSize = int64_t(1) << 20;
  static constexpr char StateTooLargeError[] = "The state holds more than {0} bytes.";
  // The document a state holds is read within the bounds of the framework's
  // document files (elements and attributes, depth, line length), inflating
  // to no more than MaxStateSize: the product's state holds about 440 items,
  // and a state of many small entries is refused as it is read.
  static constexpr YDocumentLimits HostStateLimits{MaxStateSize, MaxStateSize, FileDocumentLimits.Tree};
  // The root element name: the plug-in's name without blanks and control
  // characters, reduced to ASCII letters and digits, then "settings".
  YString GetStateRootName() const;
  static YString MakeStateRootName(const YString& pluginName);

  // ---- what the adapters and the plug-in read ----
  YAudioPlugin* GetPlugin() const { return Plugin.get(); }
  int32_t GetReportedLatencyValue() const { return ReportedLatency; }
  bool WasLatencyReported() const { return LatencyReported != 0; }
  int32_t GetHostInputChannels() const { return HostInputChannels; }
  int32_t GetHostOutputChannels() const { return HostOutputChannels; }
  int32_t GetScratchLength() const { return ScratchLength; }

  // Set by set-up and the deferred latency refresh; read and cleared by the
  // timer tick (0 none, 1 report when changed, 2 report in any case).
  std::atomic<uint8_t> LatencyChangedRequest{0};
  // What the plug-in asks of the adapter: 2 after settings were loaded.
  std::atomic<uint8_t> HostUpdateRequest{0};
  // True while LoadState applies a state the host hands over.
  std::atomic<bool> LoadingHostState{false};

  YString FormatName;
  YString HostProductName;
  YString TrackName;
  YString FurtherHostText;
  YString SessionPath;

  // The transport of the block; the adapter fills it before ProcessAudio.
  // The constructor sets every field to "unknown" (negative; 4/4).
  YTransportInfo Transport;
  // Transport flags.
  static constexpr uint8_t TransportPlaying = 0x01;
  static constexpr uint8_t TransportPositionJumped = 0x02;
  static constexpr uint8_t TransportChanged = 0x04;
  // A transport record with every field unknown.
  static YTransportInfo UnknownTransport();

 protected:
  // Total latency in host samples, or 0 while latency reporting is off.
  int32_t ComputeReportedLatency();

 private:
  // Sizes both scratch arrays for blocks of `length` samples (set-up side).
  void SizeScratch(int32_t length);
  void RemoveTouchedEntry(int32_t position);

  // Open gestures; the inline entries serve the audio path without allocating.
  static constexpr int32_t TouchedInline = 16;
  YArray<YTouchEntry, TouchedInline> TouchedParameters;
  YCriticalSection TouchLock;
  YAlignedVector<float> InputScratch;   // zeros
  YAlignedVector<float> OutputScratch;  // sink
  int32_t ScratchLength = 0;
  int32_t HostInputChannels = 1;
  int32_t HostOutputChannels = 1;
  int32_t ReportedLatency = 0;
  uint8_t LatencyReported = 0;
  // Set by ProcessAudio when a block longer than the scratch needed it (the
  // block is silenced); the next set-up call grows the scratch, since the
  // audio thread never allocates and the scratch may not move under it.
  std::atomic<int32_t> ScratchShortfall{0};
  std::unique_ptr<YAudioPlugin> Plugin;
  YModule* Module = nullptr;
  std::atomic<bool> OnGuiTick{false};
  // The host index whose control the editor holds pressed, or -1.
  std::atomic<int32_t> PressedIndex{-1};
};
