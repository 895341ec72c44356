#pragma once
// The library entry points through which an AAX host loads a plug-in library
// (the ACF layer), and the interface library's own implementation behind them.
// A plug-in library exports the ACF... functions and forwards each to its
// AAX... counterpart here; registration calls the plug-in's
// GetEffectDescriptions.
//
// On this stand-in the host's registration object is the collection it wants
// the effects described into: the `host` of AAXRegisterPlugin is an
// AAX_ICollection. Results are COM codes (ACF_OK, ACF_E_...).

#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"

using ACFRESULT = int32_t;
inline constexpr ACFRESULT ACF_OK = 0;
inline constexpr ACFRESULT ACF_E_NOTIMPL = int32_t(0x80004001u);
inline constexpr ACFRESULT ACF_E_POINTER = int32_t(0x80004003u);
inline constexpr ACFRESULT ACF_E_UNEXPECTED = int32_t(0x8000FFFFu);
inline constexpr ACFRESULT ACF_CLASS_E_CLASSNOTAVAILABLE = int32_t(0x80040111u);

struct acfUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using acfCLSID = acfUID;
using acfIID = acfUID;

// The root of every object that crosses the ACF boundary.
class IACFUnknown {
 public:
  virtual ~IACFUnknown() = default;
};

class AAX_ICollection;

// Defined by the plug-in library: describes its effects into the collection.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The interface library's side of each entry point. Exceptions never leave
// them: registration reports "AAXRegisterPlugin exception caught: <what>" (or
// "... unknown") through the diagnostics and answers ACF_E_UNEXPECTED.
ACFRESULT AAXRegisterPlugin(IACFUnknown* host, IACFUnknown** definition);
ACFRESULT AAXRegisterComponent(IACFUnknown* host, uint32_t index, IACFUnknown** definition);
ACFRESULT AAXGetClassFactory(IACFUnknown* host, const acfCLSID& classID, const acfIID& interfaceID, void** factory);
ACFRESULT AAXCanUnloadNow(IACFUnknown* host);
ACFRESULT AAXStartup(IACFUnknown* host);
ACFRESULT AAXShutdown(IACFUnknown* host);
ACFRESULT AAXGetSDKVersion(uint64_t* version);

// The version this stand-in reports.
inline constexpr uint64_t AAX_StandInSDKVersion = 0x0002000000000000ull;

// Where the interface library's diagnostics go (standard error by default);
// tests replace it. Returns the previous one.
using AAX_DiagnosticsHook = void (*)(const char* message);
AAX_DiagnosticsHook AAX_SetDiagnosticsHook(AAX_DiagnosticsHook hook);
