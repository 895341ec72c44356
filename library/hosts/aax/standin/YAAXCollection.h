#pragma once
// The host's side of the description interfaces: records, in order, all that a
// plug-in library describes, for a host (or a test) to walk afterwards.
// Every object a plug-in obtains from New... stays owned by the object that
// made it. Calls that name an object made elsewhere, or null, give
// AAX_ERROR_NULL_OBJECT and record nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hosts/aax/standin/AAX_ICollection.h"

class YAAXPropertyMap : public AAX_IPropertyMap {
 public:
  // Every addition is recorded in order; a property added twice keeps its
  // last value for GetProperty.
  AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;
  bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override;
  const std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>>& GetProperties() const { return Properties; }

 private:
  std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> Properties;
};

// One declared field of an algorithm context.
struct YAAXFieldDeclaration {
  enum Kind { AudioIn, AudioOut, AudioBufferLength, SideChainIn, AuxOutputStem, DataInPort, PrivateData, MIDINode };
  Kind FieldKind = AudioIn;
  AAX_CFieldIndex Field = 0;
  AAX_EStemFormat StemFormat = AAX_eStemFormat_None;  // AuxOutputStem
  uint32_t Size = 0;                                  // DataInPort packet size, PrivateData size
  int32_t Type = 0;                                   // port type, private-data options, MIDI node type
  uint32_t ChannelMask = 0;                           // MIDINode
  std::string Name;                                   // AuxOutputStem, MIDINode
};

struct YAAXProcessProcedure {
  AAX_CProcessProc Process;
  const YAAXPropertyMap* Properties;
  AAX_CInstanceInitProc InstanceInit;
  AAX_CBackgroundProc Background;
};

class YAAXComponentDescription : public AAX_IComponentDescriptor {
 public:
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) override;
  AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, AAX_EPrivateDataOptions options) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                         uint32_t channelMask) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  // A null process procedure, or properties not made by this component, are refused.
  AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                   AAX_CInstanceInitProc instanceInit, AAX_CBackgroundProc background) override;

  const std::vector<YAAXFieldDeclaration>& GetFields() const { return Fields; }
  const std::vector<YAAXProcessProcedure>& GetProcessProcedures() const { return Procedures; }
  // The declarations of one kind, in order.
  std::vector<const YAAXFieldDeclaration*> FindFields(YAAXFieldDeclaration::Kind kind) const;
  // The property map of the first process procedure; null when there is none.
  const YAAXPropertyMap* GetProperties() const;

 private:
  AAX_Result Add(YAAXFieldDeclaration declaration);
  std::vector<YAAXFieldDeclaration> Fields;
  std::vector<std::unique_ptr<YAAXPropertyMap>> PropertyMaps;
  std::vector<YAAXProcessProcedure> Procedures;
};

class YAAXEffectDescription : public AAX_IEffectDescriptor {
 public:
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  // A component is added once; a second addition is refused.
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddProcPtr(AAX_CreateEffectParametersProc create, AAX_CProcPtrID id) override;
  AAX_Result AddProcPtr(AAX_CreateEffectGUIProc create, AAX_CProcPtrID id) override;

  const std::vector<std::string>& GetNames() const { return Names; }
  // The components added with AddComponent, in order (not those only made).
  const std::vector<const YAAXComponentDescription*>& GetComponents() const { return Added; }
  // The procedures registered under their ids, in order: (id, procedure).
  const std::vector<std::pair<AAX_CProcPtrID, AAX_CreateEffectParametersProc>>& GetEffectParametersProcs() const {
    return EffectParametersProcs;
  }
  const std::vector<std::pair<AAX_CProcPtrID, AAX_CreateEffectGUIProc>>& GetGUIProcs() const { return GUIProcs; }
  // The procedure registered under the id that names its kind; null when none.
  AAX_CreateEffectParametersProc FindEffectParametersProc() const;
  AAX_CreateEffectGUIProc FindGUIProc() const;

 private:
  std::vector<std::string> Names;
  std::vector<std::unique_ptr<YAAXComponentDescription>> Made;
  std::vector<const YAAXComponentDescription*> Added;
  std::vector<std::pair<AAX_CProcPtrID, AAX_CreateEffectParametersProc>> EffectParametersProcs;
  std::vector<std::pair<AAX_CProcPtrID, AAX_CreateEffectGUIProc>> GUIProcs;
};

class YAAXCollection : public AAX_ICollection {
 public:
  struct Effect {
    std::string ID;
    const YAAXEffectDescription* Description;
  };

  AAX_IEffectDescriptor* NewDescriptor() override;
  // An empty or already used effect id, or a descriptor added before, is refused.
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  const std::vector<Effect>& GetEffects() const { return Effects; }
  const YAAXEffectDescription* FindEffect(const std::string& id) const;
  const std::string& GetManufacturerName() const { return ManufacturerName; }
  const std::vector<std::string>& GetPackageNames() const { return PackageNames; }
  uint32_t GetPackageVersion() const { return PackageVersion; }

 private:
  std::vector<std::unique_ptr<YAAXEffectDescription>> Made;
  std::vector<Effect> Effects;
  std::string ManufacturerName;
  std::vector<std::string> PackageNames;
  uint32_t PackageVersion = 0;
};
