// Note-number values: "Off" below 0, the number with its note name otherwise.

#include "params/YNoteNumberValue.h"

#include <gtest/gtest.h>

#include "params/ValueTestText.h"

namespace {

TEST(YNoteNumberValueTest, Texts) {
  int32_t note = -1;
  YNoteNumberValue value(YValueStore::Bind(note));
  struct Case {
    int32_t note;
    const char* text;
  } const cases[] = {{-1, "Off"}, {0, "0 (C-1)"}, {60, "60 (C4)"}, {127, "127 (G9)"}, {69, "69 (A4)"}};
  for (const Case& c : cases) {
    note = c.note;
    EXPECT_EQ(Utf8(value.ToDisplayText()), c.text);
  }
  EXPECT_EQ(value.GetStepCount(), 129);
  EXPECT_EQ(Utf8(value.IndexToText(0)), "Off");
  EXPECT_EQ(Utf8(value.IndexToText(61)), "60 (C4)");
  EXPECT_EQ(Utf8(value.IndexToText(128)), "127 (G9)");
}

TEST(YNoteNumberValueTest, StoredAsTheNumber) {
  int32_t note = 200;
  YNoteNumberValue value(YValueStore::Bind(note));
  EXPECT_EQ(note, 127);  // clamped at construction
  note = -1;
  EXPECT_EQ(Utf8(value.ToString()), "-1");
  value.FromString(YString("64"));
  EXPECT_EQ(note, 64);
  EXPECT_TRUE(value.SetIndex(0));
  EXPECT_EQ(note, -1);
  EXPECT_TRUE(value.SetIndex(128));
  EXPECT_EQ(note, 127);
}

}  // namespace
