// tarnwick-render: renders a sound file through a VST 3 plug-in.

#include <cstdio>
#include <string>
#include <vector>

#include "YOfflineRenderer.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunRenderTool(arguments, stderr, stdout);
}
