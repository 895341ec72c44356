// The stored form of typed preset names.

#include "presets/YPresetName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Ascii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

TEST(PresetName, CapitalizeTrimmed) {
  const struct {
    const char* Typed;
    const char* Stored;
  } cases[] = {
      {"HELLO WORLD", "Hello world"},
      {"hello", "Hello"},
      {"Abc", "Abc"},
      {"  \tdeep bass \n", "Deep bass"},
      {"A1BC", "A1bc"},
      {"x-RAY", "X-ray"},
      {"x-ray", "X-ray"},
      {"mIXED Case", "Mixed case"},
      {"aBC", "Abc"},
      {"abC", "AbC"},
      {"", ""},
      {"   ", ""},
      {"7 STRINGS", "7 strings"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(CapitalizeTrimmed(YString::FromCString(c.Typed))), Ascii(YString::FromCString(c.Stored)))
        << c.Typed;
  }
}

}  // namespace
