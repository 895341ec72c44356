#pragma once
// YCharFilter: decides which characters a text may hold, and which key groups an
// on-screen keyboard offers for it. Edit fields reject typed characters with it,
// YString::Filter cleans texts with it.

#include <cstdint>

class YCharFilter {
 public:
  // Key-group bits read by the on-screen keyboard.
  enum KeyGroup : uint8_t {
    KeyGroupLetters = 1 << 0,      // letter rows and space bar
    KeyGroupNumbers = 1 << 1,      // number block
    KeyGroupPunctuation = 1 << 2,  // carried, no block depends on it
    KeyGroupLettersAlt = 1 << 3,   // also builds the letter rows
    KeyGroupSymbols = 1 << 4,      // carried, no block depends on it
  };

  // True when the character may stand in the text.
  virtual bool Accepts(const char16_t& character) const = 0;
  // The set of KeyGroup bits an on-screen keyboard builds for this filter.
  virtual uint8_t GetKeyGroups() const = 0;

  // The shared filters, immutable for the life of the process; reach them by address.
  static const YCharFilter& Any;           // every character
  static const YCharFilter& AlphaNumeric;  // 0-9, A-Z, a-z
  static const YCharFilter& Integer;       // '-' and 0-9
  static const YCharFilter& Float;         // ',', '-', '.' and 0-9

 protected:
  constexpr YCharFilter() = default;
  // Filters are never deleted through this interface.
  ~YCharFilter() = default;
};
