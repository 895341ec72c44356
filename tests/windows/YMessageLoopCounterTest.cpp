// The message-loop counter: the event handler on the GUI thread is refused
// while another thread runs a counted operation, and admitted again once the
// count is back to 0; the pump budget's limits.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/YException.h"
#include "windows/YMessageLoopCounter.h"

namespace ymessageloopcounter_test {

bool ExclusiveAdmitted(YMessageLoopCount& count) {
  try {
    YMessageLoopCounter enter(count, true);
    return true;
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("MessageLoopCounter not available."));
    return false;
  }
}

TEST(MessageLoopCounter, AnotherThreadInsideRefusesTheHandler) {
  YMessageLoopCount count;
  EXPECT_TRUE(ExclusiveAdmitted(count));
  {
    YMessageLoopCounter pumping(count, false);
    EXPECT_TRUE(ExclusiveAdmitted(count));  // the owner's own handler
  }
  std::atomic<int> stage{0};
  std::thread other([&] {
    YMessageLoopCounter counted(count, false);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
  });
  while (stage != 1) std::this_thread::yield();
  EXPECT_FALSE(ExclusiveAdmitted(count));
  stage = 2;
  other.join();
  // Count 0 again: the other thread stays owner but no longer blocks.
  EXPECT_EQ(count.GetCount(), 0);
  EXPECT_TRUE(ExclusiveAdmitted(count));
}

TEST(PumpBudget, LimitsAndPaintRuns) {
  struct Case {
    const char* Name;
    const char* Items;  // p: paint or timer, o: other
    int32_t Dispatched;
  };
  const Case cases[] = {
      {"eleven paints", "ppppppppppppppp", 11},
      {"a run broken", "ppppppppppoppppppppppoo", 23},
      {"others only", "ooooo", 5},
  };
  for (const Case& c : cases) {
    YPumpBudget budget;
    for (const char* item = c.Items; *item != 0; ++item)
      if (!budget.Count(*item == 'p')) break;
    EXPECT_EQ(budget.GetDispatched(), c.Dispatched) << c.Name;
  }
  YPumpBudget budget;
  while (budget.Count(false)) {
  }
  EXPECT_EQ(budget.GetDispatched(), YPumpBudget::MaxItems);
}

}  // namespace ymessageloopcounter_test
