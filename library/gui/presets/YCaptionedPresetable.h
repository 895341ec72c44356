#pragma once
// YCaptionedPresetable: a preset owner that makes the preset list's caption of
// each preset itself: the envelope presets a picture of their curve, the
// colour presets a swatch, the colour schemes their five colours. The preset
// interface below the GUI names a preset by a text (captions are graphics);
// the preset list asks an owner of this kind for the whole caption and every
// other owner for the text, shown as a plain text caption.
//
//   class YColorEditor : public YPanel, public YCaptionedPresetable {
//     bool ReadPresetName(const YXmlNode&, YCaptionRef&, YPresetWindow*) override;
//   };

#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "presets/YPresetable.h"

class YCaptionedPresetable : public YPresetable {
 public:
  using YPresetable::ReadPresetName;
  // Fills the caption the list made for a stored preset (the expanded data
  // when CaptionNeedsContent says so); false keeps the preset out of lists.
  // By default the text form's name becomes the caption's text.
  virtual bool ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window);
};

// The caption an owner gives a preset: its own when it makes captions, else
// its text in the caption; false when the owner leaves the preset out.
bool ReadPresetCaption(YPresetable& owner, const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window);

// A caption attachment holding the caption's own bitmap: it lives as long as
// the last copy of the caption that shares it.
class YCaptionBitmap : public YCaptionAttachment {
 public:
  YBitmap Bitmap;
};

// Gives the caption (a new one when the holder is empty) a bitmap of the size
// that the caption owns, shown as its image in place of an earlier one, and
// returns it for drawing; a text the caption has stays.
YBitmap& SetOwnedCaptionBitmap(YCaptionRef& caption, int32_t width, int32_t height);
