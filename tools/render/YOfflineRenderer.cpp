#include "YOfflineRenderer.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>

#include "YRenderParameters.h"
#include "YTestSignal.h"
#include "YVST3TestHost.h"

using namespace YVST3;

namespace {

// The longest latency taken at its word; beyond it a plug-in's answer is nonsense.
constexpr uint32_t kMaxLatency = 1u << 24;

// The sample rates handed to a plug-in: above kLowestRate, at most
// kHighestRate. A file's header may claim any rate up to 2^31-1 Hz, and a
// plug-in sizes its buffers from the rate before it could refuse a block:
// such a file is refused before any plug-in is loaded.
constexpr int kLowestRate = 100;
constexpr int kHighestRate = 768000;

void Log(std::FILE* log, const std::string& text) {
  if (!log) return;
  std::fputs(text.c_str(), log);
  std::fflush(log);
}

std::string ChannelWord(int channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

SpeakerArrangement ArrangementOf(int channels) {
  if (channels == 1) return kSpeakerArrMono;
  if (channels == 2) return kSpeakerArrStereo;
  return channels > 0 && channels < 64 ? (1ull << channels) - 1 : kSpeakerArrEmpty;
}

// The first main audio bus of a direction; the first bus when none is marked main.
int32_t MainBus(YVST3TestPlugin& plugin, BusDirection direction) {
  for (int32_t i = 0, n = plugin.BusCount(kAudio, direction); i < n; ++i) {
    BusInfo info;
    if (plugin.GetBusInfo(kAudio, direction, i, info) && info.busType == kMain) return i;
  }
  return 0;
}

// The arrangements the plug-in has now, one per audio bus of a direction.
std::vector<SpeakerArrangement> CurrentArrangements(YVST3TestPlugin& plugin, BusDirection direction) {
  std::vector<SpeakerArrangement> list(size_t(std::max(plugin.BusCount(kAudio, direction), 0)));
  for (size_t i = 0; i < list.size(); ++i) {
    SpeakerArrangement arrangement = kSpeakerArrEmpty;
    if (plugin.Processor()->getBusArrangement(direction, int32_t(i), arrangement) != kResultOk) {
      BusInfo info;
      arrangement = plugin.GetBusInfo(kAudio, direction, int32_t(i), info) ? ArrangementOf(info.channelCount)
                                                                           : kSpeakerArrEmpty;
    }
    list[i] = arrangement;
  }
  return list;
}

// Asks for the file's layout on the main buses; on refusal confirms the
// plug-in's own. Throws when the plug-in takes neither.
void ArrangeBuses(YVST3TestPlugin& plugin, const std::string& name, int32_t mainIn, int32_t mainOut,
                  int fileChannels) {
  const SpeakerArrangement wanted = fileChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
  std::vector<SpeakerArrangement> ins = CurrentArrangements(plugin, kInput);
  std::vector<SpeakerArrangement> outs = CurrentArrangements(plugin, kOutput);
  ins[size_t(mainIn)] = wanted;
  outs[size_t(mainOut)] = wanted;
  if (plugin.SetBusArrangements(ins, outs) == kResultOk) return;

  ins = CurrentArrangements(plugin, kInput);
  outs = CurrentArrangements(plugin, kOutput);
  const int inChannels = SpeakerChannelCount(ins[size_t(mainIn)]);
  const int outChannels = SpeakerChannelCount(outs[size_t(mainOut)]);
  if (inChannels > 0 && outChannels > 0 && plugin.SetBusArrangements(ins, outs) == kResultOk) return;
  throw YRenderError(name + " refuses the channel layout: it takes neither " +
                     ChannelWord(SpeakerChannelCount(wanted)) + " nor its own " + ChannelWord(inChannels) + " in / " +
                     ChannelWord(outChannels) + " out");
}

std::string MappingText(int fileChannels, int pluginChannels) {
  std::string text = "channels: " + ChannelWord(fileChannels) + " file into " + ChannelWord(pluginChannels) +
                     " plug-in input";
  if (fileChannels == 1 && pluginChannels > 1) text += " (the one channel feeds every input)";
  if (fileChannels > pluginChannels)
    text += " (file channel" + std::string(fileChannels - pluginChannels > 1 ? "s " : " ") +
            std::to_string(pluginChannels + 1) +
            (fileChannels - pluginChannels > 1 ? "-" + std::to_string(fileChannels) : "") + " dropped)";
  if (fileChannels > 1 && fileChannels < pluginChannels) text += " (the inputs beyond the file's get silence)";
  return text + "\n";
}

class YProgressLine {
 public:
  // A terminal sees every percent, each rewriting one line; a log file or a
  // pipe sees every tenth as a whole line of its own, so a log reads line by
  // line and an error after it starts on a line of its own.
  YProgressLine(std::FILE* log, int64_t total)
      : log(log), total(total), terminal(log && isatty(fileno(log))), step(terminal ? 1 : 10) {}
  // An error message after an unfinished terminal line starts on a line of its own.
  ~YProgressLine() {
    if (terminal && shown >= 0 && !finished) Log(log, "\n");
  }
  void Update(int64_t done) {
    int percent = total > 0 ? int(std::min<int64_t>(done, total) * 100 / total) : 100;
    percent -= percent % step;
    if (percent == shown || !log) return;
    shown = percent;
    std::fprintf(log, terminal ? "\rrendering %3d%%" : "rendering %3d%%\n", percent);
    std::fflush(log);
  }
  void Finish() {
    Update(total);
    if (terminal) Log(log, "\n");
    finished = true;
  }

 private:
  std::FILE* log;
  int64_t total;
  bool terminal;
  int step;
  int shown = -1;
  bool finished = false;
};

}  // namespace

std::vector<int> MapFileChannels(int fileChannels, int pluginChannels) {
  std::vector<int> map(size_t(std::max(pluginChannels, 0)), -1);
  if (fileChannels < 1) return map;
  for (int c = 0; c < pluginChannels; ++c) map[size_t(c)] = fileChannels == 1 ? 0 : (c < fileChannels ? c : -1);
  return map;
}

namespace {

// Loads the bundle into host and creates its first audio effect; its name
// and vendor go to result and to log. Throws YRenderError.
std::unique_ptr<YVST3TestPlugin> CreateFirstEffect(YVST3TestHost& host, const std::string& bundle,
                                                   YRenderResult& result, std::FILE* log) {
  std::error_code error;
  if (!std::filesystem::exists(bundle, error)) throw YRenderError("VST 3 bundle not found: " + bundle);
  if (!host.LoadBundle(bundle)) throw YRenderError("cannot load VST 3 bundle " + bundle + ": " + host.LastError());
  const YVST3ClassInfo* effect = host.FindClass(kVstAudioEffectClass);
  if (!effect) throw YRenderError("VST 3 bundle " + bundle + " has no audio effect");
  result.pluginName = effect->name;
  result.vendor = effect->vendor.empty() ? host.FactoryInfo().vendor : effect->vendor;
  Log(log,
      "plug-in: " + result.pluginName + " by " + (result.vendor.empty() ? "an unnamed vendor" : result.vendor) + "\n");
  std::unique_ptr<YVST3TestPlugin> plugin = host.CreatePlugin(effect->cid);
  if (!plugin) throw YRenderError("cannot create " + result.pluginName + ": " + host.LastError());
  return plugin;
}

}  // namespace

std::vector<YRenderParameter> ReadBundleParameters(const std::string& bundle, std::FILE* log) {
  // The host outlives the plug-in: it is declared first and goes last.
  YVST3TestHost host(u"tarnwick-render");
  YRenderResult result;
  std::unique_ptr<YVST3TestPlugin> plugin = CreateFirstEffect(host, bundle, result, log);
  return ReadRenderParameters(*plugin);
}

YRenderResult RenderThroughPlugin(const YRenderArguments& arguments, std::FILE* log) {
  YRenderResult result;
  // The file first: its errors are cheaper than loading a plug-in.
  YWavReader reader(arguments.input);
  result.fileChannels = reader.Channels();
  result.sampleRate = reader.SampleRate();
  if (reader.SampleRate() <= kLowestRate || reader.SampleRate() > kHighestRate)
    throw YRenderError("sound file " + arguments.input + " has a sample rate of " +
                       std::to_string(reader.SampleRate()) + " Hz: the renderer takes rates above " +
                       std::to_string(kLowestRate) + " Hz up to " + std::to_string(kHighestRate) + " Hz");

  // The host outlives the plug-in: it is declared first and goes last.
  YVST3TestHost host(u"tarnwick-render");
  std::unique_ptr<YVST3TestPlugin> plugin = CreateFirstEffect(host, arguments.bundle, result, log);
  const std::string& name = result.pluginName;
  if (plugin->BusCount(kAudio, kInput) < 1) throw YRenderError(name + " has no audio input");
  if (plugin->BusCount(kAudio, kOutput) < 1) throw YRenderError(name + " has no audio output");
  const int32_t mainIn = MainBus(*plugin, kInput);
  const int32_t mainOut = MainBus(*plugin, kOutput);
  ArrangeBuses(*plugin, name, mainIn, mainOut, reader.Channels());
  plugin->Component()->activateBus(kAudio, kInput, mainIn, 1);
  plugin->Component()->activateBus(kAudio, kOutput, mainOut, 1);

  const int32_t block = arguments.blockSize;
  const double rate = reader.SampleRate();
  if (plugin->SetupProcessing(rate, block, kOffline) != kResultOk &&
      plugin->SetupProcessing(rate, block, kRealtime) != kResultOk)
    throw YRenderError(name + " refuses to process at " + std::to_string(reader.SampleRate()) + " Hz in blocks of " +
                       std::to_string(block));
  if (plugin->SetActive(true) != kResultOk) throw YRenderError(name + " refuses to be switched on");
  // Many plug-ins answer "not implemented" here; that is not a refusal.
  plugin->SetProcessing(true);
  // The settings reach the controller now and the processor with the first block.
  auto settings = MakeVST3Object<YVST3ParameterChanges>();
  ApplyRenderSettings(*plugin, arguments.settings, *settings.Get(), log);

  result.pluginInputChannels = plugin->InputChannels(mainIn);
  result.pluginOutputChannels = plugin->OutputChannels(mainOut);
  if (result.pluginInputChannels < 1 || result.pluginOutputChannels < 1)
    throw YRenderError(name + " refuses the channel layout: its main buses have no channels");
  result.latency = plugin->Processor()->getLatencySamples();
  if (result.latency > kMaxLatency)
    throw YRenderError(name + " reports a latency of " + std::to_string(result.latency) + " frames");

  Log(log, "input: " + arguments.input + " (" + ChannelWord(reader.Channels()) + ", " +
               std::to_string(reader.SampleRate()) + " Hz, " + std::to_string(reader.Frames()) + " frames)\n");
  Log(log, MappingText(reader.Channels(), result.pluginInputChannels));
  if (result.latency) Log(log, "latency: " + std::to_string(result.latency) + " frames, compensated\n");

  const std::vector<int> map = MapFileChannels(reader.Channels(), result.pluginInputChannels);
  const int fileChannels = reader.Channels();
  const int outChannels = result.pluginOutputChannels;
  std::vector<float> in(size_t(block) * size_t(fileChannels));
  std::vector<float> out(size_t(block) * size_t(outChannels));
  YWavWriter writer(arguments.output, outChannels, reader.SampleRate());

  int64_t total = reader.Frames();  // corrected if the file ends early
  int64_t read = 0, written = 0, position = 0;
  uint32_t skip = result.latency;
  bool inputEnded = false;
  YProgressLine progress(log, total);
  progress.Update(0);
  while (written < total) {
    int64_t got = 0;
    if (!inputEnded) {
      got = reader.Read(in.data(), block);
      read += got;
      if (got < block) {
        inputEnded = true;
        total = read;
      }
    }
    std::fill(in.begin() + got * fileChannels, in.end(), 0.0f);
    for (int c = 0; c < result.pluginInputChannels; ++c) {
      float* channel = plugin->Input(mainIn, c);
      const int source = map[size_t(c)];
      for (int32_t i = 0; i < block; ++i)
        channel[i] = source < 0 ? 0.0f : in[size_t(i) * fileChannels + size_t(source)];
    }
    ProcessContext transport = MakeVST3Transport(rate, position, 120.0, true);
    YVST3ProcessOptions options;
    options.context = &transport;
    if (position == 0 && !arguments.settings.empty()) options.inputChanges = settings.Get();
    const tresult processed = plugin->Process(block, options);
    if (processed != kResultOk)
      throw YRenderError(name + " failed to process the block at frame " + std::to_string(position) + " (result " +
                         std::to_string(processed) + ")");
    position += block;

    // The first frames are the plug-in's latency, not output.
    const int32_t start = int32_t(std::min<int64_t>(skip, block));
    skip -= uint32_t(start);
    const int64_t count = std::min<int64_t>(block - start, total - written);
    if (count <= 0) continue;
    for (int c = 0; c < outChannels; ++c) {
      const float* channel = plugin->Output(mainOut, c);
      for (int64_t i = 0; i < count; ++i) out[size_t(i) * outChannels + size_t(c)] = channel[start + i];
    }
    writer.Write(out.data(), count);
    written += count;
    progress.Update(written);
  }
  progress.Finish();
  writer.Commit();
  result.frames = written;
  Log(log, "output: " + arguments.output + " (" + ChannelWord(outChannels) + ", " +
               std::to_string(reader.SampleRate()) + " Hz, 32-bit float, " + std::to_string(written) + " frames)\n");
  return result;
}

int RunRenderTool(const std::vector<std::string>& arguments, std::FILE* log, std::FILE* out) {
  YRenderArguments parsed;
  std::string problem;
  if (!ParseRenderArguments(arguments, parsed, problem)) {
    Log(log, "tarnwick-render: " + problem + "\n" + RenderUsage());
    return 2;
  }
  if (parsed.help) {
    Log(log, RenderUsage());
    return 0;
  }
  try {
    // Before the test signal is written: a mistyped bundle should leave no file behind.
    std::error_code error;
    if (!std::filesystem::exists(parsed.bundle, error)) throw YRenderError("VST 3 bundle not found: " + parsed.bundle);
    if (parsed.listParameters) {
      const std::string listing = ListRenderParameters(ReadBundleParameters(parsed.bundle, log));
      if (out != nullptr) {
        std::fputs(listing.c_str(), out);
        std::fflush(out);
      }
      return 0;
    }
    if (parsed.generateSeconds) {
      YTestSignal::Write(parsed.input, *parsed.generateSeconds);
      Log(log, "generated: " + parsed.input + "\n");
    }
    RenderThroughPlugin(parsed, log);
    return 0;
  } catch (const YRenderError& failure) {
    Log(log, std::string("tarnwick-render: error: ") + failure.what() + "\n");
  } catch (const std::bad_alloc&) {
    Log(log, "tarnwick-render: error: out of memory\n");
  } catch (const std::exception& failure) {
    Log(log, std::string("tarnwick-render: error: ") + failure.what() + "\n");
  }
  return 1;
}
