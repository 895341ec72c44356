// How evenly the product's cost falls on the blocks, not only its mean: the
// spectral frame's work (transforms and column detectors once a hop) must
// not land on one block, or a host that keeps up on average still drops out.
//
// ProductBlockTimes: stereo pink noise at about -18 dBFS through the product
// at its defaults, at a rate and block length, after a second of warm-up;
// 2000 blocks timed one by one. Counters (microseconds): `median_us`,
// `p99_us`, `max_us` of the block times and `period_us`, the block's length
// in real time; `max_over_median` and `max_pct_of_period` relate them, and
// `over_period` counts the blocks that took longer than their period.
//
// InstancesOnOneThread: N instances fed the same signal and called one after
// the other on one thread, as the tracks of a session; a block's time is the
// sum over the instances. Same counters.
//
// The measuring thread asks for SCHED_FIFO, as a host's audio thread runs
// (`fifo` is 1 when it got it; without the right it runs at its own
// priority). Block times on a loaded machine are only an upper bound: a
// block the system preempts shows in the maximum.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "TestSignals.h"
#include "product/ProductTestSupport.h"  // the tests' host interface

namespace {

constexpr int32_t MeasuredBlocks = 2000;

// SCHED_FIFO for the calling thread while in scope, when the process may.
class RealTimePriority {
 public:
  RealTimePriority() {
    pthread_getschedparam(pthread_self(), &OldPolicy, &OldParam);
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    Raised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  }
  ~RealTimePriority() {
    if (Raised) pthread_setschedparam(pthread_self(), OldPolicy, &OldParam);
  }
  RealTimePriority(const RealTimePriority&) = delete;
  RealTimePriority& operator=(const RealTimePriority&) = delete;
  bool Raised = false;

 private:
  int OldPolicy = SCHED_OTHER;
  sched_param OldParam{};
};

// Instances of the product on one signal, in blocks of a fixed length.
class Session {
 public:
  Session(int32_t instances, double sampleRate, int32_t blockLength)
      : SampleRate(sampleRate), BlockLength(blockLength) {
    for (int32_t i = 0; i < instances; ++i) {
      Hosts.push_back(std::make_unique<ProductTestHost>());
      AttachProduct(*Hosts.back(), sampleRate, blockLength);
    }
    // Ten seconds of noise per channel, read block by block in a ring.
    Ring = size_t(10 * sampleRate) / size_t(blockLength) * size_t(blockLength);
    Noise.assign(2, PinkNoise(Ring));
    std::rotate(Noise[1].begin(), Noise[1].begin() + ptrdiff_t(Ring / 3), Noise[1].end());
    Silence.assign(size_t(blockLength), 0.0f);
    Out.assign(4, std::vector<float>(size_t(blockLength)));
    for (auto& channel : Out) Outputs.push_back(channel.data());
    Inputs.resize(4);
  }

  // One block through every instance.
  void Block() {
    for (auto& host : Hosts) {
      Inputs[0] = Noise[0].data() + Position;
      Inputs[1] = Noise[1].data() + Position;
      Inputs[2] = Inputs[3] = Silence.data();
      host->ProcessAudio(Inputs.data(), Outputs.data(), BlockLength);
      benchmark::DoNotOptimize(Outputs[0]);
    }
    Position = (Position + size_t(BlockLength)) % Ring;
  }

  void WarmUp() {
    for (int32_t done = 0; done < int32_t(SampleRate); done += BlockLength) Block();
  }

  const double SampleRate;
  const int32_t BlockLength;

 private:
  std::vector<std::unique_ptr<ProductTestHost>> Hosts;
  size_t Ring = 0;
  size_t Position = 0;
  std::vector<std::vector<float>> Noise;
  std::vector<float> Silence;
  std::vector<std::vector<float>> Out;
  std::vector<float*> Inputs, Outputs;
};

// The value at fraction q of the sorted times (nearest rank).
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0.0;
  const size_t rank = size_t(q * double(sorted.size() - 1) + 0.5);
  return sorted[std::min(rank, sorted.size() - 1)];
}

void MeasureBlocks(benchmark::State& state, Session& session) {
  session.WarmUp();
  std::vector<double> times;
  times.reserve(MeasuredBlocks);
  const RealTimePriority priority;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    session.Block();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
  }
  const double period = 1e6 * double(session.BlockLength) / session.SampleRate;
  std::sort(times.begin(), times.end());
  const double median = Quantile(times, 0.5);
  const double longest = times.empty() ? 0.0 : times.back();
  state.counters["median_us"] = median;
  state.counters["p99_us"] = Quantile(times, 0.99);
  state.counters["max_us"] = longest;
  state.counters["period_us"] = period;
  state.counters["max_over_median"] = median > 0.0 ? longest / median : 0.0;
  state.counters["max_pct_of_period"] = 100.0 * longest / period;
  state.counters["over_period"] = double(times.end() - std::upper_bound(times.begin(), times.end(), period));
  state.counters["fifo"] = priority.Raised ? 1.0 : 0.0;
}

void ProductBlockTimes(benchmark::State& state) {
  Session session(1, double(state.range(1)), int32_t(state.range(0)));
  MeasureBlocks(state, session);
}

void InstancesOnOneThread(benchmark::State& state) {
  Session session(int32_t(state.range(0)), 48000.0, 128);
  MeasureBlocks(state, session);
}

}  // namespace

BENCHMARK(ProductBlockTimes)
    ->ArgNames({"block", "rate"})
    ->Args({64, 48000})
    ->Args({128, 48000})
    ->Args({512, 48000})
    ->Args({128, 192000})
    ->Iterations(MeasuredBlocks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(InstancesOnOneThread)
    ->ArgNames({"instances"})
    ->Arg(16)
    ->Iterations(MeasuredBlocks)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
