#include "midi/YArpBank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

YSettingsArchive Writing(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::Storing, node); }
YSettingsArchive Reading(YXmlNode& node) { return YSettingsArchive(0, node); }

// The binary value of a sub-item, or an empty vector when there is none.
std::vector<uint8_t> Block(const YXmlNode& node, const char* key) {
  if (!node.HasSubItem(YString::FromCString(key))) return {};
  const YXmlNode& item = node.GetSubItem();
  std::vector<uint8_t> bytes(4096);
  bytes.resize(size_t(item.ReadValueData(bytes.data(), int64_t(bytes.size()), true, YXmlNode::ReadAvailable)));
  return bytes;
}

void PutBlock(YXmlNode& node, const char* key, const std::vector<uint8_t>& bytes) {
  node.GetOrAddSubItem(YString::FromCString(key)).SetValueData(bytes.data(), int64_t(bytes.size()), false);
}

TEST(ArpBank, DefaultsAndTheirTests) {
  YArpBank bank;
  EXPECT_EQ(sizeof bank.Notes + sizeof bank.Octaves + sizeof bank.Velocities + sizeof bank.Lengths +
                sizeof bank.Probabilities,
            size_t(YArpBank::TotalBytes));
  EXPECT_EQ(YArpBank::TotalBytes, 1344);
  EXPECT_TRUE(bank.IsDefaultNoteMatrix());
  EXPECT_TRUE(bank.IsDefaultOctaveMatrix());
  EXPECT_TRUE(YArpBank::IsDefaultLevelMatrix(bank.Velocities));
  for (int32_t c = 0; c < YArpBank::Columns; ++c) {
    EXPECT_EQ(bank.Notes[18][c], 1);
    EXPECT_EQ(bank.Octaves[2][c], 1);
    EXPECT_EQ(bank.Probabilities[0][c], 1);
  }
  bank.Notes[3][7] = 5;  // any non-zero byte is a set cell
  EXPECT_FALSE(bank.IsDefaultNoteMatrix());
  bank.Lengths[0][31] = 0;
  EXPECT_FALSE(YArpBank::IsDefaultLevelMatrix(bank.Lengths));
}

TEST(ArpBank, AFreshBankWritesNothing) {
  YArpBank bank;
  YXmlNode node(YString("Arp"));
  bank.Store(Writing(node));
  EXPECT_EQ(node.GetSubItemCount(), 0);
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST(ArpBank, OneExtraCellWritesTheWholeNoteMatrixOnly) {
  YArpBank bank;
  bank.Notes[0][4] = 1;
  YXmlNode node(YString("Arp"));
  bank.Store(Writing(node));
  EXPECT_EQ(node.GetSubItemCount(), 1);
  const std::vector<uint8_t> notes = Block(node, "Matrix");
  ASSERT_EQ(notes.size(), 800u);
  EXPECT_EQ(0, std::memcmp(notes.data(), bank.Notes, 800));
}

TEST(ArpBank, AnOctaveColumnWithoutARowIsWrittenAtOffsetZero) {
  YArpBank bank;
  bank.Octaves[2][5] = 0;
  bank.Octaves[0][6] = 1;  // column 6 plays +2 and 0
  YXmlNode node(YString("Arp"));
  bank.Store(Writing(node));
  EXPECT_EQ(bank.Octaves[2][5], 1);  // the bank keeps the change
  const std::vector<uint8_t> octaves = Block(node, "OctaveMatrix");
  ASSERT_EQ(octaves.size(), 160u);
  EXPECT_EQ(octaves[2 * 32 + 5], 1);
  EXPECT_EQ(octaves[0 * 32 + 6], 1);
  EXPECT_FALSE(node.HasSubItem(YString("Matrix")));
}

TEST(ArpBank, ReadsTheMatricesItWrote) {
  YArpBank bank;
  for (int32_t c = 0; c < YArpBank::Columns; ++c) {
    bank.Notes[c % YArpBank::NoteRows][c] = 1;
    bank.Velocities[c % 4][c] = 1;
    bank.Velocities[0][c] = 0;
  }
  bank.Probabilities[3][0] = 1;
  YXmlNode node(YString("Arp"));
  bank.Store(Writing(node));
  YArpBank read;
  read.Store(Reading(node));
  EXPECT_EQ(0, std::memcmp(&read.Notes, &bank.Notes, YArpBank::TotalBytes));
}

// Blocks of the wrong size: the note matrix loads what there is, the others
// only a block of at least their size.
struct ShortBlockCase {
  const char* Name;
  const char* Key;
  size_t Size;
  bool LoadsDefault;
};

class ArpBankShortBlocks : public ::testing::TestWithParam<ShortBlockCase> {};

TEST_P(ArpBankShortBlocks, LoadLeniently) {
  const ShortBlockCase& c = GetParam();
  std::vector<uint8_t> bytes(c.Size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % 3 == 0 ? 1 : 0);
  YXmlNode node(YString("Arp"));
  PutBlock(node, c.Key, bytes);
  YArpBank bank;
  std::memset(&bank.Notes, 7, YArpBank::TotalBytes);  // reading must not keep old cells
  bank.Store(Reading(node));

  const bool notes = std::strcmp(c.Key, "Matrix") == 0;
  const uint8_t* matrix = notes ? &bank.Notes[0][0] : &bank.Velocities[0][0];
  const size_t size = notes ? 800 : 128;
  if (c.LoadsDefault) {
    EXPECT_TRUE(notes ? bank.IsDefaultNoteMatrix() : YArpBank::IsDefaultLevelMatrix(bank.Velocities));
  } else {
    for (size_t i = 0; i < size; ++i) EXPECT_EQ(matrix[i], i < bytes.size() ? bytes[i] : 0) << "byte " << i;
  }
  // The matrices without a block take their defaults.
  EXPECT_TRUE(bank.IsDefaultOctaveMatrix());
  EXPECT_TRUE(YArpBank::IsDefaultLevelMatrix(bank.Probabilities));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ArpBankShortBlocks,
    ::testing::Values(ShortBlockCase{"Notes400KeepsTwelveRowsAndAHalf", "Matrix", 400, false},
                      ShortBlockCase{"NotesEmptyIsDefault", "Matrix", 0, true},
                      ShortBlockCase{"NotesLongerIsCut", "Matrix", 900, false},
                      ShortBlockCase{"Velocity100IsDefault", "VelocityMatrix", 100, true},
                      ShortBlockCase{"Velocity200LoadsItsFirst128", "VelocityMatrix", 200, false}),
    [](const ::testing::TestParamInfo<ShortBlockCase>& info) { return std::string(info.param.Name); });

TEST(ArpBank, A400ByteNoteBlockLeavesTheRestOfRow12Clear) {
  std::vector<uint8_t> bytes(400, 1);
  YXmlNode node(YString("Arp"));
  PutBlock(node, "Matrix", bytes);
  YArpBank bank;
  bank.Store(Reading(node));
  for (int32_t c = 0; c < 32; ++c) {
    EXPECT_EQ(bank.Notes[11][c], 1);
    EXPECT_EQ(bank.Notes[12][c], c < 16 ? 1 : 0);
    EXPECT_EQ(bank.Notes[18][c], 0);
  }
}

}  // namespace
