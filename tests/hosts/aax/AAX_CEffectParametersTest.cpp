// The effect-parameters base of the AAX stand-in: parameter queries, the
// control-state chunk 'elck' and its errors, as the fake host reaches them.

#include "hosts/aax/standin/AAX_CEffectParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "FakeAAXHost.h"
#include "ToyAAXEffect.h"

namespace {

class AAXEffectParametersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Host.Describe(&ToyAAXDescribe), AAX_SUCCESS);
    Instance = Host.CreateInstance("Toy", 0);
    ASSERT_NE(Instance, nullptr) << Host.LastError();
    Effect = Instance->Effect();
  }
  std::vector<char> ControlState() {
    FakeAAXChunkData chunk;
    EXPECT_EQ(Instance->ReadChunk(AAX_ControlStateChunkID, &chunk), AAX_SUCCESS);
    return chunk.Bytes;
  }

  FakeAAXHost Host;
  FakeAAXInstance* Instance = nullptr;
  AAX_CEffectParameters* Effect = nullptr;
};

TEST_F(AAXEffectParametersTest, UnknownIdentifiersAndNullOutputs) {
  AAX_CString text;
  double value = 0;
  int32_t number = 0;
  bool flag = false;
  AAX_EParameterType type{};
  const std::function<AAX_Result(AAX_CParamID)> calls[] = {
      [&](AAX_CParamID id) { return Effect->GetParameterName(id, &text); },
      [&](AAX_CParamID id) { return Effect->GetParameterNameOfLength(id, &text, 4); },
      [&](AAX_CParamID id) { return Effect->GetParameterNormalizedValue(id, &value); },
      [&](AAX_CParamID id) { return Effect->GetParameterDefaultNormalizedValue(id, &value); },
      [&](AAX_CParamID id) { return Effect->GetParameterValueString(id, &text, 8); },
      [&](AAX_CParamID id) { return Effect->GetParameterStringFromValue(id, 0.5, &text, 8); },
      [&](AAX_CParamID id) { return Effect->GetParameterValueFromString(id, &value, AAX_CString("1")); },
      [&](AAX_CParamID id) { return Effect->GetParameterIndex(id, &number); },
      [&](AAX_CParamID id) { return Effect->GetParameterIsAutomatable(id, &flag); },
      [&](AAX_CParamID id) { return Effect->GetParameterNumberOfSteps(id, &number); },
      [&](AAX_CParamID id) { return Effect->GetParameterType(id, &type); },
      [&](AAX_CParamID id) { return Effect->SetParameterNormalizedValue(id, 0.5); },
      [&](AAX_CParamID id) { return Effect->SetParameterNormalizedRelative(id, 0.1); },
      [&](AAX_CParamID id) { return Effect->UpdateParameterNormalizedValue(id, 0.5, AAX_eUpdateSource_Unspecified); },
      [&](AAX_CParamID id) { return Effect->TouchParameter(id); },
      [&](AAX_CParamID id) { return Effect->ReleaseParameter(id); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(calls[i]("gain"), AAX_ERROR_INVALID_PARAMETER_ID) << "call " << i;  // identifiers are case-sensitive
    EXPECT_EQ(calls[i](nullptr), AAX_ERROR_INVALID_PARAMETER_ID) << "call " << i;
    EXPECT_EQ(calls[i](ToyGainID), AAX_SUCCESS) << "call " << i;
  }
  EXPECT_EQ(Effect->GetParameterName(ToyGainID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(Effect->GetParameterNormalizedValue(ToyGainID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(Effect->GetChunkSize(AAX_ControlStateChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(Effect->GetChunk(AAX_ControlStateChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(Effect->SetChunk(AAX_ControlStateChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AAXEffectParametersTest, AnswersFromTheParameterObjects) {
  AAX_CString text;
  EXPECT_EQ(Effect->GetMasterBypassParameter(&text), AAX_SUCCESS);
  EXPECT_EQ(text, "MasterBypassID");
  int32_t index = -1;
  EXPECT_EQ(Effect->GetParameterIndex(ToyGainID, &index), AAX_SUCCESS);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Effect->GetParameterIDFromIndex(0, &text), AAX_SUCCESS);
  EXPECT_EQ(text, cDefaultMasterBypassID);
  EXPECT_EQ(Effect->GetParameterIDFromIndex(2, &text), AAX_ERROR_INVALID_PARAMETER_ID);

  Effect->GetParameterNameOfLength(cDefaultMasterBypassID, &text, 6);
  EXPECT_EQ(text, "Master");
  Effect->GetParameterName(cDefaultMasterBypassID, &text);
  EXPECT_EQ(text, "Master Bypass");

  const struct {
    int32_t Limit;
    const char* Text;
  } texts[] = {{-1, "1.00 x"}, {6, "1.00 x"}, {5, "1.00"}, {2, "1"}, {0, ""}};
  for (const auto& t : texts) {
    Effect->GetParameterValueString(ToyGainID, &text, t.Limit);
    EXPECT_EQ(text, t.Text) << t.Limit;
  }
  Effect->GetParameterStringFromValue(cDefaultMasterBypassID, 0.3, &text, 8);
  EXPECT_EQ(text, "bypass");
  double value = 0;
  Effect->GetParameterValueFromString(ToyGainID, &value, AAX_CString("1.5 x"));
  EXPECT_DOUBLE_EQ(value, 0.75);
  Effect->GetParameterValueFromString(ToyGainID, &value, AAX_CString("loud"));  // unreadable: the current value
  EXPECT_DOUBLE_EQ(value, 0.5);

  Effect->SetParameterNormalizedValue(ToyGainID, 0.9);
  Effect->SetParameterNormalizedRelative(ToyGainID, 0.3);
  Effect->GetParameterNormalizedValue(ToyGainID, &value);
  EXPECT_DOUBLE_EQ(value, 1.0);
  Effect->SetParameterNormalizedRelative(ToyGainID, -5.0);
  Effect->GetParameterNormalizedValue(ToyGainID, &value);
  EXPECT_DOUBLE_EQ(value, 0.0);
  Effect->GetParameterDefaultNormalizedValue(ToyGainID, &value);
  EXPECT_DOUBLE_EQ(value, 0.5);
}

TEST_F(AAXEffectParametersTest, ChunkIndicesAndIds) {
  int32_t count = 0;
  EXPECT_EQ(Effect->AAX_CEffectParameters::GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 1);
  AAX_CTypeID id = 99;
  EXPECT_EQ(Effect->AAX_CEffectParameters::GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, AAX_ControlStateChunkID);
  for (const int32_t index : {-1, 1, 2}) {
    id = 99;
    EXPECT_EQ(Effect->AAX_CEffectParameters::GetChunkIDFromIndex(index, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);
  }
  uint32_t size = 0;
  EXPECT_EQ(Effect->AAX_CEffectParameters::GetChunkSize(AAX_FourCharCode("Brsb"), &size), AAX_ERROR_INVALID_CHUNK_ID);
  // 4-byte count, then 4 + 14 + 8 and 4 + 4 + 8 bytes for the two parameters.
  EXPECT_EQ(Effect->GetChunkSize(AAX_ControlStateChunkID, &size), AAX_SUCCESS);
  EXPECT_EQ(size, 4u + 26u + 16u);
}

TEST_F(AAXEffectParametersTest, ControlStateRoundTripsAndCompares) {
  Instance->RequestParameter(ToyGainID, 0.3);
  const std::vector<char> saved = ControlState();
  YAAXChunk record = YAAXChunk::FromBytes(AAX_ControlStateChunkID, saved);
  bool equal = false;
  EXPECT_EQ(Effect->CompareActiveChunk(record.Get(), &equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);

  Instance->RequestParameter(ToyGainID, 0.8);
  Instance->RequestParameter(cDefaultMasterBypassID, 1.0);
  EXPECT_EQ(Effect->CompareActiveChunk(record.Get(), &equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);
  EXPECT_EQ(Effect->SetChunk(AAX_ControlStateChunkID, record.Get()), AAX_SUCCESS);
  EXPECT_FLOAT_EQ(float(Instance->NormalizedValue(ToyGainID)), 0.3f);
  EXPECT_DOUBLE_EQ(Instance->NormalizedValue(cDefaultMasterBypassID), 0.0);
  EXPECT_EQ(Effect->CompareActiveChunk(record.Get(), &equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);

  record.Get()->fChunkID = AAX_FourCharCode("Brsb");  // another chunk is never equal
  EXPECT_EQ(Effect->CompareActiveChunk(record.Get(), &equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);
}

TEST_F(AAXEffectParametersTest, DamagedControlStateChangesNothing) {
  Instance->RequestParameter(ToyGainID, 0.3);
  const std::vector<char> good = ControlState();
  Instance->RequestParameter(ToyGainID, 0.6);
  const double current = Instance->NormalizedValue(ToyGainID);
  const auto withCount = [&](uint32_t count) {
    std::vector<char> bytes = good;
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
  };
  const auto withFirstLength = [&](uint32_t length) {
    std::vector<char> bytes = good;
    std::memcpy(bytes.data() + 4, &length, 4);
    return bytes;
  };
  std::vector<char> longer = good;
  longer.push_back(0);
  const std::vector<std::vector<char>> damaged = {
      {},
      {1, 0},
      std::vector<char>(good.begin(), good.end() - 1),
      longer,
      withCount(3),
      withCount(0xFFFFFFFF),
      withFirstLength(0x7FFFFFFF),
      withFirstLength(0xFFFFFFF0),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    YAAXChunk record = YAAXChunk::FromBytes(AAX_ControlStateChunkID, damaged[i]);
    EXPECT_EQ(Effect->SetChunk(AAX_ControlStateChunkID, record.Get()), AAX_ERROR_INCORRECT_CHUNK_SIZE) << i;
    EXPECT_EQ(Instance->NormalizedValue(ToyGainID), current) << i;
  }
  YAAXChunk negative = YAAXChunk::FromBytes(AAX_ControlStateChunkID, good);
  negative.Get()->fSize = -1;
  EXPECT_EQ(Effect->SetChunk(AAX_ControlStateChunkID, negative.Get()), AAX_ERROR_INCORRECT_CHUNK_SIZE);

  // Too little room for the data: refused, nothing written.
  FakeAAXChunkData chunk;
  EXPECT_EQ(Instance->ReadChunk(AAX_ControlStateChunkID, &chunk, false, false, uint32_t(good.size() - 1)),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

TEST_F(AAXEffectParametersTest, LifeCycleWithoutAndWithAController) {
  ToyAAXEffect loose;
  EXPECT_FALSE(loose.IsInitialized());
  EXPECT_EQ(loose.Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(loose.GenerateCoefficients(), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(loose.Transport(), nullptr);

  // A second Initialize starts over instead of registering the parameters twice.
  EXPECT_EQ(Effect->Initialize(Instance), AAX_SUCCESS);
  int32_t count = 0;
  Effect->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 2);
  Effect->Uninitialize();
  Effect->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Effect->IsInitialized());
  EXPECT_EQ(Effect->Initialize(Instance), AAX_SUCCESS);  // so that the host's teardown finds it whole
}

}  // namespace
