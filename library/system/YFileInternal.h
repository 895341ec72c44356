#pragma once
// Helpers shared by the source files of YFile; not for other users.

#include <string>

#include "core/YString.h"

namespace YFileInternal {

// The path as the system takes it (UTF-8).
std::string ToSystem(const YString& path);
// A path the system gave (UTF-8).
YString FromSystem(const std::string& path);

// Raises the pattern formatted with the path (and the second path when one is
// given), one blank and the system's text for the current error number.
[[noreturn]] void RaiseFileError(const char* pattern, const YString& path);
[[noreturn]] void RaiseFileError(const char* pattern, const YString& path, const YString& secondPath);

}  // namespace YFileInternal
