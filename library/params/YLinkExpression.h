#pragma once
// YLinkExpression: the compiled formula of a parameter link. The formula sees
// the link's input as x, the current values of the targets of the source's
// other links as p1, p2, ... and the values of the plug-in's multiparameters
// as mp1, mp2, ... Compiling records one reference entry per distinct p<n> or
// mp<n> in the text; the link fills in the entries' values before each
// evaluation (YParameterLink::RefreshExpressionVariables).
//
// A formula that does not parse leaves the expression invalid: the link then
// works without it, and the text is kept so that the same text is not parsed
// again. The plain "x" compiles to nothing (invalid as well).
//
// The owning link's lock guards compilation and evaluation.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YExpressionParser.h"
#include "core/YExpressionVariables.h"
#include "core/YString.h"

// One p<n> or mp<n> reference of a formula.
struct YLinkExpressionReference {
  static constexpr int32_t LinkReference = 0;
  static constexpr int32_t MultiParameterReference = 1;

  int32_t Start;   // position in the trimmed, lower-case text
  int32_t Length;  // characters, "m" included for a multiparameter
  int32_t Index;   // 0-based; -1 when the text gave no number
  int32_t Kind;
  double Value;
};

class YLinkExpression {
 public:
  using ReferenceArray = YArray<YLinkExpressionReference, 16, true>;

  YLinkExpression() = default;
  YLinkExpression(const YLinkExpression&) = delete;
  YLinkExpression& operator=(const YLinkExpression&) = delete;

  // Compiles the text; never raises (a failing text leaves the expression
  // invalid).
  void Compile(const YString& text);

  bool IsValid() const { return !Invalid; }
  // The text last compiled.
  const YString& GetSourceText() const { return SourceText; }
  // Whether text differs from the text last compiled, ignoring case and
  // accents.
  bool IsDifferentText(const YString& text) const;

  ReferenceArray& GetReferences() { return References; }
  const ReferenceArray& GetReferences() const { return References; }
  // The variables: "x" first, then one per reference (null while invalid).
  const YExpressionVariables* GetVariables() const { return Variables.get(); }

  // The formula at x with the references' current values; x itself while
  // invalid. Allocates nothing.
  double Evaluate(double x);

 private:
  void Clear();
  // Finds the p<n> and mp<n> references of the processed text.
  void ScanReferences(const YString& text);

  std::unique_ptr<YExpressionVariables> Variables;
  ReferenceArray References;
  double XValue = 0.0;
  std::unique_ptr<YExpressionNode> Tree;
  bool Invalid = true;
  YString SourceText;
};

// Parses a formula with every character of code 32 or below removed. Raises
// "Expression '{0}' terminated before ending." (with the blank-free text)
// when the parser stops before the end; the parser's own errors pass through.
std::unique_ptr<YExpressionNode> ParseExpression(const YString& text, const YExpressionVariables& variables);
