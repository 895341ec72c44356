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
// The workers ask each listed entry for its rows as a paint would
// (YImageEntry::DecodeAhead, under the entry's family's loading lock); an
// entry whose image was already handed out (another editor of the process
// draws it) is left to the paint. Entries of different families decode at the
// same time: up to two workers take the entries, the heaviest first (a long
// film strip costs as much as the rest together), and Finish, called by the
// owner before its first paint, decodes what no worker has taken yet on the
// owner's thread before it waits for them. The paint then finds the rows
// decoded, and Finish raises there the first error a worker met, as the
// paint's own decoding would have. Cancel asks the workers to stop after the
// entries they decode and waits for them (a window closed before its first
// paint); the destructor cancels. Start, Finish and Cancel are for the owner's
// thread.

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
  // Starts the workers on the list and empties it; nothing for an empty list
  // or while workers run.
  void Start();
  // Decodes the entries no worker has taken yet, waits for the workers to
  // end, then raises the first error met (once). Nothing when nothing was
  // started.
  void Finish();
  // Asks the workers to stop after their entries and waits; errors are
  // dropped.
  void Cancel();
  // Whether workers were started and not yet waited for.
  bool IsStarted() const { return Running != nullptr; }

  // The most workers one start runs.
  static constexpr int32_t MaxWorkers = 2;

 private:
  struct Request {
    YImageEntry* Entry;
    int32_t Rows;
  };
  // The started list, shared by the workers and Finish.
  struct Run;
  // Waits for the workers and drops the run; its first error, if any.
  std::exception_ptr EndRun();
  // The next list: written before Start.
  std::vector<Request> Requests;
  std::unique_ptr<Run> Running;
  std::vector<std::unique_ptr<YThread>> Workers;
};
