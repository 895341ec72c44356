#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/CountingAllocator.h"
#include "core/YException.h"
#include "core/YExpressionParser.h"
#include "core/YRandom.h"

namespace {

const double Pi = std::acos(-1.0);

// The same text as an 8-bit literal and as 16-bit text.
YString Narrow(const char* text) { return YString::BorrowLiteral(text, int32_t(std::strlen(text))); }
YString Wide(const char* text) { return YString::FromCString(text); }

struct Parsed {
  std::unique_ptr<YExpressionNode> Tree;
  int32_t Position;
};

Parsed ParseText(const YString& text, const YExpressionVariables& variables) {
  int32_t position = 0;
  std::unique_ptr<YExpressionNode> tree = YExpressionParser::Parse(text, variables, position);
  return {std::move(tree), position};
}

struct ValueCase {
  const char* Text;
  double Expected;
  double Tolerance;  // 0: exact
};

void CheckValues(const ValueCase* cases, size_t count, YExpressionVariables& variables) {
  for (size_t i = 0; i < count; ++i) {
    const ValueCase& c = cases[i];
    for (const YString& text : {Narrow(c.Text), Wide(c.Text)}) {
      Parsed parsed;
      try {
        parsed = ParseText(text, variables);
      } catch (const YException&) {
        ADD_FAILURE() << c.Text << " raised";
        continue;
      }
      EXPECT_EQ(parsed.Position, text.GetLength()) << c.Text;
      const double value = parsed.Tree->Evaluate(variables);
      if (c.Tolerance == 0.0) {
        EXPECT_EQ(value, c.Expected) << c.Text;
      } else {
        EXPECT_NEAR(value, c.Expected, c.Tolerance) << c.Text;
      }
    }
  }
}

TEST(YExpressionParser, Precedence) {
  const ValueCase cases[] = {
      {"1+2*3", 7, 0},
      {"(1+2)*3", 9, 0},
      {"2*3^2", 18, 0},
      {"2^3^2", 64, 0},  // left-associative
      {"-2^2", 4, 0},    // unary binds tightest
      {"2--3", 5, 0},    // "-3" after an operator is a number
      {"8-2-1", 5, 0},
      {"3/-2", -1.5, 0},
      {"2^-1", 0.5, 0},
      {"-(2+3)", -5, 0},
      {"--2", 2, 0},
      {"2*-x", -6, 0},  // unary minus after an operator
      {"-sin(pi/2)", -1, 1e-15},
      {"1+max(2,3)*2", 7, 0},
      {"12%5*2", 4, 0},  // same class 20 over 30
      {"1<2==1", 1, 0},  // comparisons share one class
      {"1+1>1", 1, 0},
      {"!0&&0", 0, 0},  // (!0)&&0
      {"!(0&&0)", 1, 0},
      {"1||0&&0", 0, 0},  // one class, left to right
      {"1?2:3", 2, 0},
      {"0?2:3", 3, 0},
      {"1e-11?2:3", 3, 0},
      {"1?0:0?2:3", 3, 0},  // (1?0:0)?2:3
      {"1?0?5:6:7", 6, 0},  // 1?(0?5:6):7
      {"1+x?2:3", 2, 0},    // the condition is 1+x
      {"1-1?2:3", 3, 0},
      {"(1+2", 3, 0},  // a missing ")" is accepted
      {"max(1,2", 2, 0},
      {"2e+5", 200000, 0},
      {"2E-1", 0.2, 0},
      {"1.5e+2", 150, 0},
      {"0.25", 0.25, 0},
      {"2e+", 2, 0},  // no digits are required after the sign
  };
  YExpressionVariables variables;
  variables.Add("x", 3.0);
  CheckValues(cases, std::size(cases), variables);
}

TEST(YExpressionParser, Operators) {
  const double Remainder7 = std::fmod(7.0, 1e-10);
  const ValueCase cases[] = {
      {"-3", -3, 0},
      {"!0", 1, 0},
      {"!1e-11", 1, 0},
      {"!2", 0, 0},
      {"2+3", 5, 0},
      {"2-3", -1, 0},
      {"2*3", 6, 0},
      {"3/4", 0.75, 0},
      {"1/0", 1e10, 0},
      {"-1/0", -1e10, 0},
      {"1/-1e-11", -1e10, 0},
      {"2^10", 1024, 0},
      {"7%2", 1, 0},
      {"-7%3", -1, 0},
      {"7%0", Remainder7, 0},
      {"7%-2", Remainder7, 0},
      {"1==1.00000000001", 1, 0},
      {"1==1.001", 0, 0},
      {"1!=1.001", 1, 0},
      {"1!=1", 0, 0},
      {"5<5", 0, 0},
      {"4<5", 1, 0},
      {"5<=5", 1, 0},
      {"6<=5", 0, 0},
      {"5>5", 0, 0},
      {"6>5", 1, 0},
      {"5>=5", 1, 0},
      {"4>=5", 0, 0},
      {"2&&3", 1, 0},
      {"2&&0", 0, 0},
      {"0||1e-9", 1, 0},
      {"0||1e-11", 0, 0},
      {"1^^0", 1, 0},
      {"1^^1", 0, 0},
      {"0^^0", 0, 0},
  };
  YExpressionVariables variables;
  CheckValues(cases, std::size(cases), variables);
}

TEST(YExpressionParser, Functions) {
  const ValueCase cases[] = {
      {"max(1,2)", 2, 0},
      {"min(1,2)", 1, 0},
      {"limit(5,0,1)", 1, 0},
      {"limit(-5,0,1)", 0, 0},
      {"limit(0.5,1,0)", 1, 0},
      {"to01(5,0,10)", 0.5, 0},
      {"to01(20,0,10)", 1, 0},
      {"to01(-5,0,10)", 0, 0},
      {"from01(0.5,0,10)", 5, 0},
      {"from01(2,0,10)", 10, 0},
      {"from01(-1,0,10)", 0, 0},
      {"tom11(5,0,10)", 0, 0},
      {"tom11(10,0,10)", 1, 0},
      {"fromm11(0,0,10)", 5, 0},
      {"fromm11(-1,0,10)", 0, 0},
      {"fromm11(3,0,10)", 10, 0},
      {"sqrt(9)", 3, 0},
      {"sqrt(-4)", 0, 0},
      {"sqr(-3)", 9, 0},
      {"abs(-2)", 2, 0},
      {"exp(1)", std::exp(1.0), 0},
      {"sin(pi/2)", 1, 1e-15},
      {"cos(pi)", -1, 1e-15},
      {"tan(pi/4)", 1, 1e-15},
      {"sinh(1)", std::sinh(1.0), 0},
      {"cosh(1)", std::cosh(1.0), 0},
      {"tanh(1)", std::tanh(1.0), 0},
      {"inv(4)", 0.25, 0},
      {"asin(1)", Pi / 2, 1e-15},
      {"acos(-1)", Pi, 1e-15},
      {"atan(1)", Pi / 4, 1e-15},
      {"ln(e)", 1, 1e-15},
      {"ln(0)", std::log(1e-10), 0},
      {"ln(-5)", -23.025850929940457, 1e-12},
      {"log10(1000)", 3, 1e-15},
      {"log10(0)", -10, 1e-12},
      {"log(8,2)", 3, 1e-15},
      {"sgn(-3)", -1, 0},
      {"sgn(0)", 0, 0},
      {"sgn(0.1)", 1, 0},
      {"floor(-1.5)", -2, 0},
      {"ceil(1.2)", 2, 0},
      {"round(2.5)", 3, 0},
      {"round(-2.5)", -2, 0},
      {"round(-2.6)", -3, 0},
      {"f01(20)", 0, 1e-15},
      {"f01(10)", 0, 0},
      {"f01(20000)", 1, 1e-15},
      {"f01(40000)", 1, 0},
      {"f01(632.4555320336759)", 0.5, 1e-12},
      {"ffrom01(0)", 20, 1e-12},
      {"ffrom01(0.5)", 20 * std::pow(1000.0, 0.5), 1e-9},
      {"ffrom01(1)", 20000, 1e-9},
      {"ffrom01(2)", 20000, 1e-9},
      {"ffrom01(-1)", 20, 1e-12},
      {"todb(0)", -200, 1e-9},
      {"todb(10)", 20, 1e-12},
      {"todb(0.5)", 20 * std::log10(0.5), 1e-12},
      {"fromdb(-6)", std::pow(10.0, -6.0 / 20), 1e-12},
      {"fromdb(20)", 10, 1e-12},
      {"Max(1,2)", 2, 0},  // names ignore case
      {"LIMIT(2,0,1)", 1, 0},
      {"max(min(5,3),limit(9,0,4))", 4, 0},
  };
  YExpressionVariables variables;
  CheckValues(cases, std::size(cases), variables);

  // Domain errors follow the floating-point rules.
  EXPECT_TRUE(std::isinf(ParseText("inv(0)", variables).Tree->Evaluate(variables)));
  EXPECT_TRUE(std::isnan(ParseText("asin(2)", variables).Tree->Evaluate(variables)));
}

TEST(YExpressionParser, ConstantsAndVariables) {
  const ValueCase cases[] = {
      {"pi", 3.141592653589793, 0},
      {"PI", 3.141592653589793, 0},
      {"e", 2.718281828459045, 0},
      {"E", 2.718281828459045, 0},
      {"ln2", 0.6931471805599453, 0},
      {"sqrt2", 1.4142135623730951, 0},
      {"Sqrt2*sqrt2", 1.4142135623730951 * 1.4142135623730951, 0},
      {"x", 0.5, 0},
      {"X*2", 1, 0},
      {"SR/1000", 48, 0},
      {"sr", 48000, 0},
      {"gain", 0.25, 0},  // an external value
      {"foo+1", 1, 0},    // unknown names are worth 0
      {"x1", 7, 0},       // names run over digits
      {"pi2", 0, 0},      // neither a constant nor a variable
  };
  double gain = 0.25;
  YExpressionVariables variables;
  variables.Add("x", 0.5);
  variables.Add("SR", 48000.0);
  variables.AddExternal("gain", &gain);
  variables.Add("x1", 7.0);
  variables.Add("X", 99.0);  // a later name equal under the comparison is never reached
  CheckValues(cases, std::size(cases), variables);

  // Parse once, evaluate with changing values.
  Parsed parsed = ParseText(Narrow("todb(gain)>-6?x:0"), variables);
  gain = 1.0;
  variables.GetBinding(0).Value = 4.0;
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 4.0);
  gain = 0.25;
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 0.0);

  // A variable index the set does not hold reads as 0.
  YExpressionVariables empty;
  EXPECT_EQ(ParseText(Narrow("x+1"), variables).Tree->Evaluate(empty), 1.0);
}

