// MIDI records and nodes of the AAX stand-in, and the chunk record a host
// allocates.

#include "hosts/aax/standin/YAAXMIDINode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hosts/aax/standin/AAX_SPlugInChunk.h"

namespace {

TEST(AAXMIDINode, PacketHasTheInterfaceLayout) {
  // 16 bytes: timestamp, length, four data bytes, the immediate flag, padding.
  unsigned char raw[16] = {};
  const uint32_t timestamp = 0x01020304, length = 3;
  std::memcpy(raw, &timestamp, 4);
  std::memcpy(raw + 4, &length, 4);
  raw[8] = 0x90;
  raw[9] = 60;
  raw[10] = 100;
  raw[12] = 1;
  AAX_CMidiPacket packet;
  std::memcpy(&packet, raw, sizeof packet);
  EXPECT_EQ(packet.mTimestamp, timestamp);
  EXPECT_EQ(packet.mLength, 3u);
  EXPECT_EQ(packet.mData[0], 0x90);
  EXPECT_EQ(packet.mData[1], 60);
  EXPECT_EQ(packet.mData[2], 100);
  EXPECT_TRUE(packet.mIsImmediate);
}

TEST(AAXMIDINode, InputNodeServesTheBlocksPacketsAndRefusesPosts) {
  YAAXMIDINode input(AAX_eMIDINodeType_LocalInput, "In", 0xFFFF);
  EXPECT_EQ(input.GetNodeBuffer()->mBufferSize, 0u);
  AAX_CMidiPacket packets[2] = {{5, 3, {0x90, 60, 100, 0}, false}, {9, 3, {0x80, 60, 0, 0}, false}};
  input.SetInputPackets(packets, 2);
  const AAX_CMidiStream* stream = input.GetNodeBuffer();
  ASSERT_EQ(stream->mBufferSize, 2u);
  EXPECT_EQ(stream->mBuffer[1].mTimestamp, 9u);
  EXPECT_EQ(input.PostMIDIPacket(&packets[0]), AAX_ERROR_NULL_OBJECT);
  input.SetInputPackets(nullptr, 5);  // no packets, whatever the count says
  EXPECT_EQ(input.GetNodeBuffer()->mBufferSize, 0u);
}

TEST(AAXMIDINode, OutputNodeRecordsPostsInOrder) {
  YAAXMIDINode output(AAX_eMIDINodeType_LocalOutput, "Out", 0x0001);
  EXPECT_EQ(output.GetChannelMask(), 1u);
  EXPECT_EQ(output.PostMIDIPacket(nullptr), AAX_ERROR_NULL_OBJECT);
  for (uint32_t i = 0; i < 300; ++i) {  // beyond the reserved room
    AAX_CMidiPacket packet{i, 4, {0xB0, uint8_t(i & 0x7F), 1, 0}, false};
    ASSERT_EQ(output.PostMIDIPacket(&packet), AAX_SUCCESS);
  }
  ASSERT_EQ(output.GetPosted().size(), 300u);
  for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(output.GetPosted()[i].mTimestamp, i);
  output.ClearPosted();
  EXPECT_TRUE(output.GetPosted().empty());
}

TEST(AAXChunkRecord, HoldsDataAndNeverReadsBeyondItsRoom) {
  const char bytes[] = {'a', 'b', 'c', 'd', 'e'};
  YAAXChunk chunk = YAAXChunk::FromBytes(AAX_FourCharCode("Brsb"), bytes);
  EXPECT_EQ(chunk.Get()->fChunkID, AAX_FourCharCode("Brsb"));
  EXPECT_EQ(chunk.Get()->fSize, 5);
  EXPECT_EQ(std::string(chunk.GetData().begin(), chunk.GetData().end()), "abcde");
  EXPECT_EQ(AAX_ChunkData(chunk.Get()), chunk.Get()->fData);

  chunk.Get()->fSize = 1000;  // a plug-in claiming more than the host allocated
  EXPECT_EQ(chunk.GetData().size(), 5u);
  chunk.Get()->fSize = -4;
  EXPECT_EQ(chunk.GetData().size(), 0u);

  YAAXChunk empty(AAX_ControlStateChunkID, 0);
  EXPECT_EQ(empty.Get()->fSize, 0);
  EXPECT_EQ(empty.GetData().size(), 0u);
  EXPECT_GE(AAX_ChunkRecordSize(0), sizeof(AAX_SPlugInChunk) - 3);
}

}  // namespace
