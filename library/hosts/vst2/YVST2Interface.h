#pragma once
// The VST 2.4 plug-in interface as the host and the plug-in see it in memory:
// the effect record, the entry and callback function types, the opcodes of
// both directions, the flags, and the records passed through them (time info,
// events, pins, speaker arrangements, editor rectangle, MIDI key names).
//
// Written from the public facts of the binary interface (x86-64 Linux, the
// default C layout with 8-byte pointers); the static_asserts at the end pin
// every record's size and field offsets. Only what the adapter and the test
// host use is declared: an opcode or record missing here is deliberately
// absent, not forgotten.
//
// Conventions of a dispatcher call (effect, opcode, index, value, ptr, opt):
// texts are 8-bit and zero-terminated; an answer of 0 means "not handled"
// unless the opcode says otherwise.

#include <cstddef>
#include <cstdint>

struct YVST2Effect;

// Four characters packed most significant first, as the interface writes its
// identifiers ('VstP', unique plug-in identifiers).
constexpr int32_t YVST2FourCC(char a, char b, char c, char d) {
  return int32_t((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
                 uint32_t(uint8_t(d)));
}

// The effect record's magic.
constexpr int32_t kEffectMagic = YVST2FourCC('V', 's', 't', 'P');
// The interface version a 2.4 host and plug-in report (audioMasterVersion, effGetVstVersion).
constexpr int32_t kVstVersion = 2400;

// ---------------------------------------------------------------------------
// Function types.

// Host to plug-in: the effect record's dispatcher.
using YVST2Dispatcher = intptr_t (*)(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt);
// Plug-in to host: the callback handed to the entry point.
using YVST2HostCallback = intptr_t (*)(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                       float opt);
// Audio block: one pointer per input and per output channel (numInputs, numOutputs).
using YVST2ProcessFunction = void (*)(YVST2Effect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using YVST2ProcessDoubleFunction = void (*)(YVST2Effect* effect, double** inputs, double** outputs,
                                            int32_t sampleFrames);
// Automatable parameters, normalised to 0..1.
using YVST2SetParameterFunction = void (*)(YVST2Effect* effect, int32_t index, float value);
using YVST2GetParameterFunction = float (*)(YVST2Effect* effect, int32_t index);
// The library's entry point ("VSTPluginMain", also exported as "main"): a new
// instance's effect record, or null.
using YVST2PluginMain = YVST2Effect* (*)(YVST2HostCallback hostCallback);

// ---------------------------------------------------------------------------
// The effect record. The host holds a pointer to it for the instance's life.

struct YVST2Effect {
  int32_t magic;  // kEffectMagic
  YVST2Dispatcher dispatcher;
  YVST2ProcessFunction process;  // accumulating process, unused since 2.4
  YVST2SetParameterFunction setParameter;
  YVST2GetParameterFunction getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;  // YVST2EffectFlags
  intptr_t reserved1;
  intptr_t reserved2;
  int32_t initialDelay;  // latency in samples
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;  // the plug-in's own object
  void* user;
  int32_t uniqueID;
  int32_t version;
  YVST2ProcessFunction processReplacing;
  YVST2ProcessDoubleFunction processDoubleReplacing;
  char future[56];
};

enum YVST2EffectFlags : int32_t {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
};

// ---------------------------------------------------------------------------
// Host to plug-in: dispatcher opcodes.

enum YVST2EffectOpcode : int32_t {
  effOpen = 0,
  effClose = 1,       // the instance is destroyed by this call
  effSetProgram = 2,  // value: program
  effGetProgram = 3,
  effSetProgramName = 4,   // ptr: text
  effGetProgramName = 5,   // ptr: buffer of kVstMaxProgNameLen
  effGetParamLabel = 6,    // index; ptr: buffer (kVstMaxParamStrLen documented, hosts give more)
  effGetParamDisplay = 7,  // index; ptr: buffer
  effGetParamName = 8,     // index; ptr: buffer
  effSetSampleRate = 10,   // opt: rate
  effSetBlockSize = 11,    // value: largest block
  effMainsChanged = 12,    // value: 1 resume, 0 suspend
  effEditGetRect = 13,     // ptr: YVST2Rect** to receive the plug-in's rectangle
  effEditOpen = 14,        // ptr: the parent window
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,               // index: 1 program, 0 bank; ptr: void** to receive the bytes; answer: size
  effSetChunk = 24,               // index: 1 program, 0 bank; value: size; ptr: bytes; answer 1 or 0
  effProcessEvents = 25,          // ptr: YVST2Events*
  effCanBeAutomated = 26,         // index
  effString2Parameter = 27,       // index; ptr: text
  effGetProgramNameIndexed = 29,  // index; ptr: buffer
  effGetInputProperties = 33,     // index; ptr: YVST2PinProperties*
  effGetOutputProperties = 34,    // index; ptr: YVST2PinProperties*
  effGetPlugCategory = 35,        // answer: YVST2PlugCategory
  effSetSpeakerArrangement = 42,  // value: input YVST2SpeakerArrangement*; ptr: output one
  effSetBypass = 44,              // value: on
  effGetEffectName = 45,          // ptr: buffer of kVstMaxEffectNameLen
  effGetVendorString = 47,        // ptr: buffer of kVstMaxVendorStrLen
  effGetProductString = 48,       // ptr: buffer of kVstMaxProductStrLen
  effGetVendorVersion = 49,
  effCanDo = 51,  // ptr: text; answer 1 can, -1 cannot, 0 don't know
  effGetTailSize = 52,
  effIdle = 53,  // the host's idle call, also without an editor (older hosts)
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,  // index: character; value: virtual key; opt: modifiers
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,  // value: mode
  effGetCurrentMidiProgram = 63,
  effGetMidiKeyName = 66,           // index: MIDI channel; ptr: YVST2MidiKeyName*
  effGetSpeakerArrangement = 69,    // value: YVST2SpeakerArrangement** input; ptr: ** output
  effSetTotalSampleToProcess = 73,  // value: samples
};

// ---------------------------------------------------------------------------
// Plug-in to host: callback opcodes.

enum YVST2HostOpcode : int32_t {
  audioMasterAutomate = 0,  // index: parameter; opt: value
  audioMasterVersion = 1,   // answer: kVstVersion; asked with a null effect before creation
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,       // value: 1
  audioMasterGetTime = 7,        // value: YVST2TimeInfoFlags wanted; answer: YVST2TimeInfo* or 0
  audioMasterProcessEvents = 8,  // ptr: YVST2Events*
  audioMasterIOChanged = 13,     // channels or initialDelay changed
  audioMasterSizeWindow = 15,    // index: width; value: height
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,  // answer: YVST2ProcessLevel
  audioMasterGetVendorString = 32,         // ptr: buffer of kVstMaxVendorStrLen
  audioMasterGetProductString = 33,        // ptr: buffer of kVstMaxProductStrLen
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,  // ptr: text
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,  // index: parameter
  audioMasterEndEdit = 44,    // index: parameter
};

enum YVST2ProcessLevel : int32_t {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelRealtime = 2,
  kVstProcessLevelOffline = 4,
};

enum YVST2PlugCategory : int32_t {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// ---------------------------------------------------------------------------
// Text buffer sizes, terminating zero included.

constexpr int32_t kVstMaxProgNameLen = 24;
constexpr int32_t kVstMaxParamStrLen = 8;
constexpr int32_t kVstMaxVendorStrLen = 64;
constexpr int32_t kVstMaxProductStrLen = 64;
constexpr int32_t kVstMaxEffectNameLen = 32;
constexpr int32_t kVstMaxNameLen = 64;
constexpr int32_t kVstMaxLabelLen = 64;
constexpr int32_t kVstMaxShortLabelLen = 8;

// ---------------------------------------------------------------------------
// Transport: what audioMasterGetTime answers. Positions in quarter notes.

struct YVST2TimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;  // beats per minute
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t smpteOffset;
  int32_t smpteFrameRate;
  int32_t samplesToNextClock;
  int32_t flags;  // YVST2TimeInfoFlags
};

enum YVST2TimeInfoFlags : int32_t {
  kVstTransportChanged = 1 << 0,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

// ---------------------------------------------------------------------------
// Events: a list of pointers to records of 32 bytes (MIDI) or more (system
// exclusive), each starting with the common head of YVST2Event.

enum YVST2EventType : int32_t {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

struct YVST2Event {
  int32_t type;  // YVST2EventType
  int32_t byteSize;
  int32_t deltaFrames;  // sample offset within the block
  int32_t flags;
  char data[16];
};

struct YVST2MidiEvent {
  int32_t type;      // kVstMidiType
  int32_t byteSize;  // sizeof (YVST2MidiEvent)
  int32_t deltaFrames;
  int32_t flags;
  int32_t noteLength;
  int32_t noteOffset;
  uint8_t midiData[4];  // up to three MIDI bytes, the fourth 0
  int8_t detune;
  uint8_t noteOffVelocity;
  uint8_t reserved1;
  uint8_t reserved2;
};

struct YVST2MidiSysexEvent {
  int32_t type;  // kVstSysExType
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  int32_t dumpBytes;
  intptr_t resvd1;
  char* sysexDump;
  intptr_t resvd2;
};

// numEvents pointers follow in place of the two declared ones; see YVST2EventsSize.
struct YVST2Events {
  int32_t numEvents;
  intptr_t reserved;
  YVST2Event* events[2];
};

// Bytes of a YVST2Events block holding count pointers (never less than the declared record).
constexpr std::size_t YVST2EventsSize(std::size_t count) {
  const std::size_t size = offsetof(YVST2Events, events) + count * sizeof(YVST2Event*);
  return size < sizeof(YVST2Events) ? sizeof(YVST2Events) : size;
}

// The slot of the index-th event pointer of a list block; a block holds as
// many pointers as numEvents says, past the two that the record declares.
inline YVST2Event*& YVST2EventSlot(YVST2Events& list, std::size_t index) {
  return reinterpret_cast<YVST2Event**>(reinterpret_cast<char*>(&list) + offsetof(YVST2Events, events))[index];
}

// ---------------------------------------------------------------------------
// Channels.

struct YVST2PinProperties {
  char label[kVstMaxLabelLen];
  int32_t flags;            // YVST2PinFlags
  int32_t arrangementType;  // YVST2SpeakerArrangementType
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

enum YVST2PinFlags : int32_t {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

enum YVST2SpeakerArrangementType : int32_t {
  kSpeakerArrUserDefined = -2,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
  kSpeakerArr80Music = 25,
};

struct YVST2SpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[kVstMaxNameLen];
  int32_t type;
  char future[28];
};

// Hosts may pass larger arrangements (more speakers follow); only numChannels
// and the first entries are read through this record.
struct YVST2SpeakerArrangement {
  int32_t type;  // YVST2SpeakerArrangementType
  int32_t numChannels;
  YVST2SpeakerProperties speakers[8];
};

// ---------------------------------------------------------------------------
// Editor and MIDI names.

struct YVST2Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct YVST2MidiKeyName {
  int32_t thisProgramIndex;
  int32_t thisKeyNumber;
  char keyName[kVstMaxNameLen];
  int32_t reserved;
  int32_t flags;
};

// ---------------------------------------------------------------------------
// The binary layout on x86-64 Linux.

static_assert(sizeof(void*) == 8 && sizeof(intptr_t) == 8, "the layouts below are those of a 64-bit build");
static_assert(kEffectMagic == 0x56737450);

static_assert(sizeof(YVST2Effect) == 192);
static_assert(offsetof(YVST2Effect, magic) == 0);
static_assert(offsetof(YVST2Effect, dispatcher) == 8);
static_assert(offsetof(YVST2Effect, process) == 16);
static_assert(offsetof(YVST2Effect, setParameter) == 24);
static_assert(offsetof(YVST2Effect, getParameter) == 32);
static_assert(offsetof(YVST2Effect, numPrograms) == 40);
static_assert(offsetof(YVST2Effect, numParams) == 44);
static_assert(offsetof(YVST2Effect, numInputs) == 48);
static_assert(offsetof(YVST2Effect, numOutputs) == 52);
static_assert(offsetof(YVST2Effect, flags) == 56);
static_assert(offsetof(YVST2Effect, reserved1) == 64);
static_assert(offsetof(YVST2Effect, reserved2) == 72);
static_assert(offsetof(YVST2Effect, initialDelay) == 80);
static_assert(offsetof(YVST2Effect, realQualities) == 84);
static_assert(offsetof(YVST2Effect, offQualities) == 88);
static_assert(offsetof(YVST2Effect, ioRatio) == 92);
static_assert(offsetof(YVST2Effect, object) == 96);
static_assert(offsetof(YVST2Effect, user) == 104);
static_assert(offsetof(YVST2Effect, uniqueID) == 112);
static_assert(offsetof(YVST2Effect, version) == 116);
static_assert(offsetof(YVST2Effect, processReplacing) == 120);
static_assert(offsetof(YVST2Effect, processDoubleReplacing) == 128);
static_assert(offsetof(YVST2Effect, future) == 136);

static_assert(sizeof(YVST2TimeInfo) == 88);
static_assert(offsetof(YVST2TimeInfo, samplePos) == 0);
static_assert(offsetof(YVST2TimeInfo, sampleRate) == 8);
static_assert(offsetof(YVST2TimeInfo, nanoSeconds) == 16);
static_assert(offsetof(YVST2TimeInfo, ppqPos) == 24);
static_assert(offsetof(YVST2TimeInfo, tempo) == 32);
static_assert(offsetof(YVST2TimeInfo, barStartPos) == 40);
static_assert(offsetof(YVST2TimeInfo, cycleStartPos) == 48);
static_assert(offsetof(YVST2TimeInfo, cycleEndPos) == 56);
static_assert(offsetof(YVST2TimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(YVST2TimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(YVST2TimeInfo, smpteOffset) == 72);
static_assert(offsetof(YVST2TimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(YVST2TimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(YVST2TimeInfo, flags) == 84);

static_assert(sizeof(YVST2Event) == 32);
static_assert(offsetof(YVST2Event, deltaFrames) == 8);
static_assert(offsetof(YVST2Event, data) == 16);

static_assert(sizeof(YVST2MidiEvent) == 32);
static_assert(offsetof(YVST2MidiEvent, type) == 0);
static_assert(offsetof(YVST2MidiEvent, byteSize) == 4);
static_assert(offsetof(YVST2MidiEvent, deltaFrames) == 8);
static_assert(offsetof(YVST2MidiEvent, flags) == 12);
static_assert(offsetof(YVST2MidiEvent, noteLength) == 16);
static_assert(offsetof(YVST2MidiEvent, noteOffset) == 20);
static_assert(offsetof(YVST2MidiEvent, midiData) == 24);
static_assert(offsetof(YVST2MidiEvent, detune) == 28);
static_assert(offsetof(YVST2MidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(YVST2MidiEvent, reserved1) == 30);
static_assert(offsetof(YVST2MidiEvent, reserved2) == 31);

static_assert(sizeof(YVST2MidiSysexEvent) == 48);
static_assert(offsetof(YVST2MidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(YVST2MidiSysexEvent, resvd1) == 24);
static_assert(offsetof(YVST2MidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(YVST2MidiSysexEvent, resvd2) == 40);

static_assert(sizeof(YVST2Events) == 32);
static_assert(offsetof(YVST2Events, reserved) == 8);
static_assert(offsetof(YVST2Events, events) == 16);
static_assert(YVST2EventsSize(0) == 32 && YVST2EventsSize(2) == 32 && YVST2EventsSize(5) == 56);

static_assert(sizeof(YVST2PinProperties) == 128);
static_assert(offsetof(YVST2PinProperties, flags) == 64);
static_assert(offsetof(YVST2PinProperties, arrangementType) == 68);
static_assert(offsetof(YVST2PinProperties, shortLabel) == 72);
static_assert(offsetof(YVST2PinProperties, future) == 80);

static_assert(sizeof(YVST2SpeakerProperties) == 112);
static_assert(offsetof(YVST2SpeakerProperties, name) == 16);
static_assert(offsetof(YVST2SpeakerProperties, type) == 80);
static_assert(offsetof(YVST2SpeakerProperties, future) == 84);
static_assert(sizeof(YVST2SpeakerArrangement) == 8 + 8 * 112);
static_assert(offsetof(YVST2SpeakerArrangement, numChannels) == 4);
static_assert(offsetof(YVST2SpeakerArrangement, speakers) == 8);

static_assert(sizeof(YVST2Rect) == 8);
static_assert(offsetof(YVST2Rect, left) == 2);
static_assert(offsetof(YVST2Rect, bottom) == 4);
static_assert(offsetof(YVST2Rect, right) == 6);

static_assert(sizeof(YVST2MidiKeyName) == 80);
static_assert(offsetof(YVST2MidiKeyName, thisKeyNumber) == 4);
static_assert(offsetof(YVST2MidiKeyName, keyName) == 8);
static_assert(offsetof(YVST2MidiKeyName, reserved) == 72);
static_assert(offsetof(YVST2MidiKeyName, flags) == 76);
