#include "gui/styles/YItemsElement.h"

void YItemsElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  item.Load(node.GetOrAddSubItem(YString("item")), style, YElementImage::ScaleOversampled);
  selectedItem.Load(node.GetOrAddSubItem(YString("selecteditem")), style, YElementImage::ScaleOversampled);
}

void YItemsElement::Reset() {
  image.Clear();
  item.Clear();
  selectedItem.Clear();
}
