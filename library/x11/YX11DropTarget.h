#pragma once
// YX11DropTarget: files dropped on our top-level windows by the XDND protocol
// (version 5), as "text/uri-list". A window announces itself with
// EnableDrops; a drag over it offers the files to the drop handler, which
// takes them (true) or not. The data is fetched without waiting: the drop
// asks the source for the selection, and its answer arrives as an event.
//
// Only top-level windows take drops: a source drops onto the host's
// top-level window, never onto an editor embedded in it.

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "core/YString.h"

// The local file paths of a "text/uri-list": "file:" URIs only (no host,
// or "localhost"), percent-decoded, UTF-8; comments and other schemes are
// skipped.
std::vector<YString> ParseUriList(const std::string& list);

class YX11DropTarget {
 public:
  static constexpr int32_t Version = 5;
  // The window, the files and the drop point in the window; true when taken.
  using DropHandler = std::function<bool(Window window, const std::vector<YString>& files, int32_t x, int32_t y)>;

  YX11DropTarget(Display* display, DropHandler handler);

  // Marks the window as a drop target (XdndAware).
  void EnableDrops(Window window);
  // The XDND messages and the selection's answer; true when it was one.
  bool HandleEvent(XEvent& event);

 private:
  void SendToSource(Atom type, long l1, long l2, long l3, long l4);
  void Finish(bool taken);

  Display* display;
  DropHandler handler;
  Atom aware, enter, position, status, leave, drop, finished, selection, uriList, actionCopy, property;
  // The drag over us now.
  Window target = None;
  Window source = None;
  bool offersFiles = false;
  int32_t dropX = 0;
  int32_t dropY = 0;
};
