#include "system/YLibraryState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YBuffer.h"
#include "core/YEventLock.h"
#include "core/YException.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"
#include "system/YXmlPool.h"

namespace ylibrarystate_test {

namespace {

using StreamTest::Narrow;

// Every test starts and ends with the state shut down and no description
// list registered, so no other suite of the program sees it started.
class YLibraryStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    State.Shutdown();
    State.SetDescriptionList(nullptr);
  }
  void TearDown() override {
    State.Shutdown();
    State.SetDescriptionList(nullptr);
    State.SetEmbeddedResourceBlock(nullptr, 0);
  }
  void StartWith(const YDescriptionEntry* list) {
    State.SetDescriptionList(list);
    State.Start();
  }

  YLibraryState& State = YLibraryState::Get();
};

TEST_F(YLibraryStateTest, StartAndShutdownSwitchEventLocking) {
  EXPECT_FALSE(State.IsStarted());
  EXPECT_FALSE(YEventLock::Get().IsActive());
  State.Start();
  EXPECT_TRUE(State.IsStarted());
  EXPECT_TRUE(YEventLock::Get().IsActive());
  State.Shutdown();
  EXPECT_FALSE(State.IsStarted());
  EXPECT_FALSE(YEventLock::Get().IsActive());
  // A shut-down state starts again.
  State.Start();
  EXPECT_TRUE(YEventLock::Get().IsActive());
}

TEST_F(YLibraryStateTest, SecondStartChangesNothing) {
  static const YDescriptionEntry first[] = {{"Name", "first"}, {nullptr, nullptr}};
  static const YDescriptionEntry second[] = {{"Name", "second"}, {nullptr, nullptr}};
  StartWith(first);
  StartWith(second);  // already started: the new list is not entered
  EXPECT_EQ(Narrow(State.GetDescription("Name")), "first");
  // Entered once: no second entry under the same name appeared either.
  State.Shutdown();
  StartWith(second);
  EXPECT_EQ(Narrow(State.GetDescription("Name")), "second");
}

TEST_F(YLibraryStateTest, PoolsArePrioritisedAtStartAndStoppedAtShutdown) {
  EXPECT_EQ(State.GeneralPool.GetPriority(), 3);
  State.Start();
  EXPECT_EQ(State.PriorityPool.GetPriority(), YLibraryState::StartedPriority);
  EXPECT_EQ(State.GeneralPool.GetPriority(), 3);
  State.GeneralPool.SetThreadCount(2);
  State.PriorityPool.SetThreadCount(1);
  EXPECT_EQ(State.GeneralPool.GetThreadCount(), 2);
  State.Shutdown();
  EXPECT_EQ(State.GeneralPool.GetThreadCount(), 0);
  EXPECT_EQ(State.PriorityPool.GetThreadCount(), 0);
}

TEST_F(YLibraryStateTest, WithoutDescriptionListEveryDescriptionIsEmpty) {
  State.Start();
  EXPECT_TRUE(State.GetDescription("Anything").IsEmpty());
  EXPECT_TRUE(State.GetDescription("").IsEmpty());
}

TEST_F(YLibraryStateTest, DescriptionsExpandIncludes) {
  static const YDescriptionEntry list[] = {
      {"Plain", "just text"},
      {"Outer", "a {{{inner}}} b"},  // include names ignore case
      {"Inner", "[{{{Leaf}}}]"},
      {"Leaf", "leaf"},
      {"Twice", "{{{Leaf}}}+{{{Leaf}}}"},
      {"Missing", "x{{{Nowhere}}}y"},
      {"Unclosed", "x{{{Leaf"},
      {"Late", "{{{Leaf}}} and {{{ open"},
      {"Empty", "<{{{}}}>"},
      {nullptr, nullptr},
      {"AfterEnd", "never entered"},
  };
  StartWith(list);
  struct Case {
    const char* Name;
    const char* Expected;
  };
  const Case cases[] = {
      {"Plain", "just text"}, {"plain", "just text"},   {"Outer", "a [leaf] b"},       {"Twice", "leaf+leaf"},
      {"Missing", "xy"},      {"Unclosed", "x{{{Leaf"}, {"Late", "leaf and {{{ open"}, {"Empty", "<>"},
      {"AfterEnd", ""},       {"Unknown", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(State.GetDescription(YString::FromCString(c.Name))), c.Expected) << c.Name;
  }
}

