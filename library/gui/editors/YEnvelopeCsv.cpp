#include "gui/editors/YEnvelopeCsv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "envelope/YEnvelope.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphEditor.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"

namespace {

constexpr double CsvZeroBelow = 1e-6;
constexpr uint16_t CsvSelectorOptions = YFileSelector::DefaultOptions;
const char* const CsvSettingsIdentifier = "ImportCSV";
const char* const CsvReplaceHelp =
    "<name>Replace existing points</name> option makes the import replace the existing points. If you switch this "
    "off, the new points will be added to the current set of points.";

double CsvShown(double value) { return std::fabs(value) < CsvZeroBelow ? 0.0 : value; }

// The number reader's value of one side; a side that reads as "not a number"
// (the letters "nan") counts as a side without a number.
double CsvReadSide(const char* text, int32_t length) {
  const double value = ReadDouble(YTextView(text, length));
  return std::isnan(value) ? 0.0 : value;
}

double CsvClampInto(double value, double min, double max) {
  if (value > max) value = max;
  if (value < min) value = min;
  return value;
}

}  // namespace

YString YEnvelopeCsv::FormatLine(double x, double y) {
  YFormat line(YString("{0.6};{1.6}"));
  line << CsvShown(x) << CsvShown(y);
  return YString(line.GetText());
}

void YEnvelopeCsv::Write(YStream& stream, const YEnvelope& envelope) {
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const YEnvelopePoint& point = envelope.GetPoint(i);
    stream.WriteLine(FormatLine(point.x, point.y));
  }
}

bool YEnvelopeCsv::ParseLine(const char* line, int32_t length, double& x, double& y) {
  const char* end = line + length;
  const char* separator = std::find(line, end, ';');
  if (separator == end) separator = std::find(line, end, ',');
  if (separator == end) separator = std::find(line, end, '\t');
  if (separator == end) return false;
  x = CsvReadSide(line, int32_t(separator - line));
  y = CsvReadSide(separator + 1, int32_t(end - separator - 1));
  return true;
}

void YEnvelopeCsv::Read(YStream& stream, const YEnvelope& ranges, int32_t maxPoints, std::vector<YCsvPoint>& points) {
  std::vector<char> buffer(size_t(MaxLineLength) + 1);
  bool skipping = false;
  for (;;) {
    const int32_t result = stream.ReadLine(buffer.data(), int64_t(buffer.size()));
    if (result == YStream::LineEndOfStream) break;
    if (result == YStream::LineBufferFull) {
      // The rest of an overlong line is read and dropped with it.
      skipping = true;
      continue;
    }
    if (skipping) {
      skipping = false;
      continue;
    }
    if (int32_t(points.size()) >= maxPoints) continue;
    double x = 0.0, y = 0.0;
    if (!ParseLine(buffer.data(), int32_t(std::strlen(buffer.data())), x, y)) continue;
    points.push_back(YCsvPoint{CsvClampInto(x, ranges.MinX, ranges.MaxX), CsvClampInto(y, ranges.MinY, ranges.MaxY)});
  }
}

int32_t YEnvelopeCsv::Import(YEnvelopeGraph& graph, YStream& stream, bool replace) {
  YEnvelope* envelope = graph.GetEnvelope();
  if (envelope == nullptr) return 0;
  int32_t room = graph.MaximumPointCount;
  if (!replace) {
    YOptionalLocker lock(graph.GetEnvelopeLock(), true, YLockable::Shared);
    room = std::max(0, room - envelope->GetPointCount());
  }
  std::vector<YCsvPoint> read;
  Read(stream, *envelope, room, read);
  // The point objects are made before the envelope is taken.
  std::vector<std::unique_ptr<YEnvelopePoint>> made;
  made.reserve(read.size());
  for (const YCsvPoint& point : read) made.push_back(std::make_unique<YEnvelopePoint>(point.X, point.Y, 0.0));
  {
    YOptionalLocker lock(graph.GetEnvelopeLock(), true, YLockable::Exclusive);
    if (replace) {
      while (envelope->GetPointCount() > 0) envelope->RemovePoint(envelope->GetPointCount() - 1, false, false);
    }
    for (auto& point : made) envelope->AppendPoint(std::move(point));
    envelope->SortPoints();
    envelope->Validate();
  }
  graph.NotifyAllPointsChanged();
  if (YGraphEditor* editor = graph.GetEditor()) editor->Invalidate();
  return int32_t(read.size());
}

// ---- the menu's commands ----

void ExportEnvelopeCsv(YEnvelopeGraphMenu& menu) {
  try {
    YFileFilterList filters;
    filters.Add(YString("CSV files"), YString("csv"));
    YString path;
    {
      YFileSelectionWindow window(&menu, YString::FromCString(CsvSettingsIdentifier), true,
                                  YString("Export a CSV file"), &filters, YString(), CsvSelectorOptions);
      if (YModalScript::Run(window) != YButton::ResultOk) return;
      path = window.GetChosenPath();
    }
    YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
    {
      YOptionalLocker lock(menu.graph->GetEnvelopeLock(), true, YLockable::Shared);
      if (menu.envelope != nullptr) YEnvelopeCsv::Write(file, *menu.envelope);
    }
    file.Commit();
  } catch (const YException& error) {
    ShowErrorMessage(&menu, YCaptionRef(error.GetMessage(), 24));
  }
}

void ImportEnvelopeCsv(YEnvelopeGraphMenu& menu) {
  try {
    YFileFilterList filters;
    filters.Add(YString("CSV files"), YString("csv;txt"));
    uint8_t replace = YCheckBox::Checked;
    YString path;
    {
      YFileSelectionWindow window(&menu, YString::FromCString(CsvSettingsIdentifier), false,
                                  YString("Import a CSV file"), &filters, YString(), CsvSelectorOptions);
      auto* box = new YCheckBox(window.customPanel, YString("Replace"),
                                YCaptionRef(YString("Replace existing points"), 24),
                                YLinkedValue<uint8_t>::Outside(&replace));
      box->helpText = YString::FromCString(CsvReplaceHelp);
      (new YSideLayout(window.customPanel, YSideLayout::Top))->AddControl(box);
      if (YModalScript::Run(window) != YButton::ResultOk) return;
      path = window.GetChosenPath();
    }
    YFileStream file;
    file.OpenWithin(path, YEnvelopeCsv::MaxFileSize);
    const int32_t count = YEnvelopeCsv::Import(*menu.graph, file, replace == YCheckBox::Checked);
    YFormat message(YString("{0} points have been imported."));
    message << count;
    ShowInformationMessage(&menu, YCaptionRef(YString(message.GetText()), 24));
  } catch (const YException& error) {
    ShowErrorMessage(&menu, YCaptionRef(error.GetMessage(), 24));
  }
}
