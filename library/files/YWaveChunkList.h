#pragma once
// YWaveChunkList: the chunks of a WAV file other than its format and samples,
// kept with the sample buffer the file was read into, and the instrument,
// sampler and first loop records decoded from them. Nothing in this system
// writes WAV files; the list stays with the buffer for its holders.
//
// Each kept chunk is one YBuffer record of the global record pool holding
// 8 + size bytes: the 4-byte identifier, the size rounded up to even as a
// little-endian 32-bit value, then the chunk's bytes.

#include <cstdint>

#include "core/YArray.h"

class YBuffer;
class YStream;

class YWaveChunkList {
 public:
  // Chunks whose rounded size reaches this end the pass; later chunks are not kept.
  static constexpr int32_t ChunkSizeLimit = 1048577;
  static constexpr int32_t InstBytes = 7;
  static constexpr int32_t SmplBytes = 36;
  static constexpr int32_t LoopBytes = 24;

  YWaveChunkList() = default;
  YWaveChunkList(const YWaveChunkList&) = delete;
  YWaveChunkList& operator=(const YWaveChunkList&) = delete;
  ~YWaveChunkList();

  // Rebuilds the list from a WAV stream that stands at its start; afterwards
  // the stream stands at the first sample byte when a "data" chunk was met.
  // Raises the WAV reader's header messages and "Invalid file contents. The
  // file format seems to be broken." (code 256); what was kept until then
  // stays.
  void Read(YStream& stream);
  // Releases every kept chunk and clears the three flags.
  void Clear();

  int32_t GetCount() const { return Chunks.GetCount(); }
  const YBuffer& GetChunk(int32_t index) const { return *Chunks[index]; }

  bool HasInst() const { return HasInstChunk != 0; }
  bool HasSmpl() const { return HasSmplChunk != 0; }
  bool HasLoop() const { return HasLoopRecord != 0; }
  // Unshifted note, fine tune, gain, low note, high note, low velocity, high velocity.
  const uint8_t* GetInst() const { return Inst; }
  // Value i (0 to 8) of the sampler record: manufacturer, product, sample
  // period, MIDI unity note, MIDI pitch fraction, SMPTE format, SMPTE offset,
  // number of sample loops, sampler data.
  uint32_t GetSmplValue(int32_t index) const;
  // Value i (0 to 5) of the first loop: cue point identifier, type, start,
  // end, fraction, play count.
  uint32_t GetLoopValue(int32_t index) const;

 private:
  YArray<YBuffer*, 1> Chunks;
  uint8_t HasInstChunk = 0;
  uint8_t HasSmplChunk = 0;
  uint8_t HasLoopRecord = 0;
  uint8_t Inst[InstBytes] = {};
  uint8_t Smpl[SmplBytes] = {};
  uint8_t Loop[LoopBytes] = {};
};
