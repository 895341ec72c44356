#pragma once
// Envelope points as CSV text, and the envelope menu's "Export CSV" and
// "Import CSV" commands.
//
// The file: one point per line, x and y in the envelope's own ranges; export
// writes "0.250000;0.750000" and CR LF, in point order, without a header.
// Import takes any text line by line: the separator is the first ";", else
// the first ",", else the first tab (a line with none of them is skipped),
// and each side is read by the framework's number reader, where a "," is a
// decimal point and a side without a number is 0. Every line with a
// separator is a point, clamped into the ranges (so a header "x;y" is a
// point at the ranges' lower corner).
//
// Import reads the whole file into a list first and changes the envelope
// only afterwards, in one exclusive hold: a file that fails to read leaves
// the points as they were, and the audio thread never waits for the disk.
// Files are outside data: lines longer than MaxLineLength are skipped, and
// no more points are taken than the graph's maximum point count allows.

#include <cstdint>
#include <vector>

#include "core/YString.h"

class YEnvelope;
class YEnvelopeGraph;
class YEnvelopeGraphMenu;
class YStream;

struct YCsvPoint {
  double X = 0.0;
  double Y = 0.0;
};

class YEnvelopeCsv {
 public:
  // Longer lines (without their end) are skipped.
  static constexpr int32_t MaxLineLength = 65536;
  // An imported file holds at most this many bytes (a point's line is tens
  // of bytes); a larger one, or one that is not a regular file, is refused
  // before a byte is read.
  static constexpr int64_t MaxFileSize = int64_t(16) << 20;

  // One exported line without its end: "{0.6};{1.6}", magnitudes below 1e-6
  // written as 0.
  static YString FormatLine(double x, double y);
  // Writes every point of the envelope (the caller holds its lock shared).
  static void Write(YStream& stream, const YEnvelope& envelope);
  // One imported line (bytes as characters); false when it has no separator.
  static bool ParseLine(const char* line, int32_t length, double& x, double& y);
  // Reads the stream's lines into points clamped into the envelope's ranges,
  // at most maxPoints of them; the stream's errors pass to the caller.
  static void Read(YStream& stream, const YEnvelope& ranges, int32_t maxPoints, std::vector<YCsvPoint>& points);
  // Reads the stream, then puts the points into the graph's envelope (in
  // place of its points with replace, else added and sorted, equal x keeping
  // their order), validates it and announces all points changed. Returns the
  // number of points taken.
  static int32_t Import(YEnvelopeGraph& graph, YStream& stream, bool replace);
};

// The menu's commands: a file window, then the file written or read; errors
// shown in an error box, the import's count in an information box.
void ExportEnvelopeCsv(YEnvelopeGraphMenu& menu);
void ImportEnvelopeCsv(YEnvelopeGraphMenu& menu);
