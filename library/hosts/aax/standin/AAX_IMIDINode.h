#pragma once
// MIDI between an AAX host and a plug-in's algorithm: the 16-byte packet, the
// stream of packets an input node holds for one block, and the node that an
// algorithm context field points to.

#include <cstddef>
#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"

struct AAX_CMidiPacket {
  uint32_t mTimestamp = 0;  // sample offset within the block
  uint32_t mLength = 0;     // bytes of mData in use
  uint8_t mData[4] = {};
  bool mIsImmediate = false;
};
static_assert(sizeof(AAX_CMidiPacket) == 16);
static_assert(offsetof(AAX_CMidiPacket, mData) == 8 && offsetof(AAX_CMidiPacket, mIsImmediate) == 12);

struct AAX_CMidiStream {
  uint32_t mBufferSize = 0;  // number of packets
  AAX_CMidiPacket* mBuffer = nullptr;
};

class AAX_IMIDINode {
 public:
  virtual ~AAX_IMIDINode() = default;
  // The packets of this block (input nodes); never null.
  virtual AAX_CMidiStream* GetNodeBuffer() = 0;
  // Sends one packet to the host (output nodes).
  virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
};
