#include "hosts/aax/standin/AAX_IDisplayDelegate.h"

namespace AAX_DisplayText {

std::string FormatFixed(double value, int32_t precision) {
  char buffer[400];  // the largest double in fixed notation with 17 decimals fits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool ParseNumber(std::string_view text, double* value) {
  text = TrimBlanks(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  // Only plain decimal numbers: from_chars would also take "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.-eE+") != std::string_view::npos) return false;
  double number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number)) return false;
  *value = number;
  return true;
}

std::string Cut(std::string text, int32_t limit) {
  if (limit <= 0) return {};
  if (text.size() > size_t(limit)) text.resize(size_t(limit));
  return text;
}

std::string CutNumber(std::string text, int32_t limit) {
  text = Cut(std::move(text), limit);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace AAX_DisplayText
