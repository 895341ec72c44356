#include "graphics/YCaption.h"

#include <algorithm>

#include "core/YFormat.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YContent.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

YCaptionPainter::~YCaptionPainter() = default;
YCaptionAttachment::~YCaptionAttachment() = default;

// ---- construction, copy, reset ----

YCaption::YCaption() { Reset(); }

YCaption::YCaption(const YCaption& other)
    : Flags(other.Flags),
      Text(other.Text),
      TextLayoutFlags(other.TextLayoutFlags),
      TextOpacity(other.TextOpacity),
      TextColorIndex(other.TextColorIndex),
      ExplicitColor(other.ExplicitColor),
      TextSource(other.TextSource),
      FontIndex(other.FontIndex),
      ImageFitFlags(other.ImageFitFlags),
      ImageOpacity(other.ImageOpacity),
      ImageColorIndex(other.ImageColorIndex),
      ImageKind(other.ImageKind),
      Image(other.Image),
      ImageIndex(other.ImageIndex),
      ImageCallbackSource(other.ImageCallbackSource),
      ImagePosition(other.ImagePosition),
      SpaceBetweenTextAndImage(other.SpaceBetweenTextAndImage),
      PaintHandler(other.PaintHandler),
      Painter(other.Painter),
      BorderX(other.BorderX),
      BorderY(other.BorderY),
      BlockAlignment(other.BlockAlignment),
      NaturalWidthLimit(other.NaturalWidthLimit),
      AttachmentOwnership(other.AttachmentOwnership),
      Attachment(other.Attachment),
      OwnedAttachment(other.OwnedAttachment) {
  if ((Flags & FlagPainterOwned) != 0 && other.Painter != nullptr) {
    OwnedPainter = other.Painter->Clone();
    Painter = OwnedPainter.get();
  }
  if (other.Content != nullptr) {
    OwnedContent = std::make_unique<YContent>(*other.Content);
    Content = OwnedContent.get();
  }
}

YCaption::~YCaption() { ReleaseOwned(); }

void YCaption::ReleaseOwned() {
  OwnedPainter.reset();
  Painter = nullptr;
  Flags = uint16_t(Flags & ~(FlagPainter | FlagPainterOwned));
  OwnedAttachment.reset();
  Attachment = nullptr;
  OwnedContent.reset();
  Content = nullptr;
}

void YCaption::Reset() {
  ReleaseOwned();
  Flags = 0;
  Text = YString();
  TextLayoutFlags = 8;
  TextOpacity = 255;
  TextColorIndex = 0;
  TextSource = nullptr;
  FontIndex = -1;
  ImageFitFlags = 0;
  ImageOpacity = 255;
  ImageColorIndex = 1;
  ImageKind = ImageBitmap;
  Image = nullptr;
  ImageIndex = 0;
  ImageCallbackSource = nullptr;
  ImagePosition = ImageLeft;
  SpaceBetweenTextAndImage = 0;
  PaintHandler = nullptr;
  AttachmentOwnership = AttachmentBorrowed;
}

// ---- setters ----

void YCaption::SetText(const YString& text) {
  Flags |= FlagText;
  Text = text;
  TextSource = nullptr;
}

void YCaption::SetImageKind(int32_t kind) {
  Flags |= FlagImage;
  ImageKind = kind;
}

void YCaption::SetBitmap(YBitmap* bitmap) {
  SetImageKind(ImageBitmap);
  Image = bitmap;
}

void YCaption::SetAlphaMask(YAlphaMask* mask, int32_t colorIndex) {
  SetImageKind(ImageAlphaMask);
  Image = mask;
  ImageColorIndex = colorIndex;
}

void YCaption::SetIcon(int32_t index) {
  SetImageKind(ImageStyleIcon);
  ImageIndex = index;
}

void YCaption::SetStyleBitmap(int32_t index) {
  SetImageKind(ImageStyleBitmap);
  ImageIndex = index;
}

void YCaption::SetImageSource(ImageSource source) {
  SetImageKind(ImageCallback);
  ImageCallbackSource = std::move(source);
}

