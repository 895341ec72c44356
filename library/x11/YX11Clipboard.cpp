#include "x11/YX11Clipboard.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <atomic>
#include <chrono>

#include "platform/YPlatformUtf8.h"
#include "x11/YX11Display.h"
#include "system/YFileStream.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ToLatin1(const YString& text) {
  std::string bytes;
  bytes.reserve(size_t(text.GetLength()));
  for (int32_t i = 0; i < text.GetLength(); ++i) bytes.push_back(text[i] < 256 ? char(text[i]) : '?');
  return bytes;
}

YString FromLatin1(const std::string& bytes) {
  std::u16string units(bytes.begin(), bytes.end());
  for (size_t i = 0; i < bytes.size(); ++i) units[i] = char16_t(static_cast<unsigned char>(bytes[i]));
  return YString::FromUtf16(units.data(), int32_t(units.size()));
}

YString FromUtf8(const std::string& bytes) {
  const std::u16string units = PlatformFromUtf8(bytes);
  return YString::FromUtf16(units.data(), int32_t(units.size()));
}

[[noreturn]] void TooLarge() { YClipboard::Raise(YClipboard::NoDataError, "The text is larger than 16 MB."); }

std::atomic<int32_t> HandOverLimit{YX11Clipboard::HandOverMilliseconds};

}  // namespace

YX11Clipboard::YX11Clipboard(Display* display_, Window window_, std::function<void(XEvent&)> otherEvents_)
    : display(display_),
      window(window_),
      otherEvents(std::move(otherEvents_)),
      handOverLimit(HandOverLimit.load(std::memory_order_relaxed)) {
  clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
  targetsAtom = XInternAtom(display, "TARGETS", False);
  utf8Atom = XInternAtom(display, "UTF8_STRING", False);
  incrAtom = XInternAtom(display, "INCR", False);
  propertyAtom = XInternAtom(display, "TARNWICK_CLIPBOARD", False);
  multipleAtom = XInternAtom(display, "MULTIPLE", False);
  atomPairAtom = XInternAtom(display, "ATOM_PAIR", False);
  managerAtom = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  saveTargetsAtom = XInternAtom(display, "SAVE_TARGETS", False);
  XSelectInput(display, window, PropertyChangeMask);
}

YX11Clipboard::~YX11Clipboard() {
  HandOverToManager();
  YX11ErrorTrap trap(display);
  if (owned && XGetSelectionOwner(display, clipboardAtom) == window)
    XSetSelectionOwner(display, clipboardAtom, None, CurrentTime);
  XDestroyWindow(display, window);
  XSync(display, False);
  trap.End();
}

void YX11Clipboard::SetHandOverLimit(int32_t milliseconds) noexcept {
  HandOverLimit.store(milliseconds, std::memory_order_relaxed);
}

void YX11Clipboard::SetText(const YString& text) {
  XSetSelectionOwner(display, clipboardAtom, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboardAtom) != window)
    YClipboard::Raise(YClipboard::OpenError, "The X server did not give us the selection.");
  owned = true;
  utf8Text = GetSystemPath(text);  // the text as UTF-8
  latin1Text = ToLatin1(text);
  XFlush(display);
}

bool YX11Clipboard::HandleEvent(XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != window) return false;
      Serve(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != window || event.xselectionclear.selection != clipboardAtom) return false;
      owned = false;
      utf8Text.clear();
      latin1Text.clear();
      return true;
    case PropertyNotify:
      if (event.xproperty.state != PropertyDelete) return false;
      for (size_t i = 0; i < transfers.size(); ++i) {
        Transfer& transfer = transfers[i];
        if (transfer.Requestor != event.xproperty.window || transfer.Property != event.xproperty.atom) continue;
        SendChunk(transfer);
        // The empty chunk ends the transfer.
        if (transfer.Offset > transfer.Data.size()) transfers.erase(transfers.begin() + long(i));
        return true;
      }
      return false;
    default:
      return false;
  }
}

