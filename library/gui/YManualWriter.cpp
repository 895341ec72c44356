// The manual writer's mode and installed section writer, and the control's
// side of documenting a window.

#include "gui/YManualWriter.h"

#include "gui/YControl.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

namespace {
YManualWriter::SectionWriter InstalledSectionWriter = nullptr;
}  // namespace

int32_t YManualWriter::GetMode() { return YGpuSettings::Get(YGpuSettings::Enable); }

void YManualWriter::SetSectionWriter(SectionWriter writer) { InstalledSectionWriter = writer; }
YManualWriter::SectionWriter YManualWriter::GetSectionWriter() { return InstalledSectionWriter; }

void YControl::DocumentSubWindow(YManualWriter& writer, const YString& text, int32_t option) {
  Clear(Flag::CloseOnDeactivate);
  Clear(Flag::AutoSaveState);
  // A control inside a window (an editor's panel shown for its own section)
  // is shown and hidden in its window: closed as a window, it would hide
  // the window it lies in.
  const bool inWindow = !IsRoot();
  if (inWindow) {
    SetVisible(true);
  } else {
    ShowWindow();
  }
  const auto close = [&] {
    if (inWindow) {
      SetVisible(false);
    } else {
      CancelWindow();
    }
  };
  // Only this window takes input while it is documented, so that nothing the
  // user does elsewhere changes what its picture shows; the window before
  // comes back afterwards, also when the writer raises.
  struct ExclusiveScope {
    YControl* Before = YWindows::GetExclusiveWindow();
    explicit ExclusiveScope(YControl* window) { YWindows::SetExclusiveWindow(window); }
    ~ExclusiveScope() { YWindows::SetExclusiveWindow(Before); }
  };
  try {
    ExclusiveScope exclusive(root != nullptr ? root : this);
    YEventArgs documented;
    documented.Sender = this;
    YWindows::GetDocumentationEvent().ExecuteImmediately(documented);
    if (InstalledSectionWriter != nullptr) InstalledSectionWriter(*this, writer, text, option);
  } catch (...) {
    close();
    throw;
  }
  close();
}
