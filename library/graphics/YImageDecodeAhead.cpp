#include "graphics/YImageDecodeAhead.h"

#include "graphics/YImageLibrary.h"
#include "system/YThread.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

struct YImageDecodeAhead::Run {
  std::vector<Request> List;
  // The next entry to take.
  std::atomic<size_t> Next{0};
  std::atomic<bool> Stopping{false};
  std::mutex ErrorLock;
  std::exception_ptr Error;

  // Takes and decodes entries until none is left or a stop is asked for.
  void Work() {
    while (!Stopping.load(std::memory_order_relaxed)) {
      const size_t index = Next.fetch_add(1, std::memory_order_relaxed);
      if (index >= List.size()) return;
      try {
        List[index].Entry->DecodeAhead(List[index].Rows);
      } catch (...) {
        // The paint would have met it: Finish raises it there.
        std::lock_guard<std::mutex> lock(ErrorLock);
        if (!Error) Error = std::current_exception();
      }
    }
  }
};

YImageDecodeAhead::YImageDecodeAhead() = default;

YImageDecodeAhead::~YImageDecodeAhead() { Cancel(); }

void YImageDecodeAhead::Add(YImageEntry* entry, int32_t rows) {
  if (entry != nullptr && rows > 0) Requests.push_back(Request{entry, rows});
}

void YImageDecodeAhead::Start() {
  if (Running || Requests.empty()) return;
  Running = std::make_unique<Run>();
  Running->List.swap(Requests);
  Requests.clear();
  // The heaviest first: the workers take them while the rest waits in
  // paint order.
  std::stable_sort(Running->List.begin(), Running->List.end(), [](const Request& a, const Request& b) {
    return a.Entry->GetDecodeWeight(a.Rows) > b.Entry->GetDecodeWeight(b.Rows);
  });
  // Leaves a processor to the owner's thread where there are few.
  const int32_t processors = int32_t(std::thread::hardware_concurrency());
  const int32_t count = std::clamp(std::min(processors - 1, int32_t(Running->List.size())), 1, MaxWorkers);
  Run* run = Running.get();
  for (int32_t i = 0; i < count; ++i) {
    Workers.push_back(std::make_unique<YThread>([run](YThread&) {
      run->Work();
      return 0;
    }));
    Workers.back()->Start();
  }
}

std::exception_ptr YImageDecodeAhead::EndRun() {
  for (const std::unique_ptr<YThread>& worker : Workers) worker->Join();
  Workers.clear();
  std::exception_ptr error = std::move(Running->Error);
  Running.reset();
  return error;
}

void YImageDecodeAhead::Finish() {
  if (!Running) return;
  Running->Work();
  if (std::exception_ptr error = EndRun()) std::rethrow_exception(error);
}

void YImageDecodeAhead::Cancel() {
  if (!Running) return;
  Running->Stopping.store(true, std::memory_order_relaxed);
  EndRun();
}
