#pragma once
// YRenderJob and YRenderJobs: the jobs of a renderer that spreads one picture
// over the processor cores, on the process-wide worker pool. The renderer
// makes its jobs at its first render, one per core but one (at least one),
// keeps them for its lifetime, hands each job a disjoint part of the picture
// and waits for all of them before it returns.
//
// An error ends the job that met it only; the renderer raises the first
// job's error (in job order) once every job has ended, so no job is still
// writing into the bitmap when the caller sees the error.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/YString.h"
#include "system/YThreadPool.h"

class YBitmap;

class YRenderJob : public YTask {
 public:
  void Run(YThreadPool& pool, YThreadPoolWorker& worker) final;
  // The job's work, on a worker thread.
  virtual void Paint() = 0;

  // The message and code of an error that ended the last run; empty when it
  // succeeded.
  YString Error;
  int32_t ErrorCode = 0;
};

// Jobs for a number of processor cores: one core is left free.
inline int32_t GetRenderJobCount(int32_t cores) { return cores > 2 ? cores - 1 : 1; }
// The first column of job j of k over an axis of length pixels.
inline int32_t GetRenderJobStart(int32_t j, int32_t k, int32_t length) { return int32_t(int64_t(j) * length / k); }

// Queues jobs[0 .. count - 1] on the process-wide worker pool, waits for every
// one of them, marks the bitmap they painted changed (unless markChanged is
// false: the jobs then mark it when they draw), then raises the first error.
void RunRenderJobs(YRenderJob* const* jobs, int32_t count, YBitmap& bitmap, bool markChanged = true);
// Sets the process-wide worker pool to its default thread count.
void PrepareRenderThreadPool();

template <class Job>
class YRenderJobs {
 public:
  YRenderJobs() = default;
  YRenderJobs(const YRenderJobs&) = delete;
  YRenderJobs& operator=(const YRenderJobs&) = delete;
  // A render waits for its jobs, so none runs now; a job still queued by a
  // render that raised midway is waited for before it goes.
  ~YRenderJobs() {
    for (auto& job : Jobs) job->Wait(false);
  }

  // Makes the jobs on the first call: GetRenderJobCount of cores (0 or less:
  // the machine's hardware threads), each made by make(). The worker pool
  // gets its default thread count.
  template <class Make>
  void MakeOnce(int32_t cores, Make make) {
    if (!Jobs.empty()) return;
    PrepareRenderThreadPool();
    const int32_t hardware = int32_t(std::max(1u, std::thread::hardware_concurrency()));
    const int32_t count = GetRenderJobCount(cores > 0 ? cores : hardware);
    for (int32_t j = 0; j < count; ++j) {
      Jobs.push_back(make());
      Pointers.push_back(Jobs.back().get());
    }
  }

  int32_t GetCount() const { return int32_t(Jobs.size()); }
  Job& operator[](int32_t j) { return *Jobs[size_t(j)]; }
  // Runs the first count jobs (RunRenderJobs).
  void Run(int32_t count, YBitmap& bitmap, bool markChanged = true) {
    RunRenderJobs(Pointers.data(), count, bitmap, markChanged);
  }

 private:
  std::vector<std::unique_ptr<Job>> Jobs;
  std::vector<YRenderJob*> Pointers;
};
