// The edit field's lines, scroll bars, hit tests and painting.

#include <algorithm>

#include "graphics/YClipGuard.h"
#include "graphics/YContentBlock.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YScrollBar.h"

namespace {

constexpr char16_t LineBreak = 10;
// Text layout flags: one line at the top; one line centred vertically; centred
// horizontally.
constexpr uint8_t LineAtTop = 0x10;
constexpr uint8_t LineCentredVertically = 0x18;
constexpr uint8_t CentredHorizontally = 0x01;
constexpr YColor InvertWhite = YColor::FromValue(0xFFFFFFFFu);

int32_t Advance(const YFont* font, char16_t unit) { return font != nullptr ? font->GetCharAdvance(unit) : 0; }
// In 26.6: widths add the advances up unrounded and round once, as the text
// layout places the drawn glyphs (YFont.h), so the cursor stands where the
// glyphs are drawn.
int64_t Advance64(const YFont* font, char16_t unit) { return font != nullptr ? font->GetCharAdvance64(unit) : 0; }

// How many units of the first line of the piece fit into width (YFont::FitText
// on a part of a text, without copying it).
int32_t FitPart(const YFont* font, const YString& text, int32_t start, int32_t count, int32_t width) {
  int64_t running = 0;
  int32_t index = 0;
  for (; index < count; ++index) {
    const char16_t c = text[start + index];
    if (c == LineBreak) break;
    if (c < 32 && c != u'\t') continue;
    const int64_t advance = Advance64(font, c);
    if (YFont::RoundToPixels(running + advance) > width) break;
    running += advance;
  }
  return index;
}

}  // namespace

int32_t YEditControl::TextWidth(const YFont* textFont, const YString& shown, int32_t start, int32_t count) {
  int64_t width = 0;
  for (int32_t i = 0; i < count; ++i) width += Advance64(textFont, shown[start + i]);
  return YFont::RoundToPixels(width);
}

YFont* YEditControl::GetLayoutFont() { return GetFont(); }

int32_t YEditControl::GetLineHeight() { return GetFontLineHeight(GetLayoutFont()); }

int32_t YEditControl::LineWidth(const YFont* textFont, int32_t start, int32_t count) const {
  return TextWidth(textFont, text, start, count);
}

int32_t YEditControl::FitLine(const YFont* textFont, int32_t start, int32_t count, int32_t width) const {
  return FitPart(textFont, text, start, count, width);
}

int32_t YEditControl::WrapCount(const YFont* textFont, int32_t start, int32_t remaining, int32_t width) const {
  if (textFont == nullptr) {
    // Nothing has a width: lines end only at line feeds.
    for (int32_t i = 0; i < remaining; ++i) {
      if (text[start + i] == LineBreak) return i + 1;
    }
    return remaining;
  }
  // The piece looked at grows until the fit ends inside it, so a long text
  // is never copied whole for each of its lines.
  int32_t chunk = std::min(remaining, std::max(width, 0) + 2);
  for (;;) {
    const int32_t fitted = textFont->FitWords(text.Mid(start, chunk), width);
    if (fitted < chunk || chunk >= remaining) return fitted;
    chunk = chunk > remaining / 2 ? remaining : chunk * 2;
  }
}

// ---- lines ----

void YEditControl::RebuildLines() {
  if (!IsMultiLine()) {
    lines.Free();
    UpdateScrollBars();
    return;
  }
  lines.Free();
  const YRect area = GetTextArea(clientRect);
  const int32_t width = area.Right - area.Left + 1;
  if (width <= 0) return;
  YFont* textFont = GetLayoutFont();
  const int32_t length = text.GetLength();
  if (length > 0 && (editFlags & WrapLines) == 0) {
    widestLine = 0;
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
      if (text[i] != LineBreak) continue;
      lines.Add(Line{start, i - start});
      widestLine = std::max(widestLine, LineWidth(textFont, start, i - start));
      start = i + 1;
    }
    if (start < length) {
      lines.Add(Line{start, length - start});
      widestLine = std::max(widestLine, LineWidth(textFont, start, length - start));
    } else {
      lines.Add(Line{length, 0});
    }
  } else if (length > 0) {
    int32_t p = 0;
    int32_t remaining = length;
    while (remaining > 0) {
      // A text area narrower than one character still takes one per line.
      const int32_t n = std::max(WrapCount(textFont, p, remaining, width - 1), 1);
      p += n;
      remaining -= n;
      if (text[p - 1] != LineBreak) {
        lines.Add(Line{p - n, n});
        continue;
      }
      lines.Add(Line{p - n, n - 1});
      if (remaining == 0) lines.Add(Line{p, 0});
    }
  }
  if (lines.IsEmpty()) lines.Add(Line{0, 0});
  topLine = std::max(std::min(topLine, lines.GetCount() - 1), 0);
  const int32_t lineHeight = GetLineHeight();
  visibleLines = lineHeight > 0 ? int32_t(area.GetHeight() / lineHeight) : 0;
  UpdateScrollBars();
}

