// The test host's editor path: run loop, frame, context menu and the
// component handler's menu face.

#include "YVST3TestHostEditor.h"

#include <poll.h>

#include <algorithm>

using namespace YVST3;

namespace {

std::string Utf8Name(const char16_t* name) {
  std::string out;
  for (int32_t i = 0; i < 128 && name[i] != 0; ++i) out += name[i] < 0x80 ? char(name[i]) : '?';
  return out;
}

}  // namespace

// ---- run loop ----

tresult YVST3TestRunLoop::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<Linux::IRunLoop>(this, iid, object);
}

tresult YVST3TestRunLoop::registerEventHandler(Linux::IEventHandler* handler, int fd) {
  if (handler == nullptr || fd < 0) return kInvalidArgument;
  handlers.push_back({handler, fd});
  Log.push_back("register " + std::to_string(fd));
  return kResultOk;
}

tresult YVST3TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  const auto before = handlers.size();
  std::erase_if(handlers, [&](const Handler& h) { return h.handler == handler; });
  Log.push_back("unregister");
  return handlers.size() != before ? kResultOk : kResultFalse;
}

tresult YVST3TestRunLoop::registerTimer(Linux::ITimerHandler* handler, uint64_t milliseconds) {
  if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
  timers.push_back(
      {handler, milliseconds, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)});
  Log.push_back("timer " + std::to_string(milliseconds));
  return kResultOk;
}

tresult YVST3TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
  Log.push_back("untimer");
  return timers.size() != before ? kResultOk : kResultFalse;
}

int32_t YVST3TestRunLoop::RunOnce(int32_t timeoutMilliseconds) {
  int32_t calls = RunDescriptorsOnce(timeoutMilliseconds);
  const auto now = std::chrono::steady_clock::now();
  const std::vector<Timer> current = timers;
  for (const Timer& t : current) {
    auto live = std::find_if(timers.begin(), timers.end(), [&](const Timer& x) { return x.handler == t.handler; });
    if (live == timers.end() || live->due > now) continue;
    live->due = now + std::chrono::milliseconds(live->interval);
    CallHandler([&] { t.handler->onTimer(); });
    ++calls;
  }
  return calls;
}

int32_t YVST3TestRunLoop::RunDescriptorsOnce(int32_t timeoutMilliseconds) {
  std::vector<pollfd> watched;
  for (const Handler& h : handlers) watched.push_back(pollfd{h.descriptor, POLLIN, 0});
  int32_t calls = 0;
  if (::poll(watched.data(), nfds_t(watched.size()), timeoutMilliseconds) > 0) {
    // Copies: a handler may unregister itself.
    const std::vector<Handler> current = handlers;
    for (const pollfd& p : watched) {
      if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      for (const Handler& h : current) {
        const bool still = std::any_of(handlers.begin(), handlers.end(),
                                       [&](const Handler& live) { return live.handler == h.handler; });
        if (h.descriptor == p.fd && still) {
          CallHandler([&] { h.handler->onFDIsSet(p.fd); });
          ++calls;
        }
      }
    }
  }
  return calls;
}

int32_t YVST3TestRunLoop::FireTimers() {
  int32_t calls = 0;
  const std::vector<Timer> current = timers;
  for (const Timer& t : current) {
    const bool still =
        std::any_of(timers.begin(), timers.end(), [&](const Timer& live) { return live.handler == t.handler; });
    if (!still) continue;
    CallHandler([&] { t.handler->onTimer(); });
    ++calls;
  }
  return calls;
}

// ---- frame ----

tresult YVST3TestFrame::queryInterface(const TUID iid, void** object) {
  if (!object) return kInvalidArgument;
  if (loop != nullptr && Linux::IRunLoop::iid.Matches(iid)) {
    loop->addRef();
    *object = static_cast<Linux::IRunLoop*>(loop);
    return kResultOk;
  }
  return YVST3QueryOne<IPlugFrame>(this, iid, object);
}

tresult YVST3TestFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  Resizes.push_back({view, *newSize});
  ViewRect given = HostSize ? HostSize(*newSize) : *newSize;
  if (Resizer) Resizer(given.getWidth(), given.getHeight());
  if (CallOnSize && view != nullptr) view->onSize(&given);
  return kResultOk;
}

// ---- context menu ----

YVST3TestContextMenu::~YVST3TestContextMenu() {
  for (Entry& entry : entries)
    if (entry.target != nullptr) entry.target->release();
}

tresult YVST3TestContextMenu::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IContextMenu>(this, iid, object);
}

tresult YVST3TestContextMenu::getItem(int32_t index, Item& item, IContextMenuTarget** target) {
  if (index < 0 || index >= int32_t(entries.size())) return kInvalidArgument;
  item = entries[size_t(index)].item;
  if (target != nullptr) *target = entries[size_t(index)].target;
  return kResultOk;
}

tresult YVST3TestContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
  if (target != nullptr) target->addRef();
  entries.push_back({item, target});
  return kResultOk;
}

tresult YVST3TestContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->item.tag == item.tag && it->target == target) {
      if (it->target != nullptr) it->target->release();
      entries.erase(it);
      return kResultOk;
    }
  }
  return kResultFalse;
}

tresult YVST3TestContextMenu::popup(int32_t x, int32_t y) {
  Popups.emplace_back(x, y);
  if (OnPopup) OnPopup(*this);
  return kResultOk;
}

std::vector<std::string> YVST3TestContextMenu::Names() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries)
    names.push_back((entry.item.flags & IContextMenuItem::kIsSeparator) != 0 ? "-" : Utf8Name(entry.item.name));
  return names;
}

tresult YVST3TestContextMenu::Choose(int32_t index) {
  if (index < 0 || index >= int32_t(entries.size()) || entries[size_t(index)].target == nullptr)
    return kInvalidArgument;
  return entries[size_t(index)].target->executeMenuItem(entries[size_t(index)].item.tag);
}

// ---- the component handler's menus ----

YVST3ComponentHandler::~YVST3ComponentHandler() {
  for (YVST3TestContextMenu* menu : Menus) menu->release();
}

IContextMenu* YVST3ComponentHandler::createContextMenu(IPlugView* view, const ParamID* id) {
  MenuRequests.emplace_back(view, id != nullptr ? int64_t(*id) : -1);
  if (!MakesMenus) return nullptr;
  auto* menu = new YVST3TestContextMenu();
  menu->addRef();
  Menus.push_back(menu);
  return menu;
}
