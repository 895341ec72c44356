#pragma once
// The host's side of one MIDI node of an algorithm context: an input node
// hands the algorithm the packets the host set for the block; an output node
// records every packet the algorithm posts, in order.

#include <string>
#include <vector>

#include "hosts/aax/standin/AAX_IMIDINode.h"

class YAAXMIDINode : public AAX_IMIDINode {
 public:
  // Room reserved for posted packets, so that ordinary blocks do not allocate.
  static constexpr size_t ReservedPackets = 256;

  YAAXMIDINode(AAX_EMIDINodeType type, std::string name, uint32_t channelMask);

  AAX_CMidiStream* GetNodeBuffer() override { return &Stream; }
  // Records the packet; null gives AAX_ERROR_NULL_OBJECT and an input node
  // refuses posts with the same result.
  AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

  // Host side. The packets stay owned by the caller and must outlive the block.
  void SetInputPackets(AAX_CMidiPacket* packets, uint32_t count);
  const std::vector<AAX_CMidiPacket>& GetPosted() const { return Posted; }
  void ClearPosted() { Posted.clear(); }

  AAX_EMIDINodeType GetType() const { return Type; }
  const std::string& GetName() const { return Name; }
  uint32_t GetChannelMask() const { return ChannelMask; }

 private:
  AAX_EMIDINodeType Type;
  std::string Name;
  uint32_t ChannelMask;
  AAX_CMidiStream Stream;
  std::vector<AAX_CMidiPacket> Posted;
};
