#include "gui/presets/YCaptionedPresetable.h"

#include <memory>
#include <utility>

namespace {

// The owner's text form, shown as the caption's text.
bool ReadNameAsCaption(YPresetable& owner, const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) {
  YString text;
  if (!owner.ReadPresetName(preset, text, window)) return false;
  caption.SetText(text);
  return true;
}

}  // namespace

bool YCaptionedPresetable::ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) {
  return ReadNameAsCaption(*this, preset, caption, window);
}

bool ReadPresetCaption(YPresetable& owner, const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) {
  if (auto* captioned = dynamic_cast<YCaptionedPresetable*>(&owner))
    return captioned->ReadPresetName(preset, caption, window);
  return ReadNameAsCaption(owner, preset, caption, window);
}

YBitmap& SetOwnedCaptionBitmap(YCaptionRef& caption, int32_t width, int32_t height) {
  if (caption.IsEmpty()) caption = YCaptionRef(YString(), 0);
  auto holder = std::make_unique<YCaptionBitmap>();
  YBitmap& bitmap = holder->Bitmap;
  bitmap.Create(width, height);
  YCaption& edited = caption.Edit();
  edited.AttachOwned(std::move(holder));
  edited.SetBitmap(&bitmap);
  return bitmap;
}
