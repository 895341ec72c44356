#include "hosts/aax/standin/YAAXCollection.h"

#include <algorithm>

namespace {

template <typename Owned, typename Pointer>
const Owned* FindMade(const std::vector<std::unique_ptr<Owned>>& made, Pointer* pointer) {
  for (const auto& object : made)
    if (static_cast<const Pointer*>(object.get()) == pointer) return object.get();
  return nullptr;
}

YAAXFieldDeclaration Declare(YAAXFieldDeclaration::Kind kind, AAX_CFieldIndex field) {
  YAAXFieldDeclaration declaration;
  declaration.FieldKind = kind;
  declaration.Field = field;
  return declaration;
}

}  // namespace

// ---- property map ----

AAX_Result YAAXPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value) {
  Properties.emplace_back(property, value);
  return AAX_SUCCESS;
}

bool YAAXPropertyMap::GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const {
  for (auto entry = Properties.rbegin(); entry != Properties.rend(); ++entry) {
    if (entry->first != property) continue;
    if (value) *value = entry->second;
    return true;
  }
  return false;
}

// ---- component ----

AAX_Result YAAXComponentDescription::Add(YAAXFieldDeclaration declaration) {
  Fields.push_back(std::move(declaration));
  return AAX_SUCCESS;
}

AAX_Result YAAXComponentDescription::AddAudioIn(AAX_CFieldIndex field) {
  return Add(Declare(YAAXFieldDeclaration::AudioIn, field));
}

AAX_Result YAAXComponentDescription::AddAudioOut(AAX_CFieldIndex field) {
  return Add(Declare(YAAXFieldDeclaration::AudioOut, field));
}

AAX_Result YAAXComponentDescription::AddAudioBufferLength(AAX_CFieldIndex field) {
  return Add(Declare(YAAXFieldDeclaration::AudioBufferLength, field));
}

AAX_Result YAAXComponentDescription::AddSideChainIn(AAX_CFieldIndex field) {
  return Add(Declare(YAAXFieldDeclaration::SideChainIn, field));
}

AAX_Result YAAXComponentDescription::AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format,
                                                      const char* name) {
  YAAXFieldDeclaration declaration = Declare(YAAXFieldDeclaration::AuxOutputStem, field);
  declaration.StemFormat = format;
  declaration.Name = name ? name : "";
  return Add(std::move(declaration));
}

AAX_Result YAAXComponentDescription::AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                                   AAX_EDataInPortType type) {
  YAAXFieldDeclaration declaration = Declare(YAAXFieldDeclaration::DataInPort, field);
  declaration.Size = packetSize;
  declaration.Type = type;
  return Add(std::move(declaration));
}

AAX_Result YAAXComponentDescription::AddPrivateData(AAX_CFieldIndex field, int32_t size,
                                                    AAX_EPrivateDataOptions options) {
  if (size < 0) return AAX_ERROR_NULL_OBJECT;
  YAAXFieldDeclaration declaration = Declare(YAAXFieldDeclaration::PrivateData, field);
  declaration.Size = uint32_t(size);
  declaration.Type = options;
  return Add(std::move(declaration));
}

AAX_Result YAAXComponentDescription::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                                 uint32_t channelMask) {
  YAAXFieldDeclaration declaration = Declare(YAAXFieldDeclaration::MIDINode, field);
  declaration.Type = type;
  declaration.Name = name ? name : "";
  declaration.ChannelMask = channelMask;
  return Add(std::move(declaration));
}

AAX_IPropertyMap* YAAXComponentDescription::NewPropertyMap() {
  PropertyMaps.push_back(std::make_unique<YAAXPropertyMap>());
  return PropertyMaps.back().get();
}

AAX_Result YAAXComponentDescription::AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                                           AAX_CInstanceInitProc instanceInit,
                                                           AAX_CBackgroundProc background) {
  if (!process) return AAX_ERROR_NULL_OBJECT;
  const YAAXPropertyMap* map = nullptr;
  if (properties) {
    map = FindMade(PropertyMaps, properties);
    if (!map) return AAX_ERROR_NULL_OBJECT;
  }
  Procedures.push_back({process, map, instanceInit, background});
  return AAX_SUCCESS;
}

std::vector<const YAAXFieldDeclaration*> YAAXComponentDescription::FindFields(YAAXFieldDeclaration::Kind kind) const {
  std::vector<const YAAXFieldDeclaration*> found;
  for (const auto& field : Fields)
    if (field.FieldKind == kind) found.push_back(&field);
  return found;
}

const YAAXPropertyMap* YAAXComponentDescription::GetProperties() const {
  return Procedures.empty() ? nullptr : Procedures.front().Properties;
}

// ---- effect ----

AAX_IComponentDescriptor* YAAXEffectDescription::NewComponentDescriptor() {
  Made.push_back(std::make_unique<YAAXComponentDescription>());
  return Made.back().get();
}

AAX_Result YAAXEffectDescription::AddComponent(AAX_IComponentDescriptor* component) {
  const YAAXComponentDescription* made = FindMade(Made, component);
  if (!made || std::find(Added.begin(), Added.end(), made) != Added.end()) return AAX_ERROR_NULL_OBJECT;
  Added.push_back(made);
  return AAX_SUCCESS;
}

AAX_Result YAAXEffectDescription::AddName(const char* name) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  Names.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result YAAXEffectDescription::AddProcPtr(AAX_CreateEffectParametersProc create, AAX_CProcPtrID id) {
  if (!create) return AAX_ERROR_NULL_OBJECT;
  EffectParametersProcs.emplace_back(id, create);
  return AAX_SUCCESS;
}

AAX_Result YAAXEffectDescription::AddProcPtr(AAX_CreateEffectGUIProc create, AAX_CProcPtrID id) {
  if (!create) return AAX_ERROR_NULL_OBJECT;
  GUIProcs.emplace_back(id, create);
  return AAX_SUCCESS;
}

AAX_CreateEffectParametersProc YAAXEffectDescription::FindEffectParametersProc() const {
  for (const auto& [id, create] : EffectParametersProcs)
    if (id == AAX_eProcPtrID_Create_EffectParameters) return create;
  return nullptr;
}

AAX_CreateEffectGUIProc YAAXEffectDescription::FindGUIProc() const {
  for (const auto& [id, create] : GUIProcs)
    if (id == AAX_eProcPtrID_Create_EffectGUI) return create;
  return nullptr;
}

// ---- collection ----

AAX_IEffectDescriptor* YAAXCollection::NewDescriptor() {
  Made.push_back(std::make_unique<YAAXEffectDescription>());
  return Made.back().get();
}

AAX_Result YAAXCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) {
  const YAAXEffectDescription* made = FindMade(Made, descriptor);
  if (!made || !effectID || !*effectID || FindEffect(effectID)) return AAX_ERROR_NULL_OBJECT;
  for (const auto& effect : Effects)
    if (effect.Description == made) return AAX_ERROR_NULL_OBJECT;
  Effects.push_back({effectID, made});
  return AAX_SUCCESS;
}

AAX_Result YAAXCollection::SetManufacturerName(const char* name) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  ManufacturerName = name;
  return AAX_SUCCESS;
}

AAX_Result YAAXCollection::AddPackageName(const char* name) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  PackageNames.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result YAAXCollection::SetPackageVersion(uint32_t version) {
  PackageVersion = version;
  return AAX_SUCCESS;
}

const YAAXEffectDescription* YAAXCollection::FindEffect(const std::string& id) const {
  for (const auto& effect : Effects)
    if (effect.ID == id) return effect.Description;
  return nullptr;
}
