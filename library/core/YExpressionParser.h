#pragma once
// The expression parser: turns a formula typed by the user, such as
// todb(x)>-6?1:0 or limit(x+x,0,1), into a tree of nodes that is then
// evaluated many times with changing variable values.
//
// It knows decimal numbers, the constants pi, e, ln2 and sqrt2, the
// caller's variables, parentheses, 19 operators and 33 functions. All values
// are doubles; a value is true when its magnitude is at least 1e-10, and
// comparisons and logic give 1 or 0. An unknown name is worth 0. Errors are
// YExceptions with code 0.
//
//   YExpressionVariables variables;
//   YExpressionBinding& x = variables.Add("x", 0.0);
//   int32_t position = 0;
//   std::unique_ptr<YExpressionNode> tree = YExpressionParser::Parse(text, variables, position);
//   x.Value = 0.5;
//   double y = tree->Evaluate(variables);

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/YExpressionVariables.h"
#include "core/YPointerArray.h"
#include "core/YString.h"

// One entry of the operator table. Functions are the named entries; "?" has
// no routine and builds no node of its own.
struct YExpressionOperator {
  // The routine receives the operands in argument order.
  using Routine = double (*)(const double* operands);

  int32_t Arity;       // 0 to 3
  int32_t Precedence;  // smaller binds more tightly
  bool Function;       // a name followed by its arguments in parentheses
  const char* Name;
  Routine Evaluate;
};

// The operator table, searched in its order.
inline constexpr int32_t ExpressionOperatorCount = 52;
extern const YExpressionOperator ExpressionOperators[ExpressionOperatorCount];

// A node of an expression tree; it owns its children. Evaluation runs per
// value or per point: it allocates nothing and never raises.
class YExpressionNode {
 public:
  YExpressionNode(const YExpressionNode&) = delete;
  YExpressionNode& operator=(const YExpressionNode&) = delete;
  virtual ~YExpressionNode() = default;
  virtual double Evaluate(const YExpressionVariables& variables) const = 0;

  // Levels of nodes from this one down to its deepest leaf (1 for a leaf).
  int32_t GetHeight() const { return Height; }

 protected:
  explicit YExpressionNode(int32_t height) : Height(height) {}
  void SetHeight(int32_t height) { Height = height; }

 private:
  int32_t Height;
};

class YExpressionConstant final : public YExpressionNode {
 public:
  explicit YExpressionConstant(double value) : YExpressionNode(1), Value(value) {}
  double Evaluate(const YExpressionVariables&) const override { return Value; }
  double GetValue() const { return Value; }

 private:
  double Value;
};

class YExpressionVariable final : public YExpressionNode {
 public:
  explicit YExpressionVariable(int32_t index) : YExpressionNode(1), Index(index) {}
  double Evaluate(const YExpressionVariables& variables) const override { return variables.GetValue(Index); }
  int32_t GetIndex() const { return Index; }

 private:
  int32_t Index;
};

// An operation with Arity children. The children are computed from the last
// to the first, then the entry's routine gets their values in operand order;
// every operand is computed (the order matters only for rand).
template <int32_t Arity>
class YExpressionOperation final : public YExpressionNode {
  static_assert(Arity >= 1 && Arity <= 3);

 public:
  YExpressionOperation(const YExpressionOperator& entry, std::unique_ptr<YExpressionNode> (&children)[Arity],
                       int32_t height)
      : YExpressionNode(height), Entry(entry) {
    for (int32_t i = 0; i < Arity; ++i) Children[i] = std::move(children[i]);
  }

  double Evaluate(const YExpressionVariables& variables) const override {
    double values[Arity];
    for (int32_t i = Arity - 1; i >= 0; --i) values[i] = Children[i]->Evaluate(variables);
    return Entry.Evaluate(values);
  }

  const YExpressionOperator& GetOperator() const { return Entry; }
  const YExpressionNode& GetChild(int32_t index) const { return *Children[index]; }

 private:
  const YExpressionOperator& Entry;
  std::unique_ptr<YExpressionNode> Children[Arity];
};

// A run of binary operations read from the left, a op1 b op2 c ...: the first
// operand, then up to Length (operator, operand) pairs. The parser builds
// every binary operation as one, and a binary operation whose first operand
// is a run that has room joins that run, so a flat sum or product costs one
// level of nesting per Length operations instead of one per operation.
// The operands are computed from the last to the first, as nested binary
// operations would compute them; then the values are combined from the left.
class YExpressionChain final : public YExpressionNode {
 public:
  static constexpr int32_t Length = 32;

  YExpressionChain(std::unique_ptr<YExpressionNode> first, const YExpressionOperator& entry,
                   std::unique_ptr<YExpressionNode> operand);

  double Evaluate(const YExpressionVariables& variables) const override;

  bool IsFull() const { return Count == Length; }
  // The height the run has with one more operand of that height.
  int32_t GetHeightWith(int32_t operandHeight) const { return std::max(GetHeight(), operandHeight + 1); }
  void Append(const YExpressionOperator& entry, std::unique_ptr<YExpressionNode> operand);

  // Pairs after the first operand (1 to Length).
  int32_t GetCount() const { return Count; }
  // Operand 0 is the first; operand i (1 to Count) follows operator i - 1.
  const YExpressionNode& GetOperand(int32_t index) const { return *Operands[index]; }
  const YExpressionOperator& GetOperator(int32_t index) const { return *Operators[index]; }

 private:
  int32_t Count = 0;
  const YExpressionOperator* Operators[Length] = {};
  std::unique_ptr<YExpressionNode> Operands[Length + 1];
};

using YExpressionOperation1 = YExpressionOperation<1>;
using YExpressionOperation2 = YExpressionOperation<2>;
using YExpressionOperation3 = YExpressionOperation<3>;

class YExpressionParser {
 public:
  // Deepest nesting of parentheses and function arguments, and the greatest
  // height of a tree: formulas arrive from presets and settings, and both
  // parsing and evaluation recurse once per level. A run of binary operations
  // counts one level per YExpressionChain::Length operations.
  static constexpr int32_t MaxDepth = 256;

  // Parses text from position up to its end or up to an unmatched ")" or ","
  // (which is consumed); position (a negative one counts as 0) is left behind
  // the last character read.
  // Returns the tree, owned by the caller. Raises on a malformed text, and
  // "Expression '{0}' is nested too deeply." beyond MaxDepth.
  static std::unique_ptr<YExpressionNode> Parse(const YString& text, const YExpressionVariables& variables,
                                                int32_t& position);

 private:
  struct Context;
  using NodeStack = YPointerArray<YExpressionNode>;
  // Operators waiting for their operands; their nodes are built on reduction.
  using OperatorStack = YArray<const YExpressionOperator*, 8>;

  static std::unique_ptr<YExpressionNode> ParseLevel(Context& context, int32_t depth);
  // Builds the waiting operations whose precedence is not above limit from
  // the operands. A unary operation without its operand waits when lenient;
  // otherwise missing operands raise.
  static void Reduce(const Context& context, NodeStack& operands, OperatorStack& operators, bool lenient,
                     int32_t limit);
};
