#pragma once
// The form a typed preset name is stored in.

#include "core/YString.h"

// Trims characters of code 32 or below at both ends and upper-cases the first
// character (a-z only). Unless the first letter or digit after it is a
// lower-case letter, every A-Z after the first character is lowered: "HELLO
// WORLD" becomes "Hello world", "hello" becomes "Hello", "Abc" stays.
YString CapitalizeTrimmed(const YString& name);

// Preset and folder names typed, pasted or read (from a preset file, a bank,
// a host state) become file names only when they hold no "/", "\\" and ".."
// and do not begin with "." (a hidden file, or the folder itself), so that a
// name never leaves its folder.
bool IsSafePresetFileName(const YString& name);
// Raises the refusal message for a name that is not safe.
void CheckPresetFileName(const YString& name);
inline constexpr char UnsafePresetNameMessage[] =
    "A preset or folder name cannot contain \"/\", \"\\\" or \"..\", nor begin with \".\".";
// The same for a folder below the preset folder, given as names joined by
// "/" ("Bass/Deep"): every name safe and not empty (so no "/" at either end).
void CheckPresetFolderPath(const YString& folder);
// Raises the refusal message for a name a new preset or folder cannot take:
// an empty or all-blank one (it would be a hidden file, listed as a blank
// entry) or one that is not safe.
void CheckNewPresetFileName(const YString& name);
inline constexpr char EmptyPresetNameMessage[] = "A preset or folder name cannot be empty.";
