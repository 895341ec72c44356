#pragma once
// The foundation of the VST 3 binary interface as it is on x86-64 Linux:
// basic types, result codes, the 16-byte interface identifier, FUnknown, the
// byte stream, the plug-in base and the factory with its records, and the
// three exports of a plug-in library. Written from the published facts of the
// interface (identifier values, method order, record layouts); every method
// keeps its place in the table of virtual functions, so nothing may be added,
// removed or reordered in these classes.

#include <cstddef>
#include <cstdint>

namespace YVST3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using tresult = int32_t;
using FIDString = const char*;
using CString = const char*;
using TUID = char[16];
using String128 = char16_t[128];

// Result codes of the non-Windows build of the interface.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

}  // namespace YVST3

// A class or interface identifier: sixteen bytes. On Linux each of the four
// 32-bit words is stored most significant byte first (the Windows build
// stores the first word and the halves of the second one the other way round).
struct YVST3Uid {
  char Bytes[16] = {};

  static constexpr YVST3Uid FromWords(uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4) {
    YVST3Uid uid;
    const uint32_t words[4] = {word1, word2, word3, word4};
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b) uid.Bytes[w * 4 + b] = char((words[w] >> (24 - 8 * b)) & 0xFF);
    return uid;
  }

  // The identifier whose bytes start at bytes (sixteen of them).
  static YVST3Uid FromBytes(const char* bytes) {
    YVST3Uid uid;
    for (int i = 0; i < 16; ++i) uid.Bytes[i] = bytes[i];
    return uid;
  }

  // True when the sixteen bytes at other are this identifier; false for null.
  bool Matches(const char* other) const {
    if (!other) return false;
    for (int i = 0; i < 16; ++i)
      if (Bytes[i] != other[i]) return false;
    return true;
  }

  const char* Data() const { return Bytes; }
  constexpr uint32_t Word(int index) const {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b) word = (word << 8) | uint8_t(Bytes[index * 4 + b]);
    return word;
  }
  friend constexpr bool operator==(const YVST3Uid&, const YVST3Uid&) = default;
};
static_assert(sizeof(YVST3Uid) == 16);

namespace YVST3 {

// The root of every interface. Reference counts start at one for the object's
// creator; queryInterface adds one reference to what it hands out.
class FUnknown {
 public:
  virtual tresult queryInterface(const TUID iid, void** object) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

 protected:
  ~FUnknown() = default;
};

// Seek origins of IBStream::seek.
inline constexpr int32 kIBSeekSet = 0;
inline constexpr int32 kIBSeekCur = 1;
inline constexpr int32 kIBSeekEnd = 2;

class IBStream : public FUnknown {
 public:
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 position, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* position) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

 protected:
  ~IBStream() = default;
};

class IPluginBase : public FUnknown {
 public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

 protected:
  ~IPluginBase() = default;
};

// Factory records. Texts are 8-bit (UTF-8) unless the record says otherwise,
// zero-terminated within their fixed fields.
struct PFactoryInfo {
  static constexpr int32 kNoFlags = 0;
  static constexpr int32 kClassesDiscardable = 1;
  static constexpr int32 kLicenseCheck = 2;
  static constexpr int32 kComponentNonDiscardable = 8;
  static constexpr int32 kUnicode = 16;
  static constexpr int32 kNameSize = 64;
  static constexpr int32 kURLSize = 256;
  static constexpr int32 kEmailSize = 128;

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

struct PClassInfo {
  static constexpr int32 kManyInstances = 0x7FFFFFFF;
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

struct PClassInfo2 {
  static constexpr int32 kVendorSize = 64;
  static constexpr int32 kVersionSize = 64;
  static constexpr int32 kSubCategoriesSize = 128;

  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

// The UTF-16 form of PClassInfo2 (category and sub-categories stay 8-bit).
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};

// classFlags of an audio component.
inline constexpr uint32 kDistributable = 1;
inline constexpr uint32 kSimpleModeSupported = 2;

// Class categories a factory reports.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

class IPluginFactory : public FUnknown {
 public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult createInstance(FIDString cid, FIDString iid, void** object) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

 protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
 public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
  static constexpr YVST3Uid iid = YVST3Uid::FromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

 protected:
  ~IPluginFactory3() = default;
};

// The exports of a plug-in library on Linux. ModuleEntry gets the handle the
// loader returned; both answer true on success.
inline constexpr const char* kGetPluginFactoryName = "GetPluginFactory";
inline constexpr const char* kModuleEntryName = "ModuleEntry";
inline constexpr const char* kModuleExitName = "ModuleExit";
using GetPluginFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* libraryHandle);
using ModuleExitProc = bool (*)();

// Record layouts of x86-64 Linux (natural alignment).
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

}  // namespace YVST3
