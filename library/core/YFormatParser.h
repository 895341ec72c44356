#pragma once
// YFormatParser: reads values back out of a text through the kind of pattern
// that YFormat writes, so that a display such as "+3.50 dB" can be read with
// the pattern "{+0.2} dB" that showed it:
//
//   YFormatParser parser("{0:02}:{1:02}:{2:02}", text);
//   int hours = 0, minutes = 0, seconds = 0;
//   parser >> hours >> minutes >> seconds;
//   if (parser.GetMatched() == 3) ...
//
// Literal text must match exactly (a run of blanks and control characters
// matches any such run); a placeholder's value runs up to the character that
// follows it in the pattern. A mismatch is no error: matching stops and the
// matched count tells the caller how far it got. Only a pattern that ends
// inside a placeholder raises (YFormatPattern::ThrowUnfinishedPlaceholder).

#include <cstdint>

#include "core/YString.h"

class YFormatParser {
 public:
  static constexpr int32_t ValueCount = 32;

  YFormatParser(YString pattern, YString text);

  // Each read takes the value of the next placeholder number. A read past the
  // matched values does nothing. An integer read into 32, 16 or 8 bits of a
  // value that holds no number stores 0 and lowers the matched count so that
  // the caller's test fails and later reads do nothing; the 64-bit read and the
  // floating-point reads have no such test. Values wider than the target wrap.
  YFormatParser& operator>>(int64_t& value);
  YFormatParser& operator>>(int32_t& value);
  YFormatParser& operator>>(int16_t& value);
  YFormatParser& operator>>(int8_t& value);
  YFormatParser& operator>>(double& value);
  YFormatParser& operator>>(float& value);

  // Placeholders matched; callers accept the text when it equals the number of
  // values they read.
  int32_t GetMatched() const { return Matched; }
  // One more than the highest placeholder number met.
  int32_t GetHighest() const { return Highest; }
  // The text matched for a placeholder number (empty until matched).
  const YString& GetValue(int32_t number) const { return Values[number].Text; }
  uint8_t GetFlags(int32_t number) const { return Values[number].Flags; }

 private:
  struct Value {
    YString Text;
    uint8_t Flags = 0;
  };
  // The value text for the next read, or nullptr when reads are over.
  const Value* NextValue() const;
  // Integer reading with the "nothing consumed" test; returns false when the
  // value holds no number.
  template <typename Int>
  bool ReadChecked(Int& value);

  Value Values[ValueCount];
  YString Text;
  int32_t Matched = 0;
  int32_t Highest = 0;
  int32_t Next = 0;
};
