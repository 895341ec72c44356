#pragma once
// The shape generator editor's kept sub-windows (advanced settings,
// harmonics generator): made on first use, then hidden and shown again by
// the same button.
//
//   ToggleKeptSubWindow(this, HarmonicsGeneratorWindow, [this] { return new YHarmonicsGeneratorWindow(...); });

#include "gui/YControl.h"

// Shown: a size of its own and it and every ancestor visible.
inline bool IsSubWindowShown(const YControl* window) {
  return window != nullptr && window->size.X > 0 && window->size.Y > 0 && window->IsEffectivelyVisible();
}

// A shown window is closed (hidden, kept), a hidden one shown again; without
// one, make() builds it, the editor's OnParameterEdited listens to its change
// event and it is shown. Shown means opened non-modally (Open), so that the
// window's own Close button hides it too.
template <typename Editor, typename Window, typename Make>
void ToggleKeptSubWindow(Editor* editor, Window*& window, Make make) {
  if (window != nullptr) {
    if (IsSubWindowShown(window)) {
      window->OnCloseWindow();
    } else {
      window->Open();
    }
    return;
  }
  window = make();
  window->onChange.AddHandler(editor, &Editor::OnParameterEdited);
  window->Open();
}
