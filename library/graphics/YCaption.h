#pragma once
// YCaption: what a control shows as its label. A caption holds a plain text
// (optionally with an image beside it), an image alone, formatted content or
// a custom painter, with the font, colours, opacities, borders and alignment
// that go with it. It measures itself (natural size, minimal width, natural
// height, height for a width, width for a height) and paints itself into a
// rectangle through any drawer, taking fonts, colours, metrics, icons and
// scale factors from that drawer.
//
// Controls hold captions through YCaptionRef, a reference to a shared block
// {reference count, caption} that is copied before any write. The caption's
// callbacks, painter, measuring and painting receive that holder.
//
// Formatted content is a YContent (YContent.h) that the caption owns; it is
// measured and painted with the caption's font and colour.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"

class YAlphaMask;
class YBitmap;
class YCaptionRef;
class YContent;
class YDrawer;
class YFormat;
class YRaster;
class YXmlNode;

// The interface of custom painter objects. A caption clones the painter it
// owns when the caption is copied.
class YCaptionPainter {
 public:
  virtual ~YCaptionPainter();
  virtual std::unique_ptr<YCaptionPainter> Clone() const = 0;
  virtual void Paint(const YCaptionRef& holder, YDrawer& drawer, YRect rect, uint8_t alpha) = 0;
  // Natural size.
  virtual void GetSize(const YCaptionRef& holder, YDrawer& drawer, int32_t& width, int32_t& height) = 0;
  virtual bool CanWrap(void* argument) = 0;
  virtual int32_t GetWidthForHeight(const YCaptionRef& holder, YDrawer& drawer, int32_t height) = 0;
  virtual int32_t GetHeightForWidth(const YCaptionRef& holder, YDrawer& drawer, int32_t width,
                                    int32_t* resultWidth) = 0;
  virtual int32_t GetMinimalWidth(const YCaptionRef& holder, YDrawer& drawer) = 0;
  // Natural height.
  virtual int32_t GetHeight(const YCaptionRef& holder, YDrawer& drawer) = 0;
};

// An object kept with a caption (a control's own data).
class YCaptionAttachment {
 public:
  virtual ~YCaptionAttachment();
};

class YCaption {
 public:
  // Flag bits.
  static constexpr uint16_t FlagText = 0x01;
  static constexpr uint16_t FlagImage = 0x02;
  static constexpr uint16_t FlagPainter = 0x04;
  static constexpr uint16_t FlagContent = 0x08;
  static constexpr uint16_t FlagPainterOwned = 0x10;
  static constexpr uint16_t FlagBorderX = 0x20;
  static constexpr uint16_t FlagBorderY = 0x40;

  // Image kinds.
  static constexpr int32_t ImageBitmap = 0;
  static constexpr int32_t ImageAlphaMask = 1;
  static constexpr int32_t ImageStyleIcon = 2;
  static constexpr int32_t ImageStyleBitmap = 3;
  static constexpr int32_t ImageCallback = 4;

  // Image positions beside the text.
  static constexpr int32_t ImageRight = 0;
  static constexpr int32_t ImageLeft = 1;
  static constexpr int32_t ImageBelow = 2;
  static constexpr int32_t ImageAbove = 3;

  // Block alignment bits: 1 left, 2 right, else centred; 4 top, 8 bottom,
  // else centred.
  static constexpr uint8_t BlockLeft = 1;
  static constexpr uint8_t BlockRight = 2;
  static constexpr uint8_t BlockTop = 4;
  static constexpr uint8_t BlockBottom = 8;
  static constexpr uint8_t BlockLeftTop = BlockLeft | BlockTop;

  // Attachment ownership.
  static constexpr int32_t AttachmentNone = 0;
  static constexpr int32_t AttachmentBorrowed = 1;
  static constexpr int32_t AttachmentOwned = 2;

  using TextCallback = std::function<void(YString& text, const YCaptionRef& holder)>;
  using ImageSource = std::function<YRaster*(const YCaptionRef& holder, YDrawer& drawer)>;
  using PaintCallback = std::function<void(const YCaptionRef& holder, YDrawer& drawer, YRect rect, uint8_t alpha)>;

