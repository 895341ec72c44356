// The inflate limit as a reader meets it: whatever a reader asks for, the
// decompressing stream below is asked for at most one byte past the limit,
// and every read after that raises.

#include "system/YInflateLimitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/StreamTestSupport.h"

namespace {

// An endless source of bytes that counts what it is asked for, as a
// decompressor would inflate it.
class EndlessSource : public YStream {
 public:
  int64_t Read(void* buffer, int64_t count) override {
    Asked += count;
    std::memset(buffer, 'x', size_t(count));
    return count;
  }
  int64_t Asked = 0;
};

}  // namespace

TEST(YInflateLimitStream, NeverAsksForMoreThanOneBytePastTheLimit) {
  constexpr int64_t Limit = 100000;
  struct Case {
    const char* label;
    int64_t piece;
  };
  // One read far larger than the limit, pieces as the binary reader takes
  // them, and single bytes as the text reader's codec may.
  const Case cases[] = {{"one large read", 4 * Limit}, {"65536-byte pieces", 65536}, {"single bytes", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EndlessSource source;
    YInflateLimitStream limited(source, Limit);
    std::vector<unsigned char> buffer(size_t(c.piece));
    int64_t delivered = 0;
    std::string message;
    try {
      for (;;) delivered += limited.Read(buffer.data(), c.piece);
    } catch (const YXmlLimitException& e) {
      message = StreamTest::Narrow(e.GetMessage());
    }
    EXPECT_EQ(message, "The compressed document inflates to more than 100000 bytes.");
    EXPECT_LE(source.Asked, Limit + 1) << "inflated past the limit";
    EXPECT_LE(delivered, Limit);
    // Nothing more once refused.
    const int64_t asked = source.Asked;
    EXPECT_THROW(limited.Read(buffer.data(), 1), YXmlLimitException);
    EXPECT_EQ(source.Asked, asked);
    EXPECT_TRUE(limited.IsEnd());
  }
}

TEST(YInflateLimitStream, ADocumentOfExactlyTheLimitPasses) {
  EndlessSource source;
  YInflateLimitStream limited(source, 1000);
  std::vector<unsigned char> buffer(1000);
  EXPECT_EQ(limited.Read(buffer.data(), 1000), 1000);
  EXPECT_EQ(limited.GetPosition(), 1000);
  EXPECT_THROW(limited.Read(buffer.data(), 1), YXmlLimitException);
}
