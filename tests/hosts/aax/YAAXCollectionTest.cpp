// The recording description objects: what a plug-in describes is kept in
// order, and calls naming foreign or null objects are refused.

#include "hosts/aax/standin/YAAXCollection.h"

#include <gtest/gtest.h>

#include "hosts/aax/standin/AAX_CEffectGUI.h"
#include "hosts/aax/standin/AAX_CEffectParameters.h"

namespace {

AAX_CEffectParameters* CreateNothing() { return nullptr; }
AAX_CEffectGUI* CreateNoGUI() { return nullptr; }
void ProcessNothing(void* const[], const void*) {}

TEST(AAXDescriptionRecord, KeepsFieldsPropertiesAndProceduresInOrder) {
  YAAXCollection collection;
  AAX_IEffectDescriptor* effect = collection.NewDescriptor();
  ASSERT_NE(effect, nullptr);
  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->AddAudioIn(0), AAX_SUCCESS);
  EXPECT_EQ(component->AddSideChainIn(1), AAX_SUCCESS);
  EXPECT_EQ(component->AddAudioOut(2), AAX_SUCCESS);
  EXPECT_EQ(component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, "Output 2"), AAX_SUCCESS);
  EXPECT_EQ(component->AddAudioBufferLength(3), AAX_SUCCESS);
  EXPECT_EQ(component->AddDataInPort(4, 4, 1), AAX_SUCCESS);
  EXPECT_EQ(component->AddPrivateData(7, 8, 0), AAX_SUCCESS);
  EXPECT_EQ(component->AddMIDINode(5, AAX_eMIDINodeType_LocalInput, "In", 0xFFFF), AAX_SUCCESS);
  EXPECT_EQ(component->AddMIDINode(6, AAX_eMIDINodeType_LocalOutput, "Out", 0x00FF), AAX_SUCCESS);
  EXPECT_EQ(component->AddPrivateData(9, -1, 0), AAX_ERROR_NULL_OBJECT);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  ASSERT_NE(properties, nullptr);
  properties->AddProperty(AAX_eProperty_ManufacturerID, 11111);
  properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Mono);
  properties->AddProperty(AAX_eProperty_Switch304, 1);
  properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
  EXPECT_EQ(component->AddProcessProc_Native(&ProcessNothing, properties, nullptr, nullptr), AAX_SUCCESS);
  EXPECT_EQ(effect->AddComponent(component), AAX_SUCCESS);
  EXPECT_EQ(effect->AddName("Long Name"), AAX_SUCCESS);
  EXPECT_EQ(effect->AddName("Short"), AAX_SUCCESS);
  EXPECT_EQ(effect->AddProcPtr(&CreateNothing, AAX_eProcPtrID_Create_EffectParameters), AAX_SUCCESS);
  EXPECT_EQ(effect->AddProcPtr(&CreateNoGUI, AAX_eProcPtrID_Create_EffectGUI), AAX_SUCCESS);
  EXPECT_EQ(collection.AddEffect("Fx", effect), AAX_SUCCESS);
  EXPECT_EQ(collection.SetManufacturerName("Maker"), AAX_SUCCESS);
  EXPECT_EQ(collection.AddPackageName("Pack"), AAX_SUCCESS);
  EXPECT_EQ(collection.SetPackageVersion(0x20900), AAX_SUCCESS);

  ASSERT_EQ(collection.GetEffects().size(), 1u);
  const YAAXEffectDescription* recorded = collection.FindEffect("Fx");
  ASSERT_EQ(recorded, collection.GetEffects()[0].Description);
  EXPECT_EQ(recorded->GetNames(), (std::vector<std::string>{"Long Name", "Short"}));
  EXPECT_EQ(recorded->FindEffectParametersProc(), &CreateNothing);
  EXPECT_EQ(recorded->FindGUIProc(), &CreateNoGUI);
  EXPECT_EQ(collection.GetManufacturerName(), "Maker");
  EXPECT_EQ(collection.GetPackageVersion(), 0x20900u);

  ASSERT_EQ(recorded->GetComponents().size(), 1u);
  const YAAXComponentDescription& c = *recorded->GetComponents()[0];
  using Kind = YAAXFieldDeclaration::Kind;
  const struct {
    Kind FieldKind;
    AAX_CFieldIndex Field;
  } expected[] = {{Kind::AudioIn, 0},       {Kind::SideChainIn, 1},       {Kind::AudioOut, 2},
                  {Kind::AuxOutputStem, 0}, {Kind::AudioBufferLength, 3}, {Kind::DataInPort, 4},
                  {Kind::PrivateData, 7},   {Kind::MIDINode, 5},          {Kind::MIDINode, 6}};
  ASSERT_EQ(c.GetFields().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(c.GetFields()[i].FieldKind, expected[i].FieldKind) << i;
    EXPECT_EQ(c.GetFields()[i].Field, expected[i].Field) << i;
  }
  EXPECT_EQ(c.GetFields()[3].Name, "Output 2");
  EXPECT_EQ(c.GetFields()[3].StemFormat, AAX_eStemFormat_Stereo);
  EXPECT_EQ(c.GetFields()[5].Size, 4u);
  EXPECT_EQ(c.GetFields()[5].Type, 1);
  EXPECT_EQ(c.GetFields()[8].ChannelMask, 0x00FFu);
  EXPECT_EQ(c.GetFields()[8].Type, AAX_eMIDINodeType_LocalOutput);
  EXPECT_EQ(c.FindFields(Kind::MIDINode).size(), 2u);

  ASSERT_EQ(c.GetProcessProcedures().size(), 1u);
  EXPECT_EQ(c.GetProcessProcedures()[0].Process, &ProcessNothing);
  const YAAXPropertyMap* map = c.GetProperties();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetProperties().size(), 4u);  // every addition, in order
  EXPECT_EQ(map->GetProperties()[2].first, AAX_eProperty_Switch304);
  AAX_CPropertyValue value = 0;
  EXPECT_TRUE(map->GetProperty(AAX_eProperty_InputStemFormat, &value));
  EXPECT_EQ(value, AAX_CPropertyValue(AAX_eStemFormat_Stereo));  // the last one counts
  EXPECT_FALSE(map->GetProperty(AAX_eProperty_OutputStemFormat, &value));
}

