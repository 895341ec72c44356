#pragma once
// How the editor compares the names of its description: "type", "target"
// and element names ignore case and accents.

#include "core/YString.h"
#include "core/YStringCompare.h"

inline bool SameName(const YString& a, const char* b) { return CompareNoCase(a, YString::FromCString(b)) == 0; }
