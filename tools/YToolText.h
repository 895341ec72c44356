#pragma once
// Text helpers of the developer tools: command-line paths (UTF-8) as
// framework texts, and framework messages for the terminal.

#include <cstdint>
#include <string>

#include "core/YString.h"
#include "platform/YPlatformUtf8.h"

inline YString PathArgument(const char* argument) {
  const std::u16string path = PlatformFromUtf8(argument);
  return YString::FromUtf16(path.data(), int32_t(path.size()));
}

inline std::string MessageText(const YString& message) {
  std::u16string units;
  for (int32_t i = 0; i < message.GetLength(); ++i) units += message[i];
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}
