#pragma once
// How many of the recording drawer's calls begin with a text.

#include <string>

#include "graphics/RecordingDrawer.h"

inline int32_t CountPrefix(const Calls& calls, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}
