#pragma once
// YExpressionVariables: the variables an expression may name. The parser
// reads the names (a variable's position in the list is its index);
// evaluation reads each variable's current value through its binding. A
// binding either holds the value itself or points at a double outside the
// set. The set is not copied or moved: bindings point into it.

#include <cstdint>

#include "core/YArray.h"
#include "core/YStringArray.h"

struct YExpressionBinding {
  // The variable's own value, read when the binding is not external.
  double Value;
  // The double read as the variable's value: &Value, or a value outside the set.
  double* Pointer;
  // 1 when Pointer refers to a value outside the set, 0 when it points at Value.
  int32_t External;
};

class YExpressionVariables {
 public:
  YExpressionVariables() = default;
  YExpressionVariables(const YExpressionVariables&) = delete;
  YExpressionVariables& operator=(const YExpressionVariables&) = delete;

  // Appends a variable that holds its own value, initially value. The caller
  // sets the value through the returned binding before each evaluation; the
  // reference stays valid until the next Add or AddExternal.
  YExpressionBinding& Add(const YString& name, double value);
  // Appends a variable whose value is read from *value, which must outlive
  // every evaluation that uses the set.
  YExpressionBinding& AddExternal(const YString& name, double* value);
  // Makes room for count variables, so later additions move no binding.
  void Reserve(int32_t count);

  int32_t GetCount() const { return Bindings.GetCount(); }
  const YStringArray& GetNames() const { return Names; }
  // The index of the first variable whose name equals name (case- and
  // accent-insensitive), or -1.
  int32_t Find(YTextView name) const;
  // Checked access: a bad index raises "Index out of range.".
  YExpressionBinding& GetBinding(int32_t index) { return Bindings[index]; }
  const YExpressionBinding& GetBinding(int32_t index) const { return Bindings[index]; }

  // The current value of variable index; 0 for an index the set does not
  // hold. Runs per evaluation: allocates nothing and never raises.
  double GetValue(int32_t index) const {
    if (index < 0 || index >= Bindings.GetCount()) return 0.0;
    return *Bindings.GetData()[index].Pointer;
  }

 private:
  YExpressionBinding& Append(const YString& name, double value, double* pointer, int32_t external);

  YArray<YExpressionBinding, 16> Bindings;
  YStringArray Names;
};
