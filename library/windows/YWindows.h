#pragma once
// YWindows: the process-wide window manager. It counts its users (the GUI
// modules) and keeps the registered styles, each with a count of the modules
// that hold it; modules whose settings match share one style, and a module
// gets a private copy before it changes its style. The global GUI lock of the
// library state guards the count and the list.
//
// The display scale is the window system's: max(1, dpi / 96) for the
// system, and each window's own monitor scale with per-monitor scaling. It is
// 1.0 (and no window has a scale of its own) until the window system sets
// them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YString.h"

class YControl;
class YGuiServices;
class YSettingsArchive;
class YStyleBase;
class YWindowSystem;
class YWindowsModule;
class YXmlNode;

class YWindows {
 public:
  YWindows() = delete;

  // One more or one less user (a GUI module's construction and destruction).
  // The first reads the GUI settings file and starts the tick; the last stops
  // the tick, deletes the window system the manager owns and releases the
  // shared drawing resources.
  static void AddUser();
  static void RemoveUser();
  static int32_t GetUserCount();

  // What the layers above answer (YGuiServices.h); none by default. Not owned.
  static YGuiServices* GetGuiServices();
  static void SetGuiServices(YGuiServices* services);

  // ---- the GUI settings file (GPU.xml in the vendor's user data folder) ----
  static YString GetGuiSettingsPath();
  // Reads the file into YGpuSettings: a missing, unreadable or empty file
  // leaves the settings as they are; a file the loader cannot parse gives
  // every key its default.
  static void LoadGuiSettings();
  // Writes the current settings into the file, keeping what else it holds,
  // as XML text replacing the old file only once complete; then restarts the
  // tick. A write error passes on (and the tick is not restarted).
  static void SaveGuiSettings();
  // Reads the settings from the archive's node or writes them into it. A
  // value equal to its key's default is not written (its attribute goes).
  static void StoreGuiSettings(const YSettingsArchive& archive);

  // ---- the GUI tick ----
  // Runs every GetTickPeriod milliseconds (YGpuSettings::GetTickPeriod):
  // under the GUI lock, flush-to-zero, the tick event, the event queue, the
  // repaint queue and every window's dirty region. A tick asked for while a
  // tick is running lower on the same stack (a modal box that a tick's
  // handler opened runs its loop there) does nothing; ticks on other stacks
  // (a host's later turn, on a fiber of its own) run. Never raises.
  static void OnTimer();
  // Handlers run on every tick in the order of connection.
  static YEvent<YEventArgs>& GetTickEvent();
  // Set while a warning's box is open (the warning display's). The tick
  // goes on meanwhile: the box runs no loop of its own.
  static bool IsWarningBoxOpen();
  static void SetWarningBoxOpen(bool open);

  // ---- the window system in use ----
  // Nothing when one is in use already. Otherwise uses the given one, else
  // the one the manager owns, else a new one from the GUI services (owned);
  // then initialises it. When that raises, the window system is deleted (when
  // owned) and the pointer cleared, and the exception passes on.
  static void StartWindowSystem(YWindowSystem* system);
  // Counts down while windows change their style, so that no message pump
  // runs meanwhile (0 or above: pumping allowed).
  static int32_t GetPumpPermission();

  // Takes the style into the list with one reference; returns it.
  static YStyleBase* RegisterStyle(std::unique_ptr<YStyleBase> style);
  // Removes one reference; the last removes the style from the list and
  // deletes it. A style that is not registered is left alone.
  static void ReleaseStyle(YStyleBase* style);
  // The first registered style whose settings match, with one more
  // reference; null when none matches. The styles' AcquireStyle makes a new
  // one in that case.
  static YStyleBase* ShareMatchingStyle(const YXmlNode& settings);
  // A style of the caller's own. First every window that uses the style drops
  // the data it keeps of it. Then: the style itself while only one module
  // holds it; else a new style made from the old one's settings and module, which
  // takes over the caller's reference. A failure of the new style leaves the
  // caller's reference on the old one and passes on.
  static YStyleBase* MakeStyleUnique(YStyleBase* style);
  // Applies a changed style: windows that use it refit, the others lay out
  // again. An error in one window ends the loop (a YException quietly, any
  // other reported).
  static void UpdateStyle(YStyleBase* style);
  // The number of references of a registered style (0 when not registered).
  static int32_t GetStyleReferences(const YStyleBase* style);
  static int32_t GetStyleCount();

