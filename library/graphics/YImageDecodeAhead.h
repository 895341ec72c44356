#pragma once
// YImageDecodeAhead: images decoded on a worker thread ahead of the paint
// that shows them. An editor that opens lists the images (and the rows of
// them) its first frame draws and starts the worker, then creates its window
// and starts its drawer on its own thread: the OpenGL implementation's first
// start in a process (the driver, the context, its first buffers) takes the
// GUI thread tens of milliseconds, the art's decoding as long again, and the
// two no longer run one after the other. Only the decoding moves: no X or GL
// call is made on the worker.
//
// The worker asks each listed entry for its rows as a paint would
// (YImageEntry::DecodeAhead, under the entries' one loading lock); an entry
// whose image was already handed out (another editor of the process draws it)
// is left to the paint. Finish waits for the worker: the owner calls it before
// its first paint, which then finds the rows decoded, and raises there the
// first error the worker met, as the paint's own decoding would have. Cancel
// asks the worker to stop after the entry it decodes and waits for it (a
// window closed before its first paint); the destructor cancels. Start,
// Finish and Cancel are for the owner's thread.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class YImageEntry;
class YThread;

class YImageDecodeAhead {
 public:
  YImageDecodeAhead();
  YImageDecodeAhead(const YImageDecodeAhead&) = delete;
  YImageDecodeAhead& operator=(const YImageDecodeAhead&) = delete;
  ~YImageDecodeAhead();

  // Lists the first rows rows of the entry (INT32_MAX: the whole image), in
  // the order the paint draws them; a null entry or no rows adds nothing.
  // Before Start.
  void Add(YImageEntry* entry, int32_t rows);
  // Starts the worker on the list and empties it; nothing for an empty list
  // or while a worker runs.
  void Start();
  // Waits for the worker to end, then raises the first error it met (once).
  // Nothing when no worker was started.
  void Finish();
  // Asks the worker to stop after its entry and waits; its error is dropped.
  void Cancel();
  // Whether a worker was started and not yet waited for.
  bool IsStarted() const { return Worker != nullptr; }

 private:
  struct Request {
    YImageEntry* Entry;
    int32_t Rows;
  };
  // The worker's list: written before Start, read by the worker only.
  std::vector<Request> Requests;
  std::vector<Request> Running;
  std::unique_ptr<YThread> Worker;
  // The worker's first error, read after it has been waited for.
  std::exception_ptr Error;
};
