#include "plugin/YAudioPluginRoot.h"

#include "core/YVariant.h"
#include "params/YTypedParameters.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {
// Where YParameter::Init sends a parameter that names a plug-in as its owner.
void AppendToOwner(YAudioPluginRoot* owner, YParameterBase* parameter) {
  if (auto* full = dynamic_cast<YParameter*>(parameter)) owner->AddOwnedParameter(full);
}

// A header that starts a group for the group store: the group flag and type
// 8, or a panel header whose option bit 2 is clear.
bool IsGroupHeader(YParameter* parameter) {
  const int32_t type = parameter->GetType();
  if (type == 8) return (parameter->GetFlagsE() & YParameter::FlagGroupStart) != 0;
  if (type != YParameter::TypePanelSwitch) return false;
  auto* panel = dynamic_cast<YPanelSwitchParameter*>(parameter);
  return panel == nullptr || (panel->GetPanelOption2() & 0x04) == 0;
}
}  // namespace

YAudioPluginRoot::YAudioPluginRoot(const YPluginCreationInfo& creation)
    : WindowContext(&Context),
      SettingsContext(&Context),
      OwnProcessingLock(std::make_unique<YCriticalSection>()),
      OwnSetupLock(std::make_unique<YCriticalSection>()),
      Module(creation.module),
      ProductName(creation.productName),
      SubName(creation.subName) {
  // Declared before the locks they point at: set once those are made.
  ProcessingLock = OwnProcessingLock.get();
  SetupLock = OwnSetupLock.get();
  SetParameterOwnerHook(&AppendToOwner);
  SetClassName(ProductName, YString());
  Category = SubName;
}

YAudioPluginRoot::~YAudioPluginRoot() {
  for (int32_t slot = 0; slot < AttachmentCount; ++slot) ClearAttachment(slot);
  Parameters.Free();
  // Handlers bound to this object go before its members die.
  DisconnectAll();
}

void YAudioPluginRoot::SetClassName(const YString& name, const YString& category) {
  ClassName = name;
  Name = name;
  for (YString& further : FurtherNames) further = name;
  Category = category;
}

void YAudioPluginRoot::AddOwnedParameter(YParameter* parameter) {
  if (parameter != nullptr) Parameters.Add(parameter);
}

void YAudioPluginRoot::SetAttachment(int32_t slot, int32_t id, int32_t kind, YPluginAttachedObject* object) {
  if (slot < 0 || slot >= AttachmentCount) return;
  ClearAttachment(slot);
  Attachments[slot] = Attachment{id, kind, object};
}

void YAudioPluginRoot::ClearAttachment(int32_t slot) {
  if (slot < 0 || slot >= AttachmentCount) return;
  Attachment& attachment = Attachments[slot];
  YPluginAttachedObject* object = attachment.Kind == AttachmentOwned ? attachment.Object : nullptr;
  attachment = Attachment{};
  std::unique_ptr<YPluginAttachedObject> owned(object);
}

void YAudioPluginRoot::ShareLocksAndContext(YAudioPluginRoot& parent) {
  ProcessingLock = parent.ProcessingLock;
  SetupLock = parent.SetupLock;
  WindowContext = &parent.GetWindowContext();
  SettingsContext = &parent.GetSettingsContext();
}

void YAudioPluginRoot::PrepareArchive(YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName mark = YHashedName::FromAscii(CurrentNamingAttribute);
  if (archive.IsStoring()) {
    node.SetAttribute(mark, YVariant(int8_t(1)));
    return;
  }
  archive.SetCurrentNaming(node.HasAttribute(mark) && node.GetAttribute().GetBool());
}

void YAudioPluginRoot::Store(YSettingsArchive& archive) {
  PrepareArchive(archive);
  for (YParameter* parameter : Parameters) {
    if (parameter->IsStored()) parameter->Serialize(archive, false);
  }
}

bool YAudioPluginRoot::StoreParameterGroup(YParameter* parameter, YSettingsArchive& archive) {
  PrepareArchive(archive);
  int32_t first = -1;
  for (int32_t i = 0; i < Parameters.GetCount(); ++i) {
    if (Parameters[i] == parameter) {
      first = i;
      break;
    }
  }
  if (first < 0) return false;
  const bool useOption = (parameter->GetFlagsC() & YParameter::FlagGroupStoreOption) != 0;
  for (int32_t i = first; i < Parameters.GetCount(); ++i) {
    YParameter* member = Parameters[i];
    if (i > first && IsGroupHeader(member)) break;
    member->Serialize(archive, useOption && (member->GetFlagsC() & YParameter::FlagGroupStoreOption) != 0);
  }
  return true;
}
