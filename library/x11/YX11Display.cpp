#include "x11/YX11Display.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"

// Xlib's per-connection conversion of an error from the wire (Xlibint.h,
// whose macros clash with the standard library's names). It runs for every
// error the connection reads, before any handler; False drops the error.
extern "C" Bool (*XESetWireToError(Display*, int, Bool (*)(Display*, XErrorEvent*, xError*)))(Display*, XErrorEvent*,
                                                                                              xError*);

// The innermost running trap. Traps nest on the GUI thread only.
static YX11ErrorTrap* CurrentTrap = nullptr;

namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// Requests sent without waiting for the server, serials First to Last, and
// where their errors are counted.
struct UnansweredRun {
  unsigned long First = 0, Last = 0;
  std::shared_ptr<YX11RequestFailures> Failures;
};

// A connection that carries our conversion hook: its unanswered runs and
// the hooks ours stands in front of, by error code.
struct HookedDisplay {
  Display* X = nullptr;
  std::vector<UnansweredRun> Runs;
  std::array<WireToError, 256> Next{};
};

// More runs than this waiting for an answer are answered by one sync, so the
// list stays short when nothing else reads the connection.
constexpr size_t MostUnansweredRuns = 64;

// The hook runs on the thread that reads its connection; the list is shared.
std::mutex HookLock;
std::vector<HookedDisplay>& Hooked() {
  static std::vector<HookedDisplay> hooked;
  return hooked;
}

HookedDisplay* FindHooked(Display* x) {
  for (HookedDisplay& hooked : Hooked())
    if (hooked.X == x) return &hooked;
  return nullptr;
}

Bool CatchUnansweredError(Display* x, XErrorEvent* error, xError* wire) {
  WireToError next = nullptr;
  {
    std::lock_guard lock(HookLock);
    HookedDisplay* hooked = FindHooked(x);
    if (hooked == nullptr) return True;
    for (const UnansweredRun& run : hooked->Runs) {
      if (error->serial < run.First || error->serial > run.Last) continue;
      if (run.Failures) {
        ++run.Failures->Count;
        if (run.Failures->FirstCode == 0) run.Failures->FirstCode = error->error_code;
      }
      return False;
    }
    next = hooked->Next[error->error_code];
  }
  return next != nullptr ? next(x, error, wire) : True;
}

// Drops the runs whose answers have come: every error of theirs has been
// read. With the lock held.
void DropAnswered(HookedDisplay& hooked, unsigned long processed) {
  auto& runs = hooked.Runs;
  runs.erase(std::remove_if(runs.begin(), runs.end(), [&](const UnansweredRun& run) { return run.Last <= processed; }),
             runs.end());
}

// Our hook on the connection, in front of what was there (once per
// connection: a new connection at an old one's address has Xlib's own).
HookedDisplay& Hook(Display* x) {
  HookedDisplay* hooked = FindHooked(x);
  const WireToError first = XESetWireToError(x, 1, &CatchUnansweredError);
  if (hooked != nullptr && first == &CatchUnansweredError) return *hooked;
  if (hooked == nullptr) {
    Hooked().push_back(HookedDisplay{});
    hooked = &Hooked().back();
  }
  *hooked = HookedDisplay{};
  hooked->X = x;
  hooked->Next[1] = first;
  for (int code = 2; code < 256; ++code) hooked->Next[size_t(code)] = XESetWireToError(x, code, &CatchUnansweredError);
  return *hooked;
}

// Records a run of unanswered requests; false when the list is full and
// wants a sync.
bool AddRun(Display* x, const UnansweredRun& run) {
  const unsigned long processed = XLastKnownRequestProcessed(x);
  std::lock_guard lock(HookLock);
  HookedDisplay& hooked = Hook(x);
  DropAnswered(hooked, processed);
  // A run that follows the last one for the same owner joins it.
  if (!hooked.Runs.empty() && hooked.Runs.back().Failures == run.Failures &&
      run.First <= hooked.Runs.back().Last + 1) {
    hooked.Runs.back().Last = std::max(hooked.Runs.back().Last, run.Last);
    hooked.Runs.back().First = std::min(hooked.Runs.back().First, run.First);
  } else {
    hooked.Runs.push_back(run);
  }
  return hooked.Runs.size() <= MostUnansweredRuns;
}

// The last request each connection's Flush sent.
std::vector<std::pair<Display*, unsigned long>>& Flushed() {
  static std::vector<std::pair<Display*, unsigned long>> flushed;
  return flushed;
}

}  // namespace

