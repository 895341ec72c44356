#pragma once
// YValueExpressionFormatter: the user's value text of a multiparameter in
// ValueMode "Expression". A template such as "Gain {x*2;1} {x;percents}"
// holds literal text and placeholders; each placeholder is a formula of the
// position x and the sample rate SR, with a format after ";": a number of
// decimals (0..10) or a kind of value ("percents", "volume", "panorama",
// "time", "phase", "frequency", "note", "cents", "noteandcents"), two
// decimals when none is given.
//
// A template that does not compile shows its error text in place of a value.
// The reverse formula (VMExpressionToValue) turns a typed number back into a
// position.
//
// Not thread-safe: the multiparameter runs the template part under its
// formatting guard and the reverse part under its parsing guard.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YExpressionParser.h"
#include "core/YExpressionVariables.h"
#include "core/YString.h"

class YValueExpressionFormatter {
 public:
  // Placeholder kinds: indices into the kind table (0 is no kind).
  static constexpr int32_t KindNone = 0;
  static constexpr int32_t KindPercents = 1;
  static constexpr int32_t KindVolume = 2;
  static constexpr int32_t KindPanorama = 3;
  static constexpr int32_t KindTime = 4;
  static constexpr int32_t KindPhase = 5;
  static constexpr int32_t KindFrequency = 6;
  static constexpr int32_t KindNote = 7;
  static constexpr int32_t KindCents = 8;
  static constexpr int32_t KindNoteAndCents = 9;
  static constexpr int32_t DefaultDecimals = 2;
  static constexpr int32_t MaxDecimals = 10;
  static constexpr char MissingBraceMessage[] = "Missing '}'";

  YValueExpressionFormatter();
  YValueExpressionFormatter(const YValueExpressionFormatter&) = delete;
  YValueExpressionFormatter& operator=(const YValueExpressionFormatter&) = delete;
  ~YValueExpressionFormatter();

  // Compiles the template when its text differs from the one compiled last
  // (ignoring case and accents). Never raises: an error becomes the output.
  void CompileTemplate(const YString& text);
  // The compiled template at position x with the sample rate.
  YString Format(double x, double sampleRate);

  // Compiles the reverse formula when its text changed; an empty or failing
  // text leaves none.
  void CompileToValue(const YString& text);
  // The reverse formula at x; false (result untouched) without one.
  bool EvaluateToValue(double x, double sampleRate, double& result);

  // The literal text of the template (or its error text) and the
  // placeholder count, for tests and the editor.
  const YString& GetOutputTemplate() const { return Output; }
  int32_t GetPlaceholderCount() const { return int32_t(Placeholders.size()); }

 private:
  struct Placeholder {
    std::unique_ptr<YExpressionNode> Tree;
    int32_t Position;
    int32_t Decimals;
    int32_t Kind;
  };
  void ParsePlaceholder(const YString& body, int32_t position);
  static YString FormatByKind(double value, int32_t kind, int32_t decimals);

  double X = 0.0;
  double SampleRate = 0.0;
  YExpressionVariables Variables;

  bool TemplateCompiled = false;
  YString Source;
  YString Output;
  // Last placeholder first, so inserting keeps the earlier positions valid.
  std::vector<Placeholder> Placeholders;

  // The reverse formula has variables of its own: the two guards let a parse
  // run beside a format.
  double ToValueX = 0.0;
  double ToValueRate = 0.0;
  YExpressionVariables ToValueVariables;
  bool ToValueCompiled = false;
  YString ToValueSource;
  std::unique_ptr<YExpressionNode> ToValue;
};
