#pragma once
// Helpers of the skin tests: images made here and registered in a test
// image library (each a colour per frame, so a frame is recognisable), a
// description element under a parent element, a window of the recording
// window system to put the skins in, and a recording drawer of the
// control's size that names the library's images.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../XmlAttributes.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "graphics/FontTestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YImageLibrary.h"
#include "gui/GuiTestSupport.h"
#include "gui/skins/YSkinKnob.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace SkinTest {

// A vector, not an initializer list: tables of cases keep their attributes
// after the braces that made them (an initializer list's array ends with the
// full expression).
using Attributes = std::vector<std::pair<const char*, const char*>>;

inline YString Text(const char* text) { return YString::FromCString(text); }
inline std::string Narrow(const YString& text) { return NarrowAscii(text); }

// The images of a test: strips whose frames are told apart by their colour.
class Images {
 public:
  // A width x height image of frames frameHeight high; frame i has blue i,
  // red 200, alpha 255.
  YImageEntry& Add(const char* name, int32_t width, int32_t height, int32_t frameHeight = 0) {
    auto entry = std::make_unique<YImageEntry>();
    entry->Image.Create(width, height);
    for (int32_t y = 0; y < height; ++y) {
      const int32_t frame = frameHeight > 0 ? y / frameHeight : 0;
      for (int32_t x = 0; x < width; ++x) entry->Image.SetPixel(x, y, YColor::FromRgba(200, 0, uint8_t(frame), 255));
    }
    entry->SetKnownSize(width, height);
    entry->Loaded = true;
    YImageEntry* added = Library.Add(Text(name), std::move(entry));
    Names.push_back({&added->Image, name});
    return *added;
  }
  // Gives the drawer the names of the images.
  void NameIn(RecordingDrawer& drawer) const {
    for (const auto& [image, name] : Names) drawer.Name(image, name);
  }

  YImageLibrary Library;
  std::vector<std::pair<const void*, std::string>> Names;
};

// A "control" element with the attributes (as texts, as a description
// file gives them) under a parent element.
class Description {
 public:
  YXmlNode& Control(Attributes attributes) { return Add("control", attributes); }
  YXmlNode& Add(const char* name, Attributes attributes) {
    YXmlNode& node = Root.AddSubItem(Text(name));
    for (const auto& [key, value] : attributes) node.SetAttribute(YHashedName(Text(key)), YVariant(Text(value)));
    return node;
  }
  void SetParent(const char* key, const char* value) {
    Root.SetAttribute(YHashedName(Text(key)), YVariant(Text(value)));
  }

  YXmlNode Root;
};

// The message of the exception a call raises, "(none)" when none.
template <class F>
std::string RaisedBy(F&& call) {
  try {
    call();
  } catch (const YException& e) {
    return Narrow(e.GetMessage());
  }
  return "(none)";
}

// A private font world whose shared "Fonts" folder holds Debian's Roboto
// (copied at test time): the skins' default face, so that the text they
// draw never depends on the machine's fonts.
class SkinFonts : public FontTest::FontWorldFixture {
 protected:
  static constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
  void SetUp() override {
    FontTest::FontWorldFixture::SetUp();
    AddRoboto();
  }
  void AddRoboto() const {
    ASSERT_TRUE(std::filesystem::is_directory(RobotoFolder)) << "fonts-roboto-unhinted is in tools/packages-test.txt";
    Copy(std::filesystem::path(RobotoFolder) / "Roboto-Regular.ttf", SharedFonts());
    YFont::ReScanSystemFonts();
  }
};

// A window of the recording window system for the skins.
struct Window {
  Window() : Control(World.MakeWindow("W", 600, 400)) {}
  GuiTest::World World;
  YControl& Control;
};

// A recording drawer of the control's size with the images named.
inline std::unique_ptr<RecordingDrawer> DrawerFor(const YControl& control, const Images& images) {
  auto drawer = std::make_unique<RecordingDrawer>(control.size.X, control.size.Y);
  images.NameIn(*drawer);
  return drawer;
}

// A knob that counts its invalidations (a follower's repaints).
struct CountingKnob : YSkinKnob {
  using YSkinKnob::YSkinKnob;
  void Invalidate(const YRect* rect) override {
    ++Count;
    YSkinKnob::Invalidate(rect);
  }
  int Count = 0;
};

}  // namespace SkinTest
