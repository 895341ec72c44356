#include "net/YHashStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/HashTestSupport.h"

using HashTest::ExpectRaise;
using HashTest::GeneratedBytes;

namespace {

// A hash stream on the base buffering that records the blocks it is handed.
class BlockRecorder : public YCryptoHashStream {
 public:
  explicit BlockRecorder(int64_t blockSize) {
    if (blockSize > 0) SetBlockSize(blockSize);
  }
  void ProcessBlock(const unsigned char* block) override {
    Blocks.emplace_back(block, block + GetBlockSize());
    BlockAddresses.push_back(block);
  }
  void WriteDigest(YStream&) override {}
  int32_t GetDigestSize() override { return 0; }
  using YCryptoHashStream::GetFill;

  std::vector<std::vector<unsigned char>> Blocks;
  std::vector<const unsigned char*> BlockAddresses;
};

// The blocks of `bytes` cut into `size`-byte pieces, the last one zero-padded.
std::vector<std::vector<unsigned char>> ExpectedBlocks(const std::vector<unsigned char>& bytes, size_t size) {
  std::vector<std::vector<unsigned char>> blocks;
  for (size_t at = 0; at < bytes.size(); at += size) {
    std::vector<unsigned char> block(bytes.begin() + long(at),
                                     bytes.begin() + long(std::min(at + size, bytes.size())));
    block.resize(size, 0);
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace

TEST(YCryptoHashStream, WriteWithoutBlockSizeRaises) {
  BlockRecorder hash(0);
  for (int64_t count : {int64_t(5), int64_t(0)}) {
    ExpectRaise([&] { hash.Write("abcde", count); }, "Cryptographic hash stream has not been initialized.", 0);
  }
  hash.Finish();  // nothing waits: does nothing
  EXPECT_TRUE(hash.Blocks.empty());
}

// Blocks are cut the same way whatever the chunking, each handed over as soon
// as it is complete, always from the stream's own buffer.
TEST(YCryptoHashStream, BlocksDoNotDependOnChunking) {
  constexpr int64_t BlockSize = 5;
  const std::vector<unsigned char> bytes = GeneratedBytes(23, 99);
  const auto expected = ExpectedBlocks(bytes, BlockSize);
  for (size_t piece = 1; piece <= bytes.size(); ++piece) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    BlockRecorder hash(BlockSize);
    for (size_t at = 0; at < bytes.size(); at += piece)
      hash.Write(bytes.data() + at, int64_t(std::min(piece, bytes.size() - at)));
    EXPECT_EQ(hash.Blocks.size(), 4u);  // never left holding a full block
    EXPECT_EQ(hash.GetFill(), 3);
    hash.Finish();
    EXPECT_EQ(hash.GetFill(), 0);
    EXPECT_EQ(hash.Blocks, expected);  // the last one: 3 bytes and 2 zeros
    for (const unsigned char* address : hash.BlockAddresses) EXPECT_EQ(address, hash.BlockAddresses[0]);
    EXPECT_TRUE(hash.BlockAddresses[0] < bytes.data() || hash.BlockAddresses[0] >= bytes.data() + bytes.size());
  }
}

TEST(YCryptoHashStream, FinishWithoutWaitingBytesDoesNothing) {
  const std::vector<unsigned char> bytes = GeneratedBytes(8, 5);
  BlockRecorder hash(4);
  hash.Write(bytes.data(), 8);
  hash.Finish();
  EXPECT_EQ(hash.Blocks, ExpectedBlocks(bytes, 4));
}

TEST(YCryptoHashStream, EmptyAndNegativeWritesChangeNothing) {
  BlockRecorder hash(4);
  hash.Write("ab", 2);
  hash.Write("xyz", 0);
  hash.Write("xyz", -7);
  EXPECT_EQ(hash.GetFill(), 2);
  EXPECT_TRUE(hash.Blocks.empty());
}

TEST(YCryptoHashStream, ResetDiscardsWaitingBytes) {
  BlockRecorder hash(4);
  hash.Write("xyz", 3);
  hash.Reset();
  EXPECT_EQ(hash.GetFill(), 0);
  hash.Write("abcd", 4);
  ASSERT_EQ(hash.Blocks.size(), 1u);
  EXPECT_EQ(std::string(hash.Blocks[0].begin(), hash.Blocks[0].end()), "abcd");
}

TEST(YCryptoHashStream, IsWriteOnly) {
  BlockRecorder hash(4);
  char buffer[4];
  ExpectRaise([&] { hash.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.", 1);
  EXPECT_TRUE(hash.IsOpen());
}
