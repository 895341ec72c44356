#include "gui/styles/YTrackerElement.h"

#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

}  // namespace

void YTrackerElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  selector.Load(node.GetOrAddSubItem(YString("selector")), style, YElementImage::ScaleOversampled);
  selectorOverlay = ReadElementInt(node, Key("selectoroverlay"), 0);
  borderSize = ReadElementInt(node, Key("bordersize"), 0);
  valueBorderSize = ReadElementInt(node, Key("valuebordersize"), 0);
  enableValueButton = ReadElementBool(node, Key("enablevaluebutton"), false);
  if (enableValueButton) {
    valueButton.Load(node.GetOrAddSubItem(YString("valuebutton")), style, YElementImage::ScaleOversampled);
    valueButton.WidenValueButton(style, MinimumValueButtonWidth);
  }
  enablePointer = ReadElementBool(node, Key("enablepointer"), false);
  if (!enablePointer) return;
  resizePointerX = ReadElementInt(node, Key("resizepointerx"), 1);
  resizePointerY = ReadElementInt(node, Key("resizepointery"), 1);
  pointer.Load(node.GetOrAddSubItem(YString("pointer")), style, YElementImage::ScaleOversampled);
}

void YTrackerElement::Reset() {
  image.Clear();
  selector.Clear();
  valueButton.Clear();
  pointer.Clear();
  vertical = false;
  selectorOverlay = 0;
  borderSize = 0;
  valueBorderSize = 0;
  resizePointerX = 1;
  resizePointerY = 1;
  enableValueButton = false;
  enablePointer = false;
}
