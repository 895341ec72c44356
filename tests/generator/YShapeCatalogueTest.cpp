#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "generator/YShapeCatalogue.h"

namespace {

class YShapeCatalogueTest : public testing::Test {
 protected:
  void SetUp() override { YShapeCatalogue::Build(); }
};

TEST_F(YShapeCatalogueTest, SineMatchesTheLibrarySineAtEveryEntry) {
  const float* sine = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SineIndex);
  EXPECT_EQ(sine[2048], 1.0f);
  EXPECT_EQ(sine[6144], -1.0f);
  EXPECT_EQ(sine[0], 0.0f);
  EXPECT_EQ(sine[4096], 0.0f);
  for (int32_t n = 0; n < YShapeCatalogue::TableSize; ++n)
    ASSERT_NEAR(sine[n], std::sin(2.0L * 3.14159265358979323846264L * n / 8192.0L), 1e-7) << n;
}

TEST_F(YShapeCatalogueTest, NoiseFollowsTheClassicCGenerator) {
  // The first outputs of x = x * 214013 + 2531011 from 0, bits 16 to 30.
  const int32_t expected[] = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285};
  const float* noise = YShapeCatalogue::GetPeriodic(14);
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(noise[n], float(expected[n] * 2.0 / 32767.0 - 1.0)) << n;
}

TEST_F(YShapeCatalogueTest, ShapesKeepTheirSymmetries) {
  const float* rectangle = YShapeCatalogue::GetPeriodic(YShapeCatalogue::RectangleIndex);
  const float* square = YShapeCatalogue::GetSquare();
  EXPECT_EQ(rectangle[0], 0.0f);
  EXPECT_EQ(rectangle[15], 1.0f);
  EXPECT_EQ(rectangle[4095], 0.0f);
  EXPECT_EQ(rectangle[4096 + 15], -1.0f);
  EXPECT_EQ(square[0], 1.0f);
  EXPECT_EQ(square[8191], -1.0f);
  const float* smoothLeft = YShapeCatalogue::GetStep(29);
  const float* smoothRight = YShapeCatalogue::GetStep(30);
  const float* saw = YShapeCatalogue::GetStep(33);
  const float* sawDown = YShapeCatalogue::GetStep(34);
  for (int32_t m = 0; m < YShapeCatalogue::StepTableSize; ++m) {
    ASSERT_EQ(smoothLeft[m], smoothRight[m]) << m;
    ASSERT_EQ(sawDown[m], float(1.0 - saw[m])) << m;
  }
  // The inharmonic shape fades in and out over 1024 entries.
  const float* disharmonics = YShapeCatalogue::GetPeriodic(8);
  EXPECT_EQ(disharmonics[0], 0.0f);
  EXPECT_EQ(disharmonics[8191], 0.0f);
}

TEST_F(YShapeCatalogueTest, NamesRepeatForTheWobbles) {
  EXPECT_EQ(std::string(YShapeCatalogue::GetName(37)), "Wobble 1");
  EXPECT_EQ(std::string(YShapeCatalogue::GetName(41)), "Wobble 1");
  EXPECT_EQ(std::string(YShapeCatalogue::GetName(52)), "Wobble 4 mirror");
  EXPECT_EQ(std::string(YShapeCatalogue::GetName(5)), "Sine");
  EXPECT_EQ(std::string(YShapeCatalogue::GetName(53)), "");
  EXPECT_EQ(YShapeCatalogue::NameCount, 53);
}

}  // namespace
