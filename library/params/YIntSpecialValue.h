#pragma once
// YIntSpecialValue: an integer value one of whose numbers is shown as a word
// ("Off" for a quantization of 1). Display texts and the captions of the
// settings by index show the word for that number, the plain number for the
// others; storage keeps the number.
//
//   YIntSpecialValue quantization(YValueStore::Bind(steps), 1, 100, 1, YString("Off"));

#include <cstdint>

#include "params/YIntValue.h"

class YIntSpecialValue : public YIntValue {
 public:
  YIntSpecialValue(const YValueStore& store, int32_t min, int32_t max, int32_t special, const YString& specialText)
      : YIntValue(store, min, max), Special(special), SpecialText(specialText) {}

  YString ToDisplayText() const override { return GetNumber() == Special ? SpecialText : YIntValue::ToDisplayText(); }
  YString IndexToText(int32_t index) const override {
    return int64_t(GetMin()) + index == Special ? SpecialText : YIntValue::IndexToText(index);
  }

  int32_t GetSpecial() const { return Special; }
  const YString& GetSpecialText() const { return SpecialText; }

 private:
  int32_t Special;
  YString SpecialText;
};
