#pragma once
// The HTML manual's window sections: the part of the manual generator that
// YControl::DocumentSubWindow calls for a window shown for the manual. The
// window's picture is written into the writer's image folder as the next
// "window<N>.png" and the section goes into the writer's HTML:
//
//   <div class="subwindow">
//   <h2>Title</h2>
//   <img src="window1.png" width="300" height="200" alt="Title">
//   </div>
//
// The heading is h2 at nesting depth 0, one level lower per depth (h6 at
// most); its text is the caller's text, or the window's title without one,
// and an empty one writes no heading. A window that is not on the screen
// when its picture is taken, or has gone once it is taken, raises
// WindowClosedText and writes nothing.

#include <cstdint>

#include "core/YString.h"

class YControl;
struct YManualWriter;

namespace YManualGenerator {

inline constexpr char WindowClosedText[] = "Window has been unexpectedly closed.";
inline constexpr char ImagePrefix[] = "window";

// The section of a shown window; the option is not read.
void WriteSubWindowSection(YControl& window, YManualWriter& writer, const YString& text, int32_t option);

}  // namespace YManualGenerator

// Makes WriteSubWindowSection the writer that DocumentSubWindow calls.
void InstallManualGenerator();
