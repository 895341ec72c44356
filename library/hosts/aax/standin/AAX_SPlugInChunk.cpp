#include "hosts/aax/standin/AAX_SPlugInChunk.h"

#include <algorithm>
#include <cstring>
#include <new>

YAAXChunk::YAAXChunk(AAX_CTypeID id, uint32_t room) : Room(room) {
  // Never less than the whole record: the header is constructed as one object.
  const size_t bytes = std::max(AAX_ChunkRecordSize(room), sizeof(AAX_SPlugInChunk));
  // operator new[] of bytes is aligned for any fundamental type, so the
  // record's 32-bit fields are aligned.
  Storage = std::make_unique<std::byte[]>(bytes);
  Record = new (Storage.get()) AAX_SPlugInChunk{};
  Record->fChunkID = id;
  Record->fSize = int32_t(room);
}

YAAXChunk YAAXChunk::FromBytes(AAX_CTypeID id, std::span<const char> data) {
  YAAXChunk chunk(id, uint32_t(data.size()));
  if (!data.empty()) std::memcpy(AAX_ChunkData(chunk.Record), data.data(), data.size());
  return chunk;
}

std::span<const char> YAAXChunk::GetData() const {
  uint32_t size = Record->fSize > 0 ? uint32_t(Record->fSize) : 0;
  if (size > Room) size = Room;
  return {AAX_ChunkData(Record), size};
}