TEST(YExpressionParser, VariablesSurviveGrowingTheSet) {
  YExpressionVariables variables;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "v" + std::to_string(i);
    variables.Add(YString::FromCString(name.c_str()), double(i));
  }
  Parsed parsed = ParseText(Narrow("v0+v15+v16+v39"), variables);
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 0 + 15 + 16 + 39);
  variables.GetBinding(0).Value = 100.0;
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 100 + 15 + 16 + 39);
  for (int i = 0; i < 40; ++i) {
    const YExpressionBinding& binding = variables.GetBinding(i);
    EXPECT_EQ(binding.Pointer, &binding.Value);
    EXPECT_EQ(binding.External, 0);
  }
}

TEST(YExpressionParser, PositionStopsAfterAnUnmatchedCloser) {
  YExpressionVariables variables;
  Parsed parsed = ParseText(Narrow("1)+2"), variables);
  EXPECT_EQ(parsed.Position, 2);
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 1.0);
  parsed = ParseText(Narrow("4,5"), variables);
  EXPECT_EQ(parsed.Position, 2);
  EXPECT_EQ(parsed.Tree->Evaluate(variables), 4.0);

  int32_t position = 4;
  std::unique_ptr<YExpressionNode> tree = YExpressionParser::Parse(Narrow("abc,2*3"), variables, position);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(tree->Evaluate(variables), 6.0);
  position = -5;
  tree = YExpressionParser::Parse(Narrow("2*3"), variables, position);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(tree->Evaluate(variables), 6.0);
}

