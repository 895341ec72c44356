// Codes and stem formats of the AAX stand-in, against their published values.

#include "hosts/aax/standin/AAXTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(AAXTypes, FourCharacterCodesPutTheFirstCharacterHighest) {
  const struct {
    AAX_CTypeID Code;
    uint32_t Expected;
  } cases[] = {
      {AAX_FourCharCode("Brsb"), 0x42727362},
      {AAX_ControlStateChunkID, 0x656C636B},
      {AAX_FourCharCode("CoVa"), 0x436F5661},
      {AAX_eNotificationEvent_EnteringOfflineMode, 0x41586F66},
      {AAX_eNotificationEvent_ExitingOfflineMode, 0x41586F78},
      {AAX_eNotificationEvent_TrackNameChanged, 0x4158746E},
      {AAX_eNotificationEvent_SessionPathChanged, 0x41587370},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Code, c.Expected) << std::hex << c.Expected;
}

TEST(AAXTypes, StemFormatsCarryTheirChannelCounts) {
  const struct {
    AAX_EStemFormat Format;
    int32_t Channels;
  } cases[] = {
      {AAX_eStemFormat_Mono, 1},   {AAX_eStemFormat_Stereo, 2},  {AAX_eStemFormat_LCR, 3},
      {AAX_eStemFormat_Quad, 4},   {AAX_eStemFormat_5_0, 5},     {AAX_eStemFormat_5_1, 6},
      {AAX_eStemFormat_7_0, 7},    {AAX_eStemFormat_7_1, 8},     {AAX_eStemFormat_Ambi_1, 4},
      {AAX_eStemFormat_Ambi_2, 9}, {AAX_eStemFormat_Ambi_3, 16}, {AAX_eStemFormat_None, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AAX_StemFormatChannelCount(c.Format), c.Channels) << std::hex << c.Format;
  EXPECT_NE(AAX_eStemFormat_Quad, AAX_eStemFormat_Ambi_1);  // same count, different layouts
}

}  // namespace
