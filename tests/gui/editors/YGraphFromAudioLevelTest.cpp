// The audio-level window: block peaks of sox-made files against the same
// blocks computed with numpy over sox's raw dump of the file, the window's
// loading, markers, Detail and view, and the mends: a block that would round
// to no sample and a FIFO chosen as the file.

#include "gui/editors/YGraphFromAudioLevel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "files/YAudioFile.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/editors/YGraphEditor.h"

namespace YGraphFromAudioLevelTest {

using EnvelopeToolTest::Output;

// Channel 0's block peaks as the window computes them, by numpy over sox's
// dump (16-bit samples scaled by 1/32767 in single precision): "x y" pairs.
const char PeakScript[] = R"(
import subprocess, sys
import numpy as np
path, channels, rate, start, end, detail, x0, x1, y0, y1 = sys.argv[1:]
channels, rate = int(channels), float(rate)
start, end, detail, x0, x1, y0, y1 = map(float, (start, end, detail, x0, x1, y0, y1))
raw = subprocess.run(["sox", path, "-t", "s16", "-"], capture_output=True, check=True).stdout
s = (np.frombuffer(raw, dtype="<i2").reshape(-1, channels)[:, 0].astype(np.float32) * np.float32(3.0518509e-05))
F = len(s)
def frame(t):
    p = round(t * rate)
    return 0 if p < 1 else int(min(p, F - 1))
first, last = frame(start), frame(end)
block = max(1, round(detail * rate))
pts = []
t = first
while t < last:
    n = min(block, F - t)
    pts.append((x0 + (t - first) * (x1 - x0) * (1.0 / (last - first)), float(np.max(np.abs(s[t:t + n])))))
    t += block
top = max([p[1] for p in pts] + [0.0])
print(" ".join("%.12g %.12g" % (x, y * (y1 - y0) / max(top, 1e-10) + y0) for x, y in pts))
)";

class AudioLevel : public EnvelopeToolTest::Fixture {
 protected:
  void Sox(const std::string& name, const std::string& arguments) {
    const std::string command = "sox " + arguments + " '" + Path(name) + "'" + "";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The window with the file loaded as LoadFile does after the file window.
  std::unique_ptr<GraphFromAudioLevel> Open(const std::string& name) {
    auto level = std::make_unique<GraphFromAudioLevel>(window, &graph);
    LoadAudioFile(level->sample, YPath(name));
    level->UpdateSampleView();
    level->Analyse();
    return level;
  }
  std::vector<double> Numpy(const std::string& name, const GraphFromAudioLevel& level) {
    std::ostringstream command;
    command.precision(17);
    const YEnvelope& e = *graph.GetEnvelope();
    command << "/usr/bin/python3 -c \"$(cat <<'EOF'\n"
            << PeakScript << "EOF\n)\" '" << Path(name) << "' " << level.sample.GetChannelCount() << " "
            << level.sample.GetRate() << " " << level.start << " " << level.end << " " << level.detail.GetNumber()
            << " " << e.MinX << " " << e.MaxX << " " << e.MinY << " " << e.MaxY;
    std::istringstream numbers(Output(command.str()));
    std::vector<double> out;
    for (double v; numbers >> v;) out.push_back(v);
    return out;
  }
  void ExpectNumpy(const std::string& name, const GraphFromAudioLevel& level) {
    const std::vector<double> expected = Numpy(name, level);
    ASSERT_EQ(expected.size(), 2 * size_t(envelope().GetPointCount())) << name;
    for (int32_t i = 0; i < envelope().GetPointCount(); ++i) {
      EXPECT_NEAR(envelope().GetPoint(i).x, expected[2 * size_t(i)], 1e-9) << name << " " << i;
      // The loaders scale in single precision, not all by the same product.
      EXPECT_NEAR(envelope().GetPoint(i).y, expected[2 * size_t(i) + 1], 1e-6) << name << " " << i;
    }
  }
};

TEST_F(AudioLevel, ThreeSecondsWithTheInitialMarksGiveAHundredBlocks) {
  ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 '" + Path("quiet.wav") + "' synth 3 sine 440 vol 0.2").c_str()),
            0);
  // A loud 10 ms burst at 0.5 s, mixed in.
  ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 '" + Path("burst.wav") + "' synth 0.01 sine 1000 vol 0.9 pad 0.5")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(
                ("sox -m '" + Path("quiet.wav") + "' '" + Path("burst.wav") + "' '" + Path("tone.wav") + "'").c_str()),
            0);
  auto level = Open("tone.wav");
  ASSERT_EQ(level->sample.GetFrames(), 144000);
  ASSERT_EQ(envelope().GetPointCount(), 100);
  for (int32_t k = 0; k < 100; ++k) EXPECT_NEAR(envelope().GetPoint(k).x, k / 100.0, 1e-12) << k;
  EXPECT_DOUBLE_EQ(envelope().GetPoint(50).y, 1.0);  // the block at 0.5 s is the loudest
  ExpectNumpy("tone.wav", *level);
}