struct ErrorCase {
  const char* Text;
  const char* Message;
};

TEST(YExpressionParser, Errors) {
  const std::string deepParentheses = std::string(300, '(') + "1" + std::string(300, ')');
  // A run of binary operations counts one level per YExpressionChain::Length.
  const std::string longSum = [] {
    std::string s = "1";
    for (int i = 0; i < 255 * YExpressionChain::Length + 1; ++i) s += "+1";
    return s;
  }();
  const std::string manyNots = std::string(300, '!') + "1";
  const std::string deepArguments = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "abs(";
    return s + "1";
  }();
  const ErrorCase cases[] = {
      {"2e5", "Invalid floating point number."},
      {"1.5E2", "Invalid floating point number."},
      {".5", "Expression '.5' could not be completely parsed."},
      {"1?2", "Expression '1?2' could not be completely parsed."},
      {"2x", "Expression '2x' could not be completely parsed."},
      {"(1)(2)", "Expression '(1)(2)' could not be completely parsed."},
      {"sin", "Invalid function in 'sin'."},
      {"max+1", "Invalid function in 'max+1'."},
      {"", "Expression '' is empty."},
      {"()", "Expression '()' is empty."},
      {"max(1)", "Expression 'max(1)' is empty."},
      {"1+()", "Expression '1+()' is empty."},
      {"+1", "Not enough arguments for '+' in '+1'."},
      {"2*", "Not enough arguments for '*' in '2*'."},
      {"1:2", "Not enough arguments for ':' in '1:2'."},
      {"-", "Not enough arguments for '-' in '-'."},
      {deepParentheses.c_str(), nullptr},
      {longSum.c_str(), nullptr},
      {manyNots.c_str(), nullptr},
      {deepArguments.c_str(), nullptr},
  };
  YExpressionVariables variables;
  for (const ErrorCase& c : cases) {
    for (const YString& text : {Narrow(c.Text), Wide(c.Text)}) {
      try {
        ParseText(text, variables);
        ADD_FAILURE() << c.Text << " did not raise";
      } catch (const YException& e) {
        const std::string expected =
            c.Message != nullptr ? c.Message : "Expression '" + std::string(c.Text) + "' is nested too deeply.";
        YString expectedText = YString::FromCString(expected.c_str());
        EXPECT_TRUE(e.GetMessage() == expectedText) << c.Text;
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
      }
    }
  }
}

