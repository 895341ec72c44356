// The manual writer's mode and installed section writer, and the control's
// side of documenting a window.

#include "gui/YManualWriter.h"

#include "gui/YControl.h"
#include "system/YGpuSettings.h"

namespace {
YManualWriter::SectionWriter InstalledSectionWriter = nullptr;
}  // namespace

int32_t YManualWriter::GetMode() { return YGpuSettings::Get(YGpuSettings::Enable); }

void YManualWriter::SetSectionWriter(SectionWriter writer) { InstalledSectionWriter = writer; }
YManualWriter::SectionWriter YManualWriter::GetSectionWriter() { return InstalledSectionWriter; }

void YControl::DocumentSubWindow(YManualWriter& writer, const YString& text, int32_t option) {
  Clear(Flag::CloseOnDeactivate);
  Clear(Flag::AutoSaveState);
  ShowWindow();
  try {
    if (InstalledSectionWriter != nullptr) InstalledSectionWriter(*this, writer, text, option);
  } catch (...) {
    CancelWindow();
    throw;
  }
  CancelWindow();
}
