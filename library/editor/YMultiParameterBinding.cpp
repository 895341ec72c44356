#include "editor/YMultiParameterBinding.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YCategoryColors.h"
#include "core/YColorConversion.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "gui/YParameterBinding.h"
#include "gui/controls/YOrderControl.h"
#include "params/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"

namespace {

int32_t RoundIndex(double x) { return int32_t(std::nearbyint(x)); }

YString CaptionText(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  return text;
}

// Leading and trailing characters of code 32 or below removed.
YString TrimControls(const YString& text) {
  int32_t first = 0;
  int32_t last = text.GetLength() - 1;
  while (first <= last && text[first] <= u' ') ++first;
  while (last >= first && text[last] <= u' ') --last;
  return text.Mid(first, last - first + 1);
}

int32_t FindChar(const YString& text, char16_t c, int32_t from = 0) {
  for (int32_t i = from; i < text.GetLength(); ++i)
    if (text[i] == c) return i;
  return -1;
}

// An optional "-" and decimal digits; 0 without digits.
int32_t ParseNumber(const YString& text, int32_t from) {
  int32_t i = from;
  const bool negative = i < text.GetLength() && text[i] == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - u'0');
  return int32_t(negative ? -value : value);
}

}  // namespace

// ---- YSelectorItems ----

void YSelectorItems::Add(const YCaptionRef& caption, const YString& text) {
  Captions.push_back(caption);
  Texts.push_back(text);
  std::string name;
  for (int32_t i = 0; i < text.GetLength(); ++i) name.push_back(text[i] < 128 ? char(text[i]) : '?');
  Names.push_back(std::move(name));
  NamePointers.clear();
  for (const std::string& entry : Names) NamePointers.push_back(entry.c_str());
  NameTable = NamePointers.data();
}

// ---- YCaptionSelectionValue ----

YCaptionSelectionValue::YCaptionSelectionValue(YSelectorItems& items, int32_t index, int32_t defaultIndex)
    : YSelectionValue(YValueStore::Own<int32_t>(index), items.GetCount(), &items.NameTable, defaultIndex),
      Items(items) {}

int32_t YCaptionSelectionValue::FindText(YTextView text) const {
  for (int32_t i = 0; i < Items.GetCount(); ++i)
    if (CompareNoCase(Items.Texts[size_t(i)], text) == 0) return i;
  return -1;
}

YString YCaptionSelectionValue::ToDisplayText() const { return IndexToText(GetIndex()); }

bool YCaptionSelectionValue::FromDisplayText(YTextView text) {
  const int32_t found = FindText(text);
  if (found < 0 || found == GetIndex()) return false;
  return SetIndex(found);
}

YString YCaptionSelectionValue::NormalizedToText(double x) const { return CaptionText(GetCaptionAt(x)); }

double YCaptionSelectionValue::TextToNormalized(YTextView text) const {
  const int32_t found = FindText(text);
  const int32_t n = Items.GetCount();
  if (found < 0 || n < 2) return 0.0;
  return double(found) / double(n - 1);
}

YString YCaptionSelectionValue::IndexToText(int32_t index) const {
  if (index < 0 || index >= Items.GetCount()) return YString();
  return CaptionText(Items.Captions[size_t(index)]);
}

YCaptionRef YCaptionSelectionValue::GetCaption() const { return GetItemCaption(GetIndex()); }

YCaptionRef YCaptionSelectionValue::GetCaptionAt(double x) const {
  const int32_t n = Items.GetCount();
  const int32_t index = std::max(0, std::min(n - 1, RoundIndex(n * x - 0.5)));
  return GetItemCaption(index);
}

YCaptionRef YCaptionSelectionValue::GetItemCaption(int32_t index) const {
  if (index < 0 || index >= Items.GetCount()) return YCaptionRef(YString(), 0);
  return Items.Captions[size_t(index)];
}

// ---- the selector's items ----

