#include "x11/YX11WarningBox.h"

#include <functional>
#include <mutex>
#include <utility>

#include "core/YWarning.h"
#include "gui/controls/YMessageBox.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"

namespace {

// The box that is the warning display, by generation: a warning posted just
// before its box went finds no box and goes to standard error.
std::mutex CurrentLock;
YX11WarningBox* Current = nullptr;
uint64_t CurrentGeneration = 0;
uint64_t NextGeneration = 1;

}  // namespace

YX11WarningBox::YX11WarningBox(YX11EventLoop& eventLoop)
    : loop(eventLoop),
      boxes(std::make_unique<YWarningBoxes>([&eventLoop](
                                                std::function<void()> work) { eventLoop.Post(std::move(work)); },
                                            [] {
                                              YX11GuiServices* services = YX11Gui::GetServices();
                                              return services != nullptr ? services->GetDesktop() : nullptr;
                                            })) {
  std::lock_guard lock(CurrentLock);
  generation = NextGeneration++;
  Current = this;
  CurrentGeneration = generation;
  previous = SetWarningDisplay(&Show);
}

YX11WarningBox::~YX11WarningBox() {
  std::lock_guard lock(CurrentLock);
  if (Current == this) {
    SetWarningDisplay(previous);
    Current = nullptr;
    CurrentGeneration = 0;
  }
}

void YX11WarningBox::Show(const YString& text) {
  std::lock_guard lock(CurrentLock);
  if (Current == nullptr) return WriteWarningToStandardError(text);
  const uint64_t generation = CurrentGeneration;
  Current->loop.Post([generation, text] {
    YX11WarningBox* box = nullptr;
    {
      std::lock_guard lock(CurrentLock);
      if (CurrentGeneration == generation) box = Current;
    }
    if (box == nullptr) return WriteWarningToStandardError(text);
    box->Open(text);
  });
}

void YX11WarningBox::Open(const YString& text) { boxes->Add(text); }
void YX11WarningBox::CloseOn(const YControl* desktop) { boxes->CloseOn(desktop); }
int32_t YX11WarningBox::GetShownCount() const { return boxes->GetShownCount(); }
YMessageBox* YX11WarningBox::GetOpenBox() const { return boxes->GetOpenBox(); }
