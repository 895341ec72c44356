// YPluginGuiWindow: the art of the first frame, decoded on a worker while the
// native window and its drawer start (YImageDecodeAhead), and waited for
// before the first paint.

#include <cstdint>

#include "editor/YPluginGuiWindow.h"
#include "graphics/YImageSet.h"
#include "gui/skins/YSkinKnob.h"

void YPluginGuiWindow::StartDecodingArt() {
  if (artAhead.IsStarted()) return;
  // In the paint's order: the background first, whole, at the content's
  // width, then each placed knob's shown frames at its placed size.
  const YPoint visible = GetContentSize();
  if (background != nullptr && visible.X > 0) artAhead.Add(background->GetEntryForSize(visible.X, false), INT32_MAX);
  const double m = LayoutScaleOf(visible);
  for (const YControlPlacement& placement : placements) {
    auto* knob = dynamic_cast<YSkinKnob*>(placement.control);
    if (knob == nullptr) continue;
    int32_t rows = 0;
    YImageEntry* entry = knob->GetShownFrames(PlacedExtent(placement, m), rows);
    artAhead.Add(entry, rows);
  }
  artAhead.Start();
}

void YPluginGuiWindow::OpenNativeWindow(bool standalone) {
  StartDecodingArt();
  YPluginEditorWindow::OpenNativeWindow(standalone);
}

bool YPluginGuiWindow::Paint(YDrawer& drawer) {
  artAhead.Finish();
  return YPluginEditorWindow::Paint(drawer);
}

void YPluginGuiWindow::DetachFromHost() {
  artAhead.Cancel();
  YPluginEditorWindow::DetachFromHost();
}
