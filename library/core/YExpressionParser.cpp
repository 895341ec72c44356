#include "core/YExpressionParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YNumberText.h"
#include "core/YRandom.h"
#include "core/YStringCompare.h"

namespace {

constexpr double Epsilon = 1e-10;

// ---- messages ----
constexpr const char* InvalidNumberMessage = "Invalid floating point number.";
constexpr const char* IncompleteMessage = "Expression '{0}' could not be completely parsed.";
constexpr const char* InvalidFunctionMessage = "Invalid function in '{0}'.";
constexpr const char* EmptyMessage = "Expression '{0}' is empty.";
constexpr const char* NotEnoughArgumentsMessage = "Not enough arguments for '{0}' in '{1}'.";
constexpr const char* TooDeepMessage = "Expression '{0}' is nested too deeply.";

// ---- mapping constants ----
constexpr double InverseLn1000 = 0.14476482730108395;  // 1 / ln 1000
constexpr double Ln20OverLn1000 = 0.4336766652213271;  // ln 20 / ln 1000
constexpr double Ln1000 = 6.907755278982137;
constexpr double Ln20 = 2.995732273553991;
constexpr double Ln20000 = 9.903487552536127;
constexpr double DecibelsPerNeper = 8.685889638065037;    // 20 / ln 10
constexpr double NepersPerDecibel = 0.11512925464970228;  // ln 10 / 20

struct NamedConstant {
  YTextView Name;
  double Value;
};
constexpr NamedConstant NamedConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

bool IsTrue(double v) { return std::fabs(v) >= Epsilon; }
double Truth(bool b) { return b ? 1.0 : 0.0; }
double Larger(double a, double b) { return a > b ? a : b; }
double Smaller(double a, double b) { return a < b ? a : b; }
double LogGuarded(double x) { return std::log(Larger(x, Epsilon)); }
double To01(double x, double lo, double hi) { return Larger(Smaller((x - lo) / (hi - lo), 1.0), 0.0); }

// ---- routines, operands in argument order ----
double Negate(const double* v) { return -v[0]; }
double Not(const double* v) { return Truth(std::fabs(v[0]) < Epsilon); }
double Add(const double* v) { return v[0] + v[1]; }
double Subtract(const double* v) { return v[0] - v[1]; }
double Multiply(const double* v) { return v[0] * v[1]; }
double Divide(const double* v) {
  double d = v[1];
  if (std::fabs(d) < Epsilon) d = d < 0.0 ? -Epsilon : Epsilon;
  return v[0] / d;
}
double Power(const double* v) { return std::pow(v[0], v[1]); }
double Remainder(const double* v) { return std::fmod(v[0], Larger(v[1], Epsilon)); }
double Max(const double* v) { return Larger(v[0], v[1]); }
double Min(const double* v) { return Smaller(v[0], v[1]); }
double Limit(const double* v) { return Larger(Smaller(v[2], v[0]), v[1]); }
double To01(const double* v) { return To01(v[0], v[1], v[2]); }
double From01(const double* v) { return Larger(Smaller((v[2] - v[1]) * v[0] + v[1], v[2]), v[1]); }
double ToM11(const double* v) { return 2.0 * To01(v[0], v[1], v[2]) - 1.0; }
double FromM11(const double* v) { return Larger(Smaller((v[2] - v[1]) * (0.5 * v[0] + 0.5) + v[1], v[2]), v[1]); }
double Sqrt(const double* v) { return std::sqrt(Larger(v[0], 0.0)); }
double Sqr(const double* v) { return v[0] * v[0]; }
double Abs(const double* v) { return std::fabs(v[0]); }
double Exp(const double* v) { return std::exp(v[0]); }
double Sin(const double* v) { return std::sin(v[0]); }
double Cos(const double* v) { return std::cos(v[0]); }
double Tan(const double* v) { return std::tan(v[0]); }
double Sinh(const double* v) { return std::sinh(v[0]); }
double Cosh(const double* v) { return std::cosh(v[0]); }
double Tanh(const double* v) { return std::tanh(v[0]); }
double Inv(const double* v) { return 1.0 / v[0]; }
double Asin(const double* v) { return std::asin(v[0]); }
double Acos(const double* v) { return std::acos(v[0]); }
double Atan(const double* v) { return std::atan(v[0]); }
double Ln(const double* v) { return LogGuarded(v[0]); }
double Log10(const double* v) { return std::log10(Larger(v[0], Epsilon)); }
double Log(const double* v) { return LogGuarded(v[0]) / LogGuarded(v[1]); }
double Sgn(const double* v) { return v[0] == 0.0 ? 0.0 : v[0] < 0.0 ? -1.0 : 1.0; }
double Floor(const double* v) { return std::floor(v[0]); }
double Ceil(const double* v) { return std::ceil(v[0]); }
double Round(const double* v) { return std::floor(v[0] + 0.5); }
double Rand(const double* v) { return YRandom::NextUniform() * v[0]; }
double F01(const double* v) { return Larger(Smaller(LogGuarded(v[0]) * InverseLn1000 - Ln20OverLn1000, 1.0), 0.0); }
double FFrom01(const double* v) { return std::exp(Larger(Smaller(v[0] * Ln1000 + Ln20, Ln20000), Ln20)); }
double ToDb(const double* v) { return LogGuarded(v[0]) * DecibelsPerNeper; }
double FromDb(const double* v) { return std::exp(v[0] * NepersPerDecibel); }
double Equal(const double* v) { return Truth(std::fabs(v[0] - v[1]) < Epsilon); }
double NotEqual(const double* v) { return Truth(std::fabs(v[0] - v[1]) >= Epsilon); }
double Less(const double* v) { return Truth(v[0] < v[1] - Epsilon); }
double LessOrEqual(const double* v) { return Truth(v[0] <= v[1] + Epsilon); }
double Greater(const double* v) { return Truth(v[1] < v[0] - Epsilon); }
double GreaterOrEqual(const double* v) { return Truth(v[1] <= v[0] + Epsilon); }
double And(const double* v) { return Truth(IsTrue(v[0]) && IsTrue(v[1])); }
double Or(const double* v) { return Truth(IsTrue(v[0]) || IsTrue(v[1])); }
double Xor(const double* v) { return Truth(IsTrue(v[0]) != IsTrue(v[1])); }
double Conditional(const double* v) { return IsTrue(v[0]) ? v[1] : v[2]; }

constexpr int32_t FirstFunction = 8;
constexpr int32_t LastFunction = 40;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Characters that end a symbol token (the token's first character excepted).
bool EndsSymbol(char16_t c) { return IsDigit(c) || IsLetter(c) || c == u'-' || c == u'(' || c == u'!' || c == u','; }

YTextView Slice(YTextView text, int32_t start, int32_t count) {
  if (text.Wide) return YTextView(text.WideChars() + start, count);
  return YTextView(text.Narrow() + start, count);
}

YTextView NameOf(const YExpressionOperator& entry) { return YTextView(entry.Name, int32_t(std::strlen(entry.Name))); }

}  // namespace

const YExpressionOperator ExpressionOperators[ExpressionOperatorCount] = {
    {1, 0, false, "-", Negate},
    {1, 0, false, "!", Not},
    {2, 40, false, "+", Add},
    {2, 40, false, "-", Subtract},
    {2, 30, false, "*", Multiply},
    {2, 30, false, "/", Divide},
    {2, 20, false, "^", Power},
    {2, 20, false, "%", Remainder},
    {2, 10, true, "max", Max},
    {2, 10, true, "min", Min},
    {3, 10, true, "limit", Limit},
    {3, 10, true, "to01", To01},
    {3, 10, true, "from01", From01},
    {3, 10, true, "tom11", ToM11},
    {3, 10, true, "fromm11", FromM11},
    {1, 10, true, "sqrt", Sqrt},
    {1, 10, true, "sqr", Sqr},
    {1, 10, true, "abs", Abs},
    {1, 10, true, "exp", Exp},
    {1, 10, true, "sin", Sin},
    {1, 10, true, "cos", Cos},
    {1, 10, true, "tan", Tan},
    {1, 10, true, "sinh", Sinh},
    {1, 10, true, "cosh", Cosh},
    {1, 10, true, "tanh", Tanh},
    {1, 10, true, "inv", Inv},
    {1, 10, true, "asin", Asin},
    {1, 10, true, "acos", Acos},
    {1, 10, true, "atan", Atan},
    {1, 10, true, "ln", Ln},
    {1, 10, true, "log10", Log10},
    {2, 10, true, "log", Log},
    {1, 10, true, "sgn", Sgn},
    {1, 10, true, "floor", Floor},
    {1, 10, true, "ceil", Ceil},
    {1, 10, true, "round", Round},
    {1, 10, true, "rand", Rand},
    {1, 10, true, "f01", F01},
    {1, 10, true, "ffrom01", FFrom01},
    {1, 10, true, "todb", ToDb},
    {1, 10, true, "fromdb", FromDb},
    {2, 50, false, "==", Equal},
    {2, 50, false, "!=", NotEqual},
    {2, 50, false, "<", Less},
    {2, 50, false, "<=", LessOrEqual},
    {2, 50, false, ">", Greater},
    {2, 50, false, ">=", GreaterOrEqual},
    {2, 60, false, "&&", And},
    {2, 60, false, "||", Or},
    {2, 60, false, "^^", Xor},
    {0, 100, false, "?", nullptr},
    {3, 100, false, ":", Conditional},
};

struct YExpressionParser::Context {
  const YString& Text;
  YTextView View;
  const YExpressionVariables& Variables;
  int32_t& Position;

