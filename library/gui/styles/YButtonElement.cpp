#include "gui/styles/YButtonElement.h"

#include "gui/styles/YElementAttributes.h"

void YButtonElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  contentMoveX = ReadElementInt(node, YHashedName::FromAscii("contentmovex"), 0);
  contentMoveY = ReadElementInt(node, YHashedName::FromAscii("contentmovey"), 0);
}

void YButtonElement::Reset() {
  image.Clear();
  contentMoveX = 0;
  contentMoveY = 0;
}
