#include "editor/YWindowCapture.h"

#include "core/YException.h"
#include "core/YStringCompare.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "gui/YControl.h"
#include "gui/YControlDescription.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YMessageBox.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

YString CaptureText(const char* text) { return YString::FromCString(text); }

YControl* TopLevelOf(YControl* control) { return control->root != nullptr ? control->root : control; }

// The window system's picture of the top-level window.
void TakeScreenShot(YControl* control, YBitmap& bitmap) {
  YControl* window = TopLevelOf(control);
  if (!window->HasWindowSystem()) return;
  window->GetWindowSystem()->GetScreenShot(window, bitmap);
}

bool StartsWithNoCase(YTextView text, int32_t at, YTextView part) {
  if (at + part.Length > text.Length) return false;
  for (int32_t i = 0; i < part.Length; ++i)
    if (FoldAsciiCase(text[at + i]) != FoldAsciiCase(part[i])) return false;
  return true;
}

}  // namespace

namespace YWindowCapture {

YString StripMakerName(const YString& name, const YString& maker) {
  if (maker.IsEmpty()) return name;
  YString part = maker;
  part.Append(u' ');
  YString out;
  const YTextView text = name.View();
  int32_t i = 0;
  while (i < text.Length) {
    if (StartsWithNoCase(text, i, part.View())) {
      i += part.View().Length;
      continue;
    }
    out.Append(text[i]);
    ++i;
  }
  return out;
}

YString NextScreenshotPath(const YString& stem) {
  YString candidate;
  for (int32_t i = 0; i < ScreenshotNumbers; ++i) {
    candidate = stem;
    candidate.Append(char16_t(u'0' + i / 10));
    candidate.Append(char16_t(u'0' + i % 10));
    candidate.Append(".png");
    if (!YFile::Exists(candidate)) break;
  }
  return candidate;
}

void CheckFileNamePart(const YString& name) {
  if (name.IsEmpty() || name.FindNoCase("/") >= 0 || name.FindNoCase("..") >= 0)
    ThrowException(YString::FromCString(UnsafeNameText), 0);
}

YString GetUserTempFilePath(const YString& fileName) {
  return YFile::CombinePath(YDataFolders::GetSystemFolder(YDataFolders::Temporary), fileName);
}

YString GetModuleName(const YControl& window) {
  for (const YControl* c = &window; c != nullptr; c = c->owner != nullptr ? c->owner : c->parent) {
    if (c->guiModule != nullptr) return c->guiModule->GetName();
    if (c->root != nullptr && c->root != c && c->root->guiModule != nullptr) return c->root->guiModule->GetName();
  }
  return YString();
}

YString SaveNumberedScreenshot(const YBitmap& bitmap, const YString& folder, const YString& productName) {
  CheckFileNamePart(productName);
  const YString productFolder = YFile::CombinePath(folder, productName);
  YFile::CreateFullPath(productFolder);
  const YString path = NextScreenshotPath(YFile::CombinePath(productFolder, productName));
  bitmap.SavePNGFile(path);
  return path;
}

}  // namespace YWindowCapture

namespace {
YString& CaptionToolMaker() {
  static YString maker;
  return maker;
}
void RunCaptionTool(YControl* window) { GenerateManual(window, CaptionToolMaker()); }
}  // namespace

void InstallCaptionTool(const YString& maker) {
  CaptionToolMaker() = maker;
  SetCaptionRightClickTool(&RunCaptionTool);
}

void GenerateManual(YControl* window, const YString& maker) {
  if (window == nullptr || !window->HasWindowSystem()) return;
  uint8_t state = 0;
  window->GetInputState(state);
  constexpr uint8_t needed = YControlEvent::ControlKey | YControlEvent::ShiftKey;
  if ((state & needed) != needed) return;
  if ((state & YControlEvent::AltKey) != 0) {
    DumpControlStructure(window);
  } else {
    CaptureManualScreenshots(window, maker);
  }
}

void CaptureWindowScreenshot(YControl* control, YBitmap& bitmap) {
  YWaitCursorScope wait;
  TakeScreenShot(control, bitmap);
}

void CaptureManualScreenshots(YControl* window, const YString& maker) {
  YWaitCursorScope wait;
  try {
    const YString folder = YDataFolders::GetDataPath_File_User(CaptureText(YWindowCapture::ScreenshotFolder), false);
    YBitmap bitmap;
    TakeScreenShot(window, bitmap);
    const YString product = YWindowCapture::StripMakerName(YWindowCapture::GetModuleName(*window), maker);
    YWindowCapture::SaveNumberedScreenshot(bitmap, folder, product);
  } catch (const YException& error) {
    ShowErrorMessage(window, YCaptionRef(error.GetMessage(), 0));
  }
}

void DumpControlStructure(YControl* window) {
  YWaitCursorScope wait;
  try {
    YControl* top = TopLevelOf(window);
    YWindowCapture::CheckFileNamePart(top->name);
    YString fileName = CaptureText(YWindowCapture::StructurePrefix);
    fileName.Append(top->name.View());
    fileName.Append(".xml");
    const YString path = YWindowCapture::GetUserTempFilePath(fileName);
    YXmlNode root;
    root.SetName(CaptureText(YWindowCapture::StructureRootName));
    WriteControlStructure(top, root);
    SaveXmlTextToFile(root, path, false);
  } catch (const YException& error) {
    ShowErrorMessage(window, YCaptionRef(error.GetMessage(), 0));
  }
}
