// A hosted window's dialogs follow its visibility. A host may hide its
// plug-in window without removing the view (Ardour unmaps its own window;
// another host may unmap ours): the editor is then off the screen while its
// owned windows (the presets window, a value entry, a question) would stay
// there, orphaned and still taking input. Each hosted window watches the
// mapping of the host's windows above it (StructureNotify, which any client
// may select), and of its own; on each change it asks the server whether it
// is viewable. Hidden, its owned windows, theirs too, are unmapped and take
// no input, keeping their state: a dialog's caller goes on waiting. Viewable
// again, they are mapped again. A window asked to show meanwhile waits for
// the host the same way.

#include <algorithm>
#include <vector>

#include "gui/YControl.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"

#include <X11/Xlib.h>

#include "x11/YX11Display.h"

namespace {

// A host's window tree is shallow; the walk stops here whatever it meets.
constexpr int32_t MaximalAncestors = 64;

bool Contains(const std::vector<YX11Id>& list, YX11Id window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

// The owned windows of the window, and theirs, owners before their own.
void CollectOwned(YControl* owner, std::vector<YControl*>& found) {
  for (YControl* owned : owner->ownedWindows) {
    found.push_back(owned);
    CollectOwned(owned, found);
  }
}

}  // namespace

void YX11WindowSystem::WatchHostAncestors(YNativeWindow& record) {
  Display* x = display->Get();
  std::vector<YX11Id> chain;
  YX11ErrorTrap trap(x);
  for (Window at = Window(record.HostParent); at != None && int32_t(chain.size()) < MaximalAncestors;) {
    chain.push_back(at);
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, at, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    if (parent == None || parent == root) break;
    at = parent;
  }
  trap.End();
  const std::vector<YX11Id> left = std::move(record.HostAncestors);
  record.HostAncestors.clear();
  LeaveHostAncestorsOf(left, chain);
  YX11ErrorTrap select(x);
  // Our own windows (a host window of this connection) keep their own
  // selection, which includes the structure's events.
  for (YX11Id window : chain)
    if (display->FindControl(window) == nullptr) XSelectInput(x, Window(window), StructureNotifyMask);
  select.End();
  record.HostAncestors = std::move(chain);
}

void YX11WindowSystem::LeaveHostAncestors(YNativeWindow& record) {
  const std::vector<YX11Id> left = std::move(record.HostAncestors);
  record.HostAncestors.clear();
  LeaveHostAncestorsOf(left, {});
}

void YX11WindowSystem::LeaveHostAncestorsOf(const std::vector<YX11Id>& left, const std::vector<YX11Id>& kept) {
  // A window another hosted window of ours still watches keeps its
  // selection (two editors in one host window).
  std::vector<YX11Id> watched = kept;
  for (int32_t i = 0; i < YWindows::GetWindowCount(); ++i)
    if (const YNativeWindow* other = GetNativeWindow(YWindows::GetWindow(i)))
      watched.insert(watched.end(), other->HostAncestors.begin(), other->HostAncestors.end());
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  for (YX11Id window : left)
    if (!Contains(watched, window) && display->FindControl(window) == nullptr)
      XSelectInput(x, Window(window), NoEventMask);
  trap.End();
}

bool YX11WindowSystem::FollowHostVisibility(XEvent& event) {
  const int type = event.type;
  if (type != MapNotify && type != UnmapNotify && type != ReparentNotify && type != DestroyNotify &&
      type != ConfigureNotify)
    return false;
  // StructureNotify reports a window's own change with the window as the
  // event's window.
  const YX11Id changed = event.xany.window;
  std::vector<YControl*> followers;
  for (int32_t i = 0; i < YWindows::GetWindowCount(); ++i) {
    YControl* window = YWindows::GetWindow(i);
    const YNativeWindow* record = GetNativeWindow(window);
    if (record == nullptr || record->Native == 0 || record->HostParent == 0) continue;
    // Our own window's destruction and size are the native windows' to
    // follow.
    if (changed == record->Native && (type == DestroyNotify || type == ConfigureNotify)) continue;
    if (changed == record->Native || Contains(record->HostAncestors, changed)) followers.push_back(window);
  }
  for (YControl* window : followers) {
    YNativeWindow* record = GetNativeWindow(window);
    if (record == nullptr || record->Native == 0 || record->HostParent == 0) continue;
    // The host's tree changed above us: the windows above are others now.
    if (type == ReparentNotify || type == DestroyNotify) WatchHostAncestors(*record);
    if (type != DestroyNotify) FollowHostPlace(window, *record);
    // The host's own window changed its size: the window takes it.
    if (type == ConfigureNotify && changed == record->HostParent) FollowHostSize(window, *record);
    if (type != ConfigureNotify) UpdateHostVisibility(window, *record);
  }
  return !followers.empty() && display->FindControl(changed) == nullptr;
}

void YX11WindowSystem::UpdateHostVisibility(YControl* window, YNativeWindow& record) {
  Display* x = display->Get();
  XWindowAttributes attributes{};
  YX11ErrorTrap trap(x);
  const bool known = XGetWindowAttributes(x, Window(record.Native), &attributes) != 0;
  if (trap.End() != 0 || !known) return;
  const bool viewable = attributes.map_state == IsViewable;
  if (viewable == record.HostViewable) return;
  record.HostViewable = viewable;
  if (viewable) {
    ShowAgainWithHost(record);
  } else {
    HideWithHost(window, record);
  }
}

void YX11WindowSystem::HideWithHost(YControl* window, YNativeWindow& record) {
  std::vector<YControl*> owned;
  CollectOwned(window, owned);
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  for (YControl* dialog : owned) {
    YNativeWindow* shown = GetNativeWindow(dialog);
    if (shown == nullptr || shown->Native == 0 || shown->WaitsForHost) continue;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, Window(shown->Native), &attributes) == 0 || attributes.map_state == IsUnmapped)
      continue;
    ReleasePopup(shown->Native);
    XUnmapWindow(x, Window(shown->Native));
    shown->WaitsForHost = true;
    record.HiddenWithHost.push_back(shown->Native);
  }
  trap.End();
}

