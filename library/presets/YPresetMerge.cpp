#include "presets/YPresetMerge.h"

#include <string>
#include <unordered_map>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YVariant.h"
#include "presets/YPresetStore.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

const YHashedName& MergeNameKey() {
  static const YHashedName key = YHashedName::FromAscii("name");
  return key;
}
const YHashedName& MergeInfoKey() {
  static const YHashedName key = YHashedName::FromAscii("info");
  return key;
}
const YHashedName& MergeFolderNameKey() {
  static const YHashedName key = YHashedName::FromAscii("Name");
  return key;
}
const YHashedName& MergeCompressedKey() {
  static const YHashedName key = YHashedName::FromAscii("compressed");
  return key;
}
const YHashedName& MergeExchangeKey() {
  static const YHashedName key = YHashedName::FromAscii("ExchangeIndex");
  return key;
}

// Merge keys and folder names match without ASCII letter case.
std::u16string Folded(YTextView view) {
  std::u16string folded;
  folded.reserve(size_t(view.Length));
  for (int32_t i = 0; i < view.Length; ++i) {
    const char16_t c = view[i];
    folded.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  }
  return folded;
}

using NodeMap = std::unordered_map<std::u16string, YXmlNode*>;

YXmlNode& AppendCopy(YXmlNode& parent, const YXmlNode& source) {
  YXmlNode* copy = YXmlNode::Create(source.GetName());
  parent.AppendSubItem(copy);
  copy->CopyFrom(source);
  return *copy;
}

}  // namespace

YString MakePresetContentKey(const YXmlNode& preset) {
  if (preset.GetSubItemCount() > 0) ThrowException(YFormat::FromLiteral("Cannot merge presets without names."));
  if (!preset.GetValue().IsEmpty() && preset.HasAttribute(MergeCompressedKey()) &&
      preset.GetRequiredAttribute(MergeCompressedKey()).GetInt() != 0)
    return preset.GetValue().ToString();
  YString key;
  for (const YXmlAttribute* attribute = preset.GetAttributes().GetFirst(); attribute != nullptr;
       attribute = attribute->GetNext()) {
    const YTextView name = attribute->GetName().GetName().View();
    if (Folded(name) == u"exchangeindex") continue;
    key.Append(name);
    key.Append(u'=');
    key.Append(attribute->GetValue().ToString().View());
    key.Append(u';');
  }
  return key;
}

YString MakePresetMergeKey(const YXmlNode& preset) {
  if (preset.HasAttribute(MergeNameKey())) return preset.GetRequiredAttribute(MergeNameKey()).ToString();
  return MakePresetContentKey(preset);
}

int32_t ReplacePresetFolderContents(YXmlNode& folder, const YXmlNode& source) {
  folder.RemoveAllSubItems();
  for (const YXmlNode* child = source.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    AppendCopy(folder, *child);
  return folder.CountSubItemsRecursive(YString("preset"));
}

void PrefixPresetInformation(YXmlNode& folder, const YString& text) {
  for (YXmlNode* child = folder.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsPresetElement(*child)) {
      YString info = text;
      info.Append(child->GetAttributeText(MergeInfoKey(), YString()).View());
      int32_t start = 0;
      int32_t end = info.GetLength();
      while (start < end && info[start] <= u' ') ++start;
      while (end > start && info[end - 1] <= u' ') --end;
      child->SetAttribute(MergeInfoKey(), YVariant(info.Mid(start, end - start)));
    }
    PrefixPresetInformation(*child, text);
  }
}

int32_t SetPresetExchangeIndex(YXmlNode& folder, const YString& index) {
  int32_t count = 0;
  for (YXmlNode* child = folder.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsPresetElement(*child)) {
      child->SetAttribute(MergeExchangeKey(), YVariant(index));
      ++count;
    } else if (YPresetStore::IsFolderElement(*child)) {
      count += SetPresetExchangeIndex(*child, index);
    }
  }
  return count;
}

int32_t MergePresetFolder(YXmlNode& destination, const YXmlNode& source, int32_t exchangeIndex, int32_t mode) {
  // The destination's presets by key as they were before the merge: source
  // presets appended here are never matched by later ones.
  NodeMap presets;
  for (YXmlNode* child = destination.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    if (YPresetStore::IsPresetElement(*child)) presets[Folded(MakePresetMergeKey(*child))] = child;

  int32_t count = 0;
  for (const YXmlNode* preset = source.GetFirstSubItem(); preset != nullptr; preset = preset->GetNext()) {
    if (!YPresetStore::IsPresetElement(*preset)) continue;
    const auto found = presets.find(Folded(MakePresetMergeKey(*preset)));
    YXmlNode* target = nullptr;
    if (mode == PresetMergeReplace && found != presets.end()) {
      target = found->second;
      if (preset->HasAttribute(MergeCompressedKey())) {
        // Only the settings change: name, information and favourite stay.
        target->FreeSubItems();
        target->SetAttribute(MergeCompressedKey(), YVariant(true));
        target->SetValue(preset->GetValue());
      } else {
        target->CopyFrom(*preset);
      }
    } else {
      target = &AppendCopy(destination, *preset);
    }
    if (exchangeIndex >= 0) target->SetAttribute(MergeExchangeKey(), YVariant(exchangeIndex));
    ++count;
  }

  NodeMap folders;
  for (YXmlNode* child = destination.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    if (YPresetStore::IsFolderElement(*child))
      folders[Folded(child->GetRequiredAttribute(MergeFolderNameKey()).ToString())] = child;

  for (const YXmlNode* folder = source.GetFirstSubItem(); folder != nullptr; folder = folder->GetNext()) {
    if (!YPresetStore::IsFolderElement(*folder)) continue;
    const auto found = folders.find(Folded(folder->GetRequiredAttribute(MergeFolderNameKey()).ToString()));
    if (found != folders.end()) {
      count += MergePresetFolder(*found->second, *folder, exchangeIndex, mode);
      continue;
    }
    YXmlNode& copy = AppendCopy(destination, *folder);
    count += exchangeIndex >= 0
                 ? SetPresetExchangeIndex(copy, (YFormat::FromLiteral("{0}") << exchangeIndex).GetText())
                 : copy.CountSubItemsRecursive(YString("preset"));
  }
  return count;
}
