#pragma once
// MakeMaskCaption: a caption that shows a text with an alpha mask as its
// picture, the mask painted in a style colour. The mask is borrowed: it must
// outlive every copy of the caption.
//
//   YCaptionRef item = MakeMaskCaption("Stairs", &icon, 1, YCaption::ImageLeft);

#include <cstdint>

#include "graphics/YCaption.h"

class YAlphaMask;

// A new caption holding the text and the mask tinted with the style colour of
// maskColour, placed by placement (YCaption::ImageRight ... ImageAbove).
YCaptionRef MakeMaskCaption(const char* text, YAlphaMask* mask, int32_t maskColour, int32_t placement);
