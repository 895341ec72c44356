#pragma once
// The captioned elements of windows and of the container controls that can
// carry a caption strip: a background element and one caption element for
// each caption size (small, normal, large). A caption element is a textured
// element for the strip plus its metrics: heights, the insets of the caption
// panel, the title font and the rule for the title colour. The style hands
// the metrics out through GetCaptionHeight and FindCaptionMetrics.

#include <cstdint>

#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YControl;
class YDrawer;
class YStyle;

class YCaptionElement : public YTexturedElement {
 public:
  // Reads the strip and its metrics; f is the oversampling factor of the
  // background's art: with 2 or more the metrics are written at that size,
  // otherwise they are scaled around the strip's rectangle insets.
  void Load(YXmlNode& node, YStyle& style, int32_t f);

  // The title is black or white by the caption panel's inverted look; off:
  // the style's text colour.
  bool captiontextcolorbw = true;
  int32_t captionfont = 0;
  int32_t captionheight = 0;
  int32_t topborder = 0;
  int32_t captionimageheight = 0;
  int32_t contenttopborder = 0;
  int32_t contentbottomborder = 0;
  int32_t contentleftborder = 0;
  int32_t contentrightborder = 0;
  // Downward shift of the title, never scaled.
  int32_t captiontextoffset = 0;
  bool backgroundundercaption = false;
  bool painthighcaption = true;
  bool centertext = true;

 private:
  void ScaleOversampled(YStyle& style, int32_t f);
  void ScaleAroundInsets(const YXmlNode& node, YStyle& style, int32_t heightAsRead);
};

class YCaptionedElement {
 public:
  // Caption types of a control.
  static constexpr int32_t CaptionSmall = 1;
  static constexpr int32_t CaptionNormal = 2;
  static constexpr int32_t CaptionLarge = 3;

  YCaptionedElement() = default;
  YCaptionedElement(const YCaptionedElement&) = delete;
  YCaptionedElement& operator=(const YCaptionedElement&) = delete;

  // Reads "image" and the three caption children (each added empty when
  // missing).
  void Load(YXmlNode& node, YStyle& style);
  void Clear();
  // The caption element of a caption type 1-3; null for any other.
  YCaptionElement* FindCaption(int32_t captionType);
  // Paints the background and, for a control with a caption type 1-3, the
  // caption strip (clipped to it, or with the background below it) and the
  // title (YStyle::PaintCaption). The drawer's clip is restored.
  void Paint(YControl* control, YDrawer& drawer, YStyle& style, YRect rect, uint8_t state);

  YTexturedElement image;
  YCaptionElement small;
  YCaptionElement normal;
  YCaptionElement large;
};
