// tarnwick-render against plug-ins nobody here wrote (Debian's zam-plugins):
// the output is read back with libsndfile and compared with the input where
// the plug-in passes audio unchanged at its defaults. ZamEQ2 is a mono
// equaliser without latency; ZaMaximX2 a stereo maximiser with a latency of
// 10 ms; both leave a signal below full scale untouched at their defaults.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "YOfflineRenderer.h"
#include "YRenderArguments.h"
#include "YTestSignal.h"
#include "YWavFile.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kMonoBundle = "/usr/lib/vst3/ZamEQ2.vst3";
constexpr const char* kStereoBundle = "/usr/lib/vst3/ZaMaximX2.vst3";

bool RequireBundle(const char* bundle) {
  std::error_code error;
  if (fs::exists(bundle, error)) return true;
  ADD_FAILURE() << bundle << " is missing: install the Debian package zam-plugins";
  return false;
}

struct Sound {
  int channels = 0;
  int rate = 0;
  int64_t frames = 0;
  std::vector<float> samples;  // interleaved

  float At(int64_t frame, int channel) const { return samples[size_t(frame) * size_t(channels) + size_t(channel)]; }
};

Sound ReadSound(const fs::path& path) {
  Sound sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
    return sound;
  }
  sound.channels = info.channels;
  sound.rate = info.samplerate;
  sound.frames = info.frames;
  sound.samples.resize(size_t(info.frames) * size_t(info.channels));
  EXPECT_EQ(sf_readf_float(file, sound.samples.data(), info.frames), info.frames);
  sf_close(file);
  return sound;
}

// A different tone on each channel plus a little noise, so a swapped, dropped
// or shifted channel shows.
void WriteSound(const fs::path& path, int channels, int rate, int format, int64_t frames) {
  std::vector<float> samples(size_t(frames) * size_t(channels));
  std::minstd_rand noise(7);
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[size_t(i) * size_t(channels) + size_t(c)] =
          float(0.3 * std::sin(2.0 * std::numbers::pi * (220.0 * (c + 1)) * double(i) / rate) +
                0.05 * (double(noise()) / double(std::minstd_rand::max()) - 0.5));
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
  sf_close(file);
}

// A mono 32-bit float sine of the given frequency and amplitude 0.3.
void WriteTone(const fs::path& path, double hz, int rate, int64_t frames) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = float(0.3 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
  sf_close(file);
}

// A 16-bit mono WAV whose header claims the given rate, whatever libsndfile
// would write: the rate field of its "fmt " chunk rewritten.
void WriteClaimedRate(const fs::path& path, uint32_t rate) {
  WriteSound(path, 1, 48000, SF_FORMAT_PCM_16, 100);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t format = bytes.find("fmt ");
  ASSERT_NE(format, std::string::npos);
  const uint8_t field[4] = {uint8_t(rate), uint8_t(rate >> 8), uint8_t(rate >> 16), uint8_t(rate >> 24)};
  file.seekp(std::streamoff(format + 12));
  file.write(reinterpret_cast<const char*>(field), 4);
  ASSERT_TRUE(file.good());
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The built tool: CTest names it; a test program started by hand finds it in
// the build tree beside its own folder.
fs::path ToolPath() {
  if (const char* path = std::getenv("TARNWICK_RENDER_TOOL"); path && *path) return path;
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path().parent_path().parent_path() / "tools" /
         "tarnwick-render";
}

class RenderTool : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("tarnwick-render-test-" + std::to_string(random()));
      if (fs::create_directory(candidate)) folder = candidate;
    }
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Runs the tool in this process; its exit code, with everything it told the
  // user in log and what it wrote on its standard output in printed (both
  // through files in the test's folder).
  int Run(const std::vector<std::string>& arguments) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((folder / "told.txt").c_str(), "w+"),
                                                         &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen((folder / "printed.txt").c_str(), "w+"),
                                                        &std::fclose);
    if (!file || !out) {
      ADD_FAILURE() << "no files for the tool's output in " << folder;
      return -1;
    }
    const int code = RunRenderTool(arguments, file.get(), out.get());
    log = Contents(file.get());
    printed = Contents(out.get());
    return code;
  }
  static std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
  }

  // Files the tool left behind that nobody asked for (unfinished temporaries).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(".rendering-") != std::string::npos)
        names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder;
  std::string log;
  std::string printed;
};

