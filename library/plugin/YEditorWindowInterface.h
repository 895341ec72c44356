#pragma once
// YEditorWindowInterface: what the plug-in core asks of its editor window.
// The window is a control of the GUI (YPluginEditorWindow in the editor
// layer, or a subclass); the core owns it through this interface and links no
// GUI code. The core decides when each step runs (creation, attach, detach,
// teardown, the GUI refresh, the size); the window knows how.
//
// Everything here runs on the host's UI thread under the GUI lock.

#include <cstdint>

#include "core/YGraphicsTypes.h"

class YEditorWindowInterface {
 public:
  virtual ~YEditorWindowInterface() = default;

  // The second half of the creation, on a new window: it is never centred,
  // saves no state of its own, ignores Escape and shows help; it takes the
  // keyboard focus, fits the screen when fitToScreen (a window that is not
  // nested, when the style may change to fit), builds its tab chain and lays
  // itself out.
  virtual void PrepareForHost(bool fitToScreen) = 0;
  // Creates the native window: hosted (for a host's parent window) unless
  // standalone.
  virtual void OpenNativeWindow(bool standalone) = 0;
  virtual bool HasNativeWindow() const = 0;
  // Embeds the native window into the host's parent window (0 takes it out).
  virtual void SetHostWindow(uintptr_t parent) = 0;
  // The host's view closed: the window closes as a window does, leaves the
  // host's window and drops its native window; it and its controls stay.
  virtual void DetachFromHost() = 0;
  // Before the window closes or goes: the dialogs it owns that wait for an
  // answer (on a host turn's fiber) are cancelled and the code that opened
  // them returns, while everything it may touch is still there.
  virtual void EndDialogs() {}

  // Holds back the relayout of the window's root: clears its laid-out state
  // and returns the old one, which RestoreLayout puts back.
  virtual bool HoldLayout() = 0;
  virtual void RestoreLayout(bool laidOut) = 0;
  // The window's layout pass.
  virtual void UpdateLayout() = 0;
  // The minimal size computed again, then the layout pass.
  virtual void RefreshLayout() = 0;
  // Repaints the whole window.
  virtual void Repaint() = 0;

  // ---- size ----
  // The scale factor of the style that paints the window.
  virtual double GetScaleFactor() const = 0;
  virtual YPoint GetMinimalSize() const = 0;
  // The primary screen's work area (width, height).
  virtual YPoint GetWorkAreaSize() const = 0;
  // Sets the size the next layout pass gives the window, sizing it afresh.
  virtual void RequestSize(YPoint size) = 0;
};
