#include "core/YCharFilter.h"

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

class AnyFilter final : public YCharFilter {
 public:
  constexpr AnyFilter() = default;
  bool Accepts(const char16_t&) const override { return true; }
  uint8_t GetKeyGroups() const override {
    return KeyGroupLetters | KeyGroupNumbers | KeyGroupPunctuation | KeyGroupSymbols;
  }
};

class AlphaNumericFilter final : public YCharFilter {
 public:
  constexpr AlphaNumericFilter() = default;
  bool Accepts(const char16_t& c) const override { return IsDigit(c) || IsAsciiLetter(c); }
  uint8_t GetKeyGroups() const override { return KeyGroupLetters | KeyGroupNumbers; }
};

class IntegerFilter final : public YCharFilter {
 public:
  constexpr IntegerFilter() = default;
  bool Accepts(const char16_t& c) const override { return c == u'-' || IsDigit(c); }
  uint8_t GetKeyGroups() const override { return KeyGroupNumbers; }
};

class FloatFilter final : public YCharFilter {
 public:
  constexpr FloatFilter() = default;
  // ',' '-' '.' are the consecutive code units U+002C to U+002E.
  bool Accepts(const char16_t& c) const override { return (c >= u',' && c <= u'.') || IsDigit(c); }
  uint8_t GetKeyGroups() const override { return KeyGroupNumbers | KeyGroupPunctuation; }
};

// Constant-initialised, so they are usable from any static initialiser.
constinit const AnyFilter AnyInstance;
constinit const AlphaNumericFilter AlphaNumericInstance;
constinit const IntegerFilter IntegerInstance;
constinit const FloatFilter FloatInstance;

}  // namespace

constinit const YCharFilter& YCharFilter::Any = AnyInstance;
constinit const YCharFilter& YCharFilter::AlphaNumeric = AlphaNumericInstance;
constinit const YCharFilter& YCharFilter::Integer = IntegerInstance;
constinit const YCharFilter& YCharFilter::Float = FloatInstance;
