// The style-file builder: definitions and art go in, the style engine's forms
// come out and read back through the framework's own readers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YStyleBuilder.h"
#include "system/StreamTestSupport.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"

namespace {

using StreamTest::Narrow;
using StreamTest::RaisedMessage;
using StreamTest::ReadFile;
using StreamTest::TempFolder;
using StreamTest::ToYString;
using StreamTest::WriteFile;

// A pixel pattern in which every channel of every pixel differs, so a swapped
// channel, a flipped row or a shifted column all show.
YColor PatternPixel(int32_t x, int32_t y) {
  return YColor::FromRgba(uint8_t(x * 17 + y), uint8_t(y * 29 + 3), uint8_t(x * y + 7), uint8_t(x * 11 + y * 5 + 1));
}

constexpr int32_t ImageWidth = 7;
constexpr int32_t ImageHeight = 5;

class YStyleBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder.Path / "art");
    YBitmap image(ImageWidth, ImageHeight);
    for (int32_t y = 0; y < ImageHeight; ++y)
      for (int32_t x = 0; x < ImageWidth; ++x) image.SetPixel(x, y, PatternPixel(x, y));
    image.SavePNGFile(ToYString(Folder.File("art/picture.png")));
    WriteFile(Folder.File("art/face.ttf"), FontBytes);
  }

  // A definition with the given resource lines and two sections around them.
  std::string WriteDefinition(const std::string& resources, const std::string& root = "ystyle") {
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root +
                             " MainColor0=\"617C8AFF\" ValueButtonAlpha=\"100\">\n"
                             "<fonts><normal height=\"11\"><face name=\"Roboto\"/></normal></fonts>\n"
                             "<resources>" +
                             resources +
                             "</resources>\n"
                             "<controlcheckbox iconon=\"on\" iconoff=\"on\" icongrayed=\"on\"/>\n</" +
                             root + ">\n";
    const std::string path = Folder.File("style.xml");
    WriteFile(path, text);
    return path;
  }

  // Builds, saves and reads back the style of the definition.
  void BuildAndReload(const std::string& definition, YResourceLibrary& reloaded) {
    YResourceLibrary built;
    YStyleBuilder::BuildStyle(ToYString(definition), built);
    YMemoryStream file;
    YStyleBuilder::SaveStyle(built, file);
    file.Seek(0, YStream::SeekStart);
    reloaded.LoadFromStream(file);
  }

  static std::string ReadAll(YStream& stream) {
    std::string bytes;
    char buffer[4096];
    for (int64_t n; (n = stream.Read(buffer, sizeof(buffer))) > 0;) bytes.append(buffer, size_t(n));
    return bytes;
  }

  const std::string FontBytes = std::string("\0\1\0\0 any font file, stored as it is", 36);
  TempFolder Folder;
};

TEST_F(YStyleBuilderTest, EveryKindReadsBackThroughTheFrameworkReaders) {
  YResourceLibrary style;
  BuildAndReload(WriteDefinition("<resource id=\"bitmapyes\" file=\"art/picture.png\" kind=\"bitmap\"/>"
                                 "<resource id=\"on\" file=\"art/picture.png\" kind=\"mask\"/>"
                                 "<resource id=\"face\" file=\"art/face.ttf\" kind=\"font\"/>"),
                 style);

  // The index is the definition: root, attributes and sections survive, and
  // "resources" is the library's own index.
  EXPECT_EQ(Narrow(style.GetName()), "ystyle");
  EXPECT_EQ(Narrow(style.GetAttributeText(YHashedName::FromAscii("MainColor0"), YString())), "617C8AFF");
  EXPECT_TRUE(style.HasSubItem(YString("fonts")));
  EXPECT_TRUE(style.HasSubItem(YString("controlcheckbox")));
  ASSERT_EQ(style.GetResourceCount(), 3);
  for (int32_t i = 0; i < style.GetResourceCount(); ++i) {
    EXPECT_FALSE(style.GetResource(i).GetNode()->HasAttribute(YHashedName::FromAscii("file")));
    EXPECT_FALSE(style.GetResource(i).GetNode()->HasAttribute(YHashedName::FromAscii("kind")));
  }

  YResource& bitmap = style.FindResource(YString("bitmapyes"));
  EXPECT_TRUE(bitmap.IsCompressed());
  YBitmap decoded;
  decoded.ReadTGAResource(bitmap, true);
  ASSERT_EQ(decoded.GetWidth(), ImageWidth);
  ASSERT_EQ(decoded.GetHeight(), ImageHeight);
  for (int32_t y = 0; y < ImageHeight; ++y)
    for (int32_t x = 0; x < ImageWidth; ++x) ASSERT_EQ(decoded.GetPixel(x, y), PatternPixel(x, y)) << x << "," << y;

  YResource& maskResource = style.FindResource(YString("on"));
  EXPECT_TRUE(maskResource.IsCompressed());
  YAlphaMask mask;
  mask.Load(maskResource.GetStoredData(), int32_t(maskResource.GetStoredSize()), true);
  ASSERT_EQ(mask.GetWidth(), ImageWidth);
  ASSERT_EQ(mask.GetHeight(), ImageHeight);
  for (int32_t y = 0; y < ImageHeight; ++y)
    for (int32_t x = 0; x < ImageWidth; ++x) ASSERT_EQ(mask.GetRow(y)[x], PatternPixel(x, y).Alpha);

  // Fonts stay uncompressed, so they can be opened in place.
  YResource& font = style.FindResource(YString("face"));
  EXPECT_FALSE(font.IsCompressed());
  EXPECT_EQ(ReadAll(font.GetMemoryStream()), FontBytes);
}

