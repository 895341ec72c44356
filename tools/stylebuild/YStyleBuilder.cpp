#include "YStyleBuilder.h"


#include <cstdio>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YHashedName.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextWriter.h"
#include "system/YZlibStream.h"
#include "tools/YToolText.h"

namespace {

constexpr char StyleRootName[] = "ystyle";
constexpr int32_t TgaHeaderSize = 18;
constexpr int32_t TgaTrueColour = 2;
constexpr uint8_t TgaTopLeftWithAlpha = 0x28;  // 8 alpha bits, rows from the top
constexpr int32_t BytesPerLine = 16;

enum class ResourceKind { Bitmap, Mask, Font };

struct ResourceEntry {
  YString Id;
  YString File;
  ResourceKind Kind;
};

std::string Utf8(const YString& text) { return MessageText(text); }

YString FromUtf8(const std::string& text) { return PathArgument(text.c_str()); }

[[noreturn]] void Fail(const char* pattern, const YString& first, const YString& second = YString()) {
  YFormat message = YFormat::FromLiteral(pattern);
  message << first << second;
  ThrowException(message, YException::InvalidArgument);
}

void ReadWholeFile(const YString& path, YMemoryStream& out) {
  YFileStream file(path, StreamOpenRead);
  YStream::CopyTo(file, out, file.GetSize());
}

// A file named by the art: its absence is named, not left to the opener.
YString RequireFile(const YString& folder, const YString& name, const YString& user) {
  const YString path = YFile::CombinePath(folder, name);
  if (!YFile::IsFile(path)) Fail("File \"{0}\" of \"{1}\" does not exist.", path, user);
  return path;
}

// The lines of a text file without "#" comments and blank lines.
std::vector<std::string> ReadListLines(const YString& path) {
  YMemoryStream bytes;
  ReadWholeFile(path, bytes);
  const std::string text(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Names go into C++ string literals: lower-case letters, digits and "-".
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

void AppendBytes(std::string& source, const char* arrayName, const YMemoryStream& data, int64_t size) {
  char line[64];
  source += "constexpr unsigned char ";
  source += arrayName;
  source += "[] = {";
  for (int64_t i = 0; i < size; ++i) {
    if (i % BytesPerLine == 0) source += "\n   ";
    std::snprintf(line, sizeof(line), " 0x%02x,", data.GetData()[i]);
    source += line;
  }
  source += "\n};\n";
}

void CompressedMask(const YBitmap& sheet, int32_t x, int32_t y, int32_t cell, YMemoryStream& out) {
  YAlphaMask mask;
  YStyleBuilder::MaskFromAlpha(sheet, x, y, cell, cell, mask);
  YMemoryStream plain;
  YStyleBuilder::EncodeMask(mask, plain);
  YStyleBuilder::Deflate(plain.GetData(), plain.GetSize(), out);
}

// The table of one icon set: the arrays, then the table itself.
void AppendIconSet(std::string& source, const YString& sheetPath, const std::vector<std::string>& names,
                   int32_t cell, const char* prefix, const char* tableName) {
  YBitmap sheet;
  YStyleBuilder::ReadArtImage(sheetPath, sheet);
  // Sheets are whole rows of square cells of the set's size.
  const int32_t columns = YStyleBuilder::IconSheetColumns;
  const int32_t rows = (int32_t(names.size()) + columns - 1) / columns;
  if (sheet.GetWidth() != cell * columns || sheet.GetHeight() != cell * rows)
    Fail("Icon sheet \"{0}\" is not {1} pixels wide and high.",
         sheetPath, FromUtf8(std::to_string(cell * columns) + " x " + std::to_string(cell * rows)));

  std::string table = std::string("const YStyleIconData ") + tableName + "[StyleIconCount] = {\n";
  for (size_t i = 0; i < names.size(); ++i) {
    YMemoryStream packed;
    CompressedMask(sheet, int32_t(i % columns) * cell, int32_t(i / columns) * cell, cell, packed);
    const std::string arrayName = std::string(prefix) + std::to_string(i);
    AppendBytes(source, arrayName.c_str(), packed, packed.GetSize());
    table += "    {\"" + names[i] + "\", int32_t(sizeof(" + arrayName + ")), " + arrayName + "},\n";
  }
  source += "}  // namespace\n\n" + table + "};\n\nnamespace {\n\n";
}

void ReadDefinitionEntries(YXmlNode& root, std::vector<ResourceEntry>& entries) {
  static const YHashedName id = YHashedName::FromAscii("id");
  static const YHashedName file = YHashedName::FromAscii("file");
  static const YHashedName kind = YHashedName::FromAscii("kind");
  YXmlNode* list = root.FindSubItem(YString("resources"));
  if (list == nullptr) return;
  YXmlSubItemIterator it(*list, YString("resource"));
  while (it.Next()) {
    const YXmlNode& node = *it.GetCurrent();
    ResourceEntry entry;
    entry.Id = node.GetRequiredAttribute(id).ToString();
    entry.File = node.GetRequiredAttribute(file).ToString();
    const std::string kindText = Utf8(node.GetRequiredAttribute(kind).ToString());
    if (kindText == "bitmap")
      entry.Kind = ResourceKind::Bitmap;
    else if (kindText == "mask")
      entry.Kind = ResourceKind::Mask;
    else if (kindText == "font")
      entry.Kind = ResourceKind::Font;
    else
      Fail("Resource \"{0}\" has the unknown kind \"{1}\" (bitmap, mask or font).", entry.Id, FromUtf8(kindText));
    // Names become keys of the library and, for tools that unpack styles,
    // file names: nothing that climbs or crosses folders.
    const std::string name = Utf8(entry.Id);
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      Fail("Resource name \"{0}\" is empty or contains \"/\" or \"..\".", entry.Id);
    for (const ResourceEntry& other : entries)
      if (Utf8(other.Id) == name) Fail("Resource \"{0}\" is named twice.", entry.Id);
    entries.push_back(entry);
  }
}

}  // namespace

void YStyleBuilder::ReadArtImage(const YString& path, YBitmap& image) {
  YBitmap read;
  read.LoadPNGFile(path);
  if (!read.IsPaletteMode()) {
    image = read;
    return;
  }
  image.Create(read.GetWidth(), read.GetHeight());
  for (int32_t y = 0; y < read.GetHeight(); ++y) {
    const uint8_t* indices = read.GetIndexRow(y);
    YColor* pixels = image.GetRow(y);
    for (int32_t x = 0; x < read.GetWidth(); ++x) pixels[x] = read.GetPalette()[indices[x]];
  }
}

void YStyleBuilder::MaskFromAlpha(const YBitmap& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                  YAlphaMask& mask) {
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > image.GetWidth() || y + height > image.GetHeight())
    ThrowException(YString("The mask lies outside the image."), YException::InvalidArgument);
  mask.Create(width, height);
  for (int32_t row = 0; row < height; ++row) {
    const YColor* pixels = image.GetRow(y + row) + x;
    uint8_t* coverage = mask.GetRow(row);
    for (int32_t column = 0; column < width; ++column) coverage[column] = pixels[column].Alpha;
  }
}

void YStyleBuilder::EncodeMask(const YAlphaMask& mask, YMemoryStream& out) {
  const int32_t fields[4] = {mask.GetWidth(), mask.GetHeight(), 0, 0};
  out.Write("MASK", 4);
  for (int32_t field : fields) {
    const uint8_t bytes[4] = {uint8_t(field), uint8_t(field >> 8), uint8_t(field >> 16), uint8_t(field >> 24)};
    out.Write(bytes, 4);
  }
  out.Write(mask.GetCoverage(), int64_t(mask.GetWidth()) * mask.GetHeight());
}

void YStyleBuilder::EncodeTGA(const YBitmap& image, YMemoryStream& out) {
  const int32_t width = image.GetWidth();
  const int32_t height = image.GetHeight();
  if (image.IsPaletteMode() || width <= 0 || height <= 0 || width > 65535 || height > 65535)
    ThrowException(YString("Only 32-bit images of 1 to 65535 pixels a side are written as TGA."),
                   YException::InvalidArgument);
  uint8_t header[TgaHeaderSize] = {};
  header[2] = TgaTrueColour;
  header[12] = uint8_t(width);
  header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height);
  header[15] = uint8_t(height >> 8);
  header[16] = 32;
  header[17] = TgaTopLeftWithAlpha;
  out.Write(header, TgaHeaderSize);
  // A pixel row in memory is blue, green, red, alpha: the TGA order.
  for (int32_t y = 0; y < height; ++y) out.Write(image.GetRow(y), int64_t(width) * 4);
}