void YCaption::SetBorders(YPoint borders) {
  BorderX = int16_t(borders.X);
  BorderY = int16_t(borders.Y);
  Flags |= FlagBorderX | FlagBorderY;
}

void YCaption::SetPainter(std::unique_ptr<YCaptionPainter> painter) {
  OwnedPainter = std::move(painter);
  Painter = OwnedPainter.get();
  Flags |= FlagPainter | FlagPainterOwned;
}

void YCaption::SetSharedPainter(YCaptionPainter* painter) {
  OwnedPainter.reset();
  Painter = painter;
  Flags = uint16_t((Flags | FlagPainter) & ~FlagPainterOwned);
}

void YCaption::SetPaintCallback(PaintCallback callback) {
  PaintHandler = std::move(callback);
  Flags |= FlagPainter;
}

void YCaption::SetFormattedText(const YString& markup) {
  const bool singleLine = (TextLayoutFlags & 0x10) != 0;
  auto content = std::make_unique<YContent>();
  content->SingleLine = singleLine;
  YContent* parsing = content.get();
  SetContent(std::move(content));
  parsing->SetText(markup);
}

void YCaption::SetContent(std::unique_ptr<YContent> content) {
  Reset();
  Flags |= FlagContent;
  OwnedContent = std::move(content);
  Content = OwnedContent.get();
}

void YCaption::AttachOwned(std::unique_ptr<YCaptionAttachment> attachment) {
  OwnedAttachment = std::move(attachment);
  Attachment = OwnedAttachment.get();
  AttachmentOwnership = Attachment != nullptr ? AttachmentOwned : AttachmentNone;
}

void YCaption::AttachBorrowed(YCaptionAttachment* attachment) {
  OwnedAttachment.reset();
  Attachment = attachment;
  AttachmentOwnership = AttachmentBorrowed;
}

int32_t YCaption::GetBorderX(YDrawer& drawer) const {
  return (Flags & FlagBorderX) != 0 ? BorderX : drawer.GetMetric(2);
}

int32_t YCaption::GetBorderY(YDrawer& drawer) const {
  return (Flags & FlagBorderY) != 0 ? BorderY : drawer.GetMetric(3);
}

// ---- descriptions ----

namespace {

struct DescriptionKeys {
  YHashedName Markup = YHashedName::FromAscii("stml");
  YHashedName Text = YHashedName::FromAscii("text");
  YHashedName Icon = YHashedName::FromAscii("icon");
  YHashedName Bitmap = YHashedName::FromAscii("bitmap");
  YHashedName Font = YHashedName::FromAscii("font");
  YHashedName Alignment = YHashedName::FromAscii("alignment");
  YHashedName BorderX = YHashedName::FromAscii("borderx");
  YHashedName BorderY = YHashedName::FromAscii("bordery");
  YHashedName Space = YHashedName::FromAscii("spacebetweentextandbitmap");
};

const DescriptionKeys& Keys() {
  static const DescriptionKeys keys;
  return keys;
}

// The word's place in the table; 0 for a word not in it.
int32_t WordIndex(const YKeywordTableBase& table, const YVariant& value) {
  const YString word = value.ToString();
  return std::max(table.Find(word), 0);
}

}  // namespace

void YCaption::LoadDescription(const YXmlNode& node) {
  const DescriptionKeys& keys = Keys();
  if (node.HasAttribute(keys.Markup)) {
    SetFormattedText(node.GetAttribute().ToString());
  } else {
    if (node.HasAttribute(keys.Text)) SetText(node.GetAttribute().ToString());
    if (node.HasAttribute(keys.Icon)) {
      SetIcon(WordIndex(StdIconKeywords(), node.GetAttribute()));
    } else if (node.HasAttribute(keys.Bitmap)) {
      SetStyleBitmap(WordIndex(BitmapKeywords(), node.GetAttribute()));
    }
  }
  if (node.HasAttribute(keys.Font)) FontIndex = WordIndex(FontKeywords(), node.GetAttribute());
  if (node.HasAttribute(keys.Alignment)) BlockAlignment = uint8_t(WordIndex(AlignmentKeywords(), node.GetAttribute()));
  if (node.HasAttribute(keys.BorderX)) {
    BorderX = int16_t(node.GetAttribute().GetInt());
    Flags |= FlagBorderX;
  }
  if (node.HasAttribute(keys.BorderY)) {
    BorderY = int16_t(node.GetAttribute().GetInt());
    Flags |= FlagBorderY;
  }
  if (node.HasAttribute(keys.Space)) SpaceBetweenTextAndImage = node.GetAttribute().GetInt();
}

