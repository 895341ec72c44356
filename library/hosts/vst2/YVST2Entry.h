#pragma once
// The exported VST 2.4 entries of the plug-in library. A host calls
// VSTPluginMain (also exported as "main" and "MAIN", the names older hosts
// look for) with its callback and keeps the effect record it gets back.
// YVST2DispatchCreateInstance is the creation road of one instance of a named
// product: the product's plug-in object inside a new adapter.

#include <cstdint>

#include "hosts/vst2/YVST2Interface.h"

class YAudioPluginVSTAdapter;

// The product every VST 2.4 entry of this library builds.
inline constexpr char VST2ProductName[] = "Tarnwick";
inline constexpr int32_t VST2UniqueID = YVST2FourCC('T', 'a', 'W', 'k');

extern "C" {

// The effect record of a new instance, or null when no usable host is
// present (it answers 0 to audioMasterVersion) or creation failed.
__attribute__((visibility("default"))) YVST2Effect* VSTPluginMain(YVST2HostCallback hostCallback);
__attribute__((visibility("default"))) YVST2Effect* MAIN(YVST2HostCallback hostCallback);

// A new adapter around the named product's plug-in, or null when creating
// the plug-in failed (the user has been warned by the creation road).
__attribute__((visibility("default"))) YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(
    const char* productName, const char* subName, int32_t uniqueID, YVST2HostCallback hostCallback);
}
