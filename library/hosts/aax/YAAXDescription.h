#pragma once
// How the library presents itself to an AAX host: one effect "Tarnwick" with
// one algorithm component per channel configuration that the plug-in's
// channel range allows, each with its context fields, properties and the
// process callback.
//
// The description is written from a YAAXPluginInformation, so that it can be
// built (and checked) for any channel range; the entry points
// (YAAXEntryPoints.cpp) fill that record from a temporary product plug-in.

#include <cstdint>

#include "hosts/aax/standin/AAX_ICollection.h"

class YAudioPlugin;

// What the description needs to know of the plug-in.
struct YAAXPluginInformation {
  int32_t InputBusCount = 1;
  int32_t OutputBusCount = 1;
  int32_t MinChannelCount = 1;
  int32_t MaxChannelCount = 2;
  uint8_t MIDIInput = 0;
  uint8_t MIDIOutput = 0;
};

struct YAAXMIDIOptions {
  bool Input = false;
  bool Output = false;
};

// The plug-in's MIDI capabilities. The plug-in core carries a MIDI processor
// in every plug-in, so every plug-in takes MIDI input; it has no option for
// MIDI output yet, so none is offered.
YAAXMIDIOptions GetMIDIOptions(const YAudioPlugin& plugin);
// The six values of an initialised plug-in.
YAAXPluginInformation GetPluginInformation(const YAudioPlugin& plugin);

// Names and numbers of the description.
inline constexpr char YAAXEffectName[] = "Tarnwick";
inline constexpr char YAAXMIDIInputName[] = "Tarnwick";
inline constexpr char YAAXMIDIOutputName[] = "Tarnwick Out";
inline constexpr uint32_t YAAXPackageVersion = 0x20900;
inline constexpr AAX_CTypeID YAAXManufacturerID = AAX_FourCharCode("CoVa");
inline constexpr AAX_CTypeID YAAXProductID = AAX_FourCharCode("TaWk");
inline constexpr int32_t YAAXAudioSuiteIDBase = 0x3E112B17;
inline constexpr int32_t YAAXAmbisonicConfiguration = 36;

// The stem format of a channel count (AAX_eStemFormat_None where there is none).
AAX_EStemFormat YAAXStemFormat(int32_t channels, bool ambisonic);

// One channel configuration of a component.
struct YAAXChannelConfiguration {
  int32_t Inputs;
  int32_t Outputs;
  int32_t Number;
  bool Ambisonic;
};
// The configurations the channel range allows, in order; returns how many
// were written (at most `room`).
int32_t YAAXChannelConfigurations(const YAAXPluginInformation& info, YAAXChannelConfiguration* out, int32_t room);

// Describes the effect into `descriptor`: names, the two creation procedures
// and the components. Components the descriptor cannot make are skipped.
void YAAXDescribeEffect(AAX_IEffectDescriptor* descriptor, const YAAXPluginInformation& info,
                        AAX_CreateEffectParametersProc createEffect, AAX_CreateEffectGUIProc createGUI);
// The whole collection: a descriptor, the effect, manufacturer, package name
// and version. AAX_ERROR_NULL_OBJECT when the collection gives no descriptor.
AAX_Result YAAXDescribeCollection(AAX_ICollection* collection, const YAAXPluginInformation& info,
                                  AAX_CreateEffectParametersProc createEffect, AAX_CreateEffectGUIProc createGUI);