// ---- measuring ----

YString YCaption::PrepareDisplayText(const YString& text) {
  static constexpr char16_t Mark[] = u" # ";
  const YTextView mark(Mark, 3);
  int32_t at = text.FindNoCase(mark, 0);
  if (at < 0) return text;
  YString shown = text;
  while (at >= 0) {
    shown.Replace(at, 3, YTextView(u" ", 1));
    at = shown.FindNoCase(mark, at + 1);
  }
  return shown;
}

YPoint YCaption::GetLogicalSize(const YRaster& image, YDrawer& drawer) {
  if (!image.IsScaled()) return YPoint{image.GetWidth(), image.GetHeight()};
  // A raster always has a pixel scale of at least 1; a zero would divide by zero.
  const int32_t scale = std::max<int32_t>(image.GetPixelScale(), 1);
  return YPoint{drawer.ScaleX(image.GetWidth()) / scale, drawer.ScaleY(image.GetHeight()) / scale};
}

namespace {

// The context in which a caption measures its content: style colour 0 and
// the font index, -1 taken as 0.
YContentContext MeasureContext(YContent* content, YDrawer& drawer, int32_t fontIndex) {
  return YContentContext{content, &drawer, fontIndex == -1 ? 0 : fontIndex, drawer.GetColor(0)};
}

// The content's height with lines broken only where they must.
int32_t NaturalContentHeight(YContent* content, const YContentContext& context, int32_t* width = nullptr) {
  int32_t used = 0;
  const int32_t height = content->HeightForWidth(context, YTextLayout::MaxExtent, used);
  if (width != nullptr) *width = used;
  return height;
}

}  // namespace

int32_t YCaption::GetContentWidthForHeight(YContent* content, YDrawer& drawer, int32_t height, int32_t fontIndex) {
  if (content == nullptr) return 0;
  const YContentContext context = MeasureContext(content, drawer, fontIndex);
  int64_t lo = content->MinimalWidth(context);
  int32_t widest = 0;
  NaturalContentHeight(content, context, &widest);
  int64_t hi = widest;
  while (hi - lo > 1) {
    const int64_t mid = (lo + hi) / 2;
    int32_t used = 0;
    if (content->HeightForWidth(context, int32_t(mid), used) > height)
      lo = mid;
    else
      hi = mid;
  }
  return int32_t(hi);
}

void YCaption::PaintContent(YContent* content, YDrawer& drawer, YRect rect, uint32_t flags, int32_t fontIndex,
                            YColor color) {
  if (content == nullptr) return;
  if (color.Alpha == 0) color = drawer.GetColor(0);
  const YContentContext context{content, &drawer, fontIndex == -1 ? 0 : fontIndex, color};
  content->Layout(context, int32_t(rect.GetWidth()), int32_t(rect.GetHeight()));
  content->Paint(context, rect, flags != 0);
}

// What every measuring operation starts from: borders, font, image and its
// logical size, the shown text and the spacing between text and image.
struct YCaption::Measure {
  Measure(const YCaption& caption, const YCaptionRef& holder, YDrawer& drawer)
      : BorderX(caption.GetBorderX(drawer)),
        BorderY(caption.GetBorderY(drawer)),
        Font(drawer.GetFont(caption.FontIndex)),
        Vertical(caption.ImagePosition == ImageBelow || caption.ImagePosition == ImageAbove),
        HasImage((caption.Flags & FlagImage) != 0),
        HasText((caption.Flags & FlagText) != 0) {
    if (HasImage) {
      Image = holder.GetImage(drawer);
      if (Image != nullptr) {
        const YPoint size = GetLogicalSize(*Image, drawer);
        ImageWidth = size.X;
        ImageHeight = size.Y;
      }
    }
    if (HasText) {
      YString text;
      holder.GetText(text);
      Text = PrepareDisplayText(text);
    }
    Spacing = std::max(drawer.GetMetric(Vertical ? 1 : 0), caption.SpaceBetweenTextAndImage);
  }

