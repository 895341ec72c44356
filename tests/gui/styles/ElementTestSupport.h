#pragma once
// Helpers of the element tests: a textured style with fixed resources made
// from a small definition (root attributes such as "Resize", "invertbitmaps"
// and the main colours, the built-in style's fonts) and 32-bit TGA images
// written here, and definition fragments written as XML text, each accepted
// by Debian's xmllint before it is parsed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/YBitmap.h"
#include "gui/styles/StyleTestSupport.h"
#include "system/YXmlTextReader.h"

namespace ElementTest {

using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

// An image resource: its name and its pixels, rows from the top.
struct Image {
  std::string Name;
  int32_t Width;
  int32_t Height;
  std::vector<YColor> Pixels;
};

// One colour everywhere.
inline Image Plain(const std::string& name, int32_t width, int32_t height, YColor color) {
  return Image{name, width, height, std::vector<YColor>(size_t(width) * size_t(height), color)};
}

// An uncompressed 32-bit true-colour TGA, rows from the top (descriptor bit 5).
inline std::string MakeTga(const Image& image) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = char(image.Width & 0xFF);
  bytes[13] = char(image.Width >> 8);
  bytes[14] = char(image.Height & 0xFF);
  bytes[15] = char(image.Height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;
  for (const YColor& p : image.Pixels) {
    bytes.push_back(char(p.Blue));
    bytes.push_back(char(p.Green));
    bytes.push_back(char(p.Red));
    bytes.push_back(char(p.Alpha));
  }
  return bytes;
}

class ElementFixture : public StyleTest::StyleFixture {
 protected:
  // A style over its own definition, initialised for the fixture's module.
  // raw resources are stored as given (their bytes are the resource);
  // sections is a fragment whose root's children become sections of the
  // definition.
  YTexturedStyle& MakeStyle(const Attributes& root, const std::vector<Image>& images = {},
                            const std::vector<std::pair<std::string, std::string>>& raw = {},
                            const std::string& sections = {}) {
    auto library = std::make_unique<YResourceLibrary>();
    FillDefinition(*library, root);
    if (!sections.empty()) {
      const YXmlNode& fragment = Parse(sections);
      for (const YXmlNode* child = fragment.GetFirstSubItem(); child != nullptr; child = child->GetNext())
        library->AddSubItem(child->GetName()).CopyFrom(*child);
    }
    library->ReadIndex();
    for (const Image& image : images) {
      const std::string tga = MakeTga(image);
      library->AddResource(FromUtf8(image.Name), tga.data(), int64_t(tga.size()), true);
    }
    for (const auto& [name, bytes] : raw)
      library->AddResource(FromUtf8(name), bytes.data(), int64_t(bytes.size()), false);
    Styles.push_back(std::make_unique<YTexturedStyle>());
    YTexturedStyle& style = *Styles.back();
    style.SetResources(std::move(library));
    style.Initialize(Module.get());
    return style;
  }

  // A definition fragment: checked by xmllint, then parsed.
  YXmlNode& Parse(const std::string& xml) {
    const std::string file = Path("fragment" + std::to_string(Nodes.size()) + ".xml");
    MakeFile("fragment" + std::to_string(Nodes.size()) + ".xml", xml);
    int status = -1;
    const std::string lint = Run("xmllint --noout '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << xml << "\n" << lint;
    Nodes.push_back(std::make_unique<YXmlNode>());
    LoadXmlTextFromString(*Nodes.back(), FromUtf8(xml));
    return *Nodes.back();
  }

  std::vector<std::unique_ptr<YXmlNode>> Nodes;
};

// The pixel as (red, green, blue, alpha) text, for readable failures.
inline std::string Rgba(YColor c) {
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) + "," +
         std::to_string(c.Alpha);
}

}  // namespace ElementTest
