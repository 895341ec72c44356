// Fibers: the switches in and out, what lives on each stack across them,
// nesting, the end of the entry, and fibers of another thread.

#include "platform/YPlatformFiber.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes its steps to the log; suspends between them.
struct Steps {
  std::vector<std::string>* Log = nullptr;
  int32_t Count = 0;
  static void Run(void* parameter) {
    auto* steps = static_cast<Steps*>(parameter);
    // A string on the fiber's stack outlives every suspension.
    std::string own = "kept";
    for (int32_t i = 0; i < steps->Count; ++i) {
      steps->Log->push_back("step " + std::to_string(i) + " " + own);
      EXPECT_NE(PlatformCurrentFiber(), nullptr);
      PlatformSuspendFiber();
    }
    steps->Log->push_back("end");
  }
};

TEST(YPlatformFiberTest, EachResumeRunsToTheNextSuspensionAndTheLastReportsTheEnd) {
  std::vector<std::string> log;
  Steps steps{&log, 2};
  PlatformFiber* fiber = PlatformCreateFiber(&Steps::Run, &steps);
  ASSERT_NE(fiber, nullptr);
  EXPECT_EQ(PlatformCurrentFiber(), nullptr);
  EXPECT_TRUE(PlatformResumeFiber(fiber));
  EXPECT_EQ(log, (std::vector<std::string>{"step 0 kept"}));
  EXPECT_EQ(PlatformCurrentFiber(), nullptr);
  EXPECT_TRUE(PlatformResumeFiber(fiber));
  EXPECT_FALSE(PlatformHasFiberEnded(fiber));
  EXPECT_FALSE(PlatformResumeFiber(fiber));
  EXPECT_TRUE(PlatformHasFiberEnded(fiber));
  EXPECT_EQ(log, (std::vector<std::string>{"step 0 kept", "step 1 kept", "end"}));
  // An ended fiber is not entered again.
  EXPECT_FALSE(PlatformResumeFiber(fiber));
  EXPECT_EQ(log.size(), 3u);
  PlatformDestroyFiber(fiber);
}

TEST(YPlatformFiberTest, SuspendingOnTheThreadsOwnStackDoesNothing) {
  PlatformSuspendFiber();
  EXPECT_EQ(PlatformCurrentFiber(), nullptr);
  EXPECT_FALSE(PlatformResumeFiber(nullptr));
}

// A fiber resumed from a fiber returns to that one, and the outer one's
// suspension goes back to the thread's stack.
struct Outer {
  std::vector<std::string>* Log = nullptr;
  PlatformFiber* Inner = nullptr;
  PlatformFiber* Self = nullptr;
  static void Run(void* parameter) {
    auto* outer = static_cast<Outer*>(parameter);
    outer->Log->push_back("outer");
    EXPECT_TRUE(PlatformResumeFiber(outer->Inner));
    EXPECT_EQ(PlatformCurrentFiber(), outer->Self);
    outer->Log->push_back("outer again");
    PlatformSuspendFiber();
    EXPECT_FALSE(PlatformResumeFiber(outer->Inner));
    outer->Log->push_back("outer end");
  }
};

TEST(YPlatformFiberTest, AFiberResumedFromAFiberReturnsToIt) {
  std::vector<std::string> log;
  Steps inner{&log, 1};
  Outer outer{&log};
  outer.Inner = PlatformCreateFiber(&Steps::Run, &inner, 64 * 1024);
  outer.Self = PlatformCreateFiber(&Outer::Run, &outer);
  ASSERT_NE(outer.Inner, nullptr);
  ASSERT_NE(outer.Self, nullptr);
  EXPECT_TRUE(PlatformResumeFiber(outer.Self));
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "step 0 kept", "outer again"}));
  // The inner one is not running now: the thread may resume it too, but
  // the outer one ends it here.
  EXPECT_FALSE(PlatformResumeFiber(outer.Self));
  EXPECT_EQ(log.back(), "outer end");
  EXPECT_TRUE(PlatformHasFiberEnded(outer.Inner));
  PlatformDestroyFiber(outer.Inner);
  PlatformDestroyFiber(outer.Self);
}

