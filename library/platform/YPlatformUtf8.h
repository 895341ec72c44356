#pragma once
// Conversion between the framework's UTF-16 text and the UTF-8 that every
// system call takes. Neither direction fails: an unpaired surrogate and every
// ill-formed UTF-8 sequence (one replacement per maximal ill-formed subpart)
// become U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>

std::string PlatformToUtf8(const char16_t* text, int32_t length);
std::u16string PlatformFromUtf8(std::string_view text);
