#pragma once
// A small effect written against the AAX stand-in, the way a plug-in uses it:
// a description entry, creation procedures, an effect-parameters object with
// a master bypass and a gain, a chunk of its own and a process procedure that
// applies the gain (or passes the input when bypassed) and echoes its MIDI
// input a fifth higher. Tests use it to drive the fake host and the
// stand-in's host side end to end.
//
// Algorithm context fields: 0 audio in, 1 side-chain in, 2 audio out,
// 3 buffer length, 4 bypass port (int32), 5 MIDI in, 6 MIDI out,
// 7 private data (the effect's address), 8 gain port (float).

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hosts/aax/standin/AAX_CEffectGUI.h"
#include "hosts/aax/standin/AAX_CEffectParameters.h"
#include "hosts/aax/standin/AAX_ICollection.h"
#include "hosts/aax/standin/AAX_IMIDINode.h"

struct ToyAAXConfig {
  std::vector<std::pair<AAX_EStemFormat, AAX_EStemFormat>> Configurations = {
      {AAX_eStemFormat_Mono, AAX_eStemFormat_Mono},
      {AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo},
      {AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo}};
  bool SideChain = false;
  bool MIDIInput = true;
  bool MIDIOutput = true;
  int32_t AuxStereoOutputs = 0;
};

// The configuration the next ToyAAXDescribe uses; tests set it and restore it.
ToyAAXConfig& ToyAAXCurrentConfig();
AAX_Result ToyAAXDescribe(AAX_ICollection* collection);

inline constexpr AAX_CTypeID ToyChunkID = AAX_FourCharCode("Toy1");
inline constexpr const char* ToyGainID = "Gain";
inline constexpr AAX_CFieldIndex ToyGainPort = 8;

class ToyAAXEffect : public AAX_CEffectParameters {
 public:
  ToyAAXEffect();
  ~ToyAAXEffect() override;

  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) override;
  AAX_Result GetNumberOfChunks(int32_t* count) override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) override;
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) override;
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;

  // One block of one instance (from the process procedure).
  void Process(void* context);

  float SampleRate = 0;
  std::string TrackName;
  std::vector<AAX_CTypeID> Notifications;
  std::atomic<int32_t> Blocks{0};
  static std::atomic<int32_t> Live;

 protected:
  AAX_Result EffectInit() override;
};

class ToyAAXGUI : public AAX_CEffectGUI {
 public:
  ToyAAXGUI() { ++Live; }
  ~ToyAAXGUI() override { --Live; }
  static std::atomic<int32_t> Live;
};
