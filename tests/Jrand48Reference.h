#pragma once
// glibc's jrand48 as the yardstick of the framework's shared random state
// (YRandom): what Python's ctypes draws from libc for a 48-bit state.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ShellCommand.h"

// The draws, read as unsigned 32-bit numbers, then the state after them
// (draws + 1 entries; fewer when Python could not run).
inline std::vector<uint64_t> Jrand48Draws(uint64_t state, int32_t draws) {
  std::ostringstream script;
  script << "import ctypes\n"
            "libc = ctypes.CDLL('libc.so.6')\n"
            "libc.jrand48.restype = ctypes.c_long\n"
            "s = "
         << state
         << "\n"
            "x = (ctypes.c_ushort * 3)(s & 0xFFFF, (s >> 16) & 0xFFFF, (s >> 32) & 0xFFFF)\n"
            "print(*[libc.jrand48(x) & 0xFFFFFFFF for _ in range("
         << draws << ")], x[0] | x[1] << 16 | x[2] << 32)\n";
  std::istringstream out(RunCommand("/usr/bin/python3 -c \"" + script.str() + "\""));
  std::vector<uint64_t> values;
  for (uint64_t value = 0; out >> value;) values.push_back(value);
  return values;
}
