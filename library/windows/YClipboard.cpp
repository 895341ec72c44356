#include "windows/YClipboard.h"

#include <string>

#include "core/YException.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextWriter.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

YClipboardBackend& Backend(const char* errorText) {
  YWindowSystem* system = YWindows::GetWindowSystem();
  YClipboardBackend* backend = system != nullptr ? system->GetClipboard() : nullptr;
  if (backend == nullptr) YClipboard::Raise(errorText, "No window system is running.");
  return *backend;
}

YString FromUtf8(const std::string& text) {
  const std::u16string wide = PlatformFromUtf8(text);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

}  // namespace

void YClipboard::Raise(const char* text, const char* reason) {
  ThrowException(YString::FromCString((std::string(text) + reason).c_str()), 0);
}

YString YClipboard::NormaliseText(const YString& text) {
  YString result = text;
  char16_t* units = result.MutableChars();
  int32_t length = 0;
  for (; length < result.GetLength() && units[length] != 0; ++length)
    if (units[length] == u'\r') units[length] = u'\n';
  result.SetLength(length);
  result.RemoveControlChars();
  return result;
}

void ClipboardSetText(const YString& text) { Backend(YClipboard::OpenError).SetText(text); }

YString ClipboardGetText() { return YClipboard::NormaliseText(Backend(YClipboard::AccessError).GetText()); }

void ClipboardCopyXml(const YXmlNode& node, bool compact) {
  if (compact) {
    ClipboardSetText(SaveToText(node));
    return;
  }
  YMemoryStream stream;
  WriteXmlText(node, stream, false, false);
  ClipboardSetText(FromUtf8(std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()))));
}

void ClipboardPasteXml(YXmlNode& node) {
  const YString text = ClipboardGetText();
  if (text.GetLength() == 0) {
    node.Clear();
    return;
  }
  const std::string bytes = GetSystemPath(text);  // the text as UTF-8
  YMemoryStream stream;
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.Seek(0, 0);
  LoadFromStream(node, stream);
}
