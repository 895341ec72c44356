#pragma once
// Runs a command through the shell for the checks by Debian's own tools
// (flac, metaflac, python3) and returns what it wrote to standard output.

#include <cstdio>
#include <string>

inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char piece[4096];
  size_t got;
  while ((got = fread(piece, 1, sizeof(piece), pipe)) > 0) out.append(piece, got);
  pclose(pipe);
  return out;
}
