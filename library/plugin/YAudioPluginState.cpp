// The host state chunk of YAudioPluginInterface: the plug-in's settings tree
// written as compressed YBX, read back in any stored document form.
//
// Saving builds the whole chunk in memory and hands it to the adapter's
// stream only when complete. Loading parses the whole document into a tree of
// its own before anything is applied; when applying fails half-way, the
// settings taken just before are applied again, so the plug-in keeps its
// state.

#include <exception>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YWarning.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

// Writes the plug-in's settings into the node, or restores them from it, under
// the parameter-list lock that whole-tree operations take.
void StoreDocument(YAudioPlugin& plugin, YXmlNode& document, bool storing) {
  YLocker lock(&plugin.GetParameterList().GetLock());
  YSettingsArchive archive(storing ? YSettingsArchive::Storing : uint8_t(0), document);
  plugin.Store(archive);
  if (!storing) plugin.SettingsLoaded();
}

YString FormatFailure(const char* pattern, const YString& name, const YString& reason) {
  YFormat format = YFormat::FromLiteral(pattern);
  format << name << reason;
  return format.GetText();
}

// The text of whatever was raised.
YString DescribeCurrentException() {
  try {
    throw;
  } catch (const YException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return YString::FromCString(e.what());
  } catch (...) {
    return YString("Unknown error.");
  }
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
    StoreDocument(*Plugin, document, true);
    YMemoryStream chunk;
    SaveToStream(document, chunk, true);
    stream.Write(chunk.GetData(), chunk.GetSize());
    return true;
  } catch (...) {
    const YString reason = DescribeCurrentException();
    ShowWarningBox(FormatFailure(SaveStateError, Plugin->GetName(), reason));
    if (error != nullptr) *error = reason;
    return false;
  }
}

bool YAudioPluginInterface::LoadState(const YBuffer& block) {
  if (!Plugin) return false;
  try {
    YMemoryStream stream;
    stream.AttachBuffer(block);
    // The whole document first: a chunk that does not load whole changes
    // nothing.
    YXmlNode document;
    LoadFromStream(document, stream);

    YXmlNode previous(GetStateRootName());
    StoreDocument(*Plugin, previous, true);
    try {
      StoreDocument(*Plugin, document, false);
    } catch (...) {
      try {
        StoreDocument(*Plugin, previous, false);
      } catch (...) {
      }
      throw;
    }
    return true;
  } catch (...) {
    ShowWarningBox(FormatFailure(LoadStateError, Plugin->GetName(), DescribeCurrentException()));
    return false;
  }
}
