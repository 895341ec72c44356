#include "hosts/aax/standin/YAAXMIDINode.h"

#include <utility>

YAAXMIDINode::YAAXMIDINode(AAX_EMIDINodeType type, std::string name, uint32_t channelMask)
    : Type(type), Name(std::move(name)), ChannelMask(channelMask) {
  if (Type == AAX_eMIDINodeType_LocalOutput) Posted.reserve(ReservedPackets);
}

AAX_Result YAAXMIDINode::PostMIDIPacket(AAX_CMidiPacket* packet) {
  if (!packet || Type != AAX_eMIDINodeType_LocalOutput) return AAX_ERROR_NULL_OBJECT;
  Posted.push_back(*packet);
  return AAX_SUCCESS;
}

void YAAXMIDINode::SetInputPackets(AAX_CMidiPacket* packets, uint32_t count) {
  Stream.mBuffer = count > 0 ? packets : nullptr;
  Stream.mBufferSize = packets ? count : 0;
}
