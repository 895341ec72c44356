#include "YRenderArguments.h"

#include <charconv>
#include <cmath>

namespace {

// Whole text as a number, locale-free; false on anything left over.
template <class Number>
bool ReadWhole(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value);
  return code == std::errc() && stop == end && !text.empty();
}

}  // namespace

bool ParseRenderArguments(const std::vector<std::string>& arguments, YRenderArguments& result, std::string& error) {
  result = YRenderArguments();
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "-" and negative numbers are not options: the block size check reports them.
    const bool option = argument.size() >= 2 && argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
    if (optionsEnded || !option) {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      result.help = true;
      return true;
    } else if (argument == "--generate") {
      if (i + 1 >= arguments.size()) {
        error = "--generate needs a length in seconds";
        return false;
      }
      double seconds = 0.0;
      const std::string& text = arguments[++i];
      if (!ReadWhole(text, seconds) || !std::isfinite(seconds) || seconds <= 0.0 ||
          seconds > YRenderArguments::MaxGenerateSeconds) {
        error = "--generate: '" + text + "' is not a length in seconds above 0 and at most 3600";
        return false;
      }
      result.generateSeconds = seconds;
    } else if (argument == "--set") {
      if (i + 1 >= arguments.size()) {
        error = "--set needs <parameter>=<value>";
        return false;
      }
      const std::string& text = arguments[++i];
      const size_t equals = text.rfind('=');
      YRenderSetting setting;
      if (equals == std::string::npos || equals == 0) {
        error = "--set: '" + text + "' is not <parameter>=<value>";
        return false;
      }
      setting.parameter = text.substr(0, equals);
      const std::string number = text.substr(equals + 1);
      if (!ReadWhole(number, setting.value) || !std::isfinite(setting.value) || setting.value < 0.0 ||
          setting.value > 1.0) {
        error = "--set: '" + number + "' is not a normalised value from 0 to 1";
        return false;
      }
      result.settings.push_back(setting);
    } else if (argument == "--list-parameters") {
      result.listParameters = true;
    } else {
      error = "unknown option '" + argument + "'";
      return false;
    }
  }

  if (result.listParameters) {
    if (positional.size() != 1 || result.generateSeconds || !result.settings.empty()) {
      error = "--list-parameters takes the bundle alone";
      return false;
    }
    result.bundle = positional[0];
    if (result.bundle.empty()) {
      error = "an empty path was given";
      return false;
    }
    return true;
  }
  if (positional.size() < 3) {
    error = "expected a bundle, an input WAV and an output WAV";
    return false;
  }
  if (positional.size() > 4) {
    error = "too many arguments (from '" + positional[4] + "' on)";
    return false;
  }
  result.bundle = positional[0];
  result.input = positional[1];
  result.output = positional[2];
  for (const std::string* path : {&result.bundle, &result.input, &result.output})
    if (path->empty()) {
      error = "an empty path was given";
      return false;
    }
  if (positional.size() == 4) {
    int blockSize = 0;
    if (!ReadWhole(positional[3], blockSize) || blockSize < 1 || blockSize > YRenderArguments::MaxBlockSize) {
      error = "block size '" + positional[3] + "' is not a whole number from 1 to 65536";
      return false;
    }
    result.blockSize = blockSize;
  }
  return true;
}

std::string RenderUsage() {
  return "usage: tarnwick-render [--generate <seconds>] [--set <parameter>=<value>]... <bundle.vst3> <input.wav>\n"
         "                       <output.wav> [block size]\n"
         "       tarnwick-render --list-parameters <bundle.vst3>\n"
         "  Renders input.wav through the first audio effect of a VST 3 bundle into output.wav\n"
         "  (32-bit float WAV at the input's sample rate, as many channels as the plug-in's\n"
         "  main output). A mono file feeds every channel of a wider plug-in input; channels\n"
         "  beyond the plug-in's input are dropped. The block size defaults to 512 frames.\n"
         "  --generate <seconds>  first writes a stereo 48 kHz test signal (sine sweep, then\n"
         "                        a short noise burst) to input.wav\n"
         "  --set <parameter>=<value>  sets a parameter, named by its title or its id, to a\n"
         "                        normalised value from 0 to 1 before the first block\n"
         "                        (repeatable; applied in the order given)\n"
         "  --list-parameters     lists the plug-in's parameters (id, title, normalised value,\n"
         "                        value text, flags) on standard output\n";
}
