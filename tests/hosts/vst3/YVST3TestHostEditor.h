#pragma once
// The test host's editor path: the host's run loop (a poll over the
// registered descriptors and the registered timers, run on the calling
// thread), the view's frame (resizeView recorded, and handed to a resizer:
// the real parent window under Xvfb), a recording context menu, and the
// component handler's menu face. No display is needed for these; the X11
// parent window lives with the display tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "YVST3TestHost.h"
#include "hosts/vst3/YVST3Interface.h"

class YVST3TestRunLoop final : public YVST3::Linux::IRunLoop {
 public:
  struct Handler {
    YVST3::Linux::IEventHandler* handler;
    int descriptor;
  };
  struct Timer {
    YVST3::Linux::ITimerHandler* handler;
    uint64_t interval;
    std::chrono::steady_clock::time_point due;
  };

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    if (calling > 0) ++releasesInCalls;
    return count.Remove();
  }
  YVST3::tresult registerEventHandler(YVST3::Linux::IEventHandler* handler, int fd) override;
  YVST3::tresult unregisterEventHandler(YVST3::Linux::IEventHandler* handler) override;
  YVST3::tresult registerTimer(YVST3::Linux::ITimerHandler* handler, uint64_t milliseconds) override;
  YVST3::tresult unregisterTimer(YVST3::Linux::ITimerHandler* handler) override;

  // Waits at most timeout milliseconds for a registered descriptor, calls the
  // handlers of the ready ones, then the timers that are due. Returns the
  // number of handler calls.
  int32_t RunOnce(int32_t timeoutMilliseconds);
  // The same without the timers: only what a ready descriptor wakes.
  int32_t RunDescriptorsOnce(int32_t timeoutMilliseconds);
  // Runs every timer now, as if each had come due.
  int32_t FireTimers();

  const std::vector<Handler>& Handlers() const { return handlers; }
  const std::vector<Timer>& Timers() const { return timers; }
  // "register fd", "unregister", "timer <ms>", "untimer" in call order.
  std::vector<std::string> Log;
  uint32_t References() const { return count.Value(); }
  // Releases made while the loop was calling a handler: a host may destroy
  // its loop at the last one, under the call it is still making.
  int32_t ReleasesInCalls() const { return releasesInCalls; }

 private:
  // Calls a handler, counted as a call of the loop's.
  template <class Call>
  void CallHandler(Call call) {
    ++calling;
    call();
    --calling;
  }

  YVST3RefCount count;
  int32_t calling = 0;
  int32_t releasesInCalls = 0;
  std::vector<Handler> handlers;
  std::vector<Timer> timers;
};

class YVST3TestFrame final : public YVST3::IPlugFrame {
 public:
  // A frame without a run loop when loop is null.
  explicit YVST3TestFrame(YVST3TestRunLoop* loop) : loop(loop) {}
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override { return count.Remove(); }
  YVST3::tresult resizeView(YVST3::IPlugView* view, YVST3::ViewRect* newSize) override;

  struct Resize {
    YVST3::IPlugView* view;
    YVST3::ViewRect rect;
  };
  std::vector<Resize> Resizes;
  // Resizes the host's window to the new size (the display tests' parent).
  std::function<void(int32_t width, int32_t height)> Resizer;
  // Like hosts, tells the view its new size after resizing the window.
  bool CallOnSize = true;
  // The size the host gives for the size asked, when set: a host that keeps
  // its window larger than asked (Ardour: never narrower than its toolbar)
  // resizes to it and tells the view that size instead.
  std::function<YVST3::ViewRect(const YVST3::ViewRect& asked)> HostSize;
  uint32_t References() const { return count.Value(); }
  // Releases made while the loop was calling a handler: a host may destroy
  // its loop at the last one, under the call it is still making.
  int32_t ReleasesInCalls() const { return releasesInCalls; }

 private:
  // Calls a handler, counted as a call of the loop's.
  template <class Call>
  void CallHandler(Call call) {
    ++calling;
    call();
    --calling;
  }

  YVST3RefCount count;
  int32_t calling = 0;
  int32_t releasesInCalls = 0;
  YVST3TestRunLoop* loop;
};

class YVST3TestContextMenu final : public YVST3::IContextMenu {
 public:
  struct Entry {
    YVST3::IContextMenuItem item;
    YVST3::IContextMenuTarget* target;  // counted
  };
  YVST3TestContextMenu() = default;
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  int32_t getItemCount() override { return int32_t(entries.size()); }
  YVST3::tresult getItem(int32_t index, Item& item, YVST3::IContextMenuTarget** target) override;
  YVST3::tresult addItem(const Item& item, YVST3::IContextMenuTarget* target) override;
  YVST3::tresult removeItem(const Item& item, YVST3::IContextMenuTarget* target) override;
  YVST3::tresult popup(int32_t x, int32_t y) override;

  // The entry names as UTF-8 ("-" for a separator), the popup positions.
  std::vector<std::string> Names() const;
  std::vector<std::pair<int32_t, int32_t>> Popups;
  // Runs the target of the entry at index, as a host does when it is chosen.
  YVST3::tresult Choose(int32_t index);
  // Runs this when popped up (a choice inside the host's modal menu).
  std::function<void(YVST3TestContextMenu&)> OnPopup;

 private:
  ~YVST3TestContextMenu();
  YVST3RefCount count;
  std::vector<Entry> entries;
};