  // The text laid out without wrapping (lines end only at line feeds); an
  // empty text is one line of the font high.
  void TextSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    if (Font == nullptr) return;
    if (Text.IsEmpty()) {
      if (Font->GetFace() != nullptr) height = Font->GetFace()->GetLineHeight();
      return;
    }
    Font->GetTextSize(Text, width, height);
  }

  int32_t BorderX;
  int32_t BorderY;
  YFont* Font;
  bool Vertical;
  bool HasImage;
  bool HasText;
  YRaster* Image = nullptr;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  YString Text;
  int32_t Spacing = 0;
};

void YCaption::GetSize(const YCaptionRef& holder, YDrawer& drawer, int32_t& width, int32_t& height) const {
  const Measure m(*this, holder, drawer);
  width = 0;
  height = 0;
  if ((Flags & FlagPainter) != 0) {
    if (!PaintHandler && Painter != nullptr) Painter->GetSize(holder, drawer, width, height);
  } else if ((Flags & FlagContent) != 0) {
    if (Content != nullptr) NaturalContentSize(drawer, width, height);
  } else if ((Flags & FlagText) != 0) {
    int32_t textWidth = 0, textHeight = 0;
    m.TextSize(textWidth, textHeight);
    width = textWidth;
    height = textHeight;
    if (m.HasImage) {
      if (m.Vertical) {
        width = std::max(m.ImageWidth, textWidth);
        height = m.ImageHeight + textHeight + m.Spacing;
      } else {
        width = m.ImageWidth + textWidth + m.Spacing;
        height = std::max(m.ImageHeight, textHeight);
      }
    }
  } else if (m.HasImage) {
    width = m.ImageWidth;
    height = m.ImageHeight;
  }
  if (width > 0) width += 2 * m.BorderX;
  height += 2 * m.BorderY;
}

void YCaption::NaturalContentSize(YDrawer& drawer, int32_t& width, int32_t& height) const {
  const YContentContext context = MeasureContext(Content, drawer, FontIndex);
  height = NaturalContentHeight(Content, context);
  width = GetContentWidthForHeight(Content, drawer, height, FontIndex);
  if (NaturalWidthLimit <= 0 || width <= NaturalWidthLimit) return;
  int32_t used = 0;
  height = Content->HeightForWidth(context, NaturalWidthLimit, used);
  width = std::min(used, NaturalWidthLimit);
}

int32_t YCaption::GetWidth(const YCaptionRef& holder, YDrawer& drawer) const {
  const Measure m(*this, holder, drawer);
  if ((Flags & FlagPainter) != 0) {
    if (PaintHandler || Painter == nullptr) return 0;
    return Painter->GetMinimalWidth(holder, drawer) + 2 * m.BorderX;
  }
  if ((Flags & FlagContent) != 0) {
    const int32_t width = Content != nullptr ? Content->MinimalWidth(MeasureContext(Content, drawer, FontIndex)) : 0;
    return width + 2 * m.BorderX;
  }
  int32_t width = m.ImageWidth;
  if (m.HasText && !m.Text.IsEmpty()) {
    YPlainTextSource source(m.Text, m.Font);
    const int32_t textWidth = source.GetMinimalWidth(TextLayoutFlags);
    if (m.Vertical) {
      width = std::max(m.ImageWidth, textWidth);
    } else {
      width = m.ImageWidth + textWidth;
      if (m.HasImage) width += std::max(drawer.GetMetric(0), SpaceBetweenTextAndImage);
    }
  }
  return width + 2 * m.BorderX;
}

