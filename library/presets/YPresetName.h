#pragma once
// The form a typed preset name is stored in.

#include "core/YString.h"

// Trims characters of code 32 or below at both ends and upper-cases the first
// character (a-z only). Unless the first letter or digit after it is a
// lower-case letter, every A-Z after the first character is lowered: "HELLO
// WORLD" becomes "Hello world", "hello" becomes "Hello", "Abc" stays.
YString CapitalizeTrimmed(const YString& name);
