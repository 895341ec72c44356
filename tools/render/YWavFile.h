#pragma once
// Sound files through libsndfile: a reader of any file libsndfile knows, and
// a writer of 32-bit float WAV files that replaces its target only when the
// whole file is written (a temporary file beside it, renamed at Commit).
// Errors are thrown as YRenderError with the path and libsndfile's reason.
// Both move the file in pieces of ChunkFrames frames, whatever the caller's
// block size: a renderer at 32-sample blocks would otherwise make a system
// call a block, and spend a fifth of its time in the kernel.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct sf_private_tag;

class YRenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frames a reader reads and a writer writes at a time.
inline constexpr int64_t ChunkFrames = 65536;

class YWavReader {
 public:
  explicit YWavReader(const std::string& path);
  ~YWavReader();
  YWavReader(const YWavReader&) = delete;
  YWavReader& operator=(const YWavReader&) = delete;

  int Channels() const { return channels; }
  int SampleRate() const { return sampleRate; }
  int64_t Frames() const { return frames; }
  // Reads up to count interleaved frames; the number read (less than count
  // only at the end of the file, 0 there).
  int64_t Read(float* interleaved, int64_t count);

 private:
  sf_private_tag* file = nullptr;
  std::string path;
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
  // The piece read last and the frames of it already handed out.
  std::vector<float> chunk;
  int64_t chunkFrames = 0;
  int64_t chunkUsed = 0;
};

class YWavWriter {
 public:
  YWavWriter(const std::string& path, int channels, int sampleRate);
  // Without Commit the temporary file is removed and the target left as it was
  // (a target written in place keeps what was written).
  ~YWavWriter();
  YWavWriter(const YWavWriter&) = delete;
  YWavWriter& operator=(const YWavWriter&) = delete;

  // Writes count interleaved frames (held until a piece is full or Commit).
  void Write(const float* interleaved, int64_t count);
  // Completes the file and moves it over the target (a target written in
  // place is complete once closed).
  void Commit();

 private:
  sf_private_tag* file = nullptr;
  std::string target;
  std::string temporary;
  // The target is no regular file (a device, a pipe): written in place.
  bool direct = false;
  bool committed = false;
  int channels = 0;
  // Frames written but not yet passed to the file.
  std::vector<float> chunk;
  int64_t chunkFrames = 0;

  void WriteChunk();
};