void YStyleBuilder::Deflate(const void* data, int64_t size, YMemoryStream& out) {
  YZlibStream zlib;
  zlib.Open(&out, true, YResourceLibrary::CompressionQuality);
  zlib.Write(data, size);
  zlib.Finish();
  zlib.Close();
}

std::string YStyleBuilder::MakeIconTableSource(const YString& largeSheet, const YString& smallSheet,
                                               const YString& namesPath) {
  const std::vector<std::string> names = ReadListLines(namesPath);
  if (int32_t(names.size()) != StyleIconCount)
    Fail("The icon list \"{0}\" must name {1} icons.", namesPath, FromUtf8(std::to_string(StyleIconCount)));
  for (const std::string& name : names)
    if (!IsPlainName(name)) Fail("Icon name \"{0}\" is not plain.", FromUtf8(name));

  std::string source =
      "// Generated by stylebuild from " + Utf8(YFile::GetFileName(largeSheet)) + ", " +
      Utf8(YFile::GetFileName(smallSheet)) + " and " + Utf8(YFile::GetFileName(namesPath)) +
      ". Do not edit.\n\n#include \"gui/styles/YStyleArtTables.h\"\n\n"
      "namespace {\n\n";
  AppendIconSet(source, largeSheet, names, StyleIconLargeSize, "Large", "StyleIconsLarge");
  AppendIconSet(source, smallSheet, names, StyleIconSmallSize, "Small", "StyleIconsSmall");
  source += "}  // namespace\n";
  return source;
}

