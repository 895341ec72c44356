#include "editor/YManualGenerator.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormat.h"
#include "editor/YWindowCapture.h"
#include "graphics/YBitmap.h"
#include "gui/YControl.h"
#include "gui/YManualWriter.h"
#include "system/YFile.h"
#include "system/YXmlEntities.h"

namespace YManualGenerator {

namespace {

void ThrowWindowClosed() { ThrowException(YString::FromCString(WindowClosedText), 0); }

int32_t HeadingLevel(int32_t depth) { return std::clamp(2 + depth, 2, 6); }

}  // namespace

void WriteSubWindowSection(YControl& window, YManualWriter& writer, const YString& text, int32_t /*option*/) {
  if (!window.IsWindowOnScreen()) ThrowWindowClosed();
  YBitmap picture;
  CaptureWindowScreenshot(&window, picture);
  if (!window.IsWindowOnScreen() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) ThrowWindowClosed();

  const int32_t number = writer.ImageCount + 1;
  YFormat name = YFormat::FromLiteral("{0}{1}.png");
  name << ImagePrefix << number;
  picture.SavePNGFile(YFile::CombinePath(writer.ImageFolder, name.GetText()));
  writer.ImageCount = number;

  const YString caption = EscapeXmlText(text.IsEmpty() ? window.GetCaption() : text);
  writer.Html.Append(YString("<div class=\"subwindow\">\n").View());
  if (!caption.IsEmpty()) {
    YFormat heading = YFormat::FromLiteral("<h{0}>{1}</h{2}>\n");
    const int32_t level = HeadingLevel(writer.Depth);
    heading << level << caption << level;
    writer.Html.Append(heading.GetText().View());
  }
  YFormat image = YFormat::FromLiteral("<img src=\"{0}\" width=\"{1}\" height=\"{2}\" alt=\"{3}\">\n</div>\n");
  image << name.GetText() << picture.GetWidth() << picture.GetHeight() << caption;
  writer.Html.Append(image.GetText().View());
}

}  // namespace YManualGenerator

void InstallManualGenerator() { YManualWriter::SetSectionWriter(&YManualGenerator::WriteSubWindowSection); }
