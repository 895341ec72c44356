#include "graphics/YImageDecodeAhead.h"

#include "graphics/YImageLibrary.h"
#include "system/YThread.h"

#include <utility>

YImageDecodeAhead::YImageDecodeAhead() = default;

YImageDecodeAhead::~YImageDecodeAhead() { Cancel(); }

void YImageDecodeAhead::Add(YImageEntry* entry, int32_t rows) {
  if (entry != nullptr && rows > 0) Requests.push_back(Request{entry, rows});
}

void YImageDecodeAhead::Start() {
  if (Worker || Requests.empty()) return;
  Running.swap(Requests);
  Requests.clear();
  Error = nullptr;
  Worker = std::make_unique<YThread>([this](YThread& self) {
    for (const Request& request : Running) {
      if (self.IsStopRequested()) break;
      try {
        request.Entry->DecodeAhead(request.Rows);
      } catch (...) {
        // The paint would have met it: Finish raises it there.
        if (!Error) Error = std::current_exception();
      }
    }
    return 0;
  });
  Worker->Start();
}

void YImageDecodeAhead::Finish() {
  if (!Worker) return;
  Worker->Join();
  Worker.reset();
  Running.clear();
  if (std::exception_ptr error = std::exchange(Error, nullptr)) std::rethrow_exception(error);
}

void YImageDecodeAhead::Cancel() {
  if (!Worker) return;
  Worker->Stop();
  Worker.reset();
  Running.clear();
  Error = nullptr;
}
