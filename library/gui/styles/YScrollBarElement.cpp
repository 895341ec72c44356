#include "gui/styles/YScrollBarElement.h"

#include <algorithm>

#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

// Reads the child into the element, or copies the fallback when there is none.
void LoadOrCopy(YXmlNode& node, const char* name, YTexturedElement& element, const YTexturedElement& fallback,
                YStyle& style) {
  if (YXmlNode* child = node.FindSubItem(YString::FromCString(name)))
    element.Load(*child, style, YElementImage::ScaleAlways);
  else
    element.CopyFrom(fallback);
}

}  // namespace

void YScrollBarElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleAlways);
  locator.Load(node.GetOrAddSubItem(YString("locator")), style, YElementImage::ScaleAlways);
  LoadOrCopy(node, "imagedark", imageDark, image, style);
  LoadOrCopy(node, "locatordark", locatorDark, locator, style);

  const int32_t arrow = ReadElementInt(node, YHashedName::FromAscii("arrowsize"), DefaultArrowSize);
  arrowSize = YPoint{style.ScaleX(arrow), style.ScaleY(arrow)};

  // The locator's first bitmap, square for a look that follows a value. Its
  // size is the style's already (the locator is read scaled), so only the
  // least size is scaled here.
  const YElementImage& look = locator.normal;
  YPoint first{0, 0};
  if (!look.bitmaps.IsEmpty())
    first = YPoint{look.firstBitmapSize.X, look.value != nullptr ? look.firstBitmapSize.X : look.firstBitmapSize.Y};
  minLocatorSize =
      YPoint{std::max(style.ScaleX(MinimumLocatorSize), first.X), std::max(style.ScaleY(MinimumLocatorSize), first.Y)};

  scrollBarSize = style.ScaleX(ReadElementInt(node, YHashedName::FromAscii("scrollbarsize"), DefaultScrollBarSize));
}

void YScrollBarElement::Reset() {
  image.Clear();
  locator.Clear();
  imageDark.Clear();
  locatorDark.Clear();
  arrowSize = YPoint{DefaultArrowSize, DefaultArrowSize};
  minLocatorSize = YPoint{MinimumLocatorSize, MinimumLocatorSize};
  scrollBarSize = DefaultScrollBarSize;
}