// Expects every output channel to equal the input channel the documented
// mapping feeds it (or silence), and the output to be finite and as long.
void ExpectPassedUnchanged(const Sound& input, const Sound& output, const std::vector<int>& sources) {
  ASSERT_EQ(output.rate, input.rate);
  ASSERT_EQ(output.frames, input.frames);
  ASSERT_EQ(output.channels, int(sources.size()));
  for (int c = 0; c < output.channels; ++c)
    for (int64_t i = 0; i < output.frames; ++i) {
      const float got = output.At(i, c);
      ASSERT_TRUE(std::isfinite(got)) << "channel " << c << " frame " << i;
      const float expected = sources[size_t(c)] < 0 ? 0.0f : input.At(i, sources[size_t(c)]);
      ASSERT_NEAR(got, expected, 1e-5) << "channel " << c << " frame " << i;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Arguments and channel mapping

TEST(RenderArguments, ReadsPositionalArgumentsAndOptionsAnywhere) {
  struct Case {
    std::vector<std::string> arguments;
    int blockSize;
    double generate;  // 0: not asked
  };
  const Case cases[] = {
      {{"b.vst3", "in.wav", "out.wav"}, YRenderArguments::DefaultBlockSize, 0.0},
      {{"b.vst3", "in.wav", "out.wav", "128"}, 128, 0.0},
      {{"--generate", "2.5", "b.vst3", "in.wav", "out.wav", "1"}, 1, 2.5},
      {{"b.vst3", "in.wav", "--generate", "3600", "out.wav", "65536"}, 65536, 3600.0},
  };
  for (const Case& c : cases) {
    YRenderArguments parsed;
    std::string error;
    ASSERT_TRUE(ParseRenderArguments(c.arguments, parsed, error)) << error;
    EXPECT_EQ(parsed.bundle, "b.vst3");
    EXPECT_EQ(parsed.input, "in.wav");
    EXPECT_EQ(parsed.output, "out.wav");
    EXPECT_EQ(parsed.blockSize, c.blockSize);
    EXPECT_EQ(parsed.generateSeconds.value_or(0.0), c.generate);
  }
  // After "--" a name that starts with a dash is a path.
  YRenderArguments parsed;
  std::string error;
  ASSERT_TRUE(ParseRenderArguments({"--", "-b.vst3", "--in.wav", "out.wav"}, parsed, error)) << error;
  EXPECT_EQ(parsed.bundle, "-b.vst3");
  EXPECT_EQ(parsed.input, "--in.wav");
}

TEST(RenderArguments, SettingsKeepTheirOrderAndSplitAtTheLastEquals) {
  YRenderArguments parsed;
  std::string error;
  ASSERT_TRUE(
      ParseRenderArguments({"--set", "Dry/Wet=0.25", "b.vst3", "in.wav", "--set", "a=b=1", "out.wav", "--set", "7=0"},
                           parsed, error))
      << error;
  ASSERT_EQ(parsed.settings.size(), 3u);
  const std::pair<std::string, double> expected[] = {{"Dry/Wet", 0.25}, {"a=b", 1.0}, {"7", 0.0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parsed.settings[i].parameter, expected[i].first);
    EXPECT_EQ(parsed.settings[i].value, expected[i].second);
  }
  EXPECT_FALSE(parsed.listParameters);

  ASSERT_TRUE(ParseRenderArguments({"--list-parameters", "b.vst3"}, parsed, error)) << error;
  EXPECT_TRUE(parsed.listParameters);
  EXPECT_EQ(parsed.bundle, "b.vst3");
  EXPECT_TRUE(parsed.input.empty());
}

TEST(RenderParameters, FoundByTitleThenIdThenTitleInAnyCase) {
  const int32_t automatable = 1, readOnly = 2;
  const std::vector<YRenderParameter> parameters = {
      {0, "Input gain", "dB", 0.5, "0.00 dB", automatable},
      {1, "Tone", "", 0.5, "0%", automatable},
      {2, "1", "", 0.0, "Off", automatable},  // a title that reads as another's id
      {3, "Mix", "", 1.0, "100%", automatable},
      {4, "Mix", "", 1.0, "100%", automatable},
      {5, "Meter", "dB", 0.0, "-inf", readOnly},
  };
  struct Case {
    const char* key;
    int64_t id;           // -1: refused
    const char* message;  // part of the refusal
  };
  const Case cases[] = {
      {"Tone", 1, nullptr},
      {"0", 0, nullptr},
      {"1", 2, nullptr},  // the title wins over the id
      {"input GAIN", 0, nullptr},
      {"Mix", -1, "ids 3, 4"},
      {"4", 4, nullptr},
      {"Meter", -1, "read-only"},
      {"Output gain", -1, "no parameter"},
      {"", -1, "no parameter"},
      {"99", -1, "no parameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.id >= 0) {
      EXPECT_EQ(FindRenderParameter(parameters, c.key).id, uint32_t(c.id));
      continue;
    }
    try {
      FindRenderParameter(parameters, c.key);
      ADD_FAILURE() << "not refused";
    } catch (const YRenderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  const std::string listing = ListRenderParameters(parameters);
  EXPECT_EQ(listing.substr(0, listing.find('\n')), "id\ttitle\tnormalised\tvalue\tflags");
  EXPECT_NE(listing.find("\n0\tInput gain\t0.500000\t0.00 dB dB\tautomatable\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n5\tMeter\t0.000000\t-inf dB\tread-only\n"), std::string::npos) << listing;
}

TEST(RenderChannels, MonoFeedsEveryInputExtraChannelsDropMissingOnesAreSilent) {
  struct Case {
    int file, plugin;
    std::vector<int> sources;
  };
  const Case cases[] = {
      {1, 1, {0}},    {1, 2, {0, 0}},         {2, 1, {0}},      {2, 2, {0, 1}},
      {6, 2, {0, 1}}, {2, 4, {0, 1, -1, -1}}, {0, 2, {-1, -1}}, {1, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapFileChannels(c.file, c.plugin), c.sources) << c.file << " into " << c.plugin;
}

TEST(RenderTestSignal, IsASweepThenANoiseBurstAndRepeatable) {
  const double seconds = 1.0;
  const std::vector<float> signal = YTestSignal::Make(seconds);
  ASSERT_EQ(signal.size(), size_t(48000 * 2));
  EXPECT_EQ(signal, YTestSignal::Make(seconds));
  const int64_t frames = 48000, sweepEnd = frames * 8 / 10, burstStart = frames * 85 / 100;

  // An exponential sweep from f1 to f2 over T seconds has f1 T (f2/f1 - 1) / ln(f2/f1) cycles.
  const double cycles = 20.0 * 0.8 * (1000.0 - 1.0) / std::log(1000.0);
  int crossings = 0;
  for (int64_t i = 1; i < sweepEnd; ++i) crossings += (signal[size_t(i - 1) * 2] < 0) != (signal[size_t(i) * 2] < 0);
  EXPECT_NEAR(crossings, 2.0 * cycles, 4.0);

  double peak = 0.0, gapPeak = 0.0, burstEnergy = 0.0, tailPeak = 0.0;
  for (int64_t i = 0; i < frames; ++i) {
    const float left = signal[size_t(i) * 2], right = signal[size_t(i) * 2 + 1];
    peak = std::max<double>(peak, std::fabs(left));
    if (i < sweepEnd) {
      ASSERT_NEAR(right, left * 0.70794578f, 1e-6) << i;  // 3 dB lower
    }
    if (i >= sweepEnd && i < burstStart) gapPeak = std::max<double>(gapPeak, std::fabs(left) + std::fabs(right));
    if (i >= burstStart && i < burstStart + frames / 10) burstEnergy += double(left) * left;
    if (i >= burstStart + frames / 10) tailPeak = std::max<double>(tailPeak, std::fabs(left) + std::fabs(right));
  }
  EXPECT_NEAR(peak, 0.5, 1e-3);
  EXPECT_EQ(gapPeak, 0.0);
  EXPECT_EQ(tailPeak, 0.0);
  // Uniform noise of amplitude 0.25 has a mean square of 0.25^2 / 3.
  EXPECT_NEAR(burstEnergy / double(frames / 10), 0.0625 / 3.0, 0.002);
}

// ---------------------------------------------------------------------------
// Rendering through real plug-ins

// The reader and writer move the file in pieces of their own: whatever the
// caller's blocks, libsndfile reads back every frame in its place, and the
// reader hands out every frame once, in order, across the pieces' seams.
TEST_F(RenderTool, FilesMoveInPiecesWhateverTheCallersBlocks) {
  const int channels = 2;
  const int64_t frames = 2 * ChunkFrames + 123;
  std::vector<float> samples(size_t(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i) / float(samples.size());
  const struct Case {
    const char* name;
    std::vector<int64_t> blocks;  // repeated until the file ends
  } cases[] = {
      {"one frame", {1}},
      {"seven frames", {7}},
      {"a piece and a little", {ChunkFrames + 5}},
      {"varying", {32, 4096, 1, ChunkFrames - 1, 100}},
      {"the whole file at once", {frames + 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "pieces.wav";
    {
      YWavWriter writer(path.string(), channels, 48000);
      size_t next = 0;
      for (int64_t done = 0; done < frames; next = (next + 1) % c.blocks.size()) {
        const int64_t count = std::min(c.blocks[next], frames - done);
        writer.Write(samples.data() + done * channels, count);
        done += count;
      }
      writer.Commit();
    }
    const Sound written = ReadSound(path);
    ASSERT_EQ(written.frames, frames);
    EXPECT_EQ(written.samples, samples);

    YWavReader reader(path.string());
    std::vector<float> read(samples.size() + 64);
    int64_t done = 0;
    size_t next = 0;
    for (;; next = (next + 1) % c.blocks.size()) {
      std::vector<float> block(size_t(c.blocks[next]) * channels);
      const int64_t got = reader.Read(block.data(), c.blocks[next]);
      ASSERT_LE(got, c.blocks[next]);
      ASSERT_LE(done + got, frames);
      std::copy_n(block.begin(), got * channels, read.begin() + done * channels);
      done += got;
      if (got < c.blocks[next]) break;
    }
    EXPECT_EQ(done, frames);
    EXPECT_EQ(reader.Read(read.data(), 1), 0);
    read.resize(samples.size());
    EXPECT_EQ(read, samples);
  }
}

TEST_F(RenderTool, GeneratedSignalPassesThroughZamEQ2Unchanged) {
  if (!RequireBundle(kMonoBundle)) return;
  const fs::path input = folder / "signal.wav", output = folder / "rendered.wav";
  ASSERT_EQ(Run({"--generate", "0.5", kMonoBundle, input, output}), 0) << log;
  EXPECT_NE(log.find("ZamEQ2 by Damien Zammit"), std::string::npos) << log;
  EXPECT_NE(log.find("rendering 100%\n"), std::string::npos) << log;
  // The log is a file, not a terminal: every tenth of the progress is a whole
  // line of its own, with no carriage return running them into one.
  EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  for (int percent = 0; percent <= 100; percent += 10) {
    char line[32];
    std::snprintf(line, sizeof line, "\nrendering %3d%%\n", percent);
    EXPECT_NE(("\n" + log).find(line), std::string::npos) << line << " in\n" << log;
  }

  const Sound generated = ReadSound(input);
  EXPECT_EQ(generated.channels, 2);
  EXPECT_EQ(generated.rate, 48000);
  EXPECT_EQ(generated.frames, 24000);
  EXPECT_EQ(generated.samples, YTestSignal::Make(0.5));
  // A mono plug-in: the stereo file's right channel is dropped.
  ExpectPassedUnchanged(generated, ReadSound(output), {0});
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RenderTool, ChannelsAndLatencyAgainstMonoAndStereoPlugins) {
  if (!RequireBundle(kMonoBundle) || !RequireBundle(kStereoBundle)) return;
  struct Case {
    const char* bundle;
    int channels, rate, format;
    int64_t frames;
    int blockSize;
    std::vector<int> sources;  // per output channel, the input channel it equals
  };
  const Case cases[] = {
      {kMonoBundle, 1, 44100, SF_FORMAT_PCM_16, 10007, 64, {0}},
      {kMonoBundle, 2, 48000, SF_FORMAT_FLOAT, 12001, 333, {0}},
      {kMonoBundle, 3, 96000, SF_FORMAT_PCM_24, 5000, 8192, {0}},
      // The latency (10 ms) spans many blocks, one block, or part of a block.
      {kStereoBundle, 1, 48000, SF_FORMAT_FLOAT, 6001, 7, {0, 0}},
      {kStereoBundle, 2, 44100, SF_FORMAT_PCM_16, 9000, 441, {0, 1}},
      {kStereoBundle, 2, 48000, SF_FORMAT_FLOAT, 3000, 4096, {0, 1}},
      {kStereoBundle, 1, 22050, SF_FORMAT_FLOAT, 1001, 2, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bundle) + ", " + std::to_string(c.channels) + " channels, block " +
                 std::to_string(c.blockSize));
    const fs::path input = folder / "in.wav", output = folder / "out.wav";
    WriteSound(input, c.channels, c.rate, c.format, c.frames);
    ASSERT_EQ(Run({c.bundle, input, output, std::to_string(c.blockSize)}), 0) << log;
    ExpectPassedUnchanged(ReadSound(input), ReadSound(output), c.sources);
  }
}

TEST_F(RenderTool, ParametersAreListedAndSetBeforeTheFirstBlock) {
  if (!RequireBundle(kMonoBundle)) return;
  ASSERT_EQ(Run({"--list-parameters", kMonoBundle}), 0) << log;
  EXPECT_EQ(printed.substr(0, printed.find('\n')), "id\ttitle\tnormalised\tvalue\tflags");
  // ZamEQ2's first band: its gain from -10 to +25 dB, at 0 dB by default.
  const size_t line = printed.find("\n3\tBoost/Cut 1\t0.714286\t");
  ASSERT_NE(line, std::string::npos) << printed;
  const std::string row = printed.substr(line + 1, printed.find('\n', line + 1) - line - 1);
  EXPECT_NE(row.find("dB\tautomatable"), std::string::npos) << row;
  EXPECT_NE(printed.find("\tBuffer Size\t"), std::string::npos) << printed;

  const fs::path input = folder / "in.wav", boosted = folder / "boosted.wav", back = folder / "back.wav";
  // A tone at the first band's 500 Hz, rendered as one block: a setting that
  // arrived after the first block would change nothing.
  WriteTone(input, 500.0, 48000, 24000);
  // Full boost of the band, by title (+20 dB): the tone comes out louder.
  ASSERT_EQ(Run({"--set", "Boost/Cut 1=1", kMonoBundle, input, boosted, "24000"}), 0) << log;
  EXPECT_NE(log.find("set: Boost/Cut 1 (id 3) = 1: 20"), std::string::npos) << log;
  const Sound original = ReadSound(input), loud = ReadSound(boosted);
  ASSERT_EQ(loud.frames, original.frames);
  double inEnergy = 0.0, outEnergy = 0.0;
  for (int64_t i = 0; i < original.frames; ++i) {
    inEnergy += double(original.At(i, 0)) * original.At(i, 0);
    outEnergy += double(loud.At(i, 0)) * loud.At(i, 0);
  }
  // 20 dB is a factor of 100 in energy; the band's skirts and the filter's
  // start take a little of it.
  EXPECT_GT(outEnergy, 50.0 * inEnergy);
  // The same band set back to its default by id afterwards: the settings
  // apply in order and the signal passes unchanged.
  ASSERT_EQ(Run({"--set", "Boost/Cut 1=1", "--set", "3=0.7142857142857143", kMonoBundle, input, back}), 0) << log;
  ExpectPassedUnchanged(original, ReadSound(back), {0});
}

TEST_F(RenderTool, EmptyFileAndInPlaceRendering) {
  if (!RequireBundle(kStereoBundle)) return;
  const fs::path empty = folder / "empty.wav", out = folder / "out.wav";
  WriteSound(empty, 2, 48000, SF_FORMAT_FLOAT, 0);
  ASSERT_EQ(Run({kStereoBundle, empty, out}), 0) << log;
  const Sound nothing = ReadSound(out);
  EXPECT_EQ(nothing.frames, 0);
  EXPECT_EQ(nothing.channels, 2);

  // The output replaces the input only once it is complete, so one file may be both.
  const fs::path same = folder / "same.wav";
  WriteSound(same, 2, 48000, SF_FORMAT_FLOAT, 5000);
  const Sound before = ReadSound(same);
  ASSERT_EQ(Run({kStereoBundle, same, same, "100"}), 0) << log;
  ExpectPassedUnchanged(before, ReadSound(same), {0, 1});
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RenderTool, AnOutputThatIsNoRegularFileIsWrittenInPlaceNeverReplaced) {
  if (!RequireBundle(kMonoBundle)) return;
  // A pipe another program reads (here opened for reading first, so that the
  // tool's open does not wait): the sound file library cannot write a WAV
  // file into a pipe, so the tool says so; the pipe, and a link to it, stay
  // what they were. A file moved over them would have replaced the node (for
  // the superuser even /dev/null).
  const fs::path wav = folder / "in.wav", pipe = folder / "pipe", link = folder / "link";
  WriteSound(wav, 1, 48000, SF_FORMAT_FLOAT, 100);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(pipe, link);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const fs::path& output : {pipe, link}) {
    SCOPED_TRACE(output.string());
    EXPECT_EQ(Run({kMonoBundle, wav, output}), 1) << log;
    EXPECT_NE(log.find("cannot write"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_TRUE(Leftovers().empty());
  }
  ::close(reader);
}

TEST_F(RenderTool, FailuresExitNonZeroWithAMessageAndLeaveTheOutputAlone) {
  const fs::path wav = folder / "in.wav", out = folder / "out.wav", text = folder / "notes.wav";
  WriteSound(wav, 1, 48000, SF_FORMAT_FLOAT, 100);
  std::ofstream(text) << "not a sound file\n";
  // Rates no plug-in is set up for: refused before one is loaded, as its
  // buffers would be sized from them.
  WriteClaimedRate(folder / "fast.wav", 2147483647u);
  WriteClaimedRate(folder / "slow.wav", 100u);
  fs::create_directories(folder / "Empty.vst3");
  fs::create_directories(folder / "Broken.vst3/Contents/x86_64-linux");
  std::ofstream(folder / "Broken.vst3/Contents/x86_64-linux/Broken.so") << "not a library\n";
  const std::string bundle = kMonoBundle;

  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, "expected a bundle, an input WAV and an output WAV"},
      {{bundle, wav}, 2, "expected a bundle"},
      {{bundle, wav, out, "4", "extra"}, 2, "too many arguments"},
      {{bundle, wav, out, "0"}, 2, "block size '0'"},
      {{bundle, wav, out, "-5"}, 2, "block size '-5'"},
      {{bundle, wav, out, "12x"}, 2, "block size '12x'"},
      {{bundle, wav, out, "65537"}, 2, "block size '65537'"},
      {{bundle, wav, out, "--generate"}, 2, "--generate needs a length"},
      {{"--generate", "0", bundle, wav, out}, 2, "--generate: '0'"},
      {{"--generate", "nan", bundle, wav, out}, 2, "--generate: 'nan'"},
      {{"--generate", "1e9", bundle, wav, out}, 2, "--generate: '1e9'"},
      {{"--generate", "2s", bundle, wav, out}, 2, "--generate: '2s'"},
      {{"--loud", bundle, wav, out}, 2, "unknown option '--loud'"},
      {{bundle, wav, out, "--set"}, 2, "--set needs <parameter>=<value>"},
      {{"--set", "Boost/Cut 1", bundle, wav, out}, 2, "--set: 'Boost/Cut 1' is not <parameter>=<value>"},
      {{"--set", "=0.5", bundle, wav, out}, 2, "--set: '=0.5'"},
      {{"--set", "Boost/Cut 1=1.5", bundle, wav, out}, 2, "--set: '1.5' is not a normalised value"},
      {{"--set", "Boost/Cut 1=-0.1", bundle, wav, out}, 2, "--set: '-0.1'"},
      {{"--set", "Boost/Cut 1=nan", bundle, wav, out}, 2, "--set: 'nan'"},
      {{"--set", "Boost/Cut 1=", bundle, wav, out}, 2, "--set: ''"},
      {{"--list-parameters", bundle, wav}, 2, "--list-parameters takes the bundle alone"},
      {{"--list-parameters"}, 2, "--list-parameters takes the bundle alone"},
      {{"--list-parameters", "--set", "3=1", bundle}, 2, "--list-parameters takes the bundle alone"},
      {{"--set", "No such parameter=0.5", bundle, wav, out},
       1,
       "no parameter has the title or id 'No such parameter'"},
      {{"--set", "Buffer Size=0.5", bundle, wav, out}, 1, "is read-only"},
      {{"--list-parameters", folder / "Missing.vst3"}, 1, "VST 3 bundle not found"},
      {{bundle, "", out}, 2, "empty path"},
      {{folder / "Missing.vst3", wav, out}, 1, "VST 3 bundle not found"},
      {{"--generate", "1", folder / "Missing.vst3", folder / "generated.wav", out}, 1, "VST 3 bundle not found"},
      {{folder / "Empty.vst3", wav, out}, 1, "cannot load VST 3 bundle"},
      {{folder / "Broken.vst3", wav, out}, 1, "cannot load VST 3 bundle"},
      {{bundle, folder / "missing.wav", out}, 1, "input file not found"},
      {{bundle, text, out}, 1, "cannot read sound file"},
      {{bundle, folder / "fast.wav", out}, 1, "has a sample rate of 2147483647 Hz"},
      {{bundle, folder / "slow.wav", out}, 1, "has a sample rate of 100 Hz"},
      {{bundle, folder, out}, 1, "input is a folder"},
      {{bundle, wav, folder / "no/such/folder/out.wav"}, 1, "cannot write"},
      {{bundle, wav, folder}, 1, "output is a folder"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " '" + argument + "'";
    SCOPED_TRACE(shown);
    std::ofstream(out, std::ios::trunc) << "keep";
    EXPECT_EQ(Run(c.arguments), c.code);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    const char* kind = c.code == 2 ? "usage: tarnwick-render" : "tarnwick-render: error: ";
    EXPECT_NE(log.find(kind), std::string::npos) << log;
    EXPECT_EQ(ReadText(out), "keep");
    EXPECT_TRUE(Leftovers().empty());
  }
  // A mistyped bundle is noticed before the test signal is written.
  EXPECT_FALSE(fs::exists(folder / "generated.wav"));
}

// ---------------------------------------------------------------------------
// The program itself: exit codes and what it prints on standard error

namespace {

struct ProgramRun {
  int code = -1;
  std::string errors;
};

// Runs the built tool; its standard output goes to outputFile (discarded
// when empty), its standard error is read back.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const fs::path& errorFile,
                      const fs::path& outputFile = fs::path()) {
  std::vector<char*> argv;
  const std::string tool = ToolPath().string();
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  pid_t child = 0;
  const int started = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    ADD_FAILURE() << "cannot start " << tool << ": " << std::strerror(started);
    return run;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.errors = ReadText(errorFile);
  return run;
}

}  // namespace

TEST_F(RenderTool, ProgramReportsOnStandardErrorAndByExitCode) {
  if (!RequireBundle(kMonoBundle)) return;
  ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
  const fs::path errors = folder / "errors.txt", input = folder / "in.wav", output = folder / "out.wav";
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::vector<const char*> messages;
  };
  const Case cases[] = {
      {{"--generate", "0.2", kMonoBundle, input, output, "1024"}, 0, {"ZamEQ2 by Damien Zammit", "rendering 100%"}},
      {{}, 2, {"usage: tarnwick-render"}},
      {{"--help"}, 0, {"usage: tarnwick-render"}},
      {{"/nonexistent/Missing.vst3", input, output}, 1, {"tarnwick-render: error: VST 3 bundle not found"}},
      {{"--list-parameters", kMonoBundle}, 0, {"ZamEQ2 by Damien Zammit"}},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.arguments, errors);
    EXPECT_EQ(run.code, c.code) << run.errors;
    for (const char* message : c.messages) EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
  }
  ExpectPassedUnchanged(ReadSound(input), ReadSound(output), {0});
}

#ifdef TARNWICK_PRODUCT_BUNDLE
TEST_F(RenderTool, TheProductListsItsSevenMacrosAndTheirSettingsTakeEffect) {
  // The tool runs as its own program: the product library is loaded and
  // unloaded in a process of its own, as in a host.
  const fs::path bundle = TARNWICK_PRODUCT_BUNDLE, errors = folder / "errors.txt", listing = folder / "list.txt";
  ASSERT_TRUE(fs::exists(bundle)) << bundle << " is missing: build the target tarnwick_shared";
  ProgramRun run = RunProgram({"--list-parameters", bundle}, errors, listing);
  ASSERT_EQ(run.code, 0) << run.errors;
  std::vector<std::string> automatable;
  std::istringstream lines(ReadText(listing));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() == 5 && fields[4].find("automatable") != std::string::npos &&
        fields[4].find("bypass") == std::string::npos) {
      automatable.push_back(fields[1]);
      // The value text carries the unit and the parameter has none: the
      // listing shows it once ("0.00 dB", "50.0%", never "0.00 dB dB").
      const std::string unit = fields[1].find("gain") != std::string::npos ? "dB" : "%";
      const std::size_t at = fields[3].find(unit);
      EXPECT_NE(at, std::string::npos) << line;
      EXPECT_EQ(fields[3].find(unit, at + 1), std::string::npos) << line;
    }
  }
  const std::vector<std::string> macros = {"Input gain", "Output gain", "Anodize",     "Magnetize",
                                           "Tone",       "Dry/Wet",     "Super-charge"};
  std::vector<std::string> sorted = automatable, expected = macros;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << ReadText(listing);

  // With its two mix macros at 0 the product's chain leaves the signal alone.
  const fs::path input = folder / "in.wav", output = folder / "out.wav";
  run = RunProgram({"--generate", "0.3", "--set", "Dry/Wet=0", "--set", "Magnetize=0", bundle, input, output}, errors);
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_NE(run.errors.find("set: Dry/Wet"), std::string::npos) << run.errors;
  const Sound in = ReadSound(input), out = ReadSound(output);
  ASSERT_EQ(out.frames, in.frames);
  ASSERT_EQ(out.channels, 2);
  for (int c = 0; c < 2; ++c)
    for (int64_t i = 0; i < in.frames; ++i) ASSERT_NEAR(out.At(i, c), in.At(i, c), 1e-5) << c << " " << i;
}
#endif
