#pragma once
// Texts in the control tests: a YString from a literal and the text a
// caption shows, as 8-bit ASCII.

#include <string>

#include "../../XmlAttributes.h"
#include "core/YString.h"
#include "graphics/YCaption.h"

namespace ControlText {

inline YString Text(const char* text) { return YString::FromCString(text); }

inline std::string TextOf(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  return NarrowAscii(text);
}

}  // namespace ControlText