TEST_F(YStyleBuilderTest, TheIndexIsStoredAsCompressedXmlText) {
  YResourceLibrary built;
  YStyleBuilder::BuildStyle(ToYString(WriteDefinition("")), built);
  YMemoryStream file;
  YStyleBuilder::SaveStyle(built, file);
  const unsigned char* bytes = file.GetData();
  const int64_t indexSize = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | int64_t(bytes[7]) << 24;
  YMemoryStream packed;
  packed.Attach(static_cast<const void*>(bytes + YResourceLibrary::HeaderSize), indexSize);
  YZlibStream zlib;
  zlib.Open(&packed, false, YResourceLibrary::CompressionQuality);
  EXPECT_EQ(ReadAll(zlib).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ystyle ", 0), 0u);
  zlib.Close();

  file.Seek(0, YStream::SeekStart);
  const std::string listing = YStyleBuilder::ListStyle(file);
  EXPECT_NE(listing.find("<ystyle MainColor0=\"617C8AFF\""), std::string::npos) << listing;
}

struct RefusedDefinition {
  const char* Case;
  std::string Resources;
  std::string Root;
  std::string Message;  // a part of the message
};

TEST_F(YStyleBuilderTest, RefusesWhatWouldBreakTheStyle) {
  const std::vector<RefusedDefinition> cases = {
      {"slash", "<resource id=\"a/b\" file=\"art/picture.png\" kind=\"bitmap\"/>", "ystyle",
       "Resource name \"a/b\" is empty or contains \"/\" or \"..\"."},
      {"dots", "<resource id=\"..x\" file=\"art/picture.png\" kind=\"bitmap\"/>", "ystyle",
       "Resource name \"..x\" is empty or contains"},
      {"empty", "<resource id=\"\" file=\"art/picture.png\" kind=\"bitmap\"/>", "ystyle", "Resource name \"\" is"},
      {"twice",
       "<resource id=\"a\" file=\"art/picture.png\" kind=\"bitmap\"/>"
       "<resource id=\"a\" file=\"art/picture.png\" kind=\"mask\"/>",
       "ystyle", "Resource \"a\" is named twice."},
      {"kind", "<resource id=\"a\" file=\"art/picture.png\" kind=\"sound\"/>", "ystyle",
       "Resource \"a\" has the unknown kind \"sound\" (bitmap, mask or font)."},
      {"no file attribute", "<resource id=\"a\" kind=\"bitmap\"/>", "ystyle",
       "Could not find required attribute (file)."},
      {"root", "", "style", "must be \"ystyle\", not \"style\"."},
  };
  for (const RefusedDefinition& c : cases) {
    SCOPED_TRACE(c.Case);
    const std::string path = WriteDefinition(c.Resources, c.Root);
    YResourceLibrary style;
    const std::string message = RaisedMessage([&] { YStyleBuilder::BuildStyle(ToYString(path), style); });
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
  }
}

TEST_F(YStyleBuilderTest, AMissingFileIsNamed) {
  const std::string path = WriteDefinition("<resource id=\"bitmapno\" file=\"art/absent.png\" kind=\"bitmap\"/>");
  YResourceLibrary style;
  EXPECT_EQ(RaisedMessage([&] { YStyleBuilder::BuildStyle(ToYString(path), style); }),
            "File \"" + Folder.File("art/absent.png") + "\" of \"bitmapno\" does not exist.");
}

TEST_F(YStyleBuilderTest, PaletteImagesAreExpanded) {
  YBitmap palette;
  palette.CreatePalette(2, 1);
  palette.GetPalette()[0] = YColor::FromRgba(10, 20, 30, 40);
  palette.GetPalette()[1] = YColor::FromRgba(200, 100, 50, 255);
  for (int32_t k = 2; k < YBitmap::PaletteSize; ++k) palette.GetPalette()[k] = YColor();
  palette.GetIndexRow(0)[0] = 1;
  palette.GetIndexRow(0)[1] = 0;
  palette.SavePNGFile(ToYString(Folder.File("art/palette.png")));
  YBitmap read;
  read.LoadPNGFile(ToYString(Folder.File("art/palette.png")));
  ASSERT_TRUE(read.IsPaletteMode());  // what the art reader has to expand

  YBitmap image;
  YStyleBuilder::ReadArtImage(ToYString(Folder.File("art/palette.png")), image);
  ASSERT_FALSE(image.IsPaletteMode());
  EXPECT_EQ(image.GetPixel(0, 0), YColor::FromRgba(200, 100, 50, 255));
  EXPECT_EQ(image.GetPixel(1, 0), YColor::FromRgba(10, 20, 30, 40));
}

TEST_F(YStyleBuilderTest, TheContainerHoldsTheFileUncompressed) {
  YResourceLibrary built;
  YStyleBuilder::BuildStyle(ToYString(WriteDefinition("")), built);
  YFileStream styleFile(ToYString(Folder.File("built.ystyle")), StreamOpenWrite | StreamOpenCreate);
  YStyleBuilder::SaveStyle(built, styleFile);
  styleFile.Commit();

  YMemoryStream container;
  YStyleBuilder::BuildContainer(YString("ystyle"), ToYString(Folder.File("built.ystyle")), container);
  YResourceLibrary library;
  library.LoadFromMemory(container.GetData(), container.GetSize());
  ASSERT_EQ(library.GetResourceCount(), 1);
  YResource& resource = library.FindResource(YString("YStyle"));
  EXPECT_FALSE(resource.IsCompressed());
  EXPECT_EQ(ReadAll(resource.GetMemoryStream()), ReadFile(Folder.File("built.ystyle")));
}

TEST_F(YStyleBuilderTest, CursorListsMustBeCompleteAndInOrder) {
  YBitmap(StyleCursorSize, StyleCursorSize).SavePNGFile(ToYString(Folder.File("art/cursor.png")));
  std::string list;
  for (int32_t i = 0; i < StyleCursorCount; ++i)
    list += std::to_string(i == 5 ? 6 : i) + " c" + std::to_string(i) + " 1 1 art/cursor.png\n";
  WriteFile(Folder.File("cursors.txt"), list);
  EXPECT_NE(RaisedMessage([&] {
              YStyleBuilder::MakeCursorTableSource(ToYString(Folder.File("cursors.txt")));
            }).find("Line \"6 c5 1 1 art/cursor.png\""),
            std::string::npos);

  // A picture of another size is refused too.
  WriteFile(Folder.File("cursors.txt"), list.replace(list.find("cursor.png"), 10, "picture.png"));
  EXPECT_NE(RaisedMessage([&] {
              YStyleBuilder::MakeCursorTableSource(ToYString(Folder.File("cursors.txt")));
            }).find("picture.png\" is not 64 x 64 pixels."),
            std::string::npos);

  WriteFile(Folder.File("cursors.txt"), "0 arrow 1 1 art/cursor.png\n");
  EXPECT_NE(RaisedMessage([&] {
              YStyleBuilder::MakeCursorTableSource(ToYString(Folder.File("cursors.txt")));
            }).find("must name 16 cursors"),
            std::string::npos);
}

TEST_F(YStyleBuilderTest, IconSheetsMustMatchTheListAndTheCellSizes) {
  const YString sheet = ToYString(Folder.File("art/picture.png"));
  const YString list = ToYString(Folder.File("icons.txt"));
  const auto message = [&] { return RaisedMessage([&] { YStyleBuilder::MakeIconTableSource(sheet, sheet, list); }); };
  std::string names;
  for (int32_t i = 0; i < StyleIconCount; ++i) names += "icon" + std::to_string(i) + "\n";

  WriteFile(Folder.File("icons.txt"), "# comment\n" + names);
  EXPECT_NE(message().find("picture.png\" is not 416 x 234 pixels wide and high."), std::string::npos);

  WriteFile(Folder.File("icons.txt"), "left\nright\n");
  EXPECT_NE(message().find("must name 138 icons."), std::string::npos);

  // Names become C++ string literals.
  WriteFile(Folder.File("icons.txt"), names.replace(0, 5, "a\"b\n"));
  EXPECT_NE(message().find("Icon name \"a\"b\" is not plain."), std::string::npos);
}

}  // namespace
