#pragma once
// The record by which a plug-in's state chunks travel to and from the host,
// and YAAXChunk, the host side's owner of one such record with room for its
// data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "hosts/aax/standin/AAXTypes.h"

// A chunk record: a header the host fills, then the data. fSize is the number
// of data bytes; the host allocates the record with room for the size the
// plug-in reported and presets fSize to that room before it asks for the data.
struct AAX_SPlugInChunk {
  int32_t fSize;
  int32_t fVersion;
  AAX_CTypeID fManID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  unsigned char fName[32];
  char fData[1];  // the first of fSize data bytes
};

// Bytes of a chunk record with `dataSize` data bytes.
constexpr size_t AAX_ChunkRecordSize(uint32_t dataSize) {
  return offsetof(AAX_SPlugInChunk, fData) + (dataSize > 0 ? dataSize : 1);
}

// The data area of a chunk record, reached without indexing past fData's
// declared single element.
inline char* AAX_ChunkData(AAX_SPlugInChunk* chunk) {
  return reinterpret_cast<char*>(chunk) + offsetof(AAX_SPlugInChunk, fData);
}
inline const char* AAX_ChunkData(const AAX_SPlugInChunk* chunk) {
  return reinterpret_cast<const char*>(chunk) + offsetof(AAX_SPlugInChunk, fData);
}

// One chunk record with room for a fixed number of data bytes, as a host
// allocates it. The header is zeroed except fChunkID and fSize, which is
// preset to the room.
class YAAXChunk {
 public:
  YAAXChunk(AAX_CTypeID id, uint32_t room);
  // A record holding a copy of `data` (fSize = its length).
  static YAAXChunk FromBytes(AAX_CTypeID id, std::span<const char> data);

  AAX_SPlugInChunk* Get() { return Record; }
  const AAX_SPlugInChunk* Get() const { return Record; }
  uint32_t GetRoom() const { return Room; }
  // The data bytes as the record's fSize states them, limited to the room
  // (a plug-in that claims more than the room does not make the host read
  // beyond it).
  std::span<const char> GetData() const;

 private:
  std::unique_ptr<std::byte[]> Storage;
  AAX_SPlugInChunk* Record = nullptr;
  uint32_t Room = 0;
};