TEST(YPlatformFiberTest, AnUnfinishedFiberCanBeDestroyed) {
  std::vector<std::string> log;
  Steps steps{&log, 5};
  PlatformFiber* fiber = PlatformCreateFiber(&Steps::Run, &steps);
  ASSERT_NE(fiber, nullptr);
  // Never started, then started and left suspended.
  PlatformFiber* idle = PlatformCreateFiber(&Steps::Run, &steps);
  PlatformDestroyFiber(idle);
  EXPECT_TRUE(PlatformResumeFiber(fiber));
  PlatformDestroyFiber(fiber);
  EXPECT_EQ(log.size(), 1u);
}

// A fiber suspended inside a catch handler (a dialog opened there) keeps its
// exception to itself: the resumer sees none being handled, and its own
// handler's exception stays its own across the switches; the fiber has its
// exception back when it goes on and can rethrow it.
struct CatchingFiber {
  std::vector<std::string>* Log = nullptr;
  static void Run(void* parameter) {
    auto* fiber = static_cast<CatchingFiber*>(parameter);
    try {
      throw std::runtime_error("the fiber's");
    } catch (...) {
      PlatformSuspendFiber();
      try {
        std::rethrow_exception(std::current_exception());
      } catch (const std::runtime_error& error) {
        fiber->Log->push_back(std::string("rethrown ") + error.what());
      }
    }
    fiber->Log->push_back(std::current_exception() == nullptr ? "none left" : "one left");
  }
};

TEST(YPlatformFiberTest, AFiberSuspendedInACatchHandlerKeepsItsExceptionToItself) {
  std::vector<std::string> log;
  CatchingFiber caught{&log};
  PlatformFiber* fiber = PlatformCreateFiber(&CatchingFiber::Run, &caught);
  ASSERT_NE(fiber, nullptr);
  EXPECT_TRUE(PlatformResumeFiber(fiber));
  EXPECT_EQ(std::current_exception(), nullptr);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  try {
    throw std::logic_error("the resumer's");
  } catch (...) {
    // Resumed from inside the resumer's own handler.
    EXPECT_FALSE(PlatformResumeFiber(fiber));
    try {
      std::rethrow_exception(std::current_exception());
    } catch (const std::logic_error& error) {
      log.push_back(std::string("still ") + error.what());
    }
  }
  EXPECT_EQ(std::current_exception(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"rethrown the fiber's", "none left", "still the resumer's"}));
  PlatformDestroyFiber(fiber);
}

// Deep frames on the fiber's own stack: the stack is the one given, not the
// thread's.
void Recurse(int32_t depth, int32_t* deepest) {
  volatile char frame[1024];
  frame[0] = char(depth);
  if (depth > *deepest) *deepest = depth;
  if (depth < 1000) Recurse(depth + 1, deepest);
  static_cast<void>(frame[0]);
}

TEST(YPlatformFiberTest, FibersOfAnotherThreadSwitchThereWithDeepStacks) {
  int32_t deepest = 0;
  std::vector<std::string> log;
  std::thread other([&] {
    struct Deep {
      int32_t* Deepest;
      static void Run(void* parameter) {
        Recurse(0, static_cast<Deep*>(parameter)->Deepest);
        PlatformSuspendFiber();
      }
    } deep{&deepest};
    PlatformFiber* fiber = PlatformCreateFiber(&Deep::Run, &deep);
    ASSERT_NE(fiber, nullptr);
    EXPECT_TRUE(PlatformResumeFiber(fiber));
    EXPECT_FALSE(PlatformResumeFiber(fiber));
    PlatformDestroyFiber(fiber);
    log.push_back("done");
  });
  other.join();
  EXPECT_EQ(deepest, 1000);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
}

}  // namespace
