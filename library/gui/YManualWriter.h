#pragma once
// YManualWriter: what the HTML manual is written into while the Document
// operations of controls and graph items run: the page's HTML, the folder the
// window pictures go to with the count written so far, and the nesting depth
// of the documentation under way (the sections of the items inside a control
// go one level deeper). It lives with the control framework, its lowest
// user; the manual generator itself sits in the editor layer and installs the
// writer of window sections that YControl::DocumentSubWindow calls.
//
// Windows are documented through their picture, so the framework-wide mode
// of the manual is the GPU mode: in mode 2 (OpenGL without an offscreen
// framebuffer) the graph editors do not document their items (which show
// windows) and the buttons' document hooks stay unconnected.

#include <cstdint>

#include "core/YEventKinds.h"
#include "core/YString.h"

class YControl;

struct YManualWriter {
  // The mode in which windows are not documented.
  static constexpr int32_t NoWindowsMode = 2;
  // The manual's mode (the GPU mode, 0..2).
  static int32_t GetMode();
  // Whether windows are shown and pictured for the manual (mode not 2).
  static bool DocumentsWindows() { return GetMode() != NoWindowsMode; }

  // Writes the documentation section of a window that DocumentSubWindow has
  // shown; text and option are the caller's.
  using SectionWriter = void (*)(YControl& window, YManualWriter& writer, const YString& text, int32_t option);
  // None until the manual generator installs one; without one, windows
  // documented for the manual are shown and cancelled without a section.
  static void SetSectionWriter(SectionWriter writer);
  static SectionWriter GetSectionWriter();

  // One level deeper for the guard's life.
  class Nested {
   public:
    explicit Nested(YManualWriter& writer) : Writer(writer) { ++Writer.Depth; }
    ~Nested() { --Writer.Depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    YManualWriter& Writer;
  };

  YString Html;
  // Where the pictures are written (the page's own folder: the page names
  // them without a path).
  YString ImageFolder;
  int32_t ImageCount = 0;
  int32_t Depth = 0;
};

// The argument of a manual-generator event: the writer, and the control that
// fires it.
struct YManualEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  YManualWriter* Writer = nullptr;
};
