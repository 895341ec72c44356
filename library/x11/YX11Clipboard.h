#pragma once
// YX11Clipboard: the CLIPBOARD selection, owned by a background window of the
// window system.
//
// Copying takes the selection and serves it: TARGETS, UTF8_STRING and STRING
// (Latin-1, other characters as "?"); text longer than IncrChunk bytes goes
// by INCR, one chunk each time the requestor deletes the property.
//
// Pasting asks the owner for UTF8_STRING (then STRING) with XConvertSelection
// and waits at most WaitMilliseconds for each answer and each INCR chunk,
// handing every other event meanwhile to the window system, so that our own
// selection is still served. When we own the selection the text comes
// straight from memory. More than YClipboard::MaxPasteBytes is refused.
//
// When the object goes (the window system ends) and the text is still ours,
// it is handed to a clipboard manager if one runs (the CLIPBOARD_MANAGER
// selection's owner, asked to SAVE_TARGETS), serving its requests for at most
// HandOverMilliseconds, so that copied text outlives the plug-in; then the
// selection is given up. With no manager the text goes with us. The other
// windows' events that arrive meanwhile are not handed on (the window system
// is ending) but put back on the connection's queue, in their order, for
// whoever reads it next.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows/YClipboard.h"

class YX11Clipboard : public YClipboardBackend {
 public:
  static constexpr size_t IncrChunk = 64 * 1024;
  static constexpr int32_t WaitMilliseconds = 1000;
  static constexpr int32_t HandOverMilliseconds = 1000;
  // The hand-over's time limit for every clipboard made from now on (tests
  // give a manager of their own as long as a loaded machine needs).
  static void SetHandOverLimit(int32_t milliseconds) noexcept;

  // Takes over the window (destroyed with this object). otherEvents receives
  // the events that arrive while a paste waits.
  YX11Clipboard(Display* display, Window window, std::function<void(XEvent&)> otherEvents);
  ~YX11Clipboard() override;

  void SetText(const YString& text) override;
  YString GetText() override;

  // Handles the selection's requests, its loss and INCR progress; true when
  // the event was one of those.
  bool HandleEvent(XEvent& event);
  bool IsOwner() const { return owned; }
  Window GetWindow() const { return window; }

 private:
  struct Transfer {
    Window Requestor;
    Atom Property;
    Atom Type;
    std::string Data;
    size_t Offset;
  };
  void Serve(const XSelectionRequestEvent& request);
  // Writes one target into the requestor's property; false when the target
  // is not one we serve.
  bool ServeTarget(Window requestor, Atom target, Atom property);
  // MULTIPLE: the requestor's property lists (target, property) pairs; each
  // is served, and a pair we cannot serve has its target replaced by None.
  bool ServeMultiple(Window requestor, Atom property);
  void HandOverToManager();
  // During the hand-over: an event that is not the clipboard's is kept for
  // its window, and put back on the queue when the hand-over ends.
  void KeepForItsWindow(const XEvent& event);
  void PutBackKeptEvents();
  void SendChunk(Transfer& transfer);
  // The text of the target, or false when the owner refuses it.
  bool Convert(Atom target, std::string& bytes);
  // Waits for an event the predicate accepts; false on timeout.
  bool WaitFor(const std::function<bool(const XEvent&)>& accept, XEvent& out, int32_t milliseconds = WaitMilliseconds);
  void ReadIncremental(std::string& bytes);

  Display* display;
  Window window;
  std::function<void(XEvent&)> otherEvents;
  Atom clipboardAtom, targetsAtom, utf8Atom, incrAtom, propertyAtom, multipleAtom, atomPairAtom, managerAtom,
      saveTargetsAtom;
  // While the text is handed over, events that are not the clipboard's wait
  // in keptEvents: the window system is ending, and its handlers must not run
  // inside the clipboard's end.
  bool handingOver = false;
  std::vector<XEvent> keptEvents;
  int32_t handOverLimit;
  bool owned = false;
  std::string utf8Text;
  std::string latin1Text;
  std::vector<Transfer> transfers;
};