void YX11Clipboard::Serve(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  // Old clients name no property: the target then serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  YX11ErrorTrap trap(display);
  if (owned && request.selection == clipboardAtom) {
    const bool served = request.target == multipleAtom && request.property != None
                            ? ServeMultiple(request.requestor, request.property)
                            : ServeTarget(request.requestor, request.target, property);
    if (served) reply.xselection.property = property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
  trap.End();
}

bool YX11Clipboard::ServeTarget(Window requestor, Atom target, Atom property) {
  if (target == targetsAtom) {
    const Atom offered[] = {targetsAtom, utf8Atom, XA_STRING};
    XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 3);
    return true;
  }
  if (target != utf8Atom && target != XA_STRING) return false;
  const std::string& data = target == utf8Atom ? utf8Text : latin1Text;
  if (data.size() > IncrChunk) {
    // The requestor deleting the INCR property asks for the first chunk.
    XSelectInput(display, requestor, PropertyChangeMask);
    const long size = long(data.size());
    XChangeProperty(display, requestor, property, incrAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers.push_back(Transfer{requestor, property, target, data, 0});
  } else {
    XChangeProperty(display, requestor, property, target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  }
  return true;
}

bool YX11Clipboard::ServeMultiple(Window requestor, Atom property) {
  // A request names a few pairs; more than this is no request of ours to serve.
  constexpr long MaxPairs = 64;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, requestor, property, 0, MaxPairs * 2, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success)
    return false;
  if (data == nullptr) return false;
  std::vector<Atom> pairs;
  if (format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    pairs.assign(values, values + (count & ~1UL));
  }
  XFree(data);
  if (pairs.empty()) return false;
  for (size_t i = 0; i < pairs.size(); i += 2)
    if (pairs[i] == multipleAtom || pairs[i + 1] == None || !ServeTarget(requestor, pairs[i], pairs[i + 1]))
      pairs[i] = None;
  XChangeProperty(display, requestor, property, atomPairAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size()));
  return true;
}

void YX11Clipboard::HandOverToManager() {
  if (!owned || XGetSelectionOwner(display, clipboardAtom) != window) return;
  if (XGetSelectionOwner(display, managerAtom) == None) return;
  YX11ErrorTrap trap(display);
  // The targets to keep: the text in both forms.
  const Atom saved[] = {utf8Atom, XA_STRING};
  XChangeProperty(display, window, propertyAtom, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(saved), 2);
  XConvertSelection(display, managerAtom, saveTargetsAtom, propertyAtom, window, CurrentTime);
  handingOver = true;
  XEvent done;
  // The manager asks for the text meanwhile (WaitFor serves it); its answer
  // or the time limit ends the hand-over, and the INCR transfers it began
  // are served until then.
  WaitFor(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == managerAtom;
      },
      done, handOverLimit);
  handingOver = false;
  XDeleteProperty(display, window, propertyAtom);
  trap.End();
  PutBackKeptEvents();
}

void YX11Clipboard::KeepForItsWindow(const XEvent& event) {
  // Ours: this window goes with the clipboard.
  if (event.xany.window == window) return;
  keptEvents.push_back(event);
}

void YX11Clipboard::PutBackKeptEvents() {
  // Each goes to the front of the queue: the last first, so that they come
  // out in the order they arrived, before what came after the hand-over.
  for (auto kept = keptEvents.rbegin(); kept != keptEvents.rend(); ++kept) XPutBackEvent(display, &*kept);
  keptEvents.clear();
}

void YX11Clipboard::SendChunk(Transfer& transfer) {
  const size_t count = std::min(IncrChunk, transfer.Data.size() - std::min(transfer.Offset, transfer.Data.size()));
  YX11ErrorTrap trap(display);
  XChangeProperty(display, transfer.Requestor, transfer.Property, transfer.Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.Data.data() +
                                                         std::min(transfer.Offset, transfer.Data.size())),
                  int(count));
  XFlush(display);
  // A failing requestor (gone) ends the transfer as well.
  transfer.Offset = trap.End() != 0 || count == 0 ? transfer.Data.size() + 1 : transfer.Offset + count;
}