std::string YStyleBuilder::MakeCursorTableSource(const YString& listPath) {
  const YString folder = YFile::GetPath(listPath);
  const std::vector<std::string> lines = ReadListLines(listPath);
  if (int32_t(lines.size()) != StyleCursorCount)
    Fail("The cursor list \"{0}\" must name {1} cursors.", listPath, FromUtf8(std::to_string(StyleCursorCount)));

  std::string source = "// Generated by stylebuild from " + Utf8(YFile::GetFileName(listPath)) +
                       ". Do not edit.\n\n#include \"gui/styles/YStyleArtTables.h\"\n\n"
                       "namespace {\n\n";
  std::string table = "const YStyleCursorData StyleCursors[StyleCursorCount] = {\n";
  std::vector<std::string> images;  // one array per image file
  for (int32_t i = 0; i < StyleCursorCount; ++i) {
    char name[64] = {}, image[256] = {};
    int index = -1, x = -1, y = -1;
    if (std::sscanf(lines[size_t(i)].c_str(), "%d %63s %d %d %255s", &index, name, &x, &y, image) != 5 ||
        index != i || x < 0 || y < 0 || x >= StyleCursorSize || y >= StyleCursorSize)
      Fail("Line \"{0}\" of \"{1}\" is not \"index name hotspotx hotspoty image\" in order.",
           FromUtf8(lines[size_t(i)]), listPath);
    const std::string cursorName = std::string(name) == "-" ? std::string() : std::string(name);
    if (!cursorName.empty() && !IsPlainName(cursorName)) Fail("Cursor name \"{0}\" is not plain.", FromUtf8(name));

    size_t slot = 0;
    while (slot < images.size() && images[slot] != image) ++slot;
    if (slot == images.size()) {
      const YString path = RequireFile(folder, FromUtf8(image), FromUtf8(lines[size_t(i)]));
      YBitmap bitmap;
      ReadArtImage(path, bitmap);
      if (bitmap.GetWidth() != StyleCursorSize || bitmap.GetHeight() != StyleCursorSize)
        Fail("Cursor image \"{0}\" is not 64 x 64 pixels.", path);
      YMemoryStream tga, packed;
      EncodeTGA(bitmap, tga);
      Deflate(tga.GetData(), tga.GetSize(), packed);
      AppendBytes(source, ("Cursor" + std::to_string(slot)).c_str(), packed, packed.GetSize());
      images.push_back(image);
    }
    const std::string array = "Cursor" + std::to_string(slot);
    table += "    {\"" + cursorName + "\", " + std::to_string(x) + ", " + std::to_string(y) + ", int32_t(sizeof(" +
             array + ")), " + array + "},\n";
  }
  source += "}  // namespace\n\n" + table + "};\n";
  return source;
}