void YX11WindowSystem::ShowAgainWithHost(YNativeWindow& record) {
  const std::vector<YX11Id> hidden = std::move(record.HiddenWithHost);
  record.HiddenWithHost.clear();
  for (YX11Id native : hidden) {
    YControl* dialog = display->FindControl(native);
    YNativeWindow* shown = dialog != nullptr ? GetNativeWindow(dialog) : nullptr;
    // Closed meanwhile (HideWindow clears the mark), or gone.
    if (shown == nullptr || shown->Native != native || !shown->WaitsForHost) continue;
    shown->WaitsForHost = false;
    if (dialog->Has(YControl::Flag::Visible)) ShowNow(dialog);
  }
}

bool YX11WindowSystem::ReadScreenOrigin(const YNativeWindow& hosted, YPoint& origin) {
  Display* x = display->Get();
  int left = 0, top = 0;
  Window child = None;
  YX11ErrorTrap trap(x);
  const bool known = XTranslateCoordinates(x, Window(hosted.Native), display->GetRoot(), 0, 0, &left, &top, &child);
  if (trap.End() != 0 || !known) return false;
  origin = YPoint{left, top};
  return true;
}

void YX11WindowSystem::NotePlacedHostOrigin(YControl* window, YNativeWindow& record) {
  if (record.Hosted || record.Popup) return;
  const YNativeWindow* host = HostedOwnerOf(window);
  record.PlacedHostOriginKnown = host != nullptr && ReadScreenOrigin(*host, record.PlacedHostOrigin);
}

void YX11WindowSystem::FollowHostPlace(YControl* window, YNativeWindow& record) {
  YPoint origin;
  if (!ReadScreenOrigin(record, origin)) return;
  std::vector<YControl*> owned;
  CollectOwned(window, owned);
  for (YControl* dialog : owned) {
    YNativeWindow* shown = GetNativeWindow(dialog);
    if (shown == nullptr || shown->Native == 0 || !shown->FollowsHost) continue;
    // By as much as the host moved since the window's place was given: the
    // place was read from the server, which may have had the host's move
    // before this connection read the host's events.
    const bool known = shown->PlacedHostOriginKnown;
    const YPoint moved{origin.X - shown->PlacedHostOrigin.X, origin.Y - shown->PlacedHostOrigin.Y};
    shown->PlacedHostOrigin = origin;
    shown->PlacedHostOriginKnown = true;
    if (!known || (moved.X == 0 && moved.Y == 0)) continue;
    dialog->SetWindowPosition(YPoint{dialog->position.X + moved.X, dialog->position.Y + moved.Y});
  }
}

YNativeWindow* YX11WindowSystem::HostedOwnerOf(const YControl* window) const {
  int32_t steps = 0;
  for (YControl* owner = window->owner; owner != nullptr && steps < MaximalAncestors; owner = owner->owner, ++steps) {
    YNativeWindow* host = GetNativeWindow(owner);
    if (host != nullptr && host->Native != 0 && host->HostParent != 0) return host;
  }
  return nullptr;
}

bool YX11WindowSystem::HasHostedOwner(const YControl* window) const { return HostedOwnerOf(window) != nullptr; }

bool YX11WindowSystem::WaitForHiddenHost(YControl* window, YNativeWindow& record) {
  int32_t steps = 0;
  for (YControl* owner = window->owner; owner != nullptr && steps < MaximalAncestors; owner = owner->owner, ++steps) {
    YNativeWindow* host = GetNativeWindow(owner);
    if (host == nullptr || host->Native == 0 || host->HostParent == 0 || host->HostViewable) continue;
    if (!record.WaitsForHost) host->HiddenWithHost.push_back(record.Native);
    record.WaitsForHost = true;
    return true;
  }
  return false;
}
