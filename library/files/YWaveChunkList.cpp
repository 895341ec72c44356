#include "files/YWaveChunkList.h"

#include <cstring>

#include "core/YBuffer.h"
#include "files/YAudioFileSupport.h"
#include "files/YWaveReader.h"
#include "system/YStream.h"

namespace {

constexpr int32_t ChunkHeadBytes = 8;
// Offset of the number of sample loops in the sampler record.
constexpr int32_t SmplLoopCountIndex = 7;

}  // namespace

YWaveChunkList::~YWaveChunkList() { Clear(); }

void YWaveChunkList::Clear() {
  for (YBuffer* chunk : Chunks) YBufferPool::Global().Delete(chunk);
  Chunks.Free();
  HasInstChunk = HasSmplChunk = HasLoopRecord = 0;
}

uint32_t YWaveChunkList::GetSmplValue(int32_t index) const {
  if (index < 0 || index >= SmplBytes / 4) return 0;
  return LoadLittle32(Smpl + 4 * index);
}

uint32_t YWaveChunkList::GetLoopValue(int32_t index) const {
  if (index < 0 || index >= LoopBytes / 4) return 0;
  return LoadLittle32(Loop + 4 * index);
}

void YWaveChunkList::Read(YStream& stream) {
  Clear();
  ReadRiffWaveHeader(stream);
  if (stream.IsEnd()) return;
  int64_t dataPosition = -1;
  while (!stream.IsEnd()) {
    unsigned char id[4];
    ReadExactly(stream, id, sizeof(id), WaveText::NoChunkId);
    const bool isData = IsFourCC(id, "data");
    if (isData) dataPosition = stream.GetPosition();
    unsigned char sizeBytes[4];
    ReadExactly(stream, sizeBytes, sizeof(sizeBytes), WaveText::NoChunkLength);
    const int32_t size = int32_t(LoadLittle32(sizeBytes));
    if (size < 0) RaiseInvalidFileContents(WaveText::Broken);
    // Every chunk is followed by a pad byte when its size is odd, the samples
    // too: skipping an odd "data" without it would lose the chunks after it.
    const int64_t rounded = (int64_t(size) + 1) & ~int64_t(1);
    if (isData || IsFourCC(id, "fmt ")) {
      stream.Seek(rounded, YStream::SeekCurrent);
      continue;
    }
    if (rounded >= ChunkSizeLimit) break;
    // Only whole chunks are kept; a missing pad byte at the very end is allowed.
    const int64_t available = RemainingBytes(stream);
    if (size > available) break;

    YBuffer* chunk = YBufferPool::Global().New();
    try {
      chunk->Resize(ChunkHeadBytes + rounded);
    } catch (...) {
      YBufferPool::Global().Delete(chunk);
      throw;
    }
    Chunks.Add(chunk);
    unsigned char* bytes = chunk->GetData();
    std::memcpy(bytes, id, 4);
    const uint32_t storedSize = uint32_t(rounded);
    for (int32_t i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(storedSize >> (8 * i));
    unsigned char* data = bytes + ChunkHeadBytes;
    const int64_t present = rounded < available ? rounded : available;
    ReadRequired(stream, data, present);
    if (present < rounded) std::memset(data + present, 0, size_t(rounded - present));

    if (IsFourCC(id, "smpl")) {
      std::memset(Smpl, 0, sizeof(Smpl));
      std::memset(Loop, 0, sizeof(Loop));
      HasLoopRecord = 0;
      std::memcpy(Smpl, data, size_t(rounded < SmplBytes ? rounded : SmplBytes));
      HasSmplChunk = 1;
      const int64_t loopBytes = (rounded < SmplBytes + LoopBytes ? rounded : SmplBytes + LoopBytes) - SmplBytes;
      if (GetSmplValue(SmplLoopCountIndex) != 0 && loopBytes > 0) {
        std::memcpy(Loop, data + SmplBytes, size_t(loopBytes));
        HasLoopRecord = 1;
      }
    } else if (IsFourCC(id, "inst")) {
      std::memset(Inst, 0, sizeof(Inst));
      std::memcpy(Inst, data, size_t(rounded < InstBytes ? rounded : InstBytes));
      HasInstChunk = 1;
    }
  }
  if (dataPosition >= 0) stream.Seek(dataPosition, YStream::SeekStart);
}