  YCaption();
  // Copies every field; an owned painter is cloned, one not owned is shared;
  // an owned attachment is shared by both captions and lives until the last
  // of them lets it go.
  YCaption(const YCaption& other);
  YCaption& operator=(const YCaption&) = delete;
  virtual ~YCaption();

  // Back to a plain caption: no content, text layout flags 8 (centred
  // vertically), opacities 255, image left of the text, style colours 0 (text)
  // and 1 (image), the control's font. The block alignment, the borders and
  // the explicit colour stay.
  void Reset();

  // ---- setters ----
  // The text; a text callback is removed.
  void SetText(const YString& text);
  // A borrowed bitmap or mask; the mask is painted in the style colour of the
  // index (-1: the explicit colour).
  void SetBitmap(YBitmap* bitmap);
  void SetAlphaMask(YAlphaMask* mask, int32_t colorIndex);
  // The style's icon or standard bitmap of the index.
  void SetIcon(int32_t index);
  void SetStyleBitmap(int32_t index);
  // An image asked for at each measure and paint.
  void SetImageSource(ImageSource source);
  // Custom borders (each cut to 16 bits) in place of the style's metrics 2
  // and 3.
  void SetBorders(YPoint borders);
  // A painter object: owned (cloned with the caption) or shared.
  void SetPainter(std::unique_ptr<YCaptionPainter> painter);
  void SetSharedPainter(YCaptionPainter* painter);
  // Custom painting by a callback.
  void SetPaintCallback(PaintCallback callback);
  // Formatted content: the markup parsed into a new content (single-line
  // when the text layout flags say so), or a content handed over. Both reset
  // the caption first. A parse error passes through; the caption then holds
  // what was built before it.
  void SetFormattedText(const YString& markup);
  void SetContent(std::unique_ptr<YContent> content);
  // An object kept with the caption: owned (deleted with the last caption
  // that shares it) or borrowed.
  void AttachOwned(std::unique_ptr<YCaptionAttachment> attachment);
  void AttachBorrowed(YCaptionAttachment* attachment);

  // The borders: the custom ones when set, else the style's metrics 2 and 3.
  int32_t GetBorderX(YDrawer& drawer) const;
  int32_t GetBorderY(YDrawer& drawer) const;

  // Reads the keys of a GUI description: "stml" (formatted text; with it
  // "text", "icon" and "bitmap" are not read), "text", "icon" (which wins
  // over "bitmap"), "bitmap", "font", "alignment", "borderx", "bordery" and
  // "spacebetweentextandbitmap". A word not in its table gives 0.
  void LoadDescription(const YXmlNode& node);

  // ---- measuring (sizes include the borders) ----
  void GetSize(const YCaptionRef& holder, YDrawer& drawer, int32_t& width, int32_t& height) const;
  // The narrowest width the caption takes.
  int32_t GetWidth(const YCaptionRef& holder, YDrawer& drawer) const;
  int32_t GetHeight(const YCaptionRef& holder, YDrawer& drawer) const;
  int32_t GetHeightForWidth(const YCaptionRef& holder, YDrawer& drawer, int32_t width, int32_t* resultWidth) const;
  int32_t GetWidthForHeight(const YCaptionRef& holder, YDrawer& drawer, int32_t height) const;
  // The narrowest width at which the content fits the height, found by
  // bisection between its minimal width and its unwrapped width.
  static int32_t GetContentWidthForHeight(YContent* content, YDrawer& drawer, int32_t height, int32_t fontIndex);
  bool CanWrap(void* argument) const;

  // ---- painting ----
  // Paints into rect, fitted by the block alignment (or the override when
  // given), at the opacity. Clips to rect for the call.
  void Paint(const YCaptionRef& holder, YDrawer& drawer, YRect rect, const uint8_t* alignment, uint8_t opacity) const;
  // The image fitted into the box: masks in their colour, bitmaps faded with
  // the alpha of style colour 1.
  void PaintImage(YDrawer& drawer, YRect box, YRaster* image, uint8_t fitFlags, uint8_t opacity, int32_t blend) const;
  // The content laid out in rect and painted there; a colour with alpha 0
  // stands for style colour 0, font -1 for font 0. Flags other than 0 paint
  // it inverted.
  static void PaintContent(YContent* content, YDrawer& drawer, YRect rect, uint32_t flags, int32_t fontIndex,
                           YColor color);

