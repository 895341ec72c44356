#include "gui/controls/YItemListControl.h"

#include "gui/YLayout.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

YHashedName ListKey(const char* text) { return YHashedName(YString::FromCString(text)); }

}  // namespace

YItemListControl::YItemListControl(YControl* parent, const YString& name) : YControl(parent, name) {
  auto* strip = new YSideLayout(this, YSideLayout::Right);
  scrollBar = new YScrollBar(this, YString("VScrollBar"), 0, 0, 100, 0, 10);
  strip->AddControl(scrollBar);
  // Scrolling repaints the list.
  scrollBar->onChange.AddHandler(this, &YItemListControl::OnScrollBarChanged);
}

void YItemListControl::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(ListKey("itemchecks"))) SetItemChecks(node.GetAttribute().GetBool());
  if (node.HasAttribute(ListKey("itemheight"))) itemHeight = node.GetAttribute().GetInt();
  if (node.HasAttribute(ListKey("minvisiblerows"))) minVisibleRows = node.GetAttribute().GetInt();
}
