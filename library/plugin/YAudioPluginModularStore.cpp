// The modular chain in the settings tree: which output rows are enabled,
// which module type sits in which cell, and each slot's own settings; the
// core's settings follow.
//
//   <... >
//     <Output2 Enabled="0"/>          only for a disabled row
//     <Plugins>
//       <Plugin X="0" Y="0" Name="..." FullName="..." ...>
//         <Bank0/> <PluginSettings>...</PluginSettings>
//       </Plugin>
//     </Plugins>
//   </...>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "core/YStringMap.h"
#include "core/YVariant.h"
#include "core/YWarning.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

YHashedName ChainKey(const char* name) { return YHashedName::FromAscii(name); }

YString OutputElementName(int32_t row) {
  return NumberedName(YString(YAudioPluginModular::OutputElement).View(), row);
}

bool SameChainName(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()) == 0; }

// Removes every occurrence of word (case- and accent-insensitive).
void RemoveEvery(YString& text, const char* word) {
  const YString pattern = YString::FromCString(word);
  for (int32_t at = text.FindNoCase(pattern.View()); at >= 0; at = text.FindNoCase(pattern.View(), at))
    text.Delete(at, pattern.GetLength());
}

}  // namespace

void YAudioPluginModular::StoreOutputEnabled(uint8_t& enabled, const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName key = ChainKey("Enabled");
  if (archive.IsStoring()) {
    if (enabled == 0) node.SetAttribute(key, YVariant(int8_t(0)));
  } else {
    enabled = node.HasAttribute(key) ? uint8_t(node.GetAttribute().GetInt()) : 1;
  }
}

void YAudioPluginModular::Store(YSettingsArchive& archive) {
  ResetBeforeLoad(archive);
  YXmlNode& root = archive.GetNode();
  if (archive.IsStoring()) {
    for (int32_t r = 0; r < RowCount && r < OutputEnabled.GetCount(); ++r) {
      YXmlNode& output = root.GetOrAddSubItem(OutputElementName(r));
      StoreOutputEnabled(OutputEnabled[r], archive.ForSubItem(output));
      if (output.GetAttributeCount() == 0 && output.GetSubItemCount() == 0) root.RemoveSubItem(&output, false);
    }
    YXmlNode& plugins = root.GetOrAddSubItem(YString(PluginsElement));
    plugins.Clear();
    for (int32_t c = 0; c < ColumnCount; ++c) {
      for (int32_t r = 0; r < GridRows; ++r) {
        YModuleSlot* slot = GetModule(r, c);
        if (slot == nullptr) continue;
        YXmlNode& element = plugins.AddSubItem(YString(PluginElement));
        element.SetAttribute(ChainKey("X"), YVariant(r));
        element.SetAttribute(ChainKey("Y"), YVariant(c));
        YSettingsArchive sub = archive.ForSubItem(element);
        slot->Store(sub);
      }
    }
  } else {
    YXmlNode* node = &root;
    const YString plugins(PluginsElement);
    if (!root.HasSubItem(plugins)) {
      YXmlNode* band = root.FindSubItem(YString(FirstBandElement));
      if (band != nullptr && band->HasSubItem(plugins)) node = band;
    }
    LoadChain(*node, archive);
  }
  YAudioPluginWithModules::Store(archive);
}

void YAudioPluginModular::LoadChain(YXmlNode& node, const YSettingsArchive& archive) {
  // The messages of a settings load start empty.
  LoadMessages = YString();
  LoadMessagesTitle = YString();
  ModulesChanging.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  ClearProcessors();

  YString errorText;
  YString errorTitle;
  try {
    const YString plugins(PluginsElement);
    const bool foreign = SameChainName(node.GetName(), YString(SiblingSettingsRoot)) &&
                         !SameChainName(GetName(), YString(SiblingPluginName));
    if (node.HasSubItem(plugins) && !foreign) {
      for (int32_t r = 0; r < RowCount && r < OutputEnabled.GetCount(); ++r) {
        YXmlNode& output = node.GetOrAddSubItem(OutputElementName(r));
        StoreOutputEnabled(OutputEnabled[r], archive.ForSubItem(output));
      }
      YXmlNode& list = *node.FindSubItem(plugins);
      const YString pluginName(PluginElement);
      for (YXmlNode* element = list.GetFirstSubItem(); element != nullptr; element = element->GetNext()) {
        if (!SameChainName(element->GetName(), pluginName)) continue;
        const int32_t row = element->GetRequiredAttribute(ChainKey("X")).GetInt();
        const int32_t column = element->GetRequiredAttribute(ChainKey("Y")).GetInt();
        const YString name = element->GetRequiredAttribute(ChainKey("Name")).ToString();
        const YModuleType* type = ResolveModuleType(name.View());
        if (type == nullptr) {
          YString message(ModuleTypeMissingMessage);
          message.Append(name.View());
          ShowWarningBox(message);
          continue;
        }
        YModuleSlot* slot = SetModule(row, column, *type, false);
        if (slot == nullptr) continue;
        YSettingsArchive sub = archive.ForSubItem(*element);
        slot->Store(sub);
      }
    } else {
      ShowWarningBox(YString(IncorrectSettingsMessage));
      for (uint8_t& enabled : OutputEnabled) enabled = 1;
      ImportSingleModule(node, archive);
    }
  } catch (const YException& error) {
    errorText = error.GetMessage();
    errorTitle = error.GetContext();
    ShowWarningBox(errorText);
    ClearProcessors();
  }

  MakeSlotNamesUnique();
  ModulesChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  BuildProcessors(true);
  if (!errorText.IsEmpty()) AddLoadMessage(errorText, errorTitle);
}

