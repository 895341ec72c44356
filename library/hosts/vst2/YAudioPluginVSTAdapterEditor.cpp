// YAudioPluginVSTAdapter::YEditor and the adapter's ChangeEditorSize: the
// VST 2.4 editor opcodes on the plug-in's editor window.

#include <algorithm>
#include <cstdint>

#include "core/YGuard.h"
#include "gui/YControl.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVSTKeyTranslation.h"
#include "plugin/YAudioPlugin.h"
#include "windows/YGuiServices.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

// The rectangle handed to hosts, shared by every instance of the library:
// a host copies it before it asks again.
YVST2Rect SharedRect{};

// A rectangle field holds 16 bits.
int16_t RectExtent(int32_t extent) { return int16_t(std::clamp<int32_t>(extent, 0, INT16_MAX)); }

}  // namespace

YControl* YAudioPluginVSTAdapter::YEditor::GetWindowControl() const {
  YAudioPlugin* p = Adapter->GetPlugin();
  return p != nullptr ? dynamic_cast<YControl*>(p->GetEditorWindow()) : nullptr;
}

YPoint YAudioPluginVSTAdapter::YEditor::ReportedSize(YControl* window) {
  if (window == nullptr) return YPoint{0, 0};
  YPoint size = window->GetEffectiveSize();
  if (size.X <= SmallestReportedExtent) size.X = 0;
  if (size.Y <= SmallestReportedExtent) size.Y = 0;
  return size;
}

int32_t YAudioPluginVSTAdapter::YEditor::getRect(YVST2Rect** rect) {
  return YGuard("YAudioPluginVSTAdapter::YEditor::getRect", int32_t(0), [&]() -> int32_t {
    YAudioPlugin* p = Adapter->GetPlugin();
    if (p == nullptr || !p->CreateEditor()) return 0;
    const YPoint size = ReportedSize(GetWindowControl());
    SharedRect = YVST2Rect{0, 0, RectExtent(size.Y), RectExtent(size.X)};
    if (rect != nullptr) *rect = &SharedRect;
    return 1;
  });
}

int32_t YAudioPluginVSTAdapter::YEditor::open(void* parent) {
  return YGuard("YAudioPluginVSTAdapter::YEditor::open", int32_t(0), [&]() -> int32_t {
    YAudioPlugin* p = Adapter->GetPlugin();
    if (p == nullptr) return 0;
    // Hosts pass their window as a pointer-sized id. One that names no
    // window would leave the editor's window on the root: nothing is made.
    // A host may open before it asks for the rectangle (Ardour does), and
    // the plug-in's preparation may be what starts the GUI that checks the
    // id: without a GUI yet, the editor's contents come first.
    const uintptr_t id = reinterpret_cast<uintptr_t>(parent);
    if (id == 0) return 0;
    if (YWindows::GetGuiServices() == nullptr && !p->CreateEditor()) return 0;
    YGuiServices* gui = YWindows::GetGuiServices();
    if (gui == nullptr || !gui->IsLiveWindow(id)) return 0;
    ParentWindow = id;
    if (!p->CreateEditor()) return 0;
    // The window's first sizing asks for sizes that must not reach the host.
    GuardHold hold(Adapter->AttachGuard);
    p->OpenEditorWindow(false);
    if (YEditorWindowInterface* window = p->GetEditorWindow()) window->SetHostWindow(id);
    p->SetEditorAttached(true);
    p->ApplyEditorSize(true);
    if (YControl* window = GetWindowControl()) {
      window->ShowWindow();
      // The host says the editor's size only by the window it gives it (a
      // host may keep its window wider than the editor, as Ardour keeps it
      // as wide as its toolbar): the editor fills it, its art centred.
      if (window->HasWindowSystem()) window->GetWindowSystem()->SetFollowHostSize(window, true);
    }
    return 1;
  });
}

void YAudioPluginVSTAdapter::YEditor::close() {
  YGuard("YAudioPluginVSTAdapter::YEditor::close", [&] {
    YAudioPlugin* p = Adapter->GetPlugin();
    if (p != nullptr && p->HasEditorWindow()) p->SetEditorAttached(false);
  });
}

void YAudioPluginVSTAdapter::YEditor::idle() {
  YGuard("YAudioPluginVSTAdapter::YEditor::idle", [&] {
    if (YAudioPlugin* p = Adapter->GetPlugin()) p->ProcessUpdate();
    // VST 2.4 has no run loop: the host's idle calls turn ours.
    if (YGuiServices* gui = YWindows::GetGuiServices()) gui->TurnEventLoop();
  });
}

int32_t YAudioPluginVSTAdapter::YEditor::Key(const char* operation, int32_t character, intptr_t virtualKey,
                                             bool down) {
  return YGuard(operation, int32_t(0), [&]() -> int32_t {
    YControl* window = GetWindowControl();
    if (window == nullptr) return 0;
    // The key code's modifier byte is not used: the window system knows them.
    return TranslateKey(char16_t(character), uint8_t(virtualKey), window, down) ? 1 : 0;
  });
}

int32_t YAudioPluginVSTAdapter::YEditor::onKeyDown(int32_t character, intptr_t virtualKey) {
  return Key("YAudioPluginVSTAdapter::YEditor::onKeyDown", character, virtualKey, true);
}

int32_t YAudioPluginVSTAdapter::YEditor::onKeyUp(int32_t character, intptr_t virtualKey) {
  return Key("YAudioPluginVSTAdapter::YEditor::onKeyUp", character, virtualKey, false);
}

// ---- the plug-in asks for a new size ----

bool YAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  YAudioPlugin* p = GetPlugin();
  if (p == nullptr || !p->IsEditorShown()) return false;
  GuardHold hold(AttachGuard);
  if (!hold.IsTaken()) return false;
  // A host that declines keeps its window; the editor window keeps its size
  // too (there is no walk over the host's windows).
  return CallHost(audioMasterSizeWindow, width, height) != 0;
}
