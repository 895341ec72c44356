#pragma once
// Helpers of the file selector's commands: the icon captions of its buttons
// and the check of names the user types for a new or renamed folder or file.

#include <cstdint>

#include "core/YString.h"
#include "graphics/YCaption.h"

class YButton;
class YControl;
class YLayout;

// A command button of the selector's rows: a child of the parent placed in
// the layout, with its background unless flat, outside the tab order.
YButton* AddSelectorButton(YControl* parent, YLayout* layout, const YString& name, const YCaptionRef& caption,
                           bool flat);

// A caption with the text, the style icon of the index and the image
// position (YCaption::ImageRight, ImageLeft, ImageBelow, ImageAbove).
YCaptionRef MakeIconCaption(const YString& text, int32_t icon, int32_t imagePosition);

// Trims a typed name (codes 32 and below at both ends) and tells whether it
// may be joined to a folder: not empty, and no level "." or "..", no empty
// level and no backslash (which the path services read as a separator), so
// that the result always lies inside the folder. "/" separates levels only
// when levels are allowed (a new folder path); a rename takes one name.
bool TrimTypedName(YString& name, bool levels);

// "Invalid name \"{0}\"." for a refused name.
YString MakeInvalidNameMessage(const YString& name);