TEST(AAXDescriptionRecord, RefusesForeignNullAndRepeatedObjects) {
  YAAXCollection collection, other;
  AAX_IEffectDescriptor* effect = collection.NewDescriptor();
  AAX_IEffectDescriptor* foreignEffect = other.NewDescriptor();
  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  AAX_IComponentDescriptor* foreignComponent = foreignEffect->NewComponentDescriptor();
  AAX_IPropertyMap* foreignMap = foreignComponent->NewPropertyMap();

  EXPECT_EQ(component->AddProcessProc_Native(nullptr, nullptr, nullptr, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(component->AddProcessProc_Native(&ProcessNothing, foreignMap, nullptr, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddComponent(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddComponent(foreignComponent), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddComponent(component), AAX_SUCCESS);
  EXPECT_EQ(effect->AddComponent(component), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddProcPtr(AAX_CreateEffectParametersProc(nullptr), 0), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddName(nullptr), AAX_ERROR_NULL_OBJECT);

  EXPECT_EQ(collection.AddEffect("Fx", nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(collection.AddEffect("Fx", foreignEffect), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(collection.AddEffect("", effect), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(collection.AddEffect(nullptr, effect), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(collection.AddEffect("Fx", effect), AAX_SUCCESS);
  EXPECT_EQ(collection.AddEffect("Fx", collection.NewDescriptor()), AAX_ERROR_NULL_OBJECT);  // id taken
  EXPECT_EQ(collection.AddEffect("Fx2", effect), AAX_ERROR_NULL_OBJECT);                     // added before
  EXPECT_EQ(collection.GetEffects().size(), 1u);
  EXPECT_EQ(collection.FindEffect("Fx")->GetComponents().size(), 1u);
}

TEST(AAXDescriptionRecord, ProceduresAreFoundOnlyUnderTheirOwnIds) {
  YAAXEffectDescription effect;
  effect.AddProcPtr(&CreateNothing, AAX_eProcPtrID_Create_EffectGUI);  // wrong id for its kind
  effect.AddProcPtr(&CreateNoGUI, AAX_eProcPtrID_Create_EffectParameters);
  EXPECT_EQ(effect.FindEffectParametersProc(), nullptr);
  EXPECT_EQ(effect.FindGUIProc(), nullptr);
  EXPECT_EQ(effect.GetEffectParametersProcs().size(), 1u);
  EXPECT_EQ(effect.GetGUIProcs().size(), 1u);
}

}  // namespace
