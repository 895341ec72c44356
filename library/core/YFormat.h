#pragma once
// YFormat: builds a message from a pattern with numbered placeholders "{0}" to
// "{31}" and a sequence of arguments:
//
//   YFormat format("Could not rename file \"{0}\" to \"{1}\".");
//   format << oldName << newName;
//   ThrowException(format);
//
// The pattern is parsed once into its literal text and the insertion point of
// each placeholder; every argument then goes to the point of the next
// placeholder number. Options follow the number inside the braces, usually
// after a ":" or ";" separator:
//   "x"          hexadecimal integer (upper-case digits);
//   "+"          "+" in front of positive numbers;
//   " " or "0"   fill character, followed by the minimum digit count ("{0:02}");
//   "."          decimals of a floating-point argument ("{0.2}"), 4 by default.
// "{{" gives "{" and "}}" gives "}". Nothing is allocated beyond the text's own
// storage; short messages stay inline.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/YString.h"

class YFormat {
 public:
  static constexpr int32_t SlotCount = 32;
  enum Flag : uint8_t { FlagHex = 1, FlagPlus = 2 };

  // One placeholder number.
  struct Slot {
    int32_t Position;  // insertion point in the text; -1 until the number appears
    uint8_t Flags;     // FlagHex, FlagPlus
    int8_t Width;      // minimum count of integer digits
    uint8_t Fill;      // fill character in front of the digits
    int8_t Precision;  // decimals of a floating-point argument
    uint8_t Order;     // tie-breaker among placeholders at the same point
  };

  // A pattern that ends inside a placeholder raises (code 0). Integer widths
  // above 62 count as 62, negative widths and precisions as 0.
  explicit YFormat(YString pattern);
  // The pattern is a constant 8-bit text of the program, borrowed while parsing.
  static YFormat FromLiteral(const char* pattern);

  // Arguments, in placeholder-number order. Placeholders left without an
  // argument leave nothing behind; an argument whose number does not appear in
  // the pattern (or lies beyond 31) is dropped.
  YFormat& operator<<(const YString& text);
  YFormat& operator<<(YTextView text);  // any string kind
  template <size_t N>
  YFormat& operator<<(const char (&literal)[N]) {
    return *this << YTextView(literal, int32_t(N - 1));
  }
  YFormat& operator<<(int64_t value);
  YFormat& operator<<(uint64_t value);
  YFormat& operator<<(double value);
  // Integers of every other width: signed ones widened with their sign,
  // unsigned ones with zeros. Characters and Booleans are not numbers here;
  // pass a text or an integer.
  template <std::integral Int>
  requires(!std::same_as<Int, int64_t> && !std::same_as<Int, uint64_t> && !std::same_as<Int, bool> &&
           !std::same_as<Int, char> && !std::same_as<Int, wchar_t> && !std::same_as<Int, char8_t> &&
           !std::same_as<Int, char16_t> && !std::same_as<Int, char32_t>) YFormat&
  operator<<(Int value) {
    if constexpr (std::is_signed_v<Int> || sizeof(Int) < sizeof(uint64_t))
      return *this << int64_t(value);
    else
      return *this << uint64_t(value);
  }

  // The finished message (after the last argument).
  const YString& GetText() const { return Text; }
  // One more than the highest placeholder number of the pattern.
  int32_t GetCount() const { return Count; }
  const Slot& GetSlot(int32_t number) const { return Slots[number]; }

 private:
  void InsertArgument(YTextView rendered);
  void InsertInteger(uint64_t magnitude, bool negative);

  Slot Slots[SlotCount];
  YString Text;
  int32_t Count = 0;
  int32_t Next = 0;
};

// The value 0 to 15 of a hexadecimal digit ("0"-"9", "A"-"F", "a"-"f"); any
// other character raises "Invalid character to be converted to a number."
int32_t HexCharToValue(char16_t character);

namespace YFormatPattern {
// Pattern reading shared by YFormat and YFormatParser.

// Reads a placeholder number from at most three characters at `index` (just
// after the "{"): an optional "-", then decimal digits. No digit gives 0.
// Returns the number; `index` moves past the digits (past the "-" when there
// were none).
int32_t ReadNumber(YTextView pattern, int32_t& index);
// Reads an option value from at most two characters: an optional "-" and
// decimal digits. Nothing read gives 0.
int32_t ReadOptionValue(YTextView pattern, int32_t& index);
// The error of a pattern that ends inside a placeholder, and raising it.
extern const char UnfinishedPlaceholderMessage[];
[[noreturn]] void ThrowUnfinishedPlaceholder();
}  // namespace YFormatPattern