void YEditControl::UpdateScrollBars() {
  if (!IsMultiLine()) {
    if (vScrollBar->Has(Flag::Visible)) vScrollBar->SetVisible(false);
    if (hScrollBar->Has(Flag::Visible)) hScrollBar->SetVisible(false);
    return;
  }
  const bool wrap = (editFlags & WrapLines) != 0;
  if (hScrollBar->Has(Flag::Visible) == wrap) hScrollBar->SetVisible(!wrap);
  if (!vScrollBar->Has(Flag::Visible)) vScrollBar->SetVisible(true);
  if (!wrap) {
    const YRect area = GetTextArea(clientRect);
    const int32_t page = std::max(std::min(widestLine + 1, area.Right - area.Left), 1);
    hScrollBar->minimum = 0;
    hScrollBar->maximum = widestLine;
    hScrollBar->pageSize = page;
    hScrollBar->position = std::max(std::min(horizontalOffset, widestLine + 1 - page), 0);
    hScrollBar->Enable(page <= widestLine);
    hScrollBar->Invalidate();
    horizontalOffset = hScrollBar->position;
  }
  const int32_t count = lines.GetCount();
  const int32_t page = std::max(std::min(visibleLines, count), 1);
  vScrollBar->minimum = 0;
  vScrollBar->maximum = count - 1;
  vScrollBar->pageSize = page;
  vScrollBar->position = std::max(std::min(topLine, count - page), 0);
  vScrollBar->Enable(page < count);
  vScrollBar->Invalidate();
  topLine = vScrollBar->position;
}

int32_t YEditControl::GetCursorLine() const {
  if (lines.IsEmpty()) return -1;
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    if (lines[i].Start <= cursor && cursor <= lines[i].Start + lines[i].Length) return i;
  }
  return lines.GetCount() - 1;
}

void YEditControl::EnsureCursorVisible() {
  if (!IsMultiLine()) return;
  const int32_t line = GetCursorLine();
  if (line < 0) return;
  if (line < topLine) {
    topLine = line;
    UpdateScrollBars();
    Invalidate();
  } else if (line >= topLine + visibleLines) {
    topLine = line - visibleLines + 1;
    UpdateScrollBars();
    Invalidate();
  }
  if ((editFlags & WrapLines) != 0) return;
  const Line& current = lines[line];
  const int32_t x = LineWidth(GetLayoutFont(), current.Start, std::clamp(cursor - current.Start, 0, current.Length));
  const YRect area = GetTextArea(clientRect);
  const int32_t width = area.Right - area.Left + 1;
  const int32_t before = horizontalOffset;
  if (x < horizontalOffset) {
    horizontalOffset = std::max(x, 0);
  } else if (x >= horizontalOffset + width) {
    horizontalOffset = x - width + 1;
  }
  if (horizontalOffset == before) return;
  UpdateScrollBars();
  Invalidate();
}

YString YEditControl::GetDisplayText() const {
  YString shown = text;
  if (maskCharacter == 0 || IsMultiLine() || shown.IsEmpty()) return shown;
  char16_t* units = shown.MutableChars();
  for (int32_t i = 0; i < shown.GetLength(); ++i) units[i] = maskCharacter;
  return shown;
}

int32_t YEditControl::PositionFromPoint(int32_t x, int32_t y) {
  // Clicks never move the cursor in centred text.
  if ((editFlags & CenterText) != 0) return cursor;
  const YRect area = GetTextArea(clientRect);
  YFont* textFont = GetLayoutFont();
  if (IsMultiLine()) {
    if (lines.IsEmpty()) return 0;
    const int32_t lineHeight = std::max(GetLineHeight(), 1);
    const int32_t row = std::clamp((y - area.Top + lineHeight * topLine) / lineHeight, 0, lines.GetCount() - 1);
    const Line& line = lines[row];
    return line.Start + FitLine(textFont, line.Start, line.Length, std::max(x - area.Left + horizontalOffset, 0));
  }
  const YString shown = GetDisplayText();
  const int32_t first = std::min(horizontalOffset, shown.GetLength());
  int32_t dx = x - area.Left;
  if (dx >= 0) return first + FitPart(textFont, shown, first, shown.GetLength() - first, dx);
  int32_t answer = first - 1;
  while (answer >= 1) {
    dx += Advance(textFont, shown[answer]);
    if (dx >= 0) break;
    --answer;
  }
  return answer;
}

