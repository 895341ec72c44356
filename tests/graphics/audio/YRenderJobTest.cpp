// The render jobs the renderers share: the job count for a number of cores,
// the split of an axis, and a render whose jobs fail: every job still runs
// to its end before the first failed job's error (in job order) is raised,
// and the next render starts without the old errors.

#include "graphics/audio/YRenderJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>

#include "core/YException.h"
#include "graphics/YBitmap.h"

namespace YRenderJobTest {

class CountingJob : public YRenderJob {
 public:
  void Paint() override {
    ++Runs;
    if (Failure == 1) ThrowException(YString("Job failed."), 7 + Index);
    if (Failure == 2) throw std::bad_alloc();
  }
  int32_t Index = 0;
  int32_t Failure = 0;
  std::atomic<int32_t> Runs{0};
};

TEST(RenderJobs, CountAndSplit) {
  EXPECT_EQ(GetRenderJobCount(0), 1);
  EXPECT_EQ(GetRenderJobCount(2), 1);
  EXPECT_EQ(GetRenderJobCount(3), 2);
  EXPECT_EQ(GetRenderJobCount(12), 11);
  // Three jobs over ten columns: 0-2, 3-5, 6-9; the ends meet.
  EXPECT_EQ(GetRenderJobStart(0, 3, 10), 0);
  EXPECT_EQ(GetRenderJobStart(1, 3, 10), 3);
  EXPECT_EQ(GetRenderJobStart(2, 3, 10), 6);
  EXPECT_EQ(GetRenderJobStart(3, 3, 10), 10);
}

TEST(RenderJobs, EveryJobEndsBeforeTheFirstErrorIsRaised) {
  YRenderJobs<CountingJob> jobs;
  int32_t made = 0;
  jobs.MakeOnce(6, [&made] {
    auto job = std::make_unique<CountingJob>();
    job->Index = made++;
    return job;
  });
  jobs.MakeOnce(9, [] { return std::make_unique<CountingJob>(); });  // made once only
  ASSERT_EQ(jobs.GetCount(), 5);
  jobs[1].Failure = 2;
  jobs[3].Failure = 1;
  jobs[4].Failure = 1;
  YBitmap bitmap(4, 4);
  bitmap.ClearChanged();
  try {
    jobs.Run(5, bitmap);
    FAIL() << "no exception";
  } catch (const YException& exception) {
    // Job 1's error comes first: a failure other than YException is out of
    // memory.
    EXPECT_EQ(exception.GetMessage(), YString("Out of memory."));
  }
  for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(jobs[j].Runs, 1) << j;
  EXPECT_TRUE(bitmap.IsChanged());

  jobs[1].Failure = 0;
  try {
    jobs.Run(5, bitmap);
    FAIL() << "no exception";
  } catch (const YException& exception) {
    EXPECT_EQ(exception.GetMessage(), YString("Job failed."));
    EXPECT_EQ(exception.GetCode(), 10);
  }
  // Only the first jobs run when fewer are asked for; old errors are gone.
  jobs.Run(3, bitmap);
  for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(jobs[j].Runs, j < 3 ? 3 : 2) << j;
  EXPECT_TRUE(jobs[1].Error.IsEmpty());
}

}  // namespace YRenderJobTest