int32_t YCaption::GetHeight(const YCaptionRef& holder, YDrawer& drawer) const {
  const Measure m(*this, holder, drawer);
  if ((Flags & FlagPainter) != 0) {
    if (PaintHandler || Painter == nullptr) return 0;
    return Painter->GetHeight(holder, drawer) + 2 * m.BorderY;
  }
  if ((Flags & FlagContent) != 0) {
    int32_t width = 0, height = 0;
    if (Content != nullptr) NaturalContentSize(drawer, width, height);
    return height + 2 * m.BorderY;
  }
  int32_t height = m.ImageHeight;
  if (m.HasText && !m.Text.IsEmpty()) {
    int32_t textWidth = 0, textHeight = 0;
    m.TextSize(textWidth, textHeight);
    if (m.Vertical) {
      height = m.ImageHeight + textHeight;
      if (m.HasImage) height += std::max(drawer.GetMetric(1), SpaceBetweenTextAndImage);
    } else {
      height = std::max(m.ImageHeight, textHeight);
    }
  }
  return height + 2 * m.BorderY;
}

int32_t YCaption::GetHeightForWidth(const YCaptionRef& holder, YDrawer& drawer, int32_t width,
                                    int32_t* resultWidth) const {
  const Measure m(*this, holder, drawer);
  const int32_t available = width - 2 * m.BorderX;
  int32_t used = 0;
  int32_t height = 0;
  if ((Flags & FlagPainter) != 0) {
    if (PaintHandler || Painter == nullptr) {
      if (resultWidth != nullptr) *resultWidth = 0;
      return 0;
    }
    height = Painter->GetHeightForWidth(holder, drawer, available, &used);
  } else if ((Flags & FlagContent) != 0) {
    if (Content != nullptr)
      height = Content->HeightForWidth(MeasureContext(Content, drawer, FontIndex), available, used);
  } else {
    used = m.ImageWidth;
    height = m.ImageHeight;
    if (m.HasText && !m.Text.IsEmpty()) {
      YPlainTextSource source(m.Text, m.Font);
      int32_t textWidth = 0;
      if (m.HasImage && m.Vertical) {
        const int32_t textHeight = MeasureTextHeight(source, available, &textWidth, TextLayoutFlags);
        used = std::max(used, textWidth);
        height = m.ImageHeight + textHeight + m.Spacing;
      } else if (m.HasImage) {
        const int32_t textHeight =
            MeasureTextHeight(source, available - m.ImageWidth - m.Spacing, &textWidth, TextLayoutFlags);
        used = used + m.Spacing + textWidth;
        height = std::max(m.ImageHeight, textHeight);
      } else {
        height = MeasureTextHeight(source, available, &textWidth, TextLayoutFlags);
        used = textWidth;
      }
    }
  }
  if (resultWidth != nullptr) *resultWidth = used + 2 * m.BorderX;
  return height + 2 * m.BorderY;
}

int32_t YCaption::GetWidthForHeight(const YCaptionRef& holder, YDrawer& drawer, int32_t height) const {
  const Measure m(*this, holder, drawer);
  const int32_t available = height - 2 * m.BorderY;
  if ((Flags & FlagPainter) != 0) {
    if (PaintHandler || Painter == nullptr) return 0;
    return Painter->GetWidthForHeight(holder, drawer, available) + 2 * m.BorderX;
  }
  if ((Flags & FlagContent) != 0)
    return GetContentWidthForHeight(Content, drawer, available, FontIndex) + 2 * m.BorderX;
  int32_t width = m.ImageWidth;
  if (m.HasText && !m.Text.IsEmpty()) {
    YPlainTextSource source(m.Text, m.Font);
    if (m.HasImage && m.Vertical) {
      width = std::max(m.ImageWidth, source.GetWidthForHeight(available - m.ImageHeight - m.Spacing, TextLayoutFlags));
    } else if (m.HasImage) {
      width = m.Spacing + m.ImageWidth + source.GetWidthForHeight(available, TextLayoutFlags);
    } else {
      width = source.GetWidthForHeight(available, TextLayoutFlags);
    }
  }
  return width + 2 * m.BorderX;
}

bool YCaption::CanWrap(void* argument) const {
  if ((Flags & FlagPainter) != 0) return !PaintHandler && Painter != nullptr && Painter->CanWrap(argument);
  if ((Flags & FlagContent) != 0) return Content != nullptr && Content->WrapsText();
  if ((Flags & FlagText) != 0) return (TextLayoutFlags & 0x10) == 0;
  return false;
}

