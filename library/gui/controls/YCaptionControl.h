#pragma once
// YCaptionControl: the base of every control that shows a caption (static
// texts, labels, buttons, check boxes, value controls). It holds one shared,
// copy-on-write caption under its own lock (captions are also read while the
// window paints), measures itself from it, lets it wrap when the layout asks
// for a plastic size and paints it inside the client rectangle.
//
// A control can instead show a text rendered once with the style's font into
// an alpha mask turned by 90 degrees (a vertical caption). The mask is a
// cache: a style change or a new text drops it and the next measurement or
// paint renders it again.

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YCaption.h"
#include "gui/YControl.h"

class YCaptionControl : public YControl {
 public:
  // Bits of captionSizeFlags: the caption sets the minimal content width,
  // height.
  static constexpr uint8_t SizeFromCaptionX = 1;
  static constexpr uint8_t SizeFromCaptionY = 2;
  // renderMode: the rendered text reads bottom to top, or top to bottom.
  static constexpr uint8_t RenderCounterClockwise = 1;
  static constexpr uint8_t RenderClockwise = 0;

  // Shares the caption (which may be empty).
  YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& caption);
  YCaptionControl(const YCaptionControl&) = delete;
  YCaptionControl& operator=(const YCaptionControl&) = delete;
  // Members go in reverse order: the mask, the rendered text, the lock, then
  // the caption reference; then the control base.
  ~YCaptionControl() override;

  // ---- the control operations replaced here ----
  // The control's keys, then the caption's own ("stml", "text", "icon",
  // "bitmap", "font", "alignment", "borderx", "bordery",
  // "spacebetweentextandbitmap") into an unshared caption.
  void LoadDescription(const YXmlNode& node) override;
  // The base's release, then the rendered mask goes.
  void ReleaseStyleData() override;
  // Writes the caption's width and height as captionSizeFlags allows; with
  // flags 0 nothing at all.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // The caption's height for a width (axis 0) or width for a height.
  int32_t ComputePlasticSize(int32_t axis, int32_t length) override;
  // Framed types let the style paint; "empty" and "nobackground" paint only
  // the contrast fill when contrastFill is set.
  bool Paint(YDrawer& drawer) override;
  // The caption in the client rectangle, clipped to it, at captionOpacity.
  void PaintContent(YDrawer& drawer) override;

  // ---- the operations of a caption holder ----
  // Called after a new caption was set; the base does nothing.
  virtual void OnCaptionChanged(YCaptionRef& /*holder*/) {}
  // A new reference to the caption to paint (subclasses choose by state).
  virtual YCaptionRef GetCaptionCopy();
  virtual YCaptionRef* GetCaptionHolder() { return &caption; }

  using YControl::SetCaption;
  // Shares the caption in place of the old one, then OnCaptionChanged and a
  // repaint.
  void SetCaption(const YCaptionRef& newCaption);
  // Shows text rendered into a mask turned as mode says.
  void SetRenderedText(const YString& text, uint8_t mode);
  // One line centred both ways, filling the width of its cell.
  void CenterSingleLine();

  // The colour the contrast fill paints over the colour: white for black,
  // black from a largest component of 128 on, else the brightest colour of
  // the same hue. Alpha stays.
  static YColor ContrastColor(YColor color);

  // ---- fields ----
  YCaptionRef caption;
  YCriticalSection captionLock;
  YString renderedText;
  YAlphaMask renderedMask;
  uint8_t renderMode = RenderCounterClockwise;
  uint8_t captionSizeFlags = SizeFromCaptionX | SizeFromCaptionY;
  uint8_t captionOpacity = 255;
  // Fills an unframed control with the contrast colour of the drawer's
  // colour 1 before the caption.
  bool contrastFill = false;

 protected:
  // Renders the text into the mask when it is missing and shows the mask as
  // the caption. The caller holds captionLock.
  void PrepareCaption();
  // GetVisualState's bits now.
  uint8_t CurrentVisualState() {
    uint8_t state = 0;
    GetVisualState(state);
    return state;
  }
};
