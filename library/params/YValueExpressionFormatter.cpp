#include "params/YValueExpressionFormatter.h"

#include <algorithm>
#include <climits>

#include "core/YException.h"
#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "params/YLinkExpression.h"
#include "params/YValueFormat.h"

namespace {

const YKeywordTableBase& KindTable() {
  static const char* const kinds[] = {
      "", "percents", "volume", "panorama", "time", "phase", "frequency", "note", "cents", "noteandcents",
  };
  static const YKeywordTable table(kinds);
  return table;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsDifferent(const YString& a, const YString& b) {
  return a.GetLength() != b.GetLength() || a.CompareNoCaseNoAccents(0, b.View(), 0, INT_MAX) != 0;
}

}  // namespace

YValueExpressionFormatter::YValueExpressionFormatter() {
  Variables.Reserve(2);
  Variables.AddExternal(YString("x"), &X);
  Variables.AddExternal(YString("SR"), &SampleRate);
  ToValueVariables.Reserve(2);
  ToValueVariables.AddExternal(YString("x"), &ToValueX);
  ToValueVariables.AddExternal(YString("SR"), &ToValueRate);
}

YValueExpressionFormatter::~YValueExpressionFormatter() = default;

// ---- template ----

void YValueExpressionFormatter::CompileTemplate(const YString& text) {
  if (TemplateCompiled && !IsDifferent(text, Source)) return;
  TemplateCompiled = true;
  Source = text;
  Placeholders.clear();
  Output = text;
  try {
    int32_t position = 0;
    for (;;) {
      const int32_t open = Output.FindNoCase(YTextView("{"), position);
      if (open < 0) break;
      const int32_t close = Output.FindNoCase(YTextView("}"), open + 1);
      if (close < 0) ThrowException(YString(MissingBraceMessage));
      const YString body = Output.Mid(open + 1, close - open - 1);
      Output.Delete(open, close - open + 1);
      ParsePlaceholder(body, open);
      position = open;
    }
  } catch (const YException& error) {
    Output = error.GetMessage();
    Placeholders.clear();
    return;
  }
  std::reverse(Placeholders.begin(), Placeholders.end());
}

void YValueExpressionFormatter::ParsePlaceholder(const YString& body, int32_t position) {
  const int32_t semicolon = body.FindNoCase(YTextView(";"), 0);
  int32_t decimals = DefaultDecimals;
  int32_t kind = KindNone;
  const YString formula = semicolon < 0 ? body : body.Mid(0, semicolon);
  if (semicolon >= 0) {
    YString format = body.Mid(semicolon + 1, body.GetLength() - semicolon - 1);
    format.TrimLeft();
    format.TrimRight();
    if (IsDigit(format[0]) || format[0] == u'-') {
      decimals = std::clamp(ReadInteger<int32_t>(format.View()), 0, MaxDecimals);
    } else {
      kind = std::max(KindTable().Find(format.View()), KindNone);
    }
  }
  Placeholders.push_back(Placeholder{ParseExpression(formula, Variables), position, decimals, kind});
}

YString YValueExpressionFormatter::FormatByKind(double value, int32_t kind, int32_t decimals) {
  switch (kind) {
    case KindPercents:
      return FormatPercent(value);
    case KindVolume:
      return FormatDecibels(value);
    case KindPanorama:
      return FormatPanorama(value);
    case KindTime:
      return FormatTime(value);
    case KindPhase:
      return FormatPhase(value);
    case KindFrequency:
      return FormatFrequency(value);
    case KindNote:
      return FormatNoteNameOfFrequency(std::max(value, 1.0));
    case KindCents:
      return FormatCentsOfFrequency(std::max(value, 1.0));
    case KindNoteAndCents:
      return FormatNoteOfFrequency(std::max(value, 1.0));
    default: {
      YString text;
      FormatDouble(text, value, int8_t(decimals));
      return text;
    }
  }
}

YString YValueExpressionFormatter::Format(double x, double sampleRate) {
  if (Placeholders.empty()) return Output;
  X = x;
  SampleRate = sampleRate;
  YString text = Output;
  for (const Placeholder& placeholder : Placeholders) {
    const YString value = FormatByKind(placeholder.Tree->Evaluate(Variables), placeholder.Kind, placeholder.Decimals);
    if (placeholder.Position >= text.GetLength()) {
      text.Append(value.View());
    } else {
      text.Replace(placeholder.Position, 0, value.View());
    }
  }
  return text;
}

// ---- reverse formula ----

void YValueExpressionFormatter::CompileToValue(const YString& text) {
  if (ToValueCompiled && !IsDifferent(text, ToValueSource)) return;
  ToValueCompiled = true;
  ToValueSource = text;
  ToValue.reset();
  YString compact = text;
  compact.RemoveWhitespace();
  if (compact.IsEmpty()) return;
  try {
    ToValue = ParseExpression(compact, ToValueVariables);
  } catch (const YException&) {
    ToValue.reset();
  }
}

bool YValueExpressionFormatter::EvaluateToValue(double x, double sampleRate, double& result) {
  if (ToValue == nullptr) return false;
  ToValueX = x;
  ToValueRate = sampleRate;
  result = ToValue->Evaluate(ToValueVariables);
  return true;
}
