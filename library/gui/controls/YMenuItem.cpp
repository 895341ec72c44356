#include "gui/controls/YMenuItem.h"

#include "core/YKeywordTable.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YXmlEntities.h"

namespace {

YString Literal(const char* text) { return YString::FromCString(text); }

// The row's start up to the icon cell's content, the rest of the icon cell
// with the opening of the text cell, and the row's end.
const char* const RowStart =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3><center>";
const char* const IconEnd = "</center></td>";
const char* const RowEnd = "</td></tr>";

}  // namespace

static YString IconCell(int32_t icon) {
  YString markup = Literal(RowStart);
  markup.Append(MakeMenuItemIconMarkup(icon));
  markup.Append(Literal(IconEnd));
  return markup;
}

YString MakeMenuItemIconMarkup(int32_t icon) {
  const YKeywordTable<138>& names = StdIconKeywords();
  // Numbers outside the table are no icon (the table has no entry for them).
  if (icon < 0 || icon >= names.GetCount()) return YString();
  YString markup = Literal("<img icon=");
  markup.Append(Literal(names.GetKeyword(icon)));
  markup.Append(Literal(" align=center valign=center>"));
  return markup;
}

YString MakeMenuItemMarkup(const YString& text, int32_t icon, bool bold) {
  YString markup = IconCell(icon);
  markup.Append(Literal("<td valign=center><left>"));
  if (bold) markup.Append(Literal("<b>"));
  markup.Append(EscapeXmlText(text));
  markup.Append(Literal(RowEnd));
  return markup;
}

YString MakeMenuItemTwoLineMarkup(const YString& title, const YString& description, int32_t icon) {
  YString markup = IconCell(icon);
  markup.Append(Literal("<td valign=center autosize=1><left><b>"));
  markup.Append(EscapeXmlText(title));
  markup.Append(Literal("</b><p><alpha value=128>"));
  markup.Append(description);
  markup.Append(Literal("</td></tr>"));
  return markup;
}

YMenuItem::YMenuItem(const YString& text, int32_t icon, int64_t id, bool bold) : commandId(id) {
  SetMarkup(MakeMenuItemMarkup(text, icon, bold));
}

YMenuItem::YMenuItem(YCaptionRef&& itemCaption, int64_t id) : commandId(id), caption(std::move(itemCaption)) {}

YMenuItem::YMenuItem(const YString& title, const YString& description, int32_t icon, int64_t id) : commandId(id) {
  SetMarkup(MakeMenuItemTwoLineMarkup(title, description, icon));
}

YMenuItem::~YMenuItem() {
  if (ownsSubmenu) delete submenu;
  submenu = nullptr;
  for (YListItemData& slot : slots) slot.Clear();
}

void YMenuItem::SetMarkup(const YString& markup) {
  caption = YCaptionRef(YString(), 8);
  YCaption& edited = caption.Edit();
  edited.SetBorders(YPoint{0, 0});
  edited.SetFormattedText(markup);
}

int32_t YMenuItem::GetHeight(YControl* list, int32_t /*width*/, bool /*isCurrent*/) {
  return GetTextHeight(*this, list, 0);
}

void YMenuItem::SetSubmenu(YPopupMenu* menu, bool owned) {
  if (ownsSubmenu && submenu != menu) delete submenu;
  submenu = menu;
  ownsSubmenu = owned;
}
