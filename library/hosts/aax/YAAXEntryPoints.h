#pragma once
// The AAX exports of the library, by their plain names and with default
// visibility (the product's version script keeps exactly these):
// - the ACF entry points, through which the host loads the library; each
//   forwards to the interface library (standin/AAX_ACF.h);
// - the creation and information entries and the process callback.
//
// Creation: YAAXDispatchCreateInstance builds the product plug-in through the
// shared creation road and wraps it in a YAudioPluginAAXAdapter; null on any
// failure. The effect's creation procedures pass "Tarnwick".

#include <cstdint>

#include "hosts/aax/YAAXDescription.h"
#include "hosts/aax/standin/AAX_ACF.h"

class YAudioPluginAAXAdapter;
class YAAXGUI;

#define YAAX_EXPORT __attribute__((visibility("default")))

extern "C" {
YAAX_EXPORT ACFRESULT ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** definition);
YAAX_EXPORT ACFRESULT ACFRegisterComponent(IACFUnknown* host, uint32_t index, IACFUnknown** definition);
YAAX_EXPORT ACFRESULT ACFGetClassFactory(IACFUnknown* host, const acfCLSID* classID, const acfIID* interfaceID,
                                         void** factory);
YAAX_EXPORT ACFRESULT ACFCanUnloadNow(IACFUnknown* host);
YAAX_EXPORT ACFRESULT ACFStartup(IACFUnknown* host);
YAAX_EXPORT ACFRESULT ACFShutdown(IACFUnknown* host);
YAAX_EXPORT ACFRESULT ACFGetSDKVersion(uint64_t* version);

YAAX_EXPORT YAudioPluginAAXAdapter* YAAXDispatchCreateInstance(const char* productName, const char* subName);
YAAX_EXPORT YAAXGUI* YAAXDispatchCreateGUI(const char* productName);
// Throws what the creation throws (the registration entry catches it).
YAAX_EXPORT void YAAXDispatchGetPluginInformation(const char* productName, const char* subName,
                                                  YAAXPluginInformation* info);
// The native process procedure of every component: the contexts of one or
// more instances as the range [instancesBegin, instancesEnd).
YAAX_EXPORT void YAAXProcessCallback(void* const instancesBegin[], const void* instancesEnd);
}
