// tarnwick-editor-screenshot <bundle.vst3> <output.png>
//
// Opens the editor of the bundle's first audio effect as a VST 3 host does
// (our test host: the view embedded into a parent window of its own on
// $DISPLAY, run through the host's run loop), waits until its painting has
// settled and saves the parent window's picture as a PNG. tools/
// editor-screenshot.sh runs it under xvfb-run.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "X11ParentWindow.h"
#include "YVST3TestHost.h"
#include "YVST3TestHostEditor.h"
#include "core/YException.h"
#include "graphics/YBitmap.h"

using namespace YVST3;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tarnwick-editor-screenshot: %s\n", message.c_str());
  return 1;
}

bool SameBitmap(const YBitmap& a, const YBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() == 0) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetWidth()) * sizeof(YColor)) != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: tarnwick-editor-screenshot <bundle.vst3> <output.png>");
  YVST3TestHost host;
  if (!host.LoadBundle(argv[1])) return Fail(host.LastError());
  const YVST3ClassInfo* effect = host.FindClass(kVstAudioEffectClass);
  if (effect == nullptr) return Fail("the bundle has no audio effect");
  std::unique_ptr<YVST3TestPlugin> plugin = host.CreatePlugin(effect->cid);
  if (!plugin) return Fail(host.LastError());
  IPlugView* view = plugin->Controller()->createView("editor");
  if (view == nullptr) return Fail("the plug-in has no editor");
  YVST3TestRunLoop loop;
  YVST3TestFrame frame(&loop);
  view->setFrame(&frame);
  ViewRect size{};
  if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
    return Fail("the editor has no size");
  X11ParentWindow parent(size.getWidth(), size.getHeight());
  if (parent.Id() == 0) return Fail("cannot open the display (run under xvfb-run -a)");
  frame.Resizer = [&parent](int32_t width, int32_t height) { parent.Resize(width, height); };
  int result = 0;
  if (view->attached(reinterpret_cast<void*>(uintptr_t(parent.Id())), kPlatformTypeX11EmbedWindowID) != kResultOk) {
    result = Fail("the editor did not open");
  } else {
    // Settled: two pictures a few ticks apart alike.
    YBitmap picture;
    YBitmap previous;
    bool settled = false;
    const auto start = std::chrono::steady_clock::now();
    while (!settled && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      for (int i = 0; i < 4; ++i) {
        loop.RunOnce(25);
        parent.Drain();
      }
      if (!parent.Capture(picture)) continue;
      settled = SameBitmap(picture, previous);
      previous = picture;
    }
    if (!settled) {
      result = Fail("the editor's painting did not settle");
    } else {
      try {
        picture.SavePNGFile(YString::FromCString(argv[2]));
        std::printf("%s: %dx%d\n", argv[2], int(picture.GetWidth()), int(picture.GetHeight()));
      } catch (const YException& e) {
        result = Fail("cannot write " + std::string(argv[2]));
      }
    }
    view->removed();
  }
  view->setFrame(nullptr);
  view->release();
  return result;
}
