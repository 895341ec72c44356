#include "gui/styles/YCheckElement.h"

#include "gui/styles/YElementAttributes.h"

void YCheckElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  on.Load(node.GetOrAddSubItem(YString("on")), style, YElementImage::ScaleAlways);
  off.Load(node.GetOrAddSubItem(YString("off")), style, YElementImage::ScaleAlways);
  grayed.Load(node.GetOrAddSubItem(YString("grayed")), style, YElementImage::ScaleAlways);
  contentSpace = ReadElementInt(node, YHashedName::FromAscii("contentspace"), DefaultContentSpace);
}

void YCheckElement::Reset() {
  image.Clear();
  on.Clear();
  off.Clear();
  grayed.Clear();
  contentSpace = DefaultContentSpace;
}
