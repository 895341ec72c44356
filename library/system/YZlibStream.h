#pragma once
// YZlibStream: a layer that compresses with zlib (RFC 1950 format) what is
// written to it and decompresses what is read from it, through an inner stream.
// It carries the compressed settings documents, the host state chunk, variant
// blocks, images and resource libraries. A layer is used in one direction
// between Open and Finish (writing) or Close (reading).
//
// With the scramble switch on, every block of compressed bytes passes through
// the kernel table's running-key byte scrambler on its way to or from the inner
// stream; resource libraries that ask for it are read that way. Obfuscation,
// never secrecy.

#include <cstdint>
#include <memory>

#include "system/YStream.h"

struct YZlibState;

class YZlibStream : public YStream {
 public:
  // Size of the input and output areas (compressed bytes).
  static constexpr int32_t AreaSize = 4096;

  YZlibStream();
  // Closes; an unfinished writing stream is ended silently. Deletes the inner
  // stream when the stream owns it.
  ~YZlibStream() override;

  // Starts compressing (writing) or decompressing over inner. Closes first, so
  // an unfinished writing stream makes it raise. Level = clamp((quality - 1) / 10, 0, 9);
  // the framework passes 100 (level 9). A null inner leaves the stream without state.
  void Open(YStream* inner, bool writing, int32_t quality);
  // Ends decompression; raises "ZLIB stream has not been terminated." (code 256)
  // for a writing stream that was not finished. Afterwards there is no inner stream.
  void Close();

  YStream* GetSubstream() override;
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // Uncompressed bytes passed through so far.
  int64_t GetPosition() override;
  // Flushes the inner stream only; the compressor keeps what it holds.
  void Flush() override;
  bool IsEnd() override;

  // Ends the compressed data of a writing stream: writes what the compressor
  // holds and its trailer, then drops the compressor. Call once after the last Write.
  virtual void Finish();

  // Switches, set after Open.
  void SetOwnsInner(bool owns);
  void SetScramble(bool scramble) { Scramble = scramble; }

  // The zlib level for a quality value.
  static int32_t LevelFromQuality(int32_t quality);

 private:
  void EndState() noexcept;
  void WriteOut(int64_t count);

  bool Writing = false;
  YStream* Inner = nullptr;
  std::unique_ptr<YZlibState> State;
  int64_t Total = 0;
  bool End = false;
  uint8_t KeyState = 0;
  bool Scramble = false;
  std::unique_ptr<YStream> OwnedInner;
  unsigned char InputArea[AreaSize];
  unsigned char OutputArea[AreaSize];
};

// The key state every Open begins with for the byte scrambler of the kernel
// table (gKernelTable.ScrambleBytes), which the stream runs its blocks through.
inline constexpr uint8_t ScrambleKeyStart = 0xA7;