  // Raises the message with the whole text as {0} (a message without a
  // placeholder drops it).
  [[noreturn]] void Raise(const char* pattern) const {
    YFormat format = YFormat::FromLiteral(pattern);
    format << Text;
    ThrowException(format);
  }
  [[noreturn]] void RaiseNotEnoughArguments(const YExpressionOperator& entry) const {
    YFormat format = YFormat::FromLiteral(NotEnoughArgumentsMessage);
    format << NameOf(entry) << Text;
    ThrowException(format);
  }
};

std::unique_ptr<YExpressionNode> YExpressionParser::Parse(const YString& text, const YExpressionVariables& variables,
                                                          int32_t& position) {
  if (position < 0) position = 0;
  Context context{text, text.View(), variables, position};
  return ParseLevel(context, 1);
}

std::unique_ptr<YExpressionNode> YExpressionParser::ParseLevel(Context& context, int32_t depth) {
  if (depth > MaxDepth) context.Raise(TooDeepMessage);
  const YTextView text = context.View;
  int32_t& position = context.Position;
  // Finished nodes, and operators waiting for their operands.
  NodeStack operands;
  OperatorStack operators;
  bool afterOperator = false;

  while (position < text.Length) {
    const char16_t c = text[position];
    if (c == u'(') {
      ++position;
      operands.Add(ParseLevel(context, depth + 1));
      afterOperator = false;
      continue;
    }
    if (c == u')' || c == u',') {
      ++position;
      break;
    }
    if (IsDigit(c) || (c == u'-' && afterOperator && IsDigit(text[position + 1]))) {
      const int32_t start = position;
      int32_t end = position + 1;
      while (IsDigit(text[end]) || text[end] == u'.') ++end;
      if (FoldAsciiCase(text[end]) == u'e') {
        if (text[end + 1] != u'+' && text[end + 1] != u'-') context.Raise(InvalidNumberMessage);
        end += 2;
        while (IsDigit(text[end])) ++end;
      }
      position = end;
      operands.Add(std::make_unique<YExpressionConstant>(ReadDouble(Slice(text, start, end - start))));
      afterOperator = false;
      continue;
    }

    // A name (letters, then letters and digits) or a symbol token.
    const bool isName = IsLetter(c);
    const int32_t start = position;
    int32_t end = position + 1;
    if (isName) {
      while (IsLetter(text[end]) || IsDigit(text[end])) ++end;
    } else {
      while (end < text.Length && !EndsSymbol(text[end])) ++end;
    }
    position = end;
    const YTextView token = Slice(text, start, end - start);

    if (isName) {
      const NamedConstant* constant =
          std::find_if(std::begin(NamedConstants), std::end(NamedConstants),
                       [&](const NamedConstant& k) { return CompareNoCase(token, k.Name) == 0; });
      if (constant != std::end(NamedConstants)) {
        operands.Add(std::make_unique<YExpressionConstant>(constant->Value));
        afterOperator = false;
        continue;
      }
    }

    // The operator table, in entry order; the unary entries only where an
    // operand is expected.
    const bool unaryAllowed = operands.IsEmpty() || afterOperator;
    int32_t match = -1;
    for (int32_t i = unaryAllowed ? 0 : 2; i < ExpressionOperatorCount; ++i) {
      if (CompareNoCase(token, NameOf(ExpressionOperators[i])) == 0) {
        match = i;
        break;
      }
    }
    if (match < 0) {
      // A variable, else an unknown name worth 0.
      const int32_t index = context.Variables.Find(token);
      if (index >= 0) {
        operands.Add(std::make_unique<YExpressionVariable>(index));
      } else {
        operands.Add(std::make_unique<YExpressionConstant>(0.0));
      }
      afterOperator = false;
      continue;
    }

    const YExpressionOperator& entry = ExpressionOperators[match];
    Reduce(context, operands, operators, true, entry.Precedence);
    if (entry.Arity > 0) operators.Add(&entry);
    if (match < FirstFunction || match > LastFunction) {
      afterOperator = true;
      continue;
    }
    if (text[position] != u'(') context.Raise(InvalidFunctionMessage);
    ++position;
    for (int32_t i = 0; i < entry.Arity; ++i) operands.Add(ParseLevel(context, depth + 1));
    afterOperator = false;
  }

  Reduce(context, operands, operators, false, INT_MAX);
  if (operands.GetCount() == 0) context.Raise(EmptyMessage);
  if (operands.GetCount() > 1) context.Raise(IncompleteMessage);
  return std::unique_ptr<YExpressionNode>(operands.RemoveAt(0, true));
}

YExpressionChain::YExpressionChain(std::unique_ptr<YExpressionNode> first, const YExpressionOperator& entry,
                                   std::unique_ptr<YExpressionNode> operand)
    : YExpressionNode(first->GetHeight() + 1) {
  Operands[0] = std::move(first);
  Append(entry, std::move(operand));
}

void YExpressionChain::Append(const YExpressionOperator& entry, std::unique_ptr<YExpressionNode> operand) {
  SetHeight(GetHeightWith(operand->GetHeight()));
  Operators[Count] = &entry;
  Operands[++Count] = std::move(operand);
}

double YExpressionChain::Evaluate(const YExpressionVariables& variables) const {
  // values[i] holds operand i + 1; the first operand is computed last.
  double values[Length];
  for (int32_t i = Count - 1; i >= 0; --i) values[i] = Operands[i + 1]->Evaluate(variables);
  double result = Operands[0]->Evaluate(variables);
  for (int32_t i = 0; i < Count; ++i) {
    const double pair[2] = {result, values[i]};
    result = Operators[i]->Evaluate(pair);
  }
  return result;
}

namespace {

template <int32_t Arity>
std::unique_ptr<YExpressionNode> TakeOperation(const YExpressionOperator& entry,
                                               YPointerArray<YExpressionNode>& operands, int32_t height) {
  // The deepest of the top Arity operands becomes the first operand.
  std::unique_ptr<YExpressionNode> children[Arity];
  for (int32_t i = Arity - 1; i >= 0; --i) {
    children[i].reset(operands.RemoveAt(operands.GetCount() - 1, true, false));
  }
  return std::make_unique<YExpressionOperation<Arity>>(entry, children, height);
}

}  // namespace

void YExpressionParser::Reduce(const Context& context, NodeStack& operands, OperatorStack& operators, bool lenient,
                               int32_t limit) {
  while (!operators.IsEmpty()) {
    const YExpressionOperator& top = *operators.GetLast();
    if (top.Precedence > limit) return;
    const int32_t count = operands.GetCount();
    if (count < top.Arity) {
      if (lenient && top.Arity < 2) return;  // a unary operator waits for its operand
      context.RaiseNotEnoughArguments(top);
    }
    if (top.Arity == 2) {
      // A binary operation joins the run its first operand is, while the run
      // has room; otherwise it starts a run.
      auto* run = dynamic_cast<YExpressionChain*>(operands[count - 2]);
      if (run != nullptr && run->IsFull()) run = nullptr;
      const int32_t rightHeight = operands[count - 1]->GetHeight();
      const int32_t height = run != nullptr ? run->GetHeightWith(rightHeight)
                                            : std::max(operands[count - 2]->GetHeight(), rightHeight) + 1;
      if (height > MaxDepth) context.Raise(TooDeepMessage);
      std::unique_ptr<YExpressionNode> right(operands.RemoveAt(count - 1, true, false));
      operators.RemoveAt(operators.GetCount() - 1);
      if (run != nullptr) {
        run->Append(top, std::move(right));
        continue;
      }
      std::unique_ptr<YExpressionNode> left(operands.RemoveAt(count - 2, true, false));
      operands.Add(std::make_unique<YExpressionChain>(std::move(left), top, std::move(right)));
      continue;
    }

    int32_t height = 0;
    for (int32_t i = count - top.Arity; i < count; ++i) height = std::max(height, operands[i]->GetHeight());
    ++height;
    if (height > MaxDepth) context.Raise(TooDeepMessage);

    std::unique_ptr<YExpressionNode> node;
    if (top.Arity == 1) {
      node = TakeOperation<1>(top, operands, height);
    } else {
      node = TakeOperation<3>(top, operands, height);
    }
    operators.RemoveAt(operators.GetCount() - 1);
    operands.Add(std::move(node));
  }
}