TEST(YExpressionParser, NestingUpToTheLimitIsAccepted) {
  YExpressionVariables variables;
  // 255 parentheses inside the top level: 256 levels of parsing.
  const std::string parentheses = std::string(YExpressionParser::MaxDepth - 1, '(') + "2" +
                                  std::string(YExpressionParser::MaxDepth - 1, ')');
  EXPECT_EQ(ParseText(YString::FromCString(parentheses.c_str()), variables).Tree->Evaluate(variables), 2.0);
  // 255 full runs of additions make a tree of height 256.
  const int32_t additions = 255 * YExpressionChain::Length;
  std::string sum = "1";
  for (int i = 0; i < additions; ++i) sum += "+1";
  Parsed parsed = ParseText(YString::FromCString(sum.c_str()), variables);
  EXPECT_EQ(parsed.Tree->GetHeight(), YExpressionParser::MaxDepth);
  EXPECT_EQ(parsed.Tree->Evaluate(variables), double(additions + 1));
}

TEST(YExpressionParser, FlatRunsOfOperationsAreNotNesting) {
  YExpressionVariables variables;
  variables.Add("x", 2.0);
  struct Case {
    std::string Text;
    double Value;
    int32_t Height;
  };
  std::string sum300 = "1";
  for (int i = 0; i < 300; ++i) sum300 += "+1";
  std::string alternating = "x";
  for (int i = 0; i < 100; ++i) alternating += i % 2 == 0 ? "*3" : "/3";
  const Case cases[] = {
      {sum300, 301.0, 11},          // ten runs of at most 32 operations
      {alternating, 2.0, 5},        // operators of one level mix in a run
      {"2*3+4*5-6", 20.0, 3},       // the products are operands of the sum's run
      {"(1+2)*3-4", 5.0, 2},        // a bracketed run goes on in the same run
      {"1+(2-3)*4", 1.0 - 4.0, 3},  // ... as the first operand only
      {"8-2-1", 5.0, 2},           {"2^3^2", 64.0, 2}, {"1<2==1&&3>2", 1.0, 3},  // 3>2 is a run of its own
  };
  for (const Case& c : cases) {
    Parsed parsed = ParseText(YString::FromCString(c.Text.c_str()), variables);
    EXPECT_DOUBLE_EQ(parsed.Tree->Evaluate(variables), c.Value) << c.Text.substr(0, 40);
    EXPECT_EQ(parsed.Tree->GetHeight(), c.Height) << c.Text.substr(0, 40);
  }

  // Operands are still computed from the last to the first.
  const uint64_t saved = YRandom::GetState();
  Parsed draws = ParseText(Narrow("rand(1)+2*rand(1)+4*rand(1)"), variables);
  const uint64_t start = 0x13579BDF0246ull;
  YRandom::SetState(start);
  unsigned short xsubi[3] = {static_cast<unsigned short>(start), static_cast<unsigned short>(start >> 16),
                             static_cast<unsigned short>(start >> 32)};
  double d[3];
  for (double& draw : d) draw = double(uint32_t(jrand48(xsubi))) * YRandom::UnitScale;
  EXPECT_EQ(draws.Tree->Evaluate(variables), d[2] + 2 * d[1] + 4 * d[0]);
  YRandom::SetState(saved);
}

