#include "params/YEntryPanel.h"

#include <atomic>

namespace {

// Written once by the GUI's start-up, read on the GUI thread.
std::atomic<YEntryPanelMaker> EntryPanelMakers[3];

std::atomic<YEntryPanelMaker>& MakerOf(YEntryPanelKind kind) { return EntryPanelMakers[int(kind)]; }

}  // namespace

void SetEntryPanelMaker(YEntryPanelKind kind, YEntryPanelMaker maker) { MakerOf(kind).store(maker); }

void AddEntryPanelOf(YEntryPanelKind kind, YEditDialog* dialog) {
  const YEntryPanelMaker maker = MakerOf(kind).load();
  if (maker != nullptr && dialog != nullptr) maker(dialog);
}
