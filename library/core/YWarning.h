#pragma once
// The framework's one way to warn the user. A warning never blocks: the GUI
// layer installs its message box once it exists and a display is present;
// until then (scanners, tests, headless hosts) the text goes to standard
// error. Every warning is also handed to the diagnostic sink
// (ReportSystemException), so a test that captures reports sees warnings too.
//
//   ShowWarningBox(YString("Could not open the preset."));

#include "core/YString.h"

// Shows the warning (see above). Never raises; safe from any thread.
void ShowWarningBox(const YString& text);

// The display that replaces standard error (the GUI layer's box). Returns the
// display it replaces; nullptr goes back to standard error. A display must
// not block the calling thread.
using YWarningDisplay = void (*)(const YString& text);
YWarningDisplay SetWarningDisplay(YWarningDisplay display);

// The text on standard error as one line, where warnings go without a
// display (and where a display sends one it cannot show).
void WriteWarningToStandardError(const YString& text);
