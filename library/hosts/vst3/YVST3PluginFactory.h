#pragma once
// The VST 3 entry of the library: the factory that lists the one class (an
// audio effect whose component, processor and controller are one
// YAudioPluginVST3Adapter) and the exported functions a host looks up.
//
//   IPluginFactory* factory = GetPluginFactory();   // one reference for the caller
//   factory->createInstance(cid, IComponent::iid.Data(), &object);
//   factory->release();
//
// The factory lives while a host holds a reference; the last release
// destroys it, and a later GetPluginFactory makes a new one from the same
// records (filled once per process).

#include <atomic>
#include <cstdint>

#include "hosts/vst3/YVST3Interface.h"

#define Y_VST3_EXPORT extern "C" __attribute__((visibility("default")))

// A four-character code: the first character in the most significant byte.
constexpr uint32_t YVST3FourCharCode(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
         uint32_t(uint8_t(code[3]));
}

// The class identifier: the vendor code 'CoVa', the word 'apro' and the
// plug-in code 'TaWk' twice, in the Linux byte order.
inline constexpr YVST3Uid YVST3ClassId = YVST3Uid::FromWords(YVST3FourCharCode("CoVa"), YVST3FourCharCode("apro"),
                                                             YVST3FourCharCode("TaWk"), YVST3FourCharCode("TaWk"));

class YVST3PluginFactory final : public YVST3::IPluginFactory3 {
 public:
  static constexpr char VendorName[] = "Corvane";
  // No web or mail address until the vendor has real ones: a host never
  // offers a link that leads nowhere.
  static constexpr char VendorUrl[] = "";
  static constexpr char VendorEmail[] = "";
  static constexpr char ClassName[] = "Tarnwick";
  static constexpr char SubCategories[] = "Fx";
  static constexpr char Version[] = "2.9";
  static constexpr char SdkVersion[] = "VST 3.6.5";
  static constexpr char ProductName[] = "Tarnwick";
  static constexpr char CreateOperation[] = "VST3 Plugin main";

  // The factory of the process (created when none exists), with one more
  // reference for the caller.
  static YVST3PluginFactory* Acquire();
  // The factory while one exists, else null (for checks; no reference added).
  static YVST3PluginFactory* Current();

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  YVST3::uint32 addRef() override;
  YVST3::uint32 release() override;

  YVST3::tresult getFactoryInfo(YVST3::PFactoryInfo* info) override;
  YVST3::int32 countClasses() override;
  YVST3::tresult getClassInfo(YVST3::int32 index, YVST3::PClassInfo* info) override;
  YVST3::tresult createInstance(YVST3::FIDString cid, YVST3::FIDString iid, void** object) override;
  YVST3::tresult getClassInfo2(YVST3::int32 index, YVST3::PClassInfo2* info) override;
  YVST3::tresult getClassInfoUnicode(YVST3::int32 index, YVST3::PClassInfoW* info) override;
  YVST3::tresult setHostContext(YVST3::FUnknown* context) override;

  uint32_t GetReferenceCount() const { return References.load(); }

 private:
  YVST3PluginFactory() = default;
  ~YVST3PluginFactory() = default;
  std::atomic<uint32_t> References{1};
};

// The exports. ModuleEntry and ModuleExit do nothing and answer true.
Y_VST3_EXPORT YVST3::IPluginFactory* GetPluginFactory();
Y_VST3_EXPORT bool ModuleEntry(void* libraryHandle);
Y_VST3_EXPORT bool ModuleExit();
// Builds the product's plug-in and its adapter; the adapter's FUnknown (its
// audio processor face) with one reference, or null when creation failed.
// The context is not used.
Y_VST3_EXPORT YVST3::FUnknown* YVST3DispatchCreateInstance(void* context, const char* productName,
                                                           const char* subName);
