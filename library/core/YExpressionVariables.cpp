#include "core/YExpressionVariables.h"

#include "core/YStringCompare.h"

YExpressionBinding& YExpressionVariables::Add(const YString& name, double value) {
  return Append(name, value, nullptr, 0);
}

YExpressionBinding& YExpressionVariables::AddExternal(const YString& name, double* value) {
  return Append(name, 0.0, value, 1);
}

void YExpressionVariables::Reserve(int32_t count) {
  if (count <= Bindings.GetCapacity()) return;
  const YExpressionBinding* before = Bindings.GetData();
  Bindings.SetCapacity(count);
  if (Bindings.GetData() == before) return;
  // The records moved: bindings that hold their own value point at it again.
  for (YExpressionBinding& binding : Bindings) {
    if (binding.External == 0) binding.Pointer = &binding.Value;
  }
}

int32_t YExpressionVariables::Find(YTextView name) const {
  for (int32_t i = 0; i < Names.GetCount(); ++i) {
    if (CompareNoCase(name, Names[i].View()) == 0) return i;
  }
  return -1;
}

YExpressionBinding& YExpressionVariables::Append(const YString& name, double value, double* pointer,
                                                 int32_t external) {
  if (Bindings.GetCount() == Bindings.GetCapacity()) {
    Reserve(Bindings.GetCount() < 16 ? 16 : Bindings.GetCount() * 2);
  }
  Names.Add(name);
  const int32_t index = Bindings.Add(YExpressionBinding{value, pointer, external});
  YExpressionBinding& binding = Bindings[index];
  if (external == 0) binding.Pointer = &binding.Value;
  return binding;
}
