#pragma once
// Renders a sound file through the first audio effect of a VST 3 bundle, the
// way a host's offline export does: the file's sample rate, the plug-in's own
// latency compensated (the output lines up with the input and has its length),
// default parameter values unless --set gives others (they reach the
// controller before the first block and the processor with it), a steady
// transport at 120 beats per minute.
//
// Channels: the plug-in is first asked for mono buses for a mono file and
// stereo buses for any wider file; when it refuses, its own arrangement is
// used. A mono file then feeds every input channel of the plug-in; a file
// with more channels than the plug-in's input has the extra ones dropped;
// plug-in inputs beyond a wider file's channels get silence. The output file
// has the channels of the plug-in's main output bus.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "YRenderArguments.h"
#include "YRenderParameters.h"
#include "YWavFile.h"

// For each plug-in input channel, the file channel that feeds it; -1 for silence.
std::vector<int> MapFileChannels(int fileChannels, int pluginChannels);

struct YRenderResult {
  std::string pluginName;
  std::string vendor;
  int fileChannels = 0;
  int pluginInputChannels = 0;
  int pluginOutputChannels = 0;
  int sampleRate = 0;
  int64_t frames = 0;  // written to the output
  uint32_t latency = 0;
};

// Renders arguments.input into arguments.output; throws YRenderError. The
// plug-in's name, the channel mapping and a progress line go to log (may be null).
YRenderResult RenderThroughPlugin(const YRenderArguments& arguments, std::FILE* log);

// The parameters of the bundle's first audio effect, freshly created (its
// name goes to log, which may be null); throws YRenderError.
std::vector<YRenderParameter> ReadBundleParameters(const std::string& bundle, std::FILE* log);

// The whole tool: parses the arguments after the program name, generates the
// test signal when asked, renders (or lists the parameters on out), and
// reports errors to log. The exit code: 0 done, 1 failed, 2 bad arguments.
int RunRenderTool(const std::vector<std::string>& arguments, std::FILE* log, std::FILE* out = stdout);