  // The text as shown: every " # " becomes one space.
  static YString PrepareDisplayText(const YString& text);

  // An image's size in the drawer's units: a scaled raster measures the
  // drawer's scaled size divided by its pixel scale, others their pixels.
  static YPoint GetLogicalSize(const YRaster& image, YDrawer& drawer);

  // ---- fields ----
  uint16_t Flags = 0;
  YString Text;
  uint8_t TextLayoutFlags = 0;
  uint8_t TextOpacity = 255;
  int32_t TextColorIndex = 0;
  YColor ExplicitColor = YColor::FromValue(0xFFFFFFFFu);
  TextCallback TextSource;
  int32_t FontIndex = -1;
  uint8_t ImageFitFlags = 0;
  uint8_t ImageOpacity = 255;
  int32_t ImageColorIndex = 1;
  int32_t ImageKind = ImageBitmap;
  YRaster* Image = nullptr;  // kinds 0 and 1, borrowed
  int32_t ImageIndex = 0;    // kinds 2 and 3
  ImageSource ImageCallbackSource;
  int32_t ImagePosition = ImageLeft;
  int32_t SpaceBetweenTextAndImage = 0;
  PaintCallback PaintHandler;
  YCaptionPainter* Painter = nullptr;  // owned with FlagPainterOwned
  YContent* Content = nullptr;         // owned
  int16_t BorderX = 0;
  int16_t BorderY = 0;
  uint8_t BlockAlignment = BlockLeftTop;
  // The widest a content's natural size may be, in pixels without the
  // borders (0: no limit): a longer content wraps within it, so that a help
  // box stays within the width of the editor it explains.
  int32_t NaturalWidthLimit = 0;

  int32_t GetAttachmentOwnership() const { return AttachmentOwnership; }
  YCaptionAttachment* GetAttachment() const { return Attachment; }

 private:
  struct Measure;

  void ReleaseOwned();
  void SetImageKind(int32_t kind);
  // The content's natural size, wrapped within NaturalWidthLimit.
  void NaturalContentSize(YDrawer& drawer, int32_t& width, int32_t& height) const;

  std::unique_ptr<YCaptionPainter> OwnedPainter;
  std::unique_ptr<YContent> OwnedContent;
  int32_t AttachmentOwnership = AttachmentBorrowed;
  YCaptionAttachment* Attachment = nullptr;
  // The reference behind an owned attachment, shared by the copies.
  std::shared_ptr<YCaptionAttachment> OwnedAttachment;
};

// The holder of a caption: a reference to a shared {count, caption} block.
// Reading goes through Get; every write goes through Edit, which copies a
// shared block first (and creates a caption in an empty holder).
class YCaptionRef {
 public:
  YCaptionRef() = default;
  // A new caption with the text and the text layout flags.
  YCaptionRef(const YString& text, uint8_t textLayoutFlags);
  // The same with the formatter's finished text.
  YCaptionRef(const YFormat& format, uint8_t textLayoutFlags);
  YCaptionRef(const YCaptionRef& other);
  YCaptionRef(YCaptionRef&& other) noexcept : Block(other.Block) { other.Block = nullptr; }
  YCaptionRef& operator=(const YCaptionRef& other);
  YCaptionRef& operator=(YCaptionRef&& other) noexcept;
  ~YCaptionRef() { Release(); }

  bool IsEmpty() const { return Block == nullptr; }
  const YCaption* Get() const { return Block != nullptr ? &Block->Caption : nullptr; }
  // The caption, unshared, ready for writing.
  YCaption& Edit();
  // The number of holders of this block (0 when empty).
  int32_t GetShareCount() const { return Block != nullptr ? Block->Count.load() : 0; }

  // The text callback's text when the caption has one, else its text.
  void GetText(YString& text) const;
  // Replaces the text (the text callback stays).
  void SetText(const YString& text);
  // The image by the image kind; null for none.
  YRaster* GetImage(YDrawer& drawer) const;

 private:
  struct SharedBlock {
    SharedBlock() = default;
    explicit SharedBlock(const YCaption& caption) : Caption(caption) {}
    std::atomic<int32_t> Count{1};
    YCaption Caption;
  };

  void Release();

  SharedBlock* Block = nullptr;
};
