#pragma once
// Developer tools that record a window: a screenshot into a bitmap (the main
// menu's "Save screenshot"), numbered screenshot files in the user data
// folder ("SCREENSHOTS/<product>/<product>NN.png", the first free number of
// 00 to 99, 99 overwritten when all are taken) and the control-structure dump
// ("ControlStructure_<window id>.xml" in the user temporary folder). The last
// two run on a right click over a caption button or title with Ctrl and
// Shift held (with Alt as well: the dump).
//
// The product name of the screenshot files is the GUI module's name without
// the maker's name (the description's company) followed by a blank. File
// names built from window or module names refuse "/" and "..".

#include "core/YString.h"

class YBitmap;
class YControl;

namespace YWindowCapture {

inline constexpr char ScreenshotFolder[] = "SCREENSHOTS";
inline constexpr char StructurePrefix[] = "ControlStructure_";
inline constexpr char StructureRootName[] = "ControlStructure";
inline constexpr char UnsafeNameText[] = "The window's name cannot be used as a file name.";
inline constexpr int32_t ScreenshotNumbers = 100;

// Every "<maker> " removed (ASCII case ignored), the search going on from
// where each removal was; an empty maker removes nothing.
YString StripMakerName(const YString& name, const YString& maker);
// stem + "00".."99" + ".png": the first that does not exist, else "99".
YString NextScreenshotPath(const YString& stem);
// Raises UnsafeNameText for an empty name or one holding "/" or "..".
void CheckFileNamePart(const YString& name);
// The user temporary folder ("!temp" of the user data root, created when
// missing) joined with the file name.
YString GetUserTempFilePath(const YString& fileName);
// The name of the window's GUI module (empty without one).
YString GetModuleName(const YControl& window);
// Writes the bitmap as the next numbered screenshot of the product under the
// folder; the path written.
YString SaveNumberedScreenshot(const YBitmap& bitmap, const YString& folder, const YString& productName);

}  // namespace YWindowCapture

// Makes GenerateManual the caption bars' right-click tool, with the maker's
// name to take out of the screenshot names (the latest given serves).
void InstallCaptionTool(const YString& maker);

// The right click's tool of a caption: nothing unless the window's native
// window exists and Ctrl and Shift are held; then with Alt the dump, without
// it the next screenshot file.
void GenerateManual(YControl* window, const YString& maker);
// The picture of the control's top-level window into the bitmap; the wait
// cursor ends on every path, an exception passes on.
void CaptureWindowScreenshot(YControl* control, YBitmap& bitmap);
// The next numbered screenshot file; a YException is shown in the error box.
void CaptureManualScreenshots(YControl* window, const YString& maker);
// The window's control-structure file; a YException is shown in the error box.
void DumpControlStructure(YControl* window);
