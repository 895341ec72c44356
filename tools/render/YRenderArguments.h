#pragma once
// The command line of tarnwick-render:
//   tarnwick-render [--generate <seconds>] [--set <parameter>=<value>]...
//                   <bundle.vst3> <input.wav> <output.wav> [block size]
//   tarnwick-render --list-parameters <bundle.vst3>
// Options may stand anywhere; "--" ends them.

#include <optional>
#include <string>
#include <vector>

// One --set: a parameter's title or decimal id and a normalised value.
struct YRenderSetting {
  std::string parameter;
  double value = 0.0;
};

struct YRenderArguments {
  static constexpr int DefaultBlockSize = 512;
  static constexpr int MaxBlockSize = 65536;
  static constexpr double MaxGenerateSeconds = 3600.0;

  std::string bundle;
  std::string input;
  std::string output;
  int blockSize = DefaultBlockSize;
  // When set, a test signal of this length is written to input first.
  std::optional<double> generateSeconds;
  // Applied, in order, before the first block.
  std::vector<YRenderSetting> settings;
  // Only list the plug-in's parameters; no sound files.
  bool listParameters = false;
  bool help = false;
};

// Reads the arguments after the program name; false with a message in error.
bool ParseRenderArguments(const std::vector<std::string>& arguments, YRenderArguments& result, std::string& error);

// The usage text, one line per form, ending with a newline.
std::string RenderUsage();