// ---- painting ----

void YCaption::Paint(const YCaptionRef& holder, YDrawer& drawer, YRect rect, const uint8_t* alignment,
                     uint8_t opacity) const {
  const YRect given = rect;
  const int32_t borderX = GetBorderX(drawer);
  const int32_t borderY = GetBorderY(drawer);

  YColor textColor = TextColorIndex == -1 ? ExplicitColor : drawer.GetColor(TextColorIndex);
  const uint32_t textAlpha = ((((uint32_t(textColor.Alpha) + 1) * TextOpacity) >> 8) + 1) * opacity >> 8;
  textColor = textColor.WithAlpha(uint8_t(textAlpha));
  YFont* font = drawer.GetFont(FontIndex);

  // Fit the block into the rectangle unless it is aligned left and top.
  const uint8_t block = alignment != nullptr ? *alignment : BlockAlignment;
  if (block != BlockLeftTop) {
    const int32_t width = int32_t(rect.GetWidth());
    const int32_t height = GetHeightForWidth(holder, drawer, width, nullptr);
    const int32_t fitted = GetWidthForHeight(holder, drawer, height);
    if (height > 0 && fitted > 0) {
      const int32_t blockWidth = std::min(fitted, width);
      if ((block & BlockLeft) != 0) {
      } else if ((block & BlockRight) != 0) {
        rect.Left = rect.Right - blockWidth + 1;
      } else {
        rect.Left += (width - blockWidth) / 2;
        rect.Right = rect.Left + blockWidth - 1;
      }
      const int32_t rectHeight = int32_t(rect.GetHeight());
      const int32_t blockHeight = std::min(height, rectHeight);
      if ((block & BlockTop) != 0) {
      } else if ((block & BlockBottom) != 0) {
        rect.Top = rect.Bottom - blockHeight + 1;
      } else {
        rect.Top += (rectHeight - blockHeight) / 2;
        rect.Bottom = rect.Top + blockHeight - 1;
      }
    }
  }
  rect.Left += borderX;
  rect.Right -= borderX;
  rect.Top += borderY;
  rect.Bottom -= borderY;

  YClipGuard clip(drawer, given, true);
  if (clip.IsEmpty()) return;

  if ((Flags & FlagPainter) != 0) {
    if (PaintHandler)
      PaintHandler(holder, drawer, rect, uint8_t(textAlpha));
    else if (Painter != nullptr)
      Painter->Paint(holder, drawer, rect, uint8_t(textAlpha));
    return;
  }
  if ((Flags & FlagContent) != 0) {
    PaintContent(Content, drawer, rect, 0, FontIndex, TextColorIndex == -1 ? textColor : YColor{});
    return;
  }

  const uint8_t imageOpacity = uint8_t(((uint32_t(opacity) + 1) * ImageOpacity) >> 8);
  const bool hasText = (Flags & FlagText) != 0;
  const bool hasImage = (Flags & FlagImage) != 0;
  if (hasText && hasImage) {
    const Measure m(*this, holder, drawer);
    const int32_t iw = m.ImageWidth, ih = m.ImageHeight, s = m.Spacing;
    YRect textRect = rect, imageRect = rect;
    switch (ImagePosition) {
      case ImageRight:
        textRect.Right = rect.Right - s - iw;
        imageRect.Left = rect.Right - iw + 1;
        break;
      case ImageLeft:
        textRect.Left = rect.Left + s + iw;
        imageRect.Right = rect.Left + iw - 1;
        break;
      case ImageBelow:
        textRect.Bottom = rect.Bottom - ih - s;
        imageRect.Top = rect.Bottom - ih + 1;
        break;
      case ImageAbove:
        textRect.Top = rect.Top + ih + s;
        imageRect.Bottom = rect.Top + ih - 1;
        break;
      default:
        return;
    }
    drawer.AlignedTextOut(font, textRect, m.Text, TextLayoutFlags, textColor, 1);
    PaintImage(drawer, imageRect, m.Image, ImageFitFlags, imageOpacity, 1);
  } else if (hasText) {
    YString text;
    holder.GetText(text);
    drawer.AlignedTextOut(font, rect, PrepareDisplayText(text), TextLayoutFlags, textColor, 1);
  } else if (hasImage) {
    PaintImage(drawer, rect, holder.GetImage(drawer), ImageFitFlags, imageOpacity, 1);
  }
}

