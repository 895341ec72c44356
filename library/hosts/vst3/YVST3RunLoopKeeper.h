#pragma once
// The GUI's event sources in a host's run loop (VST 3 on Linux).
//
// YVST3RunLoopRegistration: one handler's registration with one host run
// loop: the GUI event loop's descriptors and one timer at the GUI tick
// period. It holds one reference of the loop from Hold to Leave. The view
// registers itself through one while it is attached.
//
// YVST3RunLoopKeeper: keeps the GUI running in a host's loop while no view
// is attached but a window of ours outside every host's window is still
// open (a warning's box that outlived the editor it came with): without it
// nothing would read that window's input or paint it until an editor opens
// again. The last view that leaves its loop hands the loop over
// (ViewLeaves); the keeper registers with it, runs the GUI event loop's
// host turns from it, and leaves it at the first timer that finds no such
// window open, when a view is attached again, or at the module's exit.
// Left from its own timer, it unregisters there but keeps the loop's
// reference until its next call from outside that loop's callbacks (a view
// attached or leaving, the module's exit): a host may destroy a loop at its
// last release, and the loop is then still running the timer's call.
//
//   YVST3RunLoopKeeper::Get().ViewAttached();    // the view registered
//   YVST3RunLoopKeeper::Get().ViewLeaves(loop);  // before the view leaves it
//
// Every call comes on the host's UI thread; the keeper's host calls run in
// the guard under the GUI lock.

#include <vector>

#include "hosts/vst3/YVST3View.h"

class YVST3RunLoopRegistration {
 public:
  YVST3RunLoopRegistration() = default;
  ~YVST3RunLoopRegistration() { Leave(); }
  YVST3RunLoopRegistration(const YVST3RunLoopRegistration&) = delete;
  YVST3RunLoopRegistration& operator=(const YVST3RunLoopRegistration&) = delete;

  // Takes the loop (its reference passes to this object); a loop held
  // before is left first.
  void Hold(YVST3::Linux::IRunLoop* loop);
  // Registers the handlers with the held loop: every descriptor of the GUI
  // event loop and one timer. Nothing without a loop or the GUI event loop.
  void Register(YVST3::Linux::IEventHandler* events, YVST3::Linux::ITimerHandler* timer);
  // Unregisters and releases the loop.
  void Leave();
  // Unregisters and gives the loop up without releasing it: its reference
  // passes to the caller (a handler of the loop's own that may not release
  // it before the loop's call returns). Null when no loop was held.
  YVST3::Linux::IRunLoop* Unregister();

  YVST3::Linux::IRunLoop* GetLoop() const { return loop; }
  const std::vector<int>& GetDescriptors() const { return descriptors; }
  bool HasTimer() const { return timerHandler != nullptr; }

 private:
  YVST3::Linux::IRunLoop* loop = nullptr;
  YVST3::Linux::IEventHandler* eventHandler = nullptr;
  YVST3::Linux::ITimerHandler* timerHandler = nullptr;
  std::vector<int> descriptors;
};

class YVST3RunLoopKeeper final : public YVST3::Linux::IEventHandler, public YVST3::Linux::ITimerHandler {
 public:
  static constexpr char Operation[] = "YVST3RunLoopKeeper::onTimer";

  // The keeper of this library copy (it lives as long as the library).
  static YVST3RunLoopKeeper& Get();

  // A view registers with its loop: it runs the GUI from now on, and the
  // keeper leaves the loop it holds.
  void ViewAttached();
  // A view that registered leaves the loop: when it was the last attached
  // view and a window of ours outside the hosts' windows is open, the keeper
  // registers with the loop (taking a reference of its own).
  void ViewLeaves(YVST3::Linux::IRunLoop* loop);
  // Leaves the loop it holds (the module's exit).
  void Leave();
  bool IsKeeping() const { return registration.GetLoop() != nullptr; }
  int GetAttachedViews() const { return attachedViews; }

  // ---- FUnknown: a static object; the host's references are not counted ----
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  YVST3::uint32 addRef() override { return 1; }
  YVST3::uint32 release() override { return 1; }

  // ---- the host's run loop ----
  void onFDIsSet(YVST3::Linux::FileDescriptor fd) override;
  void onTimer() override;

 private:
  YVST3RunLoopKeeper() = default;
  ~YVST3RunLoopKeeper() = default;

  // Releases the loop left inside its own timer's call (outside it now).
  void ReleaseLeftLoop();

  YVST3RunLoopRegistration registration;
  // The loop left from its timer, its reference still held.
  YVST3::Linux::IRunLoop* leftLoop = nullptr;
  int attachedViews = 0;
};