  // The system display scale, and its setting by the window system (values
  // below 1 or not finite are taken as 1).
  static double GetDisplayScale();
  static void SetDisplayScale(double scale);
  // The scale of the monitor the window lies on: its own when the window
  // system gave it one, else the system display scale.
  static double GetWindowDisplayScale(const YControl* window);
  // Gives the window a scale of its own; 0 takes it away again.
  static void SetWindowDisplayScale(const YControl* window, double scale);

  // ---- state of the GUI thread (read and written there only) ----
  // The window system that controls call; none until the GUI starts. Not
  // owned here.
  static YWindowSystem* GetWindowSystem();
  static void SetWindowSystem(YWindowSystem* system);
  // The forced cursor (1 while waiting) that every control shows, except
  // while a drag runs; -1 when none is forced.
  static int32_t GetForcedCursor();
  static void SetForcedCursor(int32_t cursorId);
  // Native window sizes are rounded up to a multiple of it when it is 2 or
  // more; 1 (none) unless changed.
  static int32_t GetSizeGranularity();
  static void SetSizeGranularity(int32_t granularity);
  // The drag-and-drop record: the source control (none while no drag runs)
  // and the dragged item's name.
  static YControl* GetDragSource();
  static const YString& GetDragName();
  static void SetDrag(YControl* source, const YString& name);
  static void ClearDragSource();
  // The control under the mouse pointer when the pointer is over one of the
  // framework's windows, else none (the window system's answer).
  static YControl* GetControlUnderMouse();
  // The windows that count for ending the message loop with the last one, and
  // whether closing the last visible one ends it.
  static void RegisterWindow(YControl* window);
  static void UnregisterWindow(YControl* window);
  static int32_t GetWindowCount();
  static YControl* GetWindow(int32_t index);
  static bool GetQuitWithLastWindow();
  static void SetQuitWithLastWindow(bool quit);
  // The two GUI settings the routing reads ("EnablePluginKeyboardInput" and
  // "TabletMode" of YGpuSettings): whether windows inside a host's window
  // claim the keyboard, and touch mode (the pointer is never moved).
  static bool GetPluginKeyboardInput();
  static void SetPluginKeyboardInput(bool on);
  // The same for one window (its root): off while the process-wide switch
  // is off or the window's own switch is. A window's switch is on until
  // changed; an editor turns its own off for a host that needs it, and the
  // window's destruction forgets it.
  static bool GetPluginKeyboardInput(const YControl* window);
  static void SetWindowKeyboardInput(const YControl* window, bool on);
  static bool GetTabletMode();
  static void SetTabletMode(bool on);
  // The mouse blackout after a window hides: button, wheel and touch input of
  // every window is swallowed from start to end (framework milliseconds).
  // Disarmed at start and by DisarmMouseBlackout.
  static void ArmMouseBlackout(uint32_t start, uint32_t end);
  static void DisarmMouseBlackout();
  // False while disarmed.
  static bool GetMouseBlackout(uint32_t& start, uint32_t& end);
  // Whether the window system is following a size someone else gave a
  // native window (a host resizing its editor, a window manager): the size
  // notices of that layout tell of a size already given, not one asked for,
  // and no editor passes them back to its host as a request. GUI thread.
  static bool IsFollowingGivenSize();
  static void SetFollowingGivenSize(bool following);
  // The exclusive window: while one is set, the window system handles only
  // that window's events and passes every other window's by (the manual
  // generator sets the window it documents). None normally.
  static YControl* GetExclusiveWindow();
  static void SetExclusiveWindow(YControl* window);
  // Fired by the manual generator for each window that it opens and
  // documents; the argument's Sender is the window.
  static YPlainEvent& GetDocumentationEvent();

  // ---- repaint queue (any thread; its own lock) ----
  // Queues a control for the next tick's repaint; false when it is queued
  // already. The control's queued mark (YControl::RepaintQueued) is set under
  // the queue's lock and stays set for the control's lifetime, so its
  // destruction knows to leave the queue.
  static bool RequestRepaint(YControl* control, std::atomic<bool>& queuedMark);
  // Takes a control off the queue (its destruction); true when it was there.
  static bool RemoveQueuedRepaint(const YControl* control);
  static int32_t GetQueuedRepaintCount();
};