TEST(YExpressionParser, RandDrawsFromTheSharedState) {
  const uint64_t saved = YRandom::GetState();
  YExpressionVariables variables;
  Parsed parsed = ParseText(Narrow("rand(1)-2*rand(1)"), variables);

  const uint64_t start = 0x2468ACE13579ull;
  YRandom::SetState(start);
  unsigned short xsubi[3] = {static_cast<unsigned short>(start), static_cast<unsigned short>(start >> 16),
                             static_cast<unsigned short>(start >> 32)};
  const double first = double(uint32_t(jrand48(xsubi))) * YRandom::UnitScale;
  const double second = double(uint32_t(jrand48(xsubi))) * YRandom::UnitScale;
  // The right-hand operand is computed first.
  EXPECT_EQ(parsed.Tree->Evaluate(variables), second - 2 * first);
  EXPECT_EQ(YRandom::GetState(), YRandom::Step(YRandom::Step(start)));

  Parsed ten = ParseText(Narrow("rand(10)"), variables);
  for (int i = 0; i < 1000; ++i) {
    const uint64_t before = YRandom::GetState();
    const double value = ten.Tree->Evaluate(variables);
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 10.0);
    ASSERT_EQ(YRandom::GetState(), YRandom::Step(before));
  }
  YRandom::SetState(saved);
}

TEST(YExpressionParser, EvaluationAllocatesNothing) {
  YExpressionVariables variables;
  variables.Add("x", 0.25);
  Parsed parsed =
      ParseText(Narrow("limit(todb(x)*2+fromdb(-6)^2,-100,100)>0?ffrom01(x):max(rand(1),sqrt(x))+log(8,2)%3"),
                variables);
  CountingAllocator::Scope scope;
  double sum = 0;
  for (int i = 0; i < 100; ++i) sum += parsed.Tree->Evaluate(variables);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_TRUE(std::isfinite(sum));
}

TEST(YExpressionParser, OperatorTable) {
  int32_t functions = 0;
  for (int32_t i = 0; i < ExpressionOperatorCount; ++i) {
    const YExpressionOperator& entry = ExpressionOperators[i];
    EXPECT_EQ(entry.Function, i >= 8 && i <= 40) << entry.Name;
    if (entry.Function) {
      ++functions;
      EXPECT_EQ(entry.Precedence, 10) << entry.Name;
    }
    EXPECT_EQ(entry.Evaluate == nullptr, i == 50) << entry.Name;
  }
  EXPECT_EQ(functions, 33);
  EXPECT_STREQ(ExpressionOperators[48].Name, "||");
  EXPECT_EQ(ExpressionOperators[51].Arity, 3);
}

}  // namespace