TEST_F(AudioLevel, AShortFileEndsWithAShortenedBlockBeforeMaxX) {
  ASSERT_EQ(std::system(
                ("sox -n -r 48000 -c 1 -b 16 '" + Path("short.wav") + "' synth 24100s sine 300 fade t 0 24100s 24100s")
                    .c_str()),
            0);
  envelope().MinX = 0.5;
  envelope().MaxX = 2.0;
  envelope().MinY = -1.0;
  auto level = Open("short.wav");
  ASSERT_EQ(level->sample.GetFrames(), 24100);
  // End (1 s) is clamped to frame 24099: blocks at 0, 480, ... 24000, the
  // last of 100 samples.
  ASSERT_EQ(envelope().GetPointCount(), 51);
  EXPECT_LT(envelope().GetPoint(50).x, envelope().MaxX);
  EXPECT_NEAR(envelope().GetPoint(50).x, 0.5 + 24000.0 * 1.5 / 24099.0, 1e-12);
  ExpectNumpy("short.wav", *level);
}

TEST_F(AudioLevel, FlacAndAiffFilesGoThroughTheSameLoader) {
  for (const char* name : {"tone.flac", "tone.aiff"}) {
    ASSERT_EQ(std::system(
                  ("sox -n -r 44100 -c 1 -b 16 '" + Path(name) + "' synth 1.2 sine 300 fade t 0.2 1.2 0.4").c_str()),
              0);
    auto level = Open(name);
    ASSERT_EQ(level->sample.GetFrames(), 52920) << name;
    EXPECT_EQ(envelope().GetPointCount(), 100) << name;
    ExpectNumpy(name, *level);
  }
}

TEST_F(AudioLevel, SilenceLiesAtMinY) {
  ASSERT_EQ(std::system(("sox -D -n -r 48000 -c 1 -b 16 '" + Path("silent.wav") + "' trim 0 0.5").c_str()), 0);
  envelope().MinY = 0.25;
  auto level = Open("silent.wav");
  ASSERT_EQ(envelope().GetPointCount(), 50);
  for (int32_t i = 0; i < 50; ++i) EXPECT_DOUBLE_EQ(envelope().GetPoint(i).y, 0.25) << i;
}

TEST_F(AudioLevel, AStereoFileIsReadOnItsFirstChannel) {
  ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 '" + Path("stereo.wav") +
                         "' synth 1.5 sine 220 sine 5000 remix 1v0.1 2v0.9 vol 1 fade q 0 1.5 1")
                            .c_str()),
            0);
  auto level = Open("stereo.wav");
  ASSERT_EQ(level->sample.GetChannelCount(), 2);
  ASSERT_EQ(envelope().GetPointCount(), 100);
  ExpectNumpy("stereo.wav", *level);
}

TEST_F(AudioLevel, ABlockThatRoundsToNoSampleTakesOne) {
  ASSERT_EQ(std::system(("sox -n -r 2000 -c 1 -b 16 '" + Path("low.wav") + "' synth 0.1 sine 100").c_str()), 0);
  auto level = Open("low.wav");
  level->detail.SetNumber(GraphFromAudioLevel::MinimumDetail);  // 0.2 samples at 2 kHz
  level->detailKnob->ExecuteOnChange();
  // Frames 0 to 199, End clamped to 199: one point per sample.
  EXPECT_EQ(envelope().GetPointCount(), 199);
  ExpectNumpy("low.wav", *level);
}

