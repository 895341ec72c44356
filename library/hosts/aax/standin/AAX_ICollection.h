#pragma once
// The description interfaces through which a plug-in library tells the host
// what it offers: a collection of effects, each effect with its names,
// creation procedures and algorithm components, each component with the
// fields of its algorithm context, its property map and its process procedure.
// The host implements them (YAAXCollection records what a plug-in describes).

#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"
#include "hosts/aax/standin/AAX_ACF.h"

class AAX_CEffectParameters;
class AAX_CEffectGUI;

// Creation procedures: each returns a new object the host owns, or null.
using AAX_CreateEffectParametersProc = AAX_CEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_CEffectGUI* (*)();
// The algorithm's process procedure: the host passes the contexts of one or
// more instances as the range [instancesBegin, instancesEnd) of pointers.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
using AAX_CInstanceInitProc = int32_t (*)(const void* context, int32_t action);
using AAX_CBackgroundProc = int32_t (*)();

class AAX_IPropertyMap {
 public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
  // False when the property was never added.
  virtual bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
};

class AAX_IComponentDescriptor {
 public:
  virtual ~AAX_IComponentDescriptor() = default;
  // Fields of the algorithm context; each names the 8-byte field index the
  // host fills for the algorithm.
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  // An extra output bus appended to the audio output channels.
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) = 0;
  virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, AAX_EPrivateDataOptions options) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                 uint32_t channelMask) = 0;
  // A new property map owned by this descriptor; null on failure.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                           AAX_CInstanceInitProc instanceInit, AAX_CBackgroundProc background) = 0;
};

class AAX_IEffectDescriptor {
 public:
  virtual ~AAX_IEffectDescriptor() = default;
  // A new component descriptor owned by this descriptor; null on failure.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddProcPtr(AAX_CreateEffectParametersProc create, AAX_CProcPtrID id) = 0;
  virtual AAX_Result AddProcPtr(AAX_CreateEffectGUIProc create, AAX_CProcPtrID id) = 0;
};

// The host passes its collection as the registration object (AAX_ACF.h).
class AAX_ICollection : public IACFUnknown {
 public:
  ~AAX_ICollection() override = default;
  // A new effect descriptor owned by this collection; null on failure.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};
