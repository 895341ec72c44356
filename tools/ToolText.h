#pragma once
// Text at the edge of the command-line tools: arguments arrive as UTF-8,
// the framework's texts are UTF-16.

#include <string>

#include "core/YString.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"

// A UTF-8 text (an argument, a line of a list) as the framework's text.
inline YString ToolText(const char* utf8) {
  const std::u16string wide = PlatformFromUtf8(utf8);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

// Any framework text as UTF-8, for messages on the terminal.
inline std::string ToolUtf8(const YString& text) { return GetSystemPath(text); }
