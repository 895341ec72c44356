#pragma once
// The test programs' bound on modal runs. A test whose driver missed its
// window (its keys went elsewhere) would leave a modal run waiting for an
// answer until CTest's own time limit, with nothing said. The test runner
// sets TARNWICK_MODAL_LIMIT (whole seconds); each program that includes this
// reads it once at its start and gives the window system a watch that names
// the window on standard error and aborts. The library reads no variable for
// it: nothing a host's environment holds can end a host.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "x11/YX11WindowSystem.h"

namespace X11Test {

// The bound's value in milliseconds; 0 (none) for a text that is no
// positive number of seconds.
inline uint32_t ParseModalLimit(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || seconds <= 0) return 0;
  return uint32_t(seconds < 24L * 60 * 60 ? seconds : 24L * 60 * 60) * 1000u;
}

// Ends the program: the run is still open past the bound.
[[noreturn]] inline void AbortOpenModalRun(YControl* window, uint32_t openMilliseconds) {
  std::fprintf(stderr, "a modal loop stayed open for %u s (%s): a test left it open\n", openMilliseconds / 1000u,
               YX11WindowSystem::DescribeWindow(window).c_str());
  std::fflush(stderr);
  std::abort();
}

inline void InstallModalBound(uint32_t limitMilliseconds) {
  YX11WindowSystem::SetModalWatch(limitMilliseconds, limitMilliseconds != 0 ? &AbortOpenModalRun : nullptr);
}

// Set before main runs, once per program.
inline const bool ModalBoundInstalled = [] {
  InstallModalBound(ParseModalLimit(std::getenv("TARNWICK_MODAL_LIMIT")));
  return true;
}();

}  // namespace X11Test
