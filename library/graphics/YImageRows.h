#pragma once
// Images decoded from the top, a few rows at a time: a film strip (a knob's
// frames, an animation) is drawn one frame at a time, so an editor's first
// picture needs only the rows of the frames it shows. Each reader gives the
// same pixels as the whole-image reader it stands for (YBitmap::ReadJPEG,
// YBitmap::LoadYIMG); those readers are built on these.
//
// A reader creates the bitmap at the image's size when it starts
// (YBitmap::CreateCleared: rows not yet decoded are transparent black and
// cost no memory) and writes only the rows it decodes; the changed flag is
// set after each step. It borrows its input: the stream, or
// the YIMG bytes, must outlive it. A step that raises leaves the reader
// unusable.

#include <cstdint>
#include <memory>

class YBitmap;
class YStream;

// A JPEG's rows straight into the bitmap's 32-bit rows.
class YJpegRowReader {
 public:
  YJpegRowReader();
  YJpegRowReader(const YJpegRowReader&) = delete;
  YJpegRowReader& operator=(const YJpegRowReader&) = delete;
  ~YJpegRowReader();

  // Reads the header and starts decompressing; the bitmap becomes the image's
  // size. Raises what YBitmap::ReadJPEG raises.
  void Start(YBitmap& bitmap, YStream& stream);
  // Decodes until the first rows rows are done (all of them for rows beyond
  // the height); the last row also ends the decompression.
  void ReadTo(YBitmap& bitmap, int32_t rows);
  int32_t GetRows() const;

 private:
  struct State;
  std::unique_ptr<State> Reading;
};

// A YIMG image (any type) over its bytes in memory.
class YIMGRowReader {
 public:
  YIMGRowReader();
  YIMGRowReader(const YIMGRowReader&) = delete;
  YIMGRowReader& operator=(const YIMGRowReader&) = delete;
  ~YIMGRowReader();

  // Reads and checks the header and starts the image's streams; the bitmap
  // becomes the header's size. Raises what YBitmap::LoadYIMG raises.
  void Start(YBitmap& bitmap, const void* data, int64_t size);
  // Decodes until the first rows rows are done (all of them for rows beyond
  // the height).
  void ReadTo(YBitmap& bitmap, int32_t rows);
  int32_t GetRows() const { return Rows; }
  int32_t GetHeight() const { return Height; }
  bool IsDone() const { return Rows >= Height; }

 private:
  struct Streams;
  std::unique_ptr<Streams> Parts;
  int32_t Type = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FramePeriod = 0;
  int32_t Rows = 0;
};
