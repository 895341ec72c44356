#include "params/YLinkExpression.h"

#include <climits>

#include "core/YException.h"
#include "core/YFormat.h"

namespace {

constexpr char TerminatedMessage[] = "Expression '{0}' terminated before ending.";
// Characters read after a "p": an optional "-" and digits.
constexpr int32_t MaxNumberCharacters = 4;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The position after the first ")" or "," that closes no bracket, where the
// parser's outermost level stops; -1 when there is none.
int32_t FindOutermostStop(YTextView text) {
  int32_t depth = 0;
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t c = text[i];
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (depth == 0) return i + 1;
      --depth;
    } else if (c == u',' && depth == 0) {
      return i + 1;
    }
  }
  return -1;
}

}  // namespace

std::unique_ptr<YExpressionNode> ParseExpression(const YString& text, const YExpressionVariables& variables) {
  YString compact = text;
  compact.RemoveWhitespace();
  int32_t position = 0;
  std::unique_ptr<YExpressionNode> tree = YExpressionParser::Parse(compact, variables, position);
  // The parser consumes the unmatched ")" or "," it stops at; text after a
  // complete expression is an error just as text it never reached.
  const int32_t stop = FindOutermostStop(compact.View());
  if (position < compact.GetLength() || (stop >= 0 && stop <= position)) {
    YFormat format = YFormat::FromLiteral(TerminatedMessage);
    format << compact;
    ThrowException(format);
  }
  return tree;
}

bool YLinkExpression::IsDifferentText(const YString& text) const {
  return text.CompareNoCaseNoAccents(0, SourceText.View(), 0, INT_MAX) != 0;
}

void YLinkExpression::Clear() {
  Tree.reset();
  Variables.reset();
  References.Clear();
  Invalid = true;
}

void YLinkExpression::Compile(const YString& text) {
  YString processed = text;
  processed.TrimLeft();
  processed.TrimRight();
  processed.MakeLower();
  Clear();
  if (processed.CompareNoCaseNoAccents(0, YTextView("x"), 0, INT_MAX) != 0) {
    XValue = 0.0;
    ScanReferences(processed);
    try {
      auto variables = std::make_unique<YExpressionVariables>();
      variables->Reserve(References.GetCount() + 1);
      variables->AddExternal(YString("x"), &XValue);
      for (YLinkExpressionReference& reference : References) {
        variables->AddExternal(processed.Mid(reference.Start, reference.Length), &reference.Value);
      }
      Tree = ParseExpression(processed, *variables);
      Variables = std::move(variables);
      Invalid = false;
    } catch (const YException&) {
      Clear();
    }
  }
  SourceText = text;
}

void YLinkExpression::ScanReferences(const YString& text) {
  const YTextView view = text.View();
  int32_t position = 0;
  while (position < view.Length) {
    int32_t p = position;
    while (p < view.Length && view[p] != u'p') ++p;
    if (p >= view.Length) break;
    // An optional "-" and digits, at most four characters in all.
    int32_t consumed = 0;
    int32_t number = 0;
    bool negative = false;
    if (view[p + 1] == u'-' && IsDigit(view[p + 2])) {
      negative = true;
      consumed = 1;
    }
    while (consumed < MaxNumberCharacters && p + 1 + consumed < view.Length && IsDigit(view[p + 1 + consumed])) {
      number = number * 10 + int32_t(view[p + 1 + consumed] - u'0');
      ++consumed;
    }
    if (negative) number = -number;
    const int32_t kind = p > 0 && view[p - 1] == u'm' ? YLinkExpressionReference::MultiParameterReference
                                                      : YLinkExpressionReference::LinkReference;
    const int32_t index = consumed > 0 ? number - 1 : -1;
    position = p + 1 + consumed;

    bool known = false;
    for (const YLinkExpressionReference& reference : References) {
      known = known || (reference.Index == index && reference.Kind == kind);
    }
    if (known) continue;
    const int32_t start = kind == YLinkExpressionReference::MultiParameterReference ? p - 1 : p;
    References.Add(YLinkExpressionReference{start, position - start, index, kind, 0.0});
  }
}

double YLinkExpression::Evaluate(double x) {
  if (Invalid || !Tree) return x;
  XValue = x;
  return Tree->Evaluate(*Variables);
}
