#pragma once
// The style-file builder: turns the authored style art (PNG images) into the
// forms the style engine reads.
//
//   - Icon, mask and cursor tables: C++ sources (declared in
//     gui/styles/YStyleArtTables.h) holding zlib streams of "MASK" alpha masks
//     sliced from the icon sheets and of the program's other masks, and of
//     32-bit TGA cursor images with their hot spots.
//   - Style files: a resource library whose index is the style definition
//     (root "ystyle", stored as zlib-compressed XML text). The definition
//     names its images in "resources": one "resource" per image with "id",
//     "file" (relative to the definition's folder) and "kind":
//       "bitmap"  the PNG becomes an uncompressed 32-bit TGA image,
//       "mask"    the PNG's alpha channel becomes a "MASK" stream,
//       "font"    the file is stored as it is.
//     Every resource except fonts is zlib-compressed ("compressed" = "1");
//     fonts stay uncompressed so that they can be opened in place. In the
//     built file "resources" is the library's own index (id, offset, size,
//     compressed).
//   - The embedded container: a resource library holding one built file.

#include <cstdint>
#include <string>

#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "gui/styles/YStyleArtTables.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"
#include "system/YStream.h"

class YStyleBuilder {
 public:
  // Icon sheets hold this many square cells a row, in index order.
  static constexpr int32_t IconSheetColumns = 16;

  // A PNG image as 32-bit pixels (palette and gray images are expanded).
  static void ReadArtImage(const YString& path, YBitmap& image);
  // The alpha channel of the rectangle (x, y, width, height) of image.
  static void MaskFromAlpha(const YBitmap& image, int32_t x, int32_t y, int32_t width, int32_t height,
                            YAlphaMask& mask);
  // The "MASK" stream of a mask.
  static void EncodeMask(const YAlphaMask& mask, YMemoryStream& out);
  // An uncompressed 32-bit TGA image, rows from the top.
  static void EncodeTGA(const YBitmap& image, YMemoryStream& out);
  // zlib at level 9.
  static void Deflate(const void* data, int64_t size, YMemoryStream& out);

  // The source of the two icon tables: sheets of 26 x 26 and 13 x 13 cells,
  // and the names file (one name a line in index order, "#" comments).
  static std::string MakeIconTableSource(const YString& largeSheet, const YString& smallSheet,
                                         const YString& namesPath);
  // The source of the cursor table from the cursor list: lines of "index
  // name hotspotx hotspoty image" ("-" for no name), the images relative to
  // the list's folder.
  static std::string MakeCursorTableSource(const YString& listPath);
  // The source of the mask table from the mask list: lines of "name image"
  // in index order, the images relative to the list's folder, their alpha
  // channels as "MASK" streams.
  static std::string MakeMaskTableSource(const YString& listPath);

  // Reads the definition and stores every resource it names; style is the
  // built library, its root the definition.
  static void BuildStyle(const YString& definitionPath, YResourceLibrary& style);
  // Writes a built style file: the library with its index as XML text.
  static void SaveStyle(const YResourceLibrary& style, YStream& output);
  // Writes a resource library holding the file under name, uncompressed.
  static void BuildContainer(const YString& name, const YString& filePath, YStream& output);
  // The index of a style file as indented XML text.
  static std::string ListStyle(YStream& input);

  // Writes text to path as UTF-8, unless the file already holds exactly that
  // (so an unchanged table costs no recompilation).
  static void WriteTextFile(const YString& path, const std::string& text);
};
