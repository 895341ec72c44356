#pragma once
// The editors' tests reach controls by name: the root itself or the first
// descendant of that name, depth first.

#include "gui/YControl.h"

namespace EditorTest {

inline YControl* FindChild(YControl* root, const char* name) {
  if (root->name == YString::FromCString(name)) return root;
  for (int32_t i = 0; i < root->children.GetCount(); ++i)
    if (YControl* found = FindChild(root->children[i], name)) return found;
  return nullptr;
}

}  // namespace EditorTest
