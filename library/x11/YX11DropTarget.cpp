#include "x11/YX11DropTarget.h"

#include <X11/Xatom.h>

#include "platform/YPlatformUtf8.h"
#include "x11/YX11Display.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a "file:" URI; empty when it names no local file.
std::string FilePath(const std::string& uri) {
  const std::string scheme = "file:";
  if (uri.compare(0, scheme.size(), scheme) != 0) return {};
  std::string rest = uri.substr(scheme.size());
  if (rest.compare(0, 2, "//") == 0) {
    const size_t slash = rest.find('/', 2);
    if (slash == std::string::npos) return {};
    const std::string host = rest.substr(2, slash - 2);
    if (!host.empty() && host != "localhost") return {};
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() + 0 && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      path.push_back(char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  // A zero byte cannot stand in a path.
  return path.find('\0') == std::string::npos ? path : std::string();
}

}  // namespace

std::vector<YString> ParseUriList(const std::string& list) {
  std::vector<YString> files;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string path = FilePath(line);
    if (path.empty()) continue;
    const std::u16string units = PlatformFromUtf8(path);
    files.push_back(YString::FromUtf16(units.data(), int32_t(units.size())));
  }
  return files;
}

YX11DropTarget::YX11DropTarget(Display* display_, DropHandler handler_)
    : display(display_), handler(std::move(handler_)) {
  aware = XInternAtom(display, "XdndAware", False);
  enter = XInternAtom(display, "XdndEnter", False);
  position = XInternAtom(display, "XdndPosition", False);
  status = XInternAtom(display, "XdndStatus", False);
  leave = XInternAtom(display, "XdndLeave", False);
  drop = XInternAtom(display, "XdndDrop", False);
  finished = XInternAtom(display, "XdndFinished", False);
  selection = XInternAtom(display, "XdndSelection", False);
  uriList = XInternAtom(display, "text/uri-list", False);
  actionCopy = XInternAtom(display, "XdndActionCopy", False);
  property = XInternAtom(display, "TARNWICK_DROP", False);
}

void YX11DropTarget::EnableDrops(Window window) {
  const long version = Version;
  XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  XFlush(display);
}

void YX11DropTarget::SendToSource(Atom type, long l1, long l2, long l3, long l4) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.display = display;
  message.xclient.window = source;
  message.xclient.message_type = type;
  message.xclient.format = 32;
  message.xclient.data.l[0] = long(target);
  message.xclient.data.l[1] = l1;
  message.xclient.data.l[2] = l2;
  message.xclient.data.l[3] = l3;
  message.xclient.data.l[4] = l4;
  YX11ErrorTrap trap(display);
  XSendEvent(display, source, False, NoEventMask, &message);
  XFlush(display);
  trap.End();
}

void YX11DropTarget::Finish(bool taken) {
  SendToSource(finished, taken ? 1 : 0, taken ? long(actionCopy) : long(None), 0, 0);
  source = None;
  target = None;
  offersFiles = false;
}

bool YX11DropTarget::HandleEvent(XEvent& event) {
  if (event.type == SelectionNotify) {
    if (event.xselection.property != property || event.xselection.requestor != target || source == None) return false;
    std::string list;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, target, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      if (format == 8) list.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    const std::vector<YString> files = ParseUriList(list);
    Finish(!files.empty() && handler && handler(target, files, dropX, dropY));
    return true;
  }
  if (event.type != ClientMessage || event.xclient.format != 32) return false;
  const XClientMessageEvent& message = event.xclient;
  const Atom kind = message.message_type;
  if (kind == enter) {
    target = message.window;
    source = Window(message.data.l[0]);
    offersFiles = false;
    if ((message.data.l[1] & 1) != 0) {
      // More than three types: the source's list.
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      YX11ErrorTrap trap(display);
      if (XGetWindowProperty(display, source, XInternAtom(display, "XdndTypeList", False), 0, 1024, False, XA_ATOM,
                             &type, &format, &count, &after, &data) == Success &&
          data != nullptr) {
        const Atom* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) offersFiles = offersFiles || types[i] == uriList;
        XFree(data);
      }
      trap.End();
    } else {
      for (int i = 2; i < 5; ++i) offersFiles = offersFiles || Atom(message.data.l[i]) == uriList;
    }
    return true;
  }
  if (kind == position) {
    if (Window(message.data.l[0]) != source || message.window != target) return true;
    Window child = None;
    const int rootX = int(message.data.l[2] >> 16 & 0xffff), rootY = int(message.data.l[2] & 0xffff);
    XTranslateCoordinates(display, DefaultRootWindow(display), target, rootX, rootY, &dropX, &dropY, &child);
    SendToSource(status, offersFiles ? 1 : 0, 0, 0, offersFiles ? long(actionCopy) : long(None));
    return true;
  }
  if (kind == leave) {
    if (Window(message.data.l[0]) == source) source = target = None;
    return true;
  }
  if (kind == drop) {
    if (Window(message.data.l[0]) != source || message.window != target) return true;
    if (!offersFiles) {
      Finish(false);
      return true;
    }
    // The answer comes as SelectionNotify.
    XConvertSelection(display, selection, uriList, property, target, Time(message.data.l[2]));
    XFlush(display);
    return true;
  }
  return false;
}
