// YMultiParameter: the value text of a position (what hosts and the editor
// show) and the position of a typed text, by ValueMode.

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "core/YNumberText.h"
#include "params/YMultiParameter.h"
#include "params/YValueFormat.h"

namespace {

constexpr double Tolerance = 1e-10;
constexpr char OffText[] = "Off";
constexpr char BankPercentsPattern[] = "{0}% {1}, {2}% {3}";

double Limit01(double x) { return std::clamp(x, 0.0, 1.0); }
double RoundEven(double x) { return std::nearbyint(x); }

// i modulo n in 0..n-1.
int32_t Wrap(int64_t i, int32_t n) {
  const int64_t r = i % n;
  return int32_t(r < 0 ? r + n : r);
}

// A double as an index, saturating instead of overflowing.
int64_t ToIndex(double v) {
  if (!(v > -1e15)) return int64_t(-1e15);
  return v < 1e15 ? int64_t(v) : int64_t(1e15);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether a bank name starts a number: a digit, "-" or "+".
bool StartsNumber(const YString& name) {
  const char16_t c = name[0];
  return IsDigit(c) || c == u'-' || c == u'+';
}

// The number of characters of the leading number of text: sign, digits,
// a decimal mark ("." or ",") with digits, an exponent with digits.
int32_t LeadingNumberLength(YTextView text) {
  int32_t i = 0;
  if (text[i] == u'+' || text[i] == u'-') ++i;
  while (IsDigit(text[i])) ++i;
  if ((text[i] == u'.' || text[i] == u',') && IsDigit(text[i + 1])) {
    ++i;
    while (IsDigit(text[i])) ++i;
  }
  if (text[i] == u'e' || text[i] == u'E') {
    int32_t j = i + 1;
    if (text[j] == u'+' || text[j] == u'-') ++j;
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// The leading number of a text; 0 without one (and for what is not finite).
double LeadingNumber(YTextView text) {
  const double v = ReadDouble(text);
  return std::isfinite(v) ? v : 0.0;
}

char16_t FoldAZ(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Occurrences of pattern in text ignoring the case of A-Z; a hit may start one
// character after the previous one.
int32_t CountOccurrences(YTextView text, YTextView pattern) {
  if (pattern.Length == 0 || pattern.Length > text.Length) return 0;
  int32_t count = 0;
  for (int32_t start = 0; start + pattern.Length <= text.Length; ++start) {
    int32_t k = 0;
    while (k < pattern.Length && FoldAZ(text[start + k]) == FoldAZ(pattern[k])) ++k;
    if (k == pattern.Length) ++count;
  }
  return count;
}

YString FormatFixed(double value, int32_t decimals) {
  YString text;
  FormatDouble(text, value, int8_t(decimals));
  return text;
}

}  // namespace

// ---- display ----

YString YMultiParameter::FormatValueText(double x) {
  if ((MinIsOff && !(x > Tolerance)) || (MaxIsOff && x + Tolerance >= 1.0)) return YString(OffText);
  if (OriginIsOff && std::fabs(x - Value.GetDoubleValue().GetOriginNormalized()) <= Tolerance) {
    return YString(OffText);
  }
  bool idle = false;
  if (!FormatBusy.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return FormatPercent(x);
  struct Release {
    std::atomic<bool>& Busy;
    ~Release() { Busy.store(false, std::memory_order_release); }
  } release{FormatBusy};

  const int32_t steps = GetEffectiveStepCount();
  const bool stepped = steps >= 2;
  if (stepped) x = RoundEven(x * double(steps - 1)) / double(steps - 1);

  if (Mode != ModeBanks) {
    switch (ValueMode) {
      case ValueModeExpression:
        return FormatExpressionText(x);
      case ValueModeByFirstParameter:
        return FormatFirstTargetText(x);
      case ValueModeSignedPercents:
        return FormatSignedPercent(2.0 * x - 1.0);
      default:
        return FormatPercent(x);
    }
  }
  return FormatBankText(x, stepped);
}

YString YMultiParameter::FormatExpressionText(double x) {
  ExpressionFormatter.CompileTemplate(VMExpression);
  return ExpressionFormatter.Format(x, PluginOwner != nullptr ? PluginOwner->GetMultiParameterSampleRate() : 0.0);
}

YString YMultiParameter::FormatFirstTargetText(double x) {
  const YLinkArray& links = GetLinks();
  if (links.GetCount() == 0 || links[0] == nullptr) return FormatPercent(x);
  double v = 0.0;
  if (Mode == ModeBanks) {
    const YMultiParameterLink* link = GetLinkAt(0);
    if (link == nullptr) return FormatPercent(x);
    v = GetBankValueAt(*link, x);
  } else {
    v = MapFirstLink(x);
  }
  const YParameter* target = links[0]->GetTargetParameter();
  return target != nullptr ? target->NormalizedToText(v) : YString();
}

const YString& YMultiParameter::GetBankName(int64_t index) const {
  static const YString none;
  const int32_t n = BankCount;
  const int32_t i = Wrap(index, n);
  return i < BankName.GetCount() ? BankName[i] : none;
}

YString YMultiParameter::FormatBankText(double x, bool stepped) {
  const int32_t n = BankCount;
  const double c = double(CyclicMode ? n : n - 1);
  const int64_t nearest = std::max<int64_t>(ToIndex(RoundEven(x * c)), 0);
  switch (ValueMode) {
    case ValueModePercents:
      return FormatPercent(x);
    case ValueModeSignedPercents:
      return FormatSignedPercent(2.0 * x - 1.0);
    case ValueModeByFirstParameter:
      return FormatFirstTargetText(x);
    case ValueModeBankName:
      return GetBankName(nearest);
    case ValueModeBankNamesWithPercents: {
      const double o = x * c;
      int64_t i = ToIndex(std::trunc(o));
      double f = o - std::trunc(o);
      if (f > 0.999) {
        ++i;
        f = 0.0;
      }
      if (!(f >= 0.001)) return GetBankName(i);
      YFormat format = YFormat::FromLiteral(BankPercentsPattern);
      format << int64_t(RoundEven(100.0 - 100.0 * f)) << GetBankName(i) << int64_t(RoundEven(100.0 * f))
             << GetBankName(i + 1);
      return format.GetText();
    }
    case ValueModeBankNameInterpolated:
    case ValueModeBankNameInterpolatedLog:
      return FormatInterpolatedBankText(x, stepped);
    case ValueModeBankNumber:
      return FormatFixed(x * c + 1.0, 2);
    case ValueModeBankNumberAndName: {
      YString text = FormatFixed(x * c + 1.0, 2);
      text.Append(u' ');
      text.Append(GetBankName(nearest).View());
      return text;
    }
    case ValueModeExpression:
      return FormatExpressionText(x);
    default:
      return FormatPercent(x);
  }
}

YString YMultiParameter::FormatInterpolatedBankText(double x, bool stepped) {
  const int32_t n = BankCount;
  const double c = double(CyclicMode ? n : n - 1);
  const bool continuous = PluginOwner != nullptr && PluginOwner->IsContinuousMultiParameterMode();
  const int64_t nearest = std::max<int64_t>(ToIndex(RoundEven(x * c)), 0);
  if (GUIAllowSteppedContinous && !continuous && !stepped) return GetBankName(nearest);
  const double s = x * c;
  const int64_t v = std::max<int64_t>(std::min<int64_t>(n - 1, ToIndex(std::trunc(s))), 0);
  const YString& nameA = GetBankName(v);
  const YString& nameB = GetBankName(v + 1);
  if (nameA.IsEmpty() || nameB.IsEmpty() || !StartsNumber(nameA) || !StartsNumber(nameB)) {
    return GetBankName(nearest);
  }
  const double a = LeadingNumber(nameA.View());
  const double b = LeadingNumber(nameB.View());
  const double d = s - double(v);
  double r = 0.0;
  if (ValueMode == ValueModeBankNameInterpolated) {
    r = a + d * (b - a);
  } else {
    const double from = a > Tolerance ? a : Tolerance;
    r = from * std::pow(std::max(b, Tolerance) / from, d);
  }
  const double magnitude = std::fabs(r);
  YString text;
  if (r > 1e-4 && (nameA[0] == u'+' || nameB[0] == u'+')) text.Append(u'+');
  text.Append(FormatFixed(r, magnitude >= 1000.0 ? 0 : magnitude >= 100.0 ? 1 : 2).View());
  const int32_t unit = LeadingNumberLength(nameA.View());
  text.Append(nameA.Mid(unit, nameA.GetLength() - unit).View());
  return text;
}

// ---- entry ----

double YMultiParameter::ParseValueText(YTextView text) {
  bool idle = false;
  if (!ParseBusy.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return 0.0;
  struct Release {
    std::atomic<bool>& Busy;
    ~Release() { Busy.store(false, std::memory_order_release); }
  } release{ParseBusy};
  const double position = ParsePosition(text);
  // Whatever the text, the answer is a position.
  return std::isfinite(position) ? Limit01(position) : 0.0;
}

double YMultiParameter::ParsePosition(YTextView text) {
  const int32_t n = BankCount;
  const int32_t c = CyclicMode ? n : n - 1;
  if (Mode == ModeBanks) {
    switch (ValueMode) {
      case ValueModeByFirstParameter:
        if (GetLinks().GetCount() > 0 && n >= 2) {
          double position = 0.0;
          if (ParseFirstTargetBanks(text, position)) return position;
        }
        break;
      case ValueModeBankName:
        return c > 0 ? double(FindBankByName(text)) / double(c) : 0.0;
      case ValueModeBankNamesWithPercents:
      case ValueModeBankNumber:
      case ValueModeBankNumberAndName:
        // With a single bank and no cycle there is one position.
        return c > 0 ? Limit01((LeadingNumber(text) - 1.0) / double(c)) : 0.0;
      case ValueModeBankNameInterpolated:
      case ValueModeBankNameInterpolatedLog: {
        double position = 0.0;
        if (ParseInterpolatedBanks(text, position)) return position;
        break;
      }
      default:
        break;
    }
  }
  const double p = LeadingNumber(text);
  switch (ValueMode) {
    case ValueModeExpression: {
      ExpressionFormatter.CompileToValue(VMExpressionToValue);
      double v = p;
      ExpressionFormatter.EvaluateToValue(p, PluginOwner != nullptr ? PluginOwner->GetMultiParameterSampleRate() : 0.0,
                                          v);
      return Limit01(v);
    }
    case ValueModeSignedPercents:
      return 0.5 + 0.005 * p;
    case ValueModeByFirstParameter:
      if (GetLinks().GetCount() > 0 && GetLinks()[0] != nullptr) return ParseFirstTargetBisection(text);
      return 0.01 * p;
    default:
      return 0.01 * p;
  }
}

double YMultiParameter::FirstTargetNormalized(YTextView text) const {
  const YParameterLink* link = GetLinks().GetCount() > 0 ? GetLinks()[0] : nullptr;
  const YParameter* target = link != nullptr ? link->GetTargetParameter() : nullptr;
  return target != nullptr ? target->TextToNormalized(text) : 0.0;
}

namespace {

// The input in 0..1 whose curve value is t: bisection that keeps the curve
// value at the lower end.
double InvertCurveSegment(YEnvelopeCurve& curve, double t) {
  double a = 0.0;
  double b = 1.0;
  for (;;) {
    const double va = curve.GetValue(a);
    if (std::fabs(va - t) <= Tolerance || b - a < Tolerance) return a;
    const double m = 0.5 * (a + b);
    const double vm = curve.GetValue(m);
    if ((t >= va && t <= vm) || (t <= va && t >= vm)) {
      b = m;
    } else {
      a = m;
    }
  }
}

}  // namespace

bool YMultiParameter::ParseFirstTargetBanks(YTextView text, double& position) {
  YMultiParameterLink* link = GetLinkAt(0);
  if (link == nullptr) return false;
  double t = FirstTargetNormalized(text);
  if (link->ShapeEnabled) t = InvertCurveSegment(link->ShapeCurve, t);
  const int32_t n = BankCount;
  const double c = double(CyclicMode ? n : n - 1);
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double low = link->BankValues[i];
    const double high = link->BankValues[i + 1];
    if (t < std::min(low, high) - Tolerance || t > std::max(low, high) + Tolerance) continue;
    const double f = std::fabs(high - low) >= Tolerance ? (t - low) / (high - low) : 0.0;
    position = Limit01((double(i) + f) / c);
    return true;
  }
  return false;
}

int32_t YMultiParameter::FindBankByName(YTextView text) const {
  int64_t best = 0;
  int32_t bestIndex = 0;
  for (int32_t i = 0; i < BankCount && i < BankName.GetCount(); ++i) {
    const YTextView name = BankName[i].View();
    const int64_t score = int64_t(text.Length) * CountOccurrences(name, text) +
                          int64_t(name.Length) * CountOccurrences(text, name);
    if (score > best) {
      best = score;
      bestIndex = i;
    }
  }
  return bestIndex;
}

bool YMultiParameter::ParseInterpolatedBanks(YTextView text, double& position) const {
  const int32_t n = BankCount;
  const double c = double(CyclicMode ? n : n - 1);
  const double p = LeadingNumber(text);
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double a = LeadingNumber(GetBankName(i).View());
    const double b = LeadingNumber(GetBankName(i + 1).View());
    double f = 0.0;
    if (ValueMode == ValueModeBankNameInterpolated) {
      f = std::fabs(b - a) < 1e-8 ? 0.0 : (p - a) / (b - a);
    } else {
      const double pa = std::max(p, Tolerance);
      const double aa = std::max(a, Tolerance);
      const double ba = std::max(b, Tolerance);
      f = std::log(pa / aa) / std::log(ba / aa);
    }
    if (f + Tolerance >= 0.0 && f <= 1.0000000001) {
      position = Limit01((double(i) + f) / c);
      return true;
    }
  }
  return false;
}

double YMultiParameter::ParseFirstTargetBisection(YTextView text) {
  const double t = FirstTargetNormalized(text);
  double a = 0.0;
  double b = 1.0;
  double va = MapFirstLink(a);
  while (std::fabs(va - t) > Tolerance && b - a > Tolerance) {
    const double m = 0.5 * (a + b);
    const double vm = MapFirstLink(m);
    if ((t >= va && t <= vm) || (t <= va && t >= vm)) {
      b = m;
    } else {
      a = m;
      va = vm;
    }
  }
  return a;
}