// ---- the control operations ----

void YEditControl::UpdateRectangles() {
  YControl::UpdateRectangles();
  RebuildLines();
}

void YEditControl::GetMinimalContentSize(int32_t& /*width*/, int32_t& height) { height = rows * GetLineHeight(); }

int32_t YEditControl::GetResizeFlags() { return IsMultiLine() ? 3 : 1; }

void YEditControl::PaintContent(YDrawer& drawer) {
  const YString shown = GetDisplayText();
  if (shown.IsEmpty()) {
    selectionEnd = NoSelection;
    selectionAnchor = cursor;
  }
  YFont* textFont = GetLayoutFont();
  const YColor color = drawer.GetColor(textColorIndex);
  const YRect area = GetTextArea(clientRect);
  YClipGuard clip(drawer, area, true);
  if (clip.IsEmpty()) return;
  if (shown.IsEmpty() && !HasFocus()) return;
  const bool caret = caretPhase == 1 && !IsReadOnly();
  const YLineStyle caretLine{InvertWhite, 1, BlendInvert};
  const uint8_t centred = (editFlags & CenterText) != 0 ? CentredHorizontally : 0;
  int32_t first = 0;
  int32_t last = -1;
  if (HasSelection()) GetSelectionRange(first, last);

  if (IsMultiLine()) {
    const int32_t lineHeight = GetLineHeight();
    const int32_t left = area.Left - horizontalOffset;
    for (int32_t i = std::max(topLine, 0); i < lines.GetCount(); ++i) {
      const int32_t y = area.Top + (i - topLine) * lineHeight;
      if (y > area.Bottom) break;
      const Line& line = lines[i];
      drawer.AlignedTextOut(textFont, YRect{left, y, area.Right, area.Bottom}, text.Mid(line.Start, line.Length),
                            uint8_t(LineAtTop | centred), color, BlendAlphaBlend);
      const int32_t s = std::max(first - line.Start, 0);
      const int32_t e = std::min(last - line.Start, line.Length - 1);
      if (e >= s) {
        const int32_t x = left + LineWidth(textFont, line.Start, s);
        const int32_t w = LineWidth(textFont, line.Start + s, e - s + 1);
        drawer.FillRectangle(YRect{x, y, x + w - 1, y + lineHeight - 1}, InvertWhite, BlendInvert);
      }
      const int32_t at = cursor - line.Start;
      if (caret && at >= 0 && (at <= line.Length || i == lines.GetCount() - 1)) {
        const int32_t x = left + LineWidth(textFont, line.Start, std::min(at, line.Length));
        drawer.Line(YPoint{x, y}, YPoint{x, y + lineHeight - 1}, caretLine);
      }
    }
    return;
  }

  // One line: scroll sideways so that the cursor stays in view.
  const int32_t length = shown.GetLength();
  const int32_t areaWidth = area.Right - area.Left;
  const int32_t before = horizontalOffset;
  if (TextWidth(textFont, shown, 0, length) < areaWidth) {
    horizontalOffset = 0;
  } else if (cursor < horizontalOffset) {
    horizontalOffset = cursor;
  } else {
    int32_t width = TextWidth(textFont, shown, horizontalOffset, std::min(cursor, length) - horizontalOffset);
    while (width > areaWidth && horizontalOffset < length) {
      width -= Advance(textFont, shown[horizontalOffset]);
      ++horizontalOffset;
    }
  }
  if (horizontalOffset != before) UpdateScrollBars();
  const int32_t offset = std::min(horizontalOffset, length);
  drawer.AlignedTextOut(textFont, area, shown.Mid(offset, length - offset), uint8_t(LineCentredVertically | centred),
                        color, BlendAlphaBlend);
  // A selection that ends left of the view shows nothing.
  if (last >= first && last >= offset) {
    const int32_t s = std::max(first - offset, 0);
    const int32_t e = std::max(last - offset, 0);
    const int32_t x = area.Left + TextWidth(textFont, shown, offset, s);
    const int32_t w = TextWidth(textFont, shown, offset + s, e - s + 1);
    drawer.FillRectangle(YRect{x, area.Top, x + w - 1, area.Bottom}, InvertWhite, BlendInvert);
  }
  if (caret) {
    const int32_t x = area.Left + TextWidth(textFont, shown, offset, std::max(std::min(cursor, length) - offset, 0));
    drawer.Line(YPoint{x, area.Top}, YPoint{x, area.Bottom}, caretLine);
  }
}