void YX11Display::Flush(Display* display) {
  const unsigned long last = XNextRequest(display) - 1;
  auto& flushed = Flushed();
  auto found = std::find_if(flushed.begin(), flushed.end(), [&](const auto& entry) { return entry.first == display; });
  if (found == flushed.end()) found = flushed.insert(flushed.end(), {display, last - 1});
  if (found->second == last) return;
  XFlush(display);
  found->second = last;
}

int TrapErrorHandler(Display* display, XErrorEvent* error) {
  for (YX11ErrorTrap* trap = CurrentTrap; trap != nullptr; trap = trap->outer) {
    if (trap->display != display) continue;
    // An earlier request's error (read by this trap's sync): an outer
    // trap's, or its maker's.
    if (error->serial < trap->firstRequest) continue;
    if (trap->firstError == 0) trap->firstError = error->error_code;
    return 0;
  }
  // Another connection's error (the host's own): its handler decides.
  YX11ErrorTrap* outermost = CurrentTrap;
  while (outermost != nullptr && outermost->outer != nullptr) outermost = outermost->outer;
  if (outermost != nullptr && outermost->previous != nullptr) return outermost->previous(display, error);
  return 0;
}

YX11Display::YX11Display(const char* name) {
  display = XOpenDisplay(name);
  if (display == nullptr) ThrowException(YFormat::FromLiteral("Could not open the display."));
  context = XUniqueContext();
}

YX11Display::~YX11Display() {
  YX11ErrorTrap::ForgetDisplay(display);
  XCloseDisplay(display);
}

void YX11Display::SetControl(Window window, YControl* control) {
  XSaveContext(display, window, context, reinterpret_cast<XPointer>(control));
}

YControl* YX11Display::FindControl(Window window) const {
  XPointer found = nullptr;
  if (XFindContext(display, window, context, &found) != 0) return nullptr;
  return reinterpret_cast<YControl*>(found);
}

void YX11Display::ForgetControl(Window window) { XDeleteContext(display, window, context); }

namespace {

// Whether the server has answered the last request made through Xlib: a
// reply, event or error of it (or of a later one) has been read, so every
// error of the requests before it has been read and handled too.
bool AllAnswered(Display* display) { return XNextRequest(display) - 1 == XLastKnownRequestProcessed(display); }

}  // namespace

YX11ErrorTrap::YX11ErrorTrap(Display* display, Requests requests)
    : display(display), outer(CurrentTrap), xlibOnly(requests == XlibOnly) {
  // Errors of earlier requests belong to whoever made them. Xlib's own
  // requests are told apart by their serial numbers; what other libraries
  // sent through XCB is answered first.
  if (!xlibOnly) XSync(display, False);
  firstRequest = XNextRequest(display);
  previous = XSetErrorHandler(&TrapErrorHandler);
  CurrentTrap = this;
}

YX11ErrorTrap::~YX11ErrorTrap() { End(); }

int YX11ErrorTrap::End() {
  if (ended) return firstError;
  ended = true;
  if (!xlibOnly || !AllAnswered(display)) XSync(display, False);
  XSetErrorHandler(previous);
  CurrentTrap = outer;
  return firstError;
}

int YX11ErrorTrap::EndUnanswered(const std::shared_ptr<YX11RequestFailures>& failures) {
  if (!xlibOnly) return End();
  if (ended) return firstError;
  ended = true;
  const unsigned long last = XNextRequest(display) - 1;
  // Registered before the flush, which may read the connection.
  bool room = true;
  if (last >= firstRequest && !AllAnswered(display))
    room = AddRun(display, UnansweredRun{firstRequest, last, failures});
  if (room)
    YX11Display::Flush(display);
  else
    XSync(display, False);
  XSetErrorHandler(previous);
  CurrentTrap = outer;
  if (firstError != 0 && failures) {
    ++failures->Count;
    if (failures->FirstCode == 0) failures->FirstCode = firstError;
  }
  return firstError;
}

int32_t YX11ErrorTrap::GetUnansweredRuns(Display* display) {
  const unsigned long processed = XLastKnownRequestProcessed(display);
  std::lock_guard lock(HookLock);
  HookedDisplay* hooked = FindHooked(display);
  if (hooked == nullptr) return 0;
  DropAnswered(*hooked, processed);
  return int32_t(hooked->Runs.size());
}

void YX11ErrorTrap::ForgetDisplay(Display* display) {
  auto& flushed = Flushed();
  flushed.erase(std::remove_if(flushed.begin(), flushed.end(),
                               [&](const auto& entry) { return entry.first == display; }),
                flushed.end());
  std::lock_guard lock(HookLock);
  auto& hooked = Hooked();
  hooked.erase(std::remove_if(hooked.begin(), hooked.end(), [&](const HookedDisplay& h) { return h.X == display; }),
               hooked.end());
}
