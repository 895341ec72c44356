#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LinkTestOwner.h"
#include "ValueTestText.h"
#include "core/YException.h"
#include "params/YLinkArray.h"
#include "params/YLinkExpression.h"
#include "params/YParameterLink.h"

namespace {

std::vector<std::string> VariableNames(const YLinkExpression& expression) {
  std::vector<std::string> names;
  if (const YExpressionVariables* variables = expression.GetVariables()) {
    for (int32_t i = 0; i < variables->GetCount(); ++i) names.push_back(Utf8(variables->GetNames()[i]));
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(LinkExpressionTest, PlainXCompilesToNothing) {
  for (const char* text : {"x", " X ", "\tx\n"}) {
    YLinkExpression expression;
    expression.Compile(YString::FromCString(text));
    EXPECT_FALSE(expression.IsValid()) << text;
    EXPECT_TRUE(VariableNames(expression).empty()) << text;
    EXPECT_EQ(expression.GetReferences().GetCount(), 0) << text;
    EXPECT_EQ(expression.Evaluate(0.37), 0.37) << text;
    EXPECT_EQ(Utf8(expression.GetSourceText()), text);
  }
}

struct ReferenceCase {
  const char* Text;
  Names Variables;
  std::vector<std::pair<int32_t, int32_t>> References;  // index, kind
};

TEST(LinkExpressionTest, OneVariablePerDistinctReference) {
  const ReferenceCase cases[] = {
      {"p1*mp2", {"x", "p1", "mp2"}, {{0, 0}, {1, 1}}},
      {"p1+p1", {"x", "p1"}, {{0, 0}}},
      {"P3 + mp3 + p3", {"x", "p3", "mp3"}, {{2, 0}, {2, 1}}},
      {"exp(x)", {"x", "p"}, {{-1, 0}}},
      {"p12345", {"x", "p1234"}, {{1233, 0}}},  // at most four characters after the p
  };
  for (const ReferenceCase& c : cases) {
    YLinkExpression expression;
    expression.Compile(YString::FromCString(c.Text));
    EXPECT_TRUE(expression.IsValid()) << c.Text;
    EXPECT_EQ(VariableNames(expression), c.Variables) << c.Text;
    std::vector<std::pair<int32_t, int32_t>> references;
    for (const YLinkExpressionReference& r : expression.GetReferences()) references.emplace_back(r.Index, r.Kind);
    EXPECT_EQ(references, c.References) << c.Text;
  }
}

TEST(LinkExpressionTest, ABareP_IsRegisteredButNeverRead) {
  YLinkExpression expression;
  expression.Compile(YString("exp(x)"));
  ASSERT_EQ(expression.GetReferences().GetCount(), 1);
  expression.GetReferences()[0].Value = 5.0;
  EXPECT_DOUBLE_EQ(expression.Evaluate(0.5), std::exp(0.5));
}

TEST(LinkExpressionTest, AFailingFormulaLeavesTheLinkWithoutItAndIsNotParsedAgain) {
  LinkTestOwner owner;
  YLinkArray links;
  YParameterLink& link = AddLink(links, owner);
  link.ExpressionEnabled = true;
  link.ExpressionText = YString("x+");
  link.CompileExpression(false);
  ASSERT_NE(link.GetExpression(), nullptr);
  EXPECT_FALSE(link.GetExpression()->IsValid());
  EXPECT_TRUE(VariableNames(*link.GetExpression()).empty());
  double y = 0.0;
  ASSERT_TRUE(link.ComputeValue(0.3, links, y));
  EXPECT_NEAR(y, 0.3, 1e-12);
  // The same text in other case is the same text: the stored source stays.
  link.ExpressionText = YString("X+");
  link.CompileExpression(false);
  EXPECT_EQ(Utf8(link.GetExpression()->GetSourceText()), "x+");
  // A changed text is compiled again.
  link.ExpressionText = YString("x/2");
  link.CompileExpression(false);
  EXPECT_TRUE(link.GetExpression()->IsValid());
  ASSERT_TRUE(link.ComputeValue(0.3, links, y));
  EXPECT_NEAR(y, 0.15, 1e-12);
}

TEST(LinkExpressionTest, TextAfterACompleteFormulaIsRefused) {
  YExpressionVariables variables;
  variables.Add(YString("x"), 0.0);
  for (const char* text : {"x)", " x ) ", "x,1"}) {
    try {
      ParseExpression(YString::FromCString(text), variables);
      ADD_FAILURE() << text << " parsed";
    } catch (const YException& e) {
      YString compact = YString::FromCString(text);
      compact.RemoveWhitespace();
      EXPECT_EQ(Utf8(e.GetMessage()), "Expression '" + Utf8(compact) + "' terminated before ending.") << text;
    }
  }
  // Brackets and argument lists that close are not refused.
  EXPECT_NO_THROW(ParseExpression(YString("(x)"), variables));
  EXPECT_NO_THROW(ParseExpression(YString("max(x,(1))"), variables));
  YLinkExpression expression;
  expression.Compile(YString("x)"));
  EXPECT_FALSE(expression.IsValid());
  EXPECT_EQ(expression.GetReferences().GetCount(), 0);
}

// ---- values against Python's math (tools/link_expectations.py) ----

struct ValueCase {
  const char* Text;
  double Expected[3];  // at x = 0.1, 0.5, 0.9
};

const ValueCase ValueCases[] = {
    {"exp(x)", {1.1051709180756477, 1.6487212707001282, 2.45960311115695}},
    {"sin(x)*p1", {0.029950024994048446, 0.1438276615812609, 0.234998072888245}},
    {"sqrt(x)+mp2", {1.016227766016838, 1.4071067811865476, 1.6486832980505137}},
    {"x^2.5", {0.00316227766016838, 0.1767766952966369, 0.7684334714209162}},
    {"tanh(3*x)-p1*mp2", {0.08131261245159091, 0.6951482536448664, 0.7810074536781176}},
    {"log10(x+1)/ln(2)", {0.05971702160684951, 0.2540459861835251, 0.4021564377245873}},
    {"max(x,p1)-min(x,mp2)", {0.19999999999999998, 0.0, 0.20000000000000007}},
    {"cos(pi*x)*0.5+0.5", {0.9755282581475768, 0.5, 0.024471741852423234}},
    {"abs(x-mp2)", {0.6, 0.19999999999999996, 0.20000000000000007}},
};

class LinkExpressionValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LinkExpressionValueTest, MatchesTheLibraryMaths) {
  const ValueCase& c = GetParam();
  LinkTestOwner owner;
  owner.MultiValues = {0.1, 0.7};
  owner.MixNumber = 0.3;
  YLinkArray links;
  AddLink(links, owner, "Mix");
  YParameterLink& link = AddLink(links, owner);
  link.ExpressionText = YString::FromCString(c.Text);
  link.CompileExpression(false);
  ASSERT_TRUE(link.GetExpression()->IsValid());
  link.RefreshExpressionVariables(links);
  const double inputs[3] = {0.1, 0.5, 0.9};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(link.GetExpression()->Evaluate(inputs[i]), c.Expected[i], 1e-14) << "x = " << inputs[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkExpressionValueTest, ::testing::ValuesIn(ValueCases));

TEST(LinkExpressionTest, MissingLinksAndMultiParametersReadZero) {
  LinkTestOwner owner;
  owner.MultiValues = {0.4, 0.6};
  owner.MixNumber = 0.5;
  YLinkArray links;
  YParameterLink& link = AddLink(links, owner, "Mix");
  AddLink(links, owner);
  link.ExpressionText = YString("p1 + 10*p2 + 100*p3 + 1000*mp2 + 10000*mp3 + 100000*mp0");
  link.CompileExpression(false);
  link.RefreshExpressionVariables(links);
  // p1: the link's own target (0.5); p2: a link without target; p3: no such
  // link; mp2: 0.6; mp3 and mp0: no such multiparameter.
  EXPECT_NEAR(link.GetExpression()->Evaluate(0.0), 0.5 + 600.0, 1e-9);
}

TEST(LinkExpressionTest, DependentsFollowTheMultiParametersTheFormulaReads) {
  LinkTestOwner owner;
  owner.MultiValues = {0.0, 0.0, 0.0};
  YParameterLink link(&owner);
  link.SetTargetName(YString("Depth"));  // index 2: a multiparameter's "Value" here
  link.ExpressionText = YString("mp1 + mp3 + mp7 + p1");
  link.CompileExpression(false);
  link.UpdateExpressionVariables(5, true);
  using Call = std::tuple<int32_t, int32_t, bool>;
  EXPECT_EQ(owner.DependentCalls, (std::vector<Call>{{0, 5, true}, {2, 5, true}, {2, 5, true}}));
  owner.DependentCalls.clear();
  link.SetTargetName(YString("Nothing"));
  link.UpdateExpressionVariables(5, false);
  EXPECT_EQ(owner.DependentCalls, (std::vector<Call>{{0, 5, false}, {2, 5, false}}));
}

}  // namespace
