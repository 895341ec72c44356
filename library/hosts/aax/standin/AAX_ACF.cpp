#include "hosts/aax/standin/AAX_ACF.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "hosts/aax/standin/AAX_ICollection.h"

namespace {

void PrintDiagnostics(const char* message) { std::fprintf(stderr, "%s\n", message); }

std::atomic<AAX_DiagnosticsHook> Diagnostics{&PrintDiagnostics};

void Report(const std::string& message) { Diagnostics.load()(message.c_str()); }

}  // namespace

AAX_DiagnosticsHook AAX_SetDiagnosticsHook(AAX_DiagnosticsHook hook) {
  return Diagnostics.exchange(hook ? hook : &PrintDiagnostics);
}

ACFRESULT AAXRegisterPlugin(IACFUnknown* host, IACFUnknown** definition) {
  if (definition) *definition = nullptr;
  if (!host || !definition) return ACF_E_POINTER;
  try {
    auto* collection = static_cast<AAX_ICollection*>(host);
    if (GetEffectDescriptions(collection) != AAX_SUCCESS) return ACF_E_UNEXPECTED;
    *definition = host;
    return ACF_OK;
  } catch (const std::exception& e) {
    Report(std::string("AAXRegisterPlugin exception caught: ") + e.what());
  } catch (...) {
    Report("AAXRegisterPlugin exception caught: unknown");
  }
  return ACF_E_UNEXPECTED;
}

ACFRESULT AAXRegisterComponent(IACFUnknown*, uint32_t, IACFUnknown** definition) {
  if (definition) *definition = nullptr;
  return ACF_E_NOTIMPL;
}

ACFRESULT AAXGetClassFactory(IACFUnknown*, const acfCLSID&, const acfIID&, void** factory) {
  if (factory) *factory = nullptr;
  return ACF_CLASS_E_CLASSNOTAVAILABLE;
}

ACFRESULT AAXCanUnloadNow(IACFUnknown*) { return ACF_OK; }
ACFRESULT AAXStartup(IACFUnknown*) { return ACF_OK; }
ACFRESULT AAXShutdown(IACFUnknown*) { return ACF_OK; }

ACFRESULT AAXGetSDKVersion(uint64_t* version) {
  if (!version) return ACF_E_POINTER;
  *version = AAX_StandInSDKVersion;
  return ACF_OK;
}