const YModuleType* YAudioPluginModular::FindImportedModuleType(const YXmlNode& node) const {
  YString name = node.GetRoot()->GetName();
  if (name.IsEmpty()) return nullptr;
  if (name[0] == u'Y') name.Delete(0, 1);
  const YString className = GetClassName();
  if (className.GetLength() > 0 && SameChainName(name, className.Mid(1, className.GetLength() - 1))) return nullptr;
  RemoveEvery(name, "MultiBand");
  RemoveEvery(name, "settings");
  const int32_t length = name.GetLength();
  if (length > 2 && name[length - 2] == u'M' && name[length - 1] == u'B') name.Delete(length - 2, 2);
  if (const YString* replacement = GetNameReplacements().Find(name.View())) name = *replacement;
  return ResolveModuleType(name.View());
}

const YXmlNode* YAudioPluginModular::FindChainNode(const YXmlNode& root) const {
  const YString plugins(PluginsElement);
  const YXmlNode* node = &root;
  if (!root.HasSubItem(plugins)) {
    const YXmlNode* band = root.FindSubItem(YString(FirstBandElement));
    if (band != nullptr && band->HasSubItem(plugins)) node = band;
  }
  const bool foreign = SameChainName(node->GetName(), YString(SiblingSettingsRoot)) &&
                       !SameChainName(GetName(), YString(SiblingPluginName));
  return node->HasSubItem(plugins) && !foreign ? node : nullptr;
}

bool YAudioPluginModular::CanApplySettingsDocument(const YXmlNode& document) const {
  // A document without a chain replaces the chain only when it holds one
  // module's settings to import; anything else would leave the chain empty.
  if (!YAudioPluginWithModules::CanApplySettingsDocument(document)) return false;
  return FindChainNode(document) != nullptr || FindImportedModuleType(document) != nullptr;
}

bool YAudioPluginModular::HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const {
  const YXmlNode* chain = FindChainNode(document);
  // A state without any chain lacks it, unless it is one module's settings
  // to import.
  if (chain == nullptr) return !own.HasSubItem(YString(PluginsElement)) || FindImportedModuleType(document) != nullptr;
  if (chain != &document) return true;
  // Every module of the chain.
  return HoldsEveryItem(document, own, PluginsElement) && YAudioPluginWithModules::HoldsWholeState(document, own);
}

void YAudioPluginModular::CheckStateBounds(const YXmlNode& document) const {
  YAudioPluginWithModules::CheckStateBounds(document);
  const YXmlNode* chain = FindChainNode(document);
  if (chain == nullptr) return;
  const int64_t cells = int64_t(RowCount) * ColumnCount;
  const YString pluginName(PluginElement);
  int64_t modules = 0;
  for (const YXmlNode* element = chain->FindSubItem(YString(PluginsElement))->GetFirstSubItem(); element != nullptr;
       element = element->GetNext()) {
    if (!SameChainName(element->GetName(), pluginName) || ++modules <= cells) continue;
    YFormat message = YFormat::FromLiteral(TooManyModulesError);
    message << cells;
    ThrowException(message);
  }
}

void YAudioPluginModular::ImportSingleModule(YXmlNode& node, const YSettingsArchive& archive) {
  const YModuleType* type = FindImportedModuleType(node);
  if (type == nullptr) return;
  YModuleSlot* slot = SetModule(0, 1, *type, false);
  if (slot == nullptr) return;
  YSettingsArchive whole = archive.ForSubItem(node);
  slot->GetPlugin().StoreEntry(whole);
  if (type->InputCount == 2 && slot->InputIndex.GetCount() > 1) slot->InputIndex[1] = RowCount - 1;
}

void YAudioPluginModular::MakeSlotNamesUnique() {
  const int32_t count = GetEffectSlotCount();
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i + 1; j < count; ++j) {
      YEffectSlot* first = GetEffectSlot(i);
      auto* later = dynamic_cast<YModuleSlot*>(GetEffectSlot(j));
      if (later == nullptr || !SameChainName(first->FullName, later->FullName)) continue;
      later->FullName = MakeUniqueName(later->GetModuleType().LongName);
    }
  }
}
