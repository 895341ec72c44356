// Envelope points as CSV: the exported lines byte for byte and as Python's
// csv module reads them, files written by Python's csv module (";" and tab)
// imported, the separator and decimal-comma rules, skipped lines, clamping,
// adding and sorting, the count in the message, and the mends: a read error
// keeps the old points, overlong lines are skipped, the point count is
// capped.

#include "gui/editors/YEnvelopeCsv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "core/YException.h"
#include "gui/controls/YCheckBox.h"
#include "gui/editors/YEnvelopeMenuTools.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YReadWriteLock.h"
#include "envelope/YEnvelopeCurve.h"

namespace YEnvelopeCsvTest {

using EnvelopeToolTest::Output;
using PointList = std::vector<std::pair<double, double>>;

void ExpectPoints(const PointList& actual, const PointList& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
  }
}

// A stream whose lines end in a read error after `good` of them.
class FailingStream : public YMemoryStream {
 public:
  explicit FailingStream(int32_t good) : Good(good) {}
  int32_t ReadLine(char* buffer, int64_t size) override {
    if (Good-- <= 0) ThrowException(YString("Read error."));
    std::snprintf(buffer, size_t(size), "0.5;0.5");
    return LineComplete;
  }
  int32_t Good;
};

class EnvelopeCsv : public EnvelopeToolTest::Fixture {
 protected:
  int32_t ImportFile(const std::string& name, bool replace) {
    YFileStream file(YPath(name), StreamOpenRead);
    return YEnvelopeCsv::Import(graph, file, replace);
  }
  // A file written by Python's csv module with the delimiter.
  void PythonCsv(const std::string& name, const std::string& delimiter, const std::string& rows) {
    const std::string command =
        "python3 -c 'import csv, sys\n"
        "with open(sys.argv[1], \"w\", newline=\"\") as f:\n"
        "    csv.writer(f, delimiter=sys.argv[2]).writerows(" +
        rows + ")' '" + Path(name) + "' '" + delimiter + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

TEST_F(EnvelopeCsv, ExportsSixDecimalsWithSemicolonAndCrLf) {
  SetPoints({{0.0, 0.0}, {1.0, 0.5}});
  {
    YFileStream file(YPath("out.csv"), StreamOpenWrite | StreamOpenCreate);
    YEnvelopeCsv::Write(file, envelope());
    file.Commit();
  }
  EXPECT_EQ(FileTest::ReadFile(Path("out.csv")), "0.000000;0.000000\r\n1.000000;0.500000\r\n");
  EXPECT_EQ(NarrowAscii(YEnvelopeCsv::FormatLine(-4e-7, 0.1234564)), "0.000000;0.123456");
  EXPECT_EQ(NarrowAscii(YEnvelopeCsv::FormatLine(-0.25, 2.0)), "-0.250000;2.000000");
}

TEST_F(EnvelopeCsv, TheMenuExportIsReadBackByPythonsCsvModule) {
  SetPoints({{0.0, 0.125}, {0.3, 0.75}, {1.0, 1.0}});
  MakeFolder("out");
  YModalScript script;
  script.Then(SaveAs(Path("out"), "points"), 1);
  ExportEnvelopeCsv(Menu());
  EXPECT_EQ(script.GetPending(), 0);
  // The filter's extension is added; Python keeps the line ends as read.
  const std::string rows = Output(
      "python3 -c 'import csv, sys\n"
      "f = open(sys.argv[1], newline=\"\")\n"
      "print(repr(f.read()[:20]))\n"
      "f.seek(0)\n"
      "print(\" \".join(\"%g,%g\" % (float(a), float(b)) for a, b in csv.reader(f, "
      "delimiter=\";\")))' '" +
      Path("out/points.csv") + "'");
  EXPECT_EQ(rows, "'0.000000;0.125000\\r\\n0'\n0,0.125 0.3,0.75 1,1");
}

TEST_F(EnvelopeCsv, SeparatorAndDecimalRules) {
  struct Case {
    const char* Line;
    bool Read;
    double X, Y;
  };
  const Case cases[] = {
      {"0,25;0,75", true, 0.25, 0.75},   // ";" separates, "," is the decimal point
      {"0.25,0.75", true, 0.25, 0.75},   // no ";": "," separates
      {"0.25\t0.75", true, 0.25, 0.75},  // neither: tab
      {"0.25 0.75", false, 0, 0},        // blanks do not separate
      {"", false, 0, 0},
      {"x;y", true, 0.0, 0.0},  // no leading number reads as 0
      {"  0.5 ;  0.125abc", true, 0.5, 0.125},
      {"0.5;0.25;0.75", true, 0.5, 0.25},  // the first separator; the rest is the y side's tail
      {"nan;0.5", true, 0.0, 0.5},         // not a number counts as no number
  };
  for (const Case& c : cases) {
    double x = -1.0, y = -1.0;
    EXPECT_EQ(YEnvelopeCsv::ParseLine(c.Line, int32_t(std::strlen(c.Line)), x, y), c.Read) << c.Line;
    if (!c.Read) continue;
    EXPECT_DOUBLE_EQ(x, c.X) << c.Line;
    EXPECT_DOUBLE_EQ(y, c.Y) << c.Line;
  }
}

TEST_F(EnvelopeCsv, FilesWrittenByPythonImport) {
  PythonCsv("semicolon.csv", ";", "[(0, 0.25), (0.5, 0.125), (1, 1)]");
  EXPECT_EQ(ImportFile("semicolon.csv", true), 3);
  ExpectPoints(Points(), {{0, 0.25}, {0.5, 0.125}, {1, 1}});
  PythonCsv("tab.csv", "\t", "[(0.1, 0.9), (0.2, 0.8)]");
  EXPECT_EQ(ImportFile("tab.csv", true), 2);
  ExpectPoints(Points(), {{0.1, 0.9}, {0.2, 0.8}});
}

TEST_F(EnvelopeCsv, SkippedLinesHeaderAndClamping) {
  envelope().MinX = 0.25;
  envelope().MaxX = 2.0;
  envelope().MinY = -1.0;
  MakeFile("in.csv", "x;y\n\n0.5 0.5\n3;0.5\n1;-7\n");
  EXPECT_EQ(ImportFile("in.csv", true), 3);
  // The header is a point at the lower corner; x above MaxX lands on MaxX.
  ExpectPoints(Points(), {{0.25, 0.0}, {1.0, -1.0}, {2.0, 0.5}});
}

TEST_F(EnvelopeCsv, AddingSortsAndKeepsTheOrderOfEqualX) {
  SetPoints({{0.0, 0.0}, {0.5, 0.2}, {1.0, 1.0}});
  MakeFile("in.csv", "0.5;0.9\r\n0.25;0.1\r\n");
  EXPECT_EQ(ImportFile("in.csv", false), 2);
  const PointList points = Points();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_DOUBLE_EQ(points[1].first, 0.25);
  // The point that was there first stays first at x 0.5.
  EXPECT_NEAR(points[2].first, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(points[2].second, 0.2);
  EXPECT_NEAR(points[3].first, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(points[3].second, 0.9);
}

TEST_F(EnvelopeCsv, TheMenuImportReplacesAndCountsEveryAppendedPoint) {
  SetPoints({{0.0, 1.0}, {1.0, 0.0}});
  MakeFile("three.csv", "0.1;0.2\r\n\r\n0,3;0\r\n5;0.6\r\n");
  EnvelopeChanges changes;
  envelope().OnChange.AddHandler(&changes, &EnvelopeChanges::OnChange);
  bool replaceOffered = false;
  YModalScript script;
  script.Then(Choose(Path("three.csv"),
                     [&](YFileSelectionWindow& files) {
                       auto* box = dynamic_cast<YCheckBox*>(
                           files.customPanel->children.GetCount() > 0 ? files.customPanel->children[0] : nullptr);
                       replaceOffered = box != nullptr && box->name == YString("Replace");
                     }),
              1);
  script.Then(Record());
  ImportEnvelopeCsv(Menu());
  EXPECT_TRUE(replaceOffered);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "3 points have been imported.");
  ExpectPoints(Points(), {{0.1, 0.2}, {0.3, 0.0}, {1.0, 0.6}});
  ASSERT_EQ(changes.Indices.size(), 1u);
  EXPECT_EQ(changes.Indices[0], -1);
  EXPECT_EQ(changes.Senders[0], static_cast<void*>(&graph));
}

// The menu's import reads a file of at most MaxFileSize bytes (the file
// window already offers regular files only): a larger one (here a sparse
// file) is refused before a byte is read, with the reader's message, and the
// points stay.
TEST_F(EnvelopeCsv, TheMenuImportRefusesAnOverLargeFile) {
  MakeFile("big.csv", "");
  std::filesystem::resize_file(Path("big.csv"), std::uintmax_t(YEnvelopeCsv::MaxFileSize) + 1);
  {
    const char* name = "big.csv";
    SetPoints({{0.0, 1.0}, {1.0, 0.0}});
    Shown.clear();
    YModalScript script;
    script.Then(Choose(Path(name), [](YFileSelectionWindow&) {}), 1);
    script.Then(Record());
    ImportEnvelopeCsv(Menu());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("it is not read."), std::string::npos) << Shown[0];
    ExpectPoints(Points(), {{0.0, 1.0}, {1.0, 0.0}});
  }
}

TEST_F(EnvelopeCsv, CancellingTheFileWindowChangesNothing) {
  SetPoints({{0.0, 1.0}, {1.0, 0.0}});
  YModalScript script;
  script.Close();
  ImportEnvelopeCsv(Menu());
  EXPECT_EQ(script.GetUnanswered(), 0);
  ExpectPoints(Points(), {{0.0, 1.0}, {1.0, 0.0}});
}

TEST_F(EnvelopeCsv, AReadErrorWithReplaceKeepsTheOldPoints) {
  SetPoints({{0.0, 1.0}, {1.0, 0.0}});
  const int32_t stamp = envelope().GetChangeStamp();
  FailingStream stream(2);
  EXPECT_THROW(YEnvelopeCsv::Import(graph, stream, true), YException);
  ExpectPoints(Points(), {{0.0, 1.0}, {1.0, 0.0}});
  EXPECT_EQ(envelope().GetChangeStamp(), stamp);
}

TEST_F(EnvelopeCsv, LinesLongerThan64KiBAreSkipped) {
  std::string text = "0.3;" + std::string(YEnvelopeCsv::MaxLineLength, '1') + "\n0.7;0.7\n";
  // A line that just fits is read.
  text += "0.9;" + std::string(YEnvelopeCsv::MaxLineLength - 8, '0') + "0.5\n";
  MakeFile("long.csv", text);
  EXPECT_EQ(ImportFile("long.csv", true), 2);
  ExpectPoints(Points(), {{0.7, 0.7}, {0.9, 0.5}});
}

TEST_F(EnvelopeCsv, ThePointCountIsCappedAtTheGraphsMaximum) {
  graph.MaximumPointCount = 4;
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  MakeFile("many.csv", "0.1;0\n0.2;0\n0.3;0\n0.4;0\n0.5;0\n");
  EXPECT_EQ(ImportFile("many.csv", false), 2);
  EXPECT_EQ(envelope().GetPointCount(), 4);
  EXPECT_EQ(ImportFile("many.csv", true), 4);
  ExpectPoints(Points(), {{0.1, 0}, {0.2, 0}, {0.3, 0}, {0.4, 0}});
}

}  // namespace YEnvelopeCsvTest

namespace YEnvelopeCsvTest {

TEST_F(EnvelopeCsv, TheInstalledToolsOpenTheirWindows) {
  InstallEnvelopeMenuTools();
  YEnvelopeGraphMenu& shown = Menu();
  YModalScript script;
  for (int32_t i = 0; i < 4; ++i) script.Close();
  for (const YEnvelopeMenuTool tool : {YEnvelopeMenuTool::ExportCsv, YEnvelopeMenuTool::ImportCsv,
                                       YEnvelopeMenuTool::Expression, YEnvelopeMenuTool::AnalyseAudio})
    YEnvelopeGraphMenu::RunTool(shown, tool);
  EXPECT_EQ(script.GetWindowNames(),
            (std::vector<std::string>{"File_ImportCSV", "File_ImportCSV", "GraphExpression", "SampleLevelAnalyzer"}));
  YEnvelopeGraphMenu::RunTool = nullptr;
}

}  // namespace YEnvelopeCsvTest

namespace YEnvelopeCsvTest {

// Imports change the points in one exclusive hold while curve builds (the
// audio side) read them holding the lock shared.
TEST_F(EnvelopeCsv, ImportsRaceCurveBuildsUnderTheEnvelopesLock) {
  YReadWriteLock lock;
  envelope().SetLock(&lock);
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  const std::string text = "0.1;0.9\n0.4;0.2\n0.6;0.7\n0.9;0.1\n";
  std::atomic<bool> done{false};
  std::thread audio([&] {
    YEnvelopeCurve curve;
    float out[64];
    while (!done.load()) {
      curve.Build(envelope());
      curve.RenderRange(out, 0.0, 1.0 / 64, 64);
    }
  });
  for (int32_t i = 0; i < 100; ++i) {
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(text.data()), int64_t(text.size()));
    YEnvelopeCsv::Import(graph, stream, i % 2 == 0);
  }
  done = true;
  audio.join();
  envelope().SetLock(nullptr);
  EXPECT_EQ(envelope().GetPointCount(), 8);
}

}  // namespace YEnvelopeCsvTest