YString YX11Clipboard::GetText() {
  const Window owner = XGetSelectionOwner(display, clipboardAtom);
  if (owner == window && owned) return FromUtf8(utf8Text);
  if (owner == None) YClipboard::Raise(YClipboard::NoDataError, "The clipboard has no owner.");
  std::string bytes;
  if (Convert(utf8Atom, bytes)) return FromUtf8(bytes);
  if (Convert(XA_STRING, bytes)) return FromLatin1(bytes);
  YClipboard::Raise(YClipboard::NoDataError, "The clipboard's owner offers no text.");
}

bool YX11Clipboard::WaitFor(const std::function<bool(const XEvent&)>& accept, XEvent& out, int32_t milliseconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  XFlush(display);
  for (;;) {
    while (XPending(display) > 0) {
      XNextEvent(display, &out);
      if (accept(out)) return true;
      if (HandleEvent(out)) continue;
      if (handingOver)
        KeepForItsWindow(out);
      else if (otherEvents)
        otherEvents(out);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd source{ConnectionNumber(display), POLLIN, 0};
    poll(&source, 1, int(left));
  }
}

bool YX11Clipboard::Convert(Atom target, std::string& bytes) {
  XDeleteProperty(display, window, propertyAtom);
  XConvertSelection(display, clipboardAtom, target, propertyAtom, window, CurrentTime);
  XEvent notify;
  if (!WaitFor([&](const XEvent& e) { return e.type == SelectionNotify && e.xselection.requestor == window; }, notify))
    YClipboard::Raise(YClipboard::AccessError, "The clipboard's owner did not answer within 1 s.");
  if (notify.xselection.property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The size first, so that too much is never read.
  if (XGetWindowProperty(display, window, propertyAtom, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return false;
  if (data != nullptr) XFree(data);
  if (type == incrAtom) {
    ReadIncremental(bytes);
    return true;
  }
  if (type == None) return false;
  if (int64_t(after) > YClipboard::MaxPasteBytes) {
    XDeleteProperty(display, window, propertyAtom);
    TooLarge();
  }
  data = nullptr;
  if (XGetWindowProperty(display, window, propertyAtom, 0, long((after + 3) / 4), True, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  if (data != nullptr) {
    if (format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return format == 8;
}

void YX11Clipboard::ReadIncremental(std::string& bytes) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The INCR property holds a lower bound of the size; deleting it starts
  // the transfer.
  if (XGetWindowProperty(display, window, propertyAtom, 0, 1, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    const long announced = count == 1 && format == 32 ? *reinterpret_cast<const long*>(data) : 0;
    XFree(data);
    if (announced > YClipboard::MaxPasteBytes) TooLarge();
  }
  XFlush(display);
  for (;;) {
    XEvent notice;
    if (!WaitFor(
            [&](const XEvent& e) {
              return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == propertyAtom &&
                     e.xproperty.state == PropertyNewValue;
            },
            notice))
      YClipboard::Raise(YClipboard::AccessError, "The clipboard's owner did not answer within 1 s.");
    data = nullptr;
    if (XGetWindowProperty(display, window, propertyAtom, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success)
      YClipboard::Raise(YClipboard::NoDataError, "The clipboard's owner sent no data.");
    if (data != nullptr) XFree(data);
    if (int64_t(bytes.size()) + int64_t(after) > YClipboard::MaxPasteBytes) {
      XDeleteProperty(display, window, propertyAtom);
      TooLarge();
    }
    data = nullptr;
    if (XGetWindowProperty(display, window, propertyAtom, 0, long((after + 3) / 4), True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
      YClipboard::Raise(YClipboard::NoDataError, "The clipboard's owner sent no data.");
    const size_t got = data != nullptr && format == 8 ? count : 0;
    if (data != nullptr) {
      bytes.append(reinterpret_cast<const char*>(data), got);
      XFree(data);
    }
    XFlush(display);
    if (got == 0) return;
  }
}
