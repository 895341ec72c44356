#pragma once
// Display delegates: how a parameter's real value becomes the text the host
// shows and how typed text becomes a value again. Like tapers they are value
// objects that a parameter copies (Clone).
//
// Character limits: a limit of 0 or less gives the empty text; a text longer
// than the limit is cut to it.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "hosts/aax/standin/AAX_CString.h"

template <typename T>
class AAX_IDisplayDelegate {
 public:
  virtual ~AAX_IDisplayDelegate() = default;
  virtual std::unique_ptr<AAX_IDisplayDelegate> Clone() const = 0;
  virtual bool ValueToString(T value, AAX_CString* text) const = 0;
  virtual bool ValueToString(T value, int32_t maxNumChars, AAX_CString* text) const = 0;
  // False, with *value untouched, when the text names no value.
  virtual bool StringToValue(const AAX_CString& text, T* value) const = 0;
};

namespace AAX_DisplayText {
// Fixed notation with `precision` decimals, without the sign of a value that
// shows as zero ("0.000", never "-0.000"); locale-free.
std::string FormatFixed(double value, int32_t precision);
// A number in decimal notation, blanks around it allowed, nothing else; false
// for anything else and for values that are not finite.
bool ParseNumber(std::string_view text, double* value);
// `text` cut to `limit` characters, a "." left at its end removed; empty for a
// limit of 0 or less.
std::string CutNumber(std::string text, int32_t limit);
// `text` cut to `limit` characters; empty for a limit of 0 or less.
std::string Cut(std::string text, int32_t limit);
// ASCII letter case does not count.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view text);
}  // namespace AAX_DisplayText

// A number with a fixed count of decimals: 0.5 with Precision 3 shows "0.500".
// Text reads back as a decimal number, rounded to the nearest integer for
// integer values.
template <typename T, int32_t Precision = 2>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T> {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  static_assert(Precision >= 0 && Precision <= 17);

 public:
  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CNumberDisplayDelegate>(*this);
  }
  bool ValueToString(T value, AAX_CString* text) const override {
    if (!text) return false;
    text->Set(AAX_DisplayText::FormatFixed(double(value), Precision));
    return true;
  }
  bool ValueToString(T value, int32_t maxNumChars, AAX_CString* text) const override {
    if (!text) return false;
    text->Set(AAX_DisplayText::CutNumber(AAX_DisplayText::FormatFixed(double(value), Precision), maxNumChars));
    return true;
  }
  bool StringToValue(const AAX_CString& text, T* value) const override {
    double number = 0;
    if (!value || !AAX_DisplayText::ParseNumber(text.View(), &number)) return false;
    if constexpr (std::is_integral_v<T>) {
      number = std::nearbyint(number);
      if (number < double(std::numeric_limits<T>::min()) || number > double(std::numeric_limits<T>::max()))
        return false;
    } else if (std::fabs(number) > double(std::numeric_limits<T>::max())) {
      return false;
    }
    *value = T(number);
    return true;
  }
};

// Two texts, one for each state. Reading accepts either text in any ASCII
// letter case.
template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T> {
 public:
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText)
      : FalseText(falseText ? falseText : ""), TrueText(trueText ? trueText : "") {}

  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CBinaryDisplayDelegate>(*this);
  }
  bool ValueToString(T value, AAX_CString* text) const override {
    if (!text) return false;
    text->Set(value != T(false) ? TrueText : FalseText);
    return true;
  }
  bool ValueToString(T value, int32_t maxNumChars, AAX_CString* text) const override {
    if (!text) return false;
    text->Set(AAX_DisplayText::Cut(value != T(false) ? TrueText : FalseText, maxNumChars));
    return true;
  }
  bool StringToValue(const AAX_CString& text, T* value) const override {
    if (!value) return false;
    const std::string_view typed = AAX_DisplayText::TrimBlanks(text.View());
    if (AAX_DisplayText::EqualsNoCase(typed, TrueText)) {
      *value = T(true);
      return true;
    }
    if (AAX_DisplayText::EqualsNoCase(typed, FalseText)) {
      *value = T(false);
      return true;
    }
    return false;
  }

 private:
  std::string FalseText;
  std::string TrueText;
};

// Another delegate's text followed by a blank and a unit ("0.50 dB"). When the
// whole text exceeds a character limit the unit goes first: the number keeps
// the room. Reading accepts the text with or without the unit (any ASCII case).
template <typename T>
class AAX_CUnitDisplayDelegateDecorator : public AAX_IDisplayDelegate<T> {
 public:
  AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner, const char* unit)
      : Inner(inner.Clone()), Unit(unit ? unit : "") {}
  AAX_CUnitDisplayDelegateDecorator(const AAX_CUnitDisplayDelegateDecorator& other)
      : Inner(other.Inner->Clone()), Unit(other.Unit) {}
  AAX_CUnitDisplayDelegateDecorator& operator=(const AAX_CUnitDisplayDelegateDecorator&) = delete;

  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CUnitDisplayDelegateDecorator>(*this);
  }
  bool ValueToString(T value, AAX_CString* text) const override {
    if (!Inner->ValueToString(value, text)) return false;
    if (!Unit.empty()) {
      text->Append(" ");
      text->Append(Unit);
    }
    return true;
  }
  bool ValueToString(T value, int32_t maxNumChars, AAX_CString* text) const override {
    if (!ValueToString(value, text)) return false;
    if (text->Length() <= uint32_t(maxNumChars > 0 ? maxNumChars : 0)) return true;
    return Inner->ValueToString(value, maxNumChars, text);
  }
  bool StringToValue(const AAX_CString& text, T* value) const override {
    std::string_view typed = AAX_DisplayText::TrimBlanks(text.View());
    if (!Unit.empty() && typed.size() >= Unit.size() &&
        AAX_DisplayText::EqualsNoCase(typed.substr(typed.size() - Unit.size()), Unit))
      typed.remove_suffix(Unit.size());
    return Inner->StringToValue(AAX_CString(typed), value);
  }

 private:
  std::unique_ptr<AAX_IDisplayDelegate<T>> Inner;
  std::string Unit;
};