TEST_F(YLibraryStateTest, CyclicIncludesEnd) {
  static const YDescriptionEntry list[] = {
      {"Self", "a{{{Self}}}"},
      {"Ping", "p{{{Pong}}}"},
      {"Pong", "q{{{Ping}}}"},
      {nullptr, nullptr},
  };
  StartWith(list);
  // Each level adds one character until the depth limit expands to nothing.
  EXPECT_EQ(Narrow(State.GetDescription("Self")), std::string(YLibraryState::MaxIncludeDepth + 1, 'a'));
  EXPECT_EQ(State.GetDescription("Ping").GetLength(), YLibraryState::MaxIncludeDepth + 1);
}

TEST_F(YLibraryStateTest, ShutdownEmptiesTheDescriptionTable) {
  static const YDescriptionEntry list[] = {{"Name", "text"}, {nullptr, nullptr}};
  StartWith(list);
  EXPECT_EQ(Narrow(State.GetDescription("Name")), "text");
  State.Shutdown();
  EXPECT_TRUE(State.GetDescription("Name").IsEmpty());
}

TEST_F(YLibraryStateTest, RecordPoolsAreTheProcessWideOnes) {
  EXPECT_EQ(&YLibraryState::GetBufferPool(), &YBufferPool::Global());
  EXPECT_EQ(&YLibraryState::GetNodePool(), &GetXmlNodePool());
  EXPECT_EQ(&YLibraryState::GetAttributePool(), &GetXmlAttributePool());
}

TEST_F(YLibraryStateTest, EmbeddedResourceBlockNeedsDataAndSize) {
  static const unsigned char block[16] = {};
  State.SetEmbeddedResourceBlock(block, 0);
  EXPECT_EQ(State.GetEmbeddedResourceSize(), 0);
  State.SetEmbeddedResourceBlock(nullptr, 16);
  EXPECT_EQ(State.GetEmbeddedResourceSize(), 0);
  State.SetEmbeddedResourceBlock(block, 16);
  EXPECT_EQ(State.GetEmbeddedResourceData(), block);
  EXPECT_EQ(State.GetEmbeddedResourceSize(), 16);
  State.SetEmbeddedResourceBlock(nullptr, 0);
}

// A small library holding one resource, as a program would embed it.
std::vector<unsigned char> ContainerWithOneResource() {
  YResourceLibrary library;
  const char text[] = "embedded";
  library.AddResource(YString("greeting"), text, 8, true);
  YMemoryStream stream;
  library.SaveToStream(stream);
  return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST_F(YLibraryStateTest, StartLoadsTheEmbeddedContainerAndShutdownEmptiesIt) {
  const std::vector<unsigned char> container = ContainerWithOneResource();
  State.SetEmbeddedResourceBlock(container.data(), int64_t(container.size()));
  for (int round = 0; round < 2; ++round) {
    State.Start();
    ASSERT_TRUE(State.Resources.HasResource(YString("greeting")));
    YStream& stream = State.Resources.FindResource(YString("GREETING")).OpenStream();
    char read[9] = {};
    EXPECT_EQ(stream.Read(read, 8), 8);
    EXPECT_STREQ(read, "embedded");
    State.Shutdown();
    EXPECT_FALSE(State.Resources.HasIndex());
    EXPECT_EQ(State.Resources.GetResourceCount(), 0);
  }
}

TEST_F(YLibraryStateTest, ADamagedContainerMakesStartRaiseTheReadError) {
  const std::vector<unsigned char> container = ContainerWithOneResource();
  // The header promises more than the block holds.
  State.SetEmbeddedResourceBlock(container.data(), int64_t(container.size()) - 1);
  try {
    State.Start();
    FAIL() << "a truncated container was accepted";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetCode(), int32_t(YException::StreamData));
  }
  EXPECT_FALSE(State.IsStarted());
  EXPECT_FALSE(YEventLock::Get().IsActive());
}

}  // namespace

}  // namespace ylibrarystate_test
