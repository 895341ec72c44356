#include "gui/controls/YCaptionListItem.h"

#include "core/YStringCompare.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// One line, centred vertically.
constexpr uint8_t ItemLineFlags = 24;

YHashedName ItemKey(const char* text) { return YHashedName(YString::FromCString(text)); }

int32_t CompareTexts(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()); }

}  // namespace

YCaptionListItem::YCaptionListItem() : caption(YString(), ItemLineFlags) {
  caption.Edit().BlockAlignment = YCaption::BlockLeft;
}

YCaptionListItem::YCaptionListItem(const YString& text) : YCaptionListItem() { caption.SetText(text); }

YString YCaptionListItem::GetName() const {
  YString text;
  caption.GetText(text);
  return text;
}

YTextView YCaptionListItem::NameView(YString& scratch) const {
  const YCaption* shown = caption.Get();
  if (shown != nullptr && !shown->TextSource) return shown->Text.View();
  scratch = GetName();
  return scratch.View();
}

int32_t YCaptionListItem::CompareTo(const YListItem& other) const {
  YString mine;
  YString theirs;
  // Sorting compares caption entries with each other: read both texts in place.
  if (const auto* peer = dynamic_cast<const YCaptionListItem*>(&other)) {
    return CompareNoCase(NameView(mine), peer->NameView(theirs));
  }
  theirs = other.GetName();
  return CompareNoCase(NameView(mine), theirs.View());
}

int32_t YCaptionListItem::CompareName(const YString& text) const {
  YString mine;
  return CompareNoCase(NameView(mine), text.View());
}

void YCaptionListItem::LoadDescription(const YXmlNode& node) {
  caption.Edit().LoadDescription(node);
  if (node.HasAttribute(ItemKey("check"))) SetCheckState(node.GetAttribute().GetInt());
  if (node.HasAttribute(ItemKey("hascheckbox"))) SetHasCheckBox(node.GetAttribute().GetBool());
  if (node.HasAttribute(ItemKey("enabled"))) SetEnabled(node.GetAttribute().GetBool());
  if (node.HasAttribute(ItemKey("selected"))) SetSelected(node.GetAttribute().GetBool());
}

YTextListItem::YTextListItem(const YString& itemText) : text(itemText) {}

void YTextListItem::SetSelected(bool value) {
  *selectedLink = value;
  changed = true;
}

YCaptionRef YTextListItem::GetCaption(YControl* /*list*/, uint8_t /*state*/) {
  return YCaptionRef(text, ItemLineFlags);
}

int32_t YTextListItem::CompareTo(const YListItem& other) const { return CompareTexts(text, other.GetName()); }

int32_t YTextListItem::CompareName(const YString& other) const { return CompareTexts(text, other); }