void YCaption::PaintImage(YDrawer& drawer, YRect box, YRaster* image, uint8_t fitFlags, uint8_t opacity,
                          int32_t blend) const {
  if (image == nullptr) return;
  const YPoint size = GetLogicalSize(*image, drawer);
  const YRect source = YRect::FromSize(image->GetWidth(), image->GetHeight());
  if (ImageKind == ImageAlphaMask || ImageKind == ImageStyleIcon) {
    const YColor color = ImageColorIndex == -1 ? ExplicitColor : drawer.GetColor(ImageColorIndex);
    const uint8_t alpha = uint8_t(((uint32_t(color.Alpha) + 1) * opacity) >> 8);
    drawer.AlphaMaskFit(box, static_cast<YAlphaMask*>(image), source, fitFlags, color.WithAlpha(alpha), blend, size);
  } else {
    const uint8_t faded = uint8_t((uint32_t(opacity) * (uint32_t(drawer.GetColor(1).Alpha) + 1)) >> 8);
    drawer.BitBltFit(box, static_cast<YBitmap*>(image), source, fitFlags, faded, blend, size);
  }
}

// ---- the holder ----

YCaptionRef::YCaptionRef(const YString& text, uint8_t textLayoutFlags) : Block(new SharedBlock()) {
  Block->Caption.SetText(text);
  Block->Caption.TextLayoutFlags = textLayoutFlags;
}

YCaptionRef::YCaptionRef(const YFormat& format, uint8_t textLayoutFlags)
    : YCaptionRef(format.GetText(), textLayoutFlags) {}

YCaptionRef::YCaptionRef(const YCaptionRef& other) : Block(other.Block) {
  if (Block != nullptr) Block->Count.fetch_add(1, std::memory_order_relaxed);
}

YCaptionRef& YCaptionRef::operator=(const YCaptionRef& other) {
  if (other.Block != nullptr) other.Block->Count.fetch_add(1, std::memory_order_relaxed);
  Release();
  Block = other.Block;
  return *this;
}

YCaptionRef& YCaptionRef::operator=(YCaptionRef&& other) noexcept {
  if (this != &other) {
    Release();
    Block = other.Block;
    other.Block = nullptr;
  }
  return *this;
}

void YCaptionRef::Release() {
  if (Block != nullptr && Block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Block;
  Block = nullptr;
}

YCaption& YCaptionRef::Edit() {
  if (Block == nullptr) {
    Block = new SharedBlock();
  } else if (Block->Count.load(std::memory_order_acquire) > 1) {
    SharedBlock* copy = new SharedBlock(Block->Caption);
    Release();
    Block = copy;
  }
  return Block->Caption;
}

void YCaptionRef::GetText(YString& text) const {
  const YCaption* caption = Get();
  if (caption == nullptr) {
    text = YString();
  } else if (caption->TextSource) {
    caption->TextSource(text, *this);
  } else {
    text = caption->Text;
  }
}

void YCaptionRef::SetText(const YString& text) {
  YCaption& caption = Edit();
  caption.Text = text;
  caption.Flags |= YCaption::FlagText;
}

YRaster* YCaptionRef::GetImage(YDrawer& drawer) const {
  const YCaption* caption = Get();
  if (caption == nullptr) return nullptr;
  switch (caption->ImageKind) {
    case YCaption::ImageBitmap:
    case YCaption::ImageAlphaMask:
      return caption->Image;
    case YCaption::ImageStyleIcon:
      return drawer.GetStyleIcon(caption->ImageIndex);
    case YCaption::ImageStyleBitmap:
      return drawer.GetStyleBitmap(caption->ImageIndex);
    case YCaption::ImageCallback:
      return caption->ImageCallbackSource ? caption->ImageCallbackSource(*this, drawer) : nullptr;
    default:
      return nullptr;
  }
}
