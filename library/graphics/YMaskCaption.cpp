#include "graphics/YMaskCaption.h"

#include "graphics/YAlphaMask.h"

YCaptionRef MakeMaskCaption(const char* text, YAlphaMask* mask, int32_t maskColour, int32_t placement) {
  YCaptionRef caption(YString::FromCString(text), 0);
  YCaption& edited = caption.Edit();
  edited.SetAlphaMask(mask, maskColour);
  edited.ImagePosition = placement;
  return caption;
}