YSelectionValue* BuildSelectorItems(YMultiParameter& multi, bool& created) {
  created = false;
  auto* existing = static_cast<YSelectorItems*>(multi.SelectorItems.get());
  if (existing != nullptr && existing->GetCount() > 0) return multi.SelectionValue;

  auto items = std::make_unique<YSelectorItems>();
  const double defaultValue = multi.Value.GetDoubleValue().GetDefault();
  int32_t n = 0;
  if (multi.Mode != YMultiParameter::ModeBanks) {
    n = multi.StepCount.GetIntValue().GetNumber();
    if (n < 3) n = 2;
    for (int32_t i = 0; i < n; ++i) {
      const YString text = multi.FormatValueText(double(i) / double(n - 1));
      items->Add(YCaptionRef(text, 0), text);
    }
  } else {
    n = multi.GetBankCount();
    for (int32_t i = 0; i < n; ++i) {
      if (multi.ValueMode == YMultiParameter::ValueModeBankNumber) {
        YString text;
        FormatInteger(text, i + 1, 10, 0, u' ');
        items->Add(YCaptionRef(text, 0), text);
        continue;
      }
      YString text = i < multi.BankNameCheck.GetCount() ? multi.BankNameCheck[i] : YString();
      if (text.IsEmpty()) text = multi.GetBankName(i);
      if (text.GetLength() > 0 && text[0] == u'~') {
        const YString markup = text.Mid(1, text.GetLength() - 1);
        YCaptionRef caption;
        caption.Edit().SetFormattedText(markup);
        items->Add(caption, markup);
      } else {
        items->Add(YCaptionRef(text, 0), text);
      }
    }
  }
  const int32_t defaultIndex = RoundIndex((n - 1) * defaultValue);
  auto* selection = new YCaptionSelectionValue(*items, multi.GetSelectorIndex(n), defaultIndex);
  multi.SelectorItems = std::move(items);
  multi.SelectionValue = selection;
  created = true;
  return selection;
}

// ---- the order control's items ----

bool BuildOrderItems(YMultiParameter& multi, YOrderControl& order) {
  if (multi.Info.IsEmpty()) return false;
  const int32_t help = FindChar(multi.Info, u'<');
  const YString itemPart = help < 0 ? multi.Info : multi.Info.Mid(0, help);
  YStringArray fields;
  int32_t start = 0;
  for (;;) {
    const int32_t semicolon = FindChar(itemPart, u';', start);
    fields.Add(itemPart.Mid(start, (semicolon < 0 ? itemPart.GetLength() : semicolon) - start));
    if (semicolon < 0) break;
    start = semicolon + 1;
  }
  SetItemCount(order.ownOrder, std::min(fields.GetCount(), YItemOrder::MaxCount));
  YMultiParameterOwner* owner = multi.GetMultiParameterOwner();
  const int32_t count = owner != nullptr && owner->GetMultiParameterLinkOwner() != nullptr
                            ? owner->GetMultiParameterLinkOwner()->GetMultiParameterCount()
                            : 0;
  bool attached = false;
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const YString item = TrimControls(fields[i]);
    const int32_t hash = FindChar(item, u'#');
    const int32_t star = FindChar(item, u'*');
    if (i == 0) attached = star >= 0;
    YColor colour;
    if (hash >= 0) {
      const int32_t end = star > hash ? star : item.GetLength();
      const YString name = item.Mid(hash + 1, end - hash - 1);
      colour = GetCategoryColor(name);
      if (colour == DefaultCategoryColor) colour = HexToColor(name);
    } else {
      colour = IndexColor(i, 128, 128);
    }
    if (attached) {
      YParameterBase* target = nullptr;
      if (star >= 0) {
        const int32_t number = ParseNumber(item, star + 1);
        if (number >= 1 && number <= count) {
          YMultiParameter* other = owner->GetMultiParameter(number - 1);
          if (other != nullptr) {
            target = &other->Value;
            RefreshOnParameterUpdate(other->Value, order);
          }
        }
      }
      order.enableParameters.Add(target);
    }
    int32_t captionEnd = item.GetLength();
    if (hash >= 0) captionEnd = hash;
    if (star >= 0 && star < captionEnd) captionEnd = star;
    order.AddItem(YCaptionRef(item.Mid(0, captionEnd), 0), colour);
  }
  if (help >= 0) order.helpText = multi.Info.Mid(help, multi.Info.GetLength() - help);
  order.UpdateFromParameter();
  return true;
}

// ---- title-enable groups ----

void LinkTitleEnableGroups(YAudioPlugin& plugin) {
  const int32_t n = plugin.GetMultiParameterCount();
  for (int32_t i = 0; i < n; ++i) plugin.GetMultiParameter(i)->TitleEnableLink = nullptr;
  for (int32_t t = 0; t < n; ++t) {
    YMultiParameter* title = plugin.GetMultiParameter(t);
    if (title->GUIEditorMode != YMultiParameter::EditorModeTitleEnable) continue;
    const YString group = title->GetGroupName();
    // Links a neighbour; false where the group ends.
    auto follows = [&](int32_t index) {
      YMultiParameter* member = plugin.GetMultiParameter(index);
      if (!member->Name.IsEmpty() && CompareNoCase(member->GetGroupName(), group) != 0) return false;
      member->TitleEnableLink = title;
      return true;
    };
    for (int32_t i = t - 1; i >= 0 && follows(i); --i) {
    }
    for (int32_t i = t + 1; i < n && follows(i); ++i) {
    }
  }
}
