// The host state chunk of YAudioPluginInterface: the plug-in's settings tree
// written as compressed YBX, read back in any stored document form, within
// the bounds of what a state may hold (YAudioPlugin::CheckStateBounds).
//
// Both go through the plug-in's settings operation (StoreLock). Saving builds
// the whole chunk in memory and hands it to the adapter's stream only when
// complete. Loading parses the whole document into a tree of its own before
// anything is applied; when applying fails half-way, the settings taken just
// before are applied again, so the plug-in keeps its state.

#include <atomic>
#include <exception>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "core/YWarning.h"
#include "params/YModulationSource.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

YString FormatFailure(const char* pattern, const YString& name, const YString& reason) {
  YFormat format = YFormat::FromLiteral(pattern);
  format << name << reason;
  return format.GetText();
}

}  // namespace

YString YAudioPluginInterface::MakeStateRootName(const YString& pluginName) {
  YString root;
  for (int32_t i = 0; i < pluginName.GetLength(); ++i) {
    const char16_t c = pluginName[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (letter || digit) root.Append(c);
  }
  root.Append(YString(StateRootSuffix));
  return root;
}

YString YAudioPluginInterface::GetStateRootName() const {
  return MakeStateRootName(Plugin ? Plugin->GetName() : YString());
}

bool YAudioPluginInterface::SaveState(YStream& stream, YString* error) {
  if (!Plugin) {
    if (error != nullptr) *error = YString("No plug-in is attached.");
    return false;
  }
  try {
    YXmlNode document(GetStateRootName());
    YSettingsArchive archive(YSettingsArchive::Storing, document);
    if (!Plugin->StoreLock(archive)) ThrowException(Plugin->LastStoreFailure);
    YMemoryStream chunk;
    SaveToStream(document, chunk, true);
    stream.Write(chunk.GetData(), chunk.GetSize());
    return true;
  } catch (...) {
    const YString reason = YAudioPlugin::DescribeCurrentException();
    ShowWarningBox(FormatFailure(SaveStateError, Plugin->GetName(), reason));
    if (error != nullptr) *error = reason;
    return false;
  }
}

void YAudioPlugin::CheckStateBounds(const YXmlNode& document) const {
  const YString linkName(YModulationSource::LinkElement);
  int64_t links = 0;
  for (const char* sources : {MultiParametersElement, ModulatorsElement}) {
    const YXmlNode* list = document.FindSubItem(YString::FromCString(sources));
    if (list == nullptr) continue;
    for (const YXmlNode* source = list->GetFirstSubItem(); source != nullptr; source = source->GetNext()) {
      for (const YXmlNode* link = source->GetFirstSubItem(); link != nullptr; link = link->GetNext()) {
        if (CompareNoCase(link->GetName().View(), linkName.View()) != 0 || ++links <= MaxStateLinks) continue;
        YFormat message = YFormat::FromLiteral(TooManyLinksError);
        message << int64_t(MaxStateLinks);
        ThrowException(message);
      }
    }
  }
}

bool YAudioPluginInterface::LoadState(const YBuffer& block) {
  if (!Plugin) return false;
  try {
    if (block.GetSize() > MaxStateSize) {
      YFormat message = YFormat::FromLiteral(StateTooLargeError);
      message << MaxStateSize;
      ThrowException(message);
    }
    YMemoryStream stream;
    stream.AttachBuffer(block);
    // The whole document first: a chunk that does not load whole changes
    // nothing.
    YXmlNode document;
    LoadFromStream(document, stream, HostStateLimits);
    // What no plug-in can hold is refused before anything is built from it.
    Plugin->CheckStateBounds(document);

    // The host sets this state: it reads the values back itself, and no
    // notice of changed values goes to it from inside its own call.
    struct HostLoad {
      std::atomic<bool>& Flag;
      explicit HostLoad(std::atomic<bool>& flag) : Flag(flag) { Flag.store(true); }
      ~HostLoad() { Flag.store(false); }
    } hostLoad{LoadingHostState};
    if (!Plugin->LoadStateDocument(document)) ThrowException(Plugin->LastStoreFailure);
    return true;
  } catch (...) {
    // Told now (standard error while no editor is open) and again by the
    // editor when it next opens, where the user sees it.
    const YString failure = FormatFailure(LoadStateError, Plugin->GetName(), YAudioPlugin::DescribeCurrentException());
    Plugin->SetStateNotice(failure);
    ShowWarningBox(failure);
    return false;
  }
}