void YStyleBuilder::BuildStyle(const YString& definitionPath, YResourceLibrary& style) {
  style.Reset();
  LoadFromFile(style, definitionPath);
  if (Utf8(style.GetName()) != StyleRootName)
    Fail("The root element of \"{0}\" must be \"ystyle\", not \"{1}\".", definitionPath, style.GetName());
  std::vector<ResourceEntry> entries;
  ReadDefinitionEntries(style, entries);
  // The authored list gives way to the library's own index.
  style.RemoveSubItems(YString("resources"));

  const YString folder = YFile::GetPath(definitionPath);
  for (const ResourceEntry& entry : entries) {
    const YString path = RequireFile(folder, entry.File, entry.Id);
    YMemoryStream content;
    if (entry.Kind == ResourceKind::Font) {
      ReadWholeFile(path, content);
    } else {
      YBitmap image;
      ReadArtImage(path, image);
      if (entry.Kind == ResourceKind::Bitmap) {
        EncodeTGA(image, content);
      } else {
        YAlphaMask mask;
        MaskFromAlpha(image, 0, 0, image.GetWidth(), image.GetHeight(), mask);
        EncodeMask(mask, content);
      }
    }
    style.AddResource(entry.Id, content.GetData(), content.GetSize(), entry.Kind != ResourceKind::Font);
  }
}

void YStyleBuilder::SaveStyle(const YResourceLibrary& style, YStream& output) {
  style.SaveToStream(output, YResourceLibrary::IndexAsXmlText);
}

void YStyleBuilder::BuildContainer(const YString& name, const YString& filePath, YStream& output) {
  YMemoryStream content;
  ReadWholeFile(filePath, content);
  YResourceLibrary container;
  container.AddResource(name, content.GetData(), content.GetSize(), false);
  container.SaveToStream(output);
}

std::string YStyleBuilder::ListStyle(YStream& input) {
  YResourceLibrary style;
  style.LoadFromStream(input);
  YMemoryStream text;
  WriteXmlText(style, text, false, false);
  return std::string(reinterpret_cast<const char*>(text.GetData()), size_t(text.GetSize()));
}

void YStyleBuilder::WriteTextFile(const YString& path, const std::string& text) {
  if (YFile::IsFile(path)) {
    YMemoryStream old;
    ReadWholeFile(path, old);
    if (old.GetSize() == int64_t(text.size()) && std::string(reinterpret_cast<const char*>(old.GetData()),
                                                             size_t(old.GetSize())) == text)
      return;
  }
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  file.Write(text.data(), int64_t(text.size()));
  file.Commit();
}
