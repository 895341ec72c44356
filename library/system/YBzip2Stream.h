#pragma once
// YBzip2Stream: a layer that compresses with bzip2 what is written to it and
// decompresses what is read from it, through an inner stream (bzip2-compressed
// resource libraries). Used in one direction between Open and Finish (writing)
// or Close (reading). It never owns its inner stream.

#include <cstdint>
#include <memory>

#include "system/YStream.h"

struct YBzip2State;

class YBzip2Stream : public YStream {
 public:
  static constexpr int32_t InputAreaSize = 4096;
  static constexpr int32_t OutputAreaSize = 16384;
  static constexpr int32_t WorkFactor = 30;

  YBzip2Stream();
  // Closes; an unfinished writing stream is ended silently.
  ~YBzip2Stream() override;

  // Starts compressing (writing) or decompressing over inner. Closes first.
  // Block size = clamp((quality - 1) / 10, 0, 9) × 100 000 bytes; bzip2 takes
  // only 1 to 9, so a quality of 10 or less fails with "Could not initialize
  // deflating." (code 257). The framework passes 100 (block size 9).
  void Open(YStream* inner, bool writing, int32_t quality);

  YStream* GetSubstream() override;
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;

  // Ends decompression; raises "BZIP2 stream has not been terminated." (code
  // 256) for a writing stream that was not finished.
  virtual void Close();
  // Ends the compressed data of a writing stream and drops the compressor.
  virtual void Finish();

  static int32_t BlockSizeFromQuality(int32_t quality);

 private:
  void EndState() noexcept;

  bool Writing = false;
  YStream* Inner = nullptr;
  std::unique_ptr<YBzip2State> State;
  unsigned char InputArea[InputAreaSize];
  unsigned char OutputArea[OutputAreaSize];
  int64_t Total = 0;
  bool End = false;
};