TEST_F(AudioLevel, MarksAndDetailAnalyseAgainAtOnce) {
  ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 '" + Path("tone.wav") + "' synth 2 sine 440").c_str()), 0);
  auto level = Open("tone.wav");
  EXPECT_EQ(envelope().GetPointCount(), 100);
  level->end = 1.5;
  YEventArgs args;
  level->endMarker.ValueChanged.ExecuteImmediately(args);
  EXPECT_EQ(envelope().GetPointCount(), 150);
  level->start = 1.0;
  level->startMarker.ValueChanged.ExecuteImmediately(args);
  EXPECT_EQ(envelope().GetPointCount(), 50);
  level->detail.SetNumber(0.05);
  level->detailKnob->ExecuteOnChange();
  EXPECT_EQ(envelope().GetPointCount(), 10);
  ExpectNumpy("tone.wav", *level);
  // End before Start leaves the envelope empty.
  level->end = 0.5;
  level->endMarker.ValueChanged.ExecuteImmediately(args);
  EXPECT_EQ(envelope().GetPointCount(), 0);
}

TEST_F(AudioLevel, TheWindowAndItsValues) {
  GraphFromAudioLevel level(window, &graph);
  EXPECT_EQ(level.name, YString("SampleLevelAnalyzer"));
  EXPECT_EQ(level.captionText, YString("Convert audio level into graph"));
  EXPECT_DOUBLE_EQ(level.detail.GetMin(), 0.0001);
  EXPECT_DOUBLE_EQ(level.detail.GetMax(), 1.0);
  EXPECT_DOUBLE_EQ(level.detail.GetNumber(), 0.01);
  EXPECT_NEAR(level.detail.GetInc(), 2.49975e-4, 1e-15);
  EXPECT_NEAR(level.detail.GetMaxInc(), 0.00249975, 1e-15);
  EXPECT_EQ(level.editor->name, YString("Sample"));
  EXPECT_FALSE(level.editor->Has(YControl::Flag::Visible));
  EXPECT_EQ(level.editor->GetGraphCount(), 3);
  EXPECT_EQ(level.editor->GetGraph(0), &level.startMarker);
  EXPECT_EQ(level.editor->GetGraph(1), &level.endMarker);
  EXPECT_EQ(level.editor->GetGraph(2), &level.waveform);
  EXPECT_EQ(NarrowAscii(level.startMarker.Label), "Start");
  EXPECT_EQ(level.endMarker.LabelSide, -1);
  EXPECT_DOUBLE_EQ(level.editor->MinY, -1.0);
}

TEST_F(AudioLevel, LoadingThroughTheFileWindowShowsTheSample) {
  ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 '" + Path("tone.wav") + "' synth 2.5 sine 440").c_str()), 0);
  SetPoints({{0.0, 0.5}, {1.0, 0.5}});
  GraphFromAudioLevel level(window, &graph);
  YModalScript script;
  script.Then(Choose(Path("tone.wav")), 1);
  level.LoadFile();
  EXPECT_EQ(script.GetPending(), 0);
  EXPECT_TRUE(level.editor->Has(YControl::Flag::Visible));
  EXPECT_DOUBLE_EQ(level.editor->MaxX, 2.5);
  EXPECT_DOUBLE_EQ(level.endMarker.Duration, 2.5);
  EXPECT_EQ(level.waveform.SampleBuffer, &level.sample);
  EXPECT_EQ(envelope().GetPointCount(), 100);
  // A cancelled load frees the audio and leaves the envelope as it was.
  const int32_t stamp = envelope().GetChangeStamp();
  script.Close();
  level.LoadFile();
  EXPECT_EQ(level.sample.GetFrames(), 0);
  EXPECT_FALSE(level.editor->Has(YControl::Flag::Visible));
  EXPECT_EQ(level.waveform.SampleBuffer, nullptr);
  EXPECT_EQ(envelope().GetChangeStamp(), stamp);
}

TEST_F(AudioLevel, AFifoIsRefused) {
  ASSERT_EQ(::mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  SetPoints({{0.0, 0.5}, {1.0, 0.5}});
  GraphFromAudioLevel level(window, &graph);
  YModalScript script;
  // Ok on the FIFO: the window says so and stays open (then closed).
  script.Then(Choose(Path("pipe.wav")), 2);
  script.Then(Record());
  level.LoadFile();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "You have to select a file.");
  EXPECT_EQ(level.sample.GetFrames(), 0);
  EXPECT_EQ(envelope().GetPointCount(), 2);
}

}  // namespace YGraphFromAudioLevelTest
