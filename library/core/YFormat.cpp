#include "core/YFormat.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/YException.h"
#include "core/YNumberText.h"

namespace {

constexpr int32_t LiteralBufferSize = 256;
constexpr int8_t DefaultPrecision = 4;
constexpr int8_t MaxIntegerWidth = 62;  // sign, fill and digits fit in 63 characters
constexpr int8_t MaxPrecision = 99;
constexpr char16_t Digits[] = u"0123456789ABCDEF";
// A floating-point value gets its "+" only above this, so that a value that
// prints as zero never shows a sign.
constexpr double PlusThreshold = 1e-10;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// ---- pattern reading ----

namespace YFormatPattern {

int32_t ReadNumber(YTextView pattern, int32_t& index) {
  const int32_t end = std::min(index + 3, pattern.Length);
  bool negative = false;
  if (index < end && pattern[index] == u'-') {
    negative = true;
    ++index;
  }
  int32_t number = 0;
  while (index < end && IsDigit(pattern[index])) number = number * 10 + (pattern[index++] - u'0');
  return negative ? -number : number;
}

int32_t ReadOptionValue(YTextView pattern, int32_t& index) {
  const int32_t end = std::min(index + 2, pattern.Length);
  bool negative = false;
  if (index < end && pattern[index] == u'-') {
    negative = true;
    ++index;
  }
  int32_t value = 0;
  while (index < end && IsDigit(pattern[index])) value = value * 10 + (pattern[index++] - u'0');
  return negative ? -value : value;
}

const char UnfinishedPlaceholderMessage[] = "Formatting string ends inside an argument placeholder.";

void ThrowUnfinishedPlaceholder() { ThrowException(YString(UnfinishedPlaceholderMessage), YException::General); }

}  // namespace YFormatPattern

// ---- parsing a pattern ----

YFormat::YFormat(YString pattern) {
  for (Slot& slot : Slots) slot = Slot{-1, 0, 0, ' ', DefaultPrecision, 0};

  const YTextView source = pattern.View();
  char16_t buffer[LiteralBufferSize];
  int32_t buffered = 0;
  auto addLiteral = [&](char16_t c) {
    buffer[buffered++] = c;
    if (buffered == LiteralBufferSize - 1) {
      Text.Append(YTextView(buffer, buffered));
      buffered = 0;
    }
  };

  int32_t i = 0;
  while (i < source.Length) {
    const char16_t c = source[i];
    if (c == u'}') {
      // A lone "}" is dropped and the next character is taken as it is: "}}" is "}".
      if (i + 1 < source.Length) addLiteral(source[i + 1]);
      i += 2;
      continue;
    }
    if (c != u'{') {
      addLiteral(c);
      ++i;
      continue;
    }
    if (i + 1 < source.Length && source[i + 1] == u'{') {
      addLiteral(u'{');
      i += 2;
      continue;
    }

    // A placeholder.
    ++i;
    const int32_t number = YFormatPattern::ReadNumber(source, i);
    const int32_t position = Text.GetLength() + buffered;
    // A number outside 0 to 31 has no slot: its options are read and it takes nothing.
    Slot scratch{};
    Slot* slot = &scratch;
    if (number >= 0 && number < SlotCount) {
      slot = &Slots[number];
      Count = std::max(Count, number + 1);
      slot->Position = position;
      // Placeholders at the same point keep their pattern order: this one goes
      // after those met before it (for a repeated number, after its own earlier
      // neighbours too).
      int32_t order = 0;
      for (int32_t j = 0; j < Count; ++j)
        if (j != number && Slots[j].Position == position) order = std::max(order, Slots[j].Order + 1);
      slot->Order = uint8_t(order);
    }
    for (;;) {
      if (i >= source.Length) YFormatPattern::ThrowUnfinishedPlaceholder();
      const char16_t option = source[i++];
      if (option == u'}') break;
      switch (option) {
        case u'x':
          slot->Flags |= FlagHex;
          break;
        case u'+':
          slot->Flags |= FlagPlus;
          break;
        case u' ':
        case u'0':
          slot->Fill = uint8_t(option);
          slot->Width = int8_t(std::clamp<int32_t>(YFormatPattern::ReadOptionValue(source, i), 0, MaxIntegerWidth));
          break;
        case u'.':
          slot->Precision = int8_t(std::clamp<int32_t>(YFormatPattern::ReadOptionValue(source, i), 0, MaxPrecision));
          break;
        default:
          break;  // separators such as ":" and ";"
      }
    }
  }
  if (buffered > 0) Text.Append(YTextView(buffer, buffered));
}

YFormat YFormat::FromLiteral(const char* pattern) {
  return YFormat(YString::BorrowLiteral(pattern, int32_t(std::strlen(pattern))));
}

// ---- arguments ----

void YFormat::InsertArgument(YTextView rendered) {
  const int32_t number = Next++;
  if (number >= Count || Slots[number].Position < 0) return;
  const int32_t length = Text.GetLength();
  const int32_t position = std::min(Slots[number].Position, length);
  const int32_t extra = rendered.Length;
  if (extra == 0) return;

  // The argument may be this formatter's own text, which the insertion moves.
  YString ownCopy;
  if (rendered.Wide && Text.IsWide()) {
    const char16_t* own = Text.WideChars();
    const char16_t* source = rendered.WideChars();
    if (std::greater_equal<const char16_t*>()(source, own) &&
        std::less_equal<const char16_t*>()(source, own + length)) {
      ownCopy = YString::FromView(rendered);
      rendered = ownCopy.View();
    }
  }

  Text.Reserve(length + extra);
  char16_t* chars = Text.MutableChars();
  std::memmove(chars + position + extra, chars + position, size_t(length - position) * sizeof(char16_t));
  if (rendered.Wide) {
    std::memcpy(chars + position, rendered.WideChars(), size_t(extra) * sizeof(char16_t));
  } else {
    for (int32_t k = 0; k < extra; ++k) chars[position + k] = rendered[k];
  }
  Text.SetLength(length + extra);

  // Later placeholders behind the insertion move along; so do those at the
  // same point that come after this one in the pattern.
  const uint8_t order = Slots[number].Order;
  for (int32_t j = number + 1; j < Count; ++j) {
    Slot& slot = Slots[j];
    if (slot.Position > position || (slot.Position == position && slot.Order > order)) slot.Position += extra;
  }
}

YFormat& YFormat::operator<<(const YString& text) {
  InsertArgument(text.View());
  return *this;
}

YFormat& YFormat::operator<<(YTextView text) {
  InsertArgument(text);
  return *this;
}

// Renders an integer by the slot's radix, width and fill into a stack buffer
// and inserts it. A value above the int64 range (only from uint64) is written
// as its quotient by the radix followed by the last digit.
void YFormat::InsertInteger(uint64_t magnitude, bool negative) {
  if (Next >= Count || Slots[Next].Position < 0) {
    ++Next;
    return;
  }
  const Slot& slot = Slots[Next];
  const int8_t radix = (slot.Flags & FlagHex) ? 16 : 10;
  char16_t rendered[80];
  int32_t length = 0;
  if ((slot.Flags & FlagPlus) && !negative && magnitude != 0) rendered[length++] = u'+';

  YString digits;
  char16_t lastDigit = 0;
  if (negative) {
    FormatInteger(digits, int64_t(0 - magnitude), radix, slot.Width, slot.Fill);
  } else if (magnitude <= uint64_t(INT64_MAX)) {
    FormatInteger(digits, int64_t(magnitude), radix, slot.Width, slot.Fill);
  } else {
    FormatInteger(digits, int64_t(magnitude / uint64_t(radix)), radix, int8_t(std::max(slot.Width - 1, 0)), slot.Fill);
    lastDigit = Digits[magnitude % uint64_t(radix)];
  }
  const YTextView view = digits.View();
  for (int32_t k = 0; k < view.Length && length < 79; ++k) rendered[length++] = view[k];
  if (lastDigit != 0) rendered[length++] = lastDigit;
  InsertArgument(YTextView(rendered, length));
}

YFormat& YFormat::operator<<(int64_t value) {
  const bool negative = value < 0;
  InsertInteger(negative ? 0 - uint64_t(value) : uint64_t(value), negative);
  return *this;
}

YFormat& YFormat::operator<<(uint64_t value) {
  InsertInteger(value, false);
  return *this;
}

YFormat& YFormat::operator<<(double value) {
  if (Next >= Count || Slots[Next].Position < 0) {
    ++Next;
    return *this;
  }
  const Slot& slot = Slots[Next];
  YString number;
  FormatDouble(number, value, slot.Precision);
  if ((slot.Flags & FlagPlus) && value > PlusThreshold) {
    YString withSign("+");  // stays inline for every usual number
    withSign.Append(number.View());
    InsertArgument(withSign.View());
    return *this;
  }
  InsertArgument(number.View());
  return *this;
}

// ---- hexadecimal digits ----

int32_t HexCharToValue(char16_t character) {
  if (character >= u'0' && character <= u'9') return character - u'0';
  if (character >= u'A' && character <= u'F') return character - u'A' + 10;
  if (character >= u'a' && character <= u'f') return character - u'a' + 10;
  ThrowException(YString("Invalid character to be converted to a number."), YException::General);
}
