// xml2ybx: converts a settings document into the compressed binary form the
// library embeds (zlib-compressed YBX). The input is read by the framework's
// own document loader, so what the build embeds is exactly what the library
// reads back.
//
//   xml2ybx <input.xml> <output.ybx>

#include <cstdio>
#include <string>

#include "core/YException.h"
#include "core/YString.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

constexpr const char* Usage = "usage: xml2ybx <input.xml> <output.ybx>\n";

YString PathArgument(const char* argument) {
  const std::u16string path = PlatformFromUtf8(argument);
  return YString::FromUtf16(path.data(), int32_t(path.size()));
}

std::string MessageText(const YString& message) {
  std::u16string units;
  for (int32_t i = 0; i < message.GetLength(); ++i) units += message[i];
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] == 0 || argv[2][0] == 0) {
    std::fputs(Usage, stderr);
    return 2;
  }
  try {
    YXmlNode root;
    LoadFromFile(root, PathArgument(argv[1]));
    if (root.GetName().IsEmpty()) {
      std::fprintf(stderr, "xml2ybx: %s holds no element\n", argv[1]);
      return 1;
    }
    // Serialised completely before the output is opened, so a failure never
    // leaves a half-written file behind.
    YMemoryStream memory;
    SaveToStream(root, memory, true);
    YFileStream output(PathArgument(argv[2]), StreamOpenWrite | StreamOpenCreate);
    output.Write(memory.GetData(), memory.GetSize());
    output.Commit();
  } catch (const YException& error) {
    const YString& message = error.GetMessage();
    std::fprintf(stderr, "xml2ybx: %s\n", MessageText(message).c_str());
    return 1;
  }
  return 0;
}
