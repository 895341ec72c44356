#include "graphics/YFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YPointerArray.h"
#include "graphics/YSystemFonts.h"
#include "system/YFileStream.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// FreeType's error code for data in no format it knows.
constexpr FT_Error UnknownFileFormat = 2;
// The retry factor of refused sizes, as single precision.
constexpr double SizeRetryFactor = double(0.9f);
// Transform values in 16.16 fixed point.
constexpr FT_Fixed FixedOne = 0x10000;
constexpr FT_Fixed FixedWiden = 0x14000;
constexpr FT_Fixed FixedSlant = 0x4000;
constexpr double SharingTolerance = 1e-4;

// The font system's process-wide state: FreeType and the shared face table.
struct FontSystem {
  ~FontSystem() {
    // Faces close their FreeType faces, so they go before the library.
    Faces.DeleteAll();
    if (Library != nullptr) FT_Done_FreeType(Library);
  }

  FT_Library Library = nullptr;
  int32_t StartCount = 0;
  YCriticalSection TableLock;
  YPointerArray<YFontFace> Faces;
};

FontSystem& System() {
  static FontSystem system;
  return system;
}

[[noreturn]] void RaiseSizeError() { ThrowException(YString("Unable to accept required font size.")); }

}  // namespace

// ---- YFontFileInfo ----

YFontFileInfo::~YFontFileInfo() = default;

void YFontFileInfo::SetFromFace(FT_FaceRec_* face) {
  if (face == nullptr || face->family_name == nullptr || face->family_name[0] == 0)
    ThrowException(YString("Invalid font family name."));
  YString name;
  name.AssignChars(face->family_name);
  if (face->style_name != nullptr && face->style_name[0] != 0) {
    YString style;
    style.AssignChars(face->style_name);
    constexpr int32_t Whole = 2147483647;
    if (style.CompareNoCaseNoAccents(0, YTextView("regular"), 0, Whole) != 0 &&
        style.CompareNoCaseNoAccents(0, YTextView("italic"), 0, Whole) != 0 &&
        style.CompareNoCaseNoAccents(0, YTextView("bold"), 0, Whole) != 0) {
      name.Append(u' ');
      name.Append(style.View());
    }
  }
  Face = name;
  Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  Bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void YFontFileInfo::Store(const YSettingsArchive& archive) {
  static const YHashedName PathKey = YHashedName::FromAscii("Path");
  static const YHashedName FaceKey = YHashedName::FromAscii("Face");
  static const YHashedName ItalicKey = YHashedName::FromAscii("I");
  static const YHashedName BoldKey = YHashedName::FromAscii("B");
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    node.SetAttribute(PathKey, YVariant(Path));
    node.SetAttribute(FaceKey, YVariant(Face));
    if (Italic) node.SetAttribute(ItalicKey, YVariant(int8_t(1)));
    if (Bold) node.SetAttribute(BoldKey, YVariant(int8_t(1)));
    return;
  }
  if (node.HasAttribute(PathKey)) Path = node.GetAttribute().ToString();
  if (node.HasAttribute(FaceKey)) Face = node.GetAttribute().ToString();
  Italic = node.HasAttribute(ItalicKey) && node.GetAttribute().GetBool();
  Bold = node.HasAttribute(BoldKey) && node.GetAttribute().GetBool();
}

// ---- YFontFace ----

YFontFace::YFontFace() = default;

YFontFace::~YFontFace() {
  for (YGlyph& glyph : Glyphs) glyph.Mask.reset();
  GlyphMap.Clear();
  CloseHandle();
  FileBytes.Clear();
}

void YFontFace::CloseHandle() {
  if (Handle != nullptr) FT_Done_Face(Handle);
  Handle = nullptr;
}

int32_t YFontFace::GetSharedFaceCount() {
  FontSystem& system = System();
  YLocker lock(&system.TableLock);
  return system.Faces.GetCount();
}

YFontFace* YFontFace::Acquire(const YFontFileInfo& wanted, double height, double width) {
  FontSystem& system = System();
  YLocker lock(&system.TableLock);
  for (YFontFace* face : system.Faces) {
    if (face->Face.CompareNoCaseNoAccents(0, wanted.Face.View(), 0, 2147483647) != 0) continue;
    if (face->Italic != wanted.Italic || face->Bold != wanted.Bold) continue;
    if (!(std::fabs(face->Height - height) < SharingTolerance && std::fabs(face->Width - width) < SharingTolerance))
      continue;
    face->RefCount.fetch_add(1, std::memory_order_acq_rel);
    return face;
  }
  auto face = std::make_unique<YFontFace>();
  face->OpenFile(wanted.Path);
  face->ImitateStyles(wanted.Bold, wanted.Italic);
  face->SetSize(height, width);
  face->RefCount.store(1, std::memory_order_release);
  face->Shared = true;
  YFontFace* result = face.get();
  system.Faces.Add(std::move(face));
  return result;
}

void YFontFace::Release() {
  if (!Shared) {
    delete this;
    return;
  }
  FontSystem& system = System();
  YLocker lock(&system.TableLock);
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
  const int32_t index = system.Faces.IndexOf(this);
  if (index >= 0)
    system.Faces.RemoveAt(index);
  else
    delete this;
}

void YFontFace::OpenFile(const YString& path) {
  try {
    FileBytes.Clear();
    YFileStream file(path, StreamOpenRead);
    YStream::CopyTo(file, FileBytes, file.GetSize());
  } catch (const YException&) {
    FileBytes.Clear();
    throw;
  }
  OpenFileBytes();
  Path = path;
}

void YFontFace::OpenFileBytes() {
  if (FileBytes.GetSize() > 2147483647)
    ThrowException(YString("Invalid file contents. Invalid font file format."), YException::StreamData);
  OpenMemory(FileBytes.GetData(), int32_t(FileBytes.GetSize()));
}

void YFontFace::OpenMemory(const void* data, int32_t size) {
  FT_Library library = GetFreeTypeLibrary();
  CloseHandle();
  FT_Face handle = nullptr;
  const FT_Error error =
      FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), size < 0 ? 0 : size, 0, &handle);
  if (error != 0) {
    if (error == UnknownFileFormat)
      ThrowException(YString("Invalid file contents. Unknown font file format."), YException::StreamData);
    ThrowException(YString("Invalid file contents. Invalid font file format."), YException::StreamData);
  }
  Handle = handle;
  try {
    SetFromFace(Handle);
  } catch (const YException&) {
    CloseHandle();  // a face without a name is not used
    throw;
  }
  Ascender = 0;
  LineHeight = 0;
}

void YFontFace::ImitateStyles(bool bold, bool italic) {
  FT_Matrix matrix{FixedOne, 0, 0, FixedOne};
  bool transform = false;
  if (italic && !Italic) {
    Italic = true;
    matrix.xy = FixedSlant;
    if (bold && !Bold) {
      Bold = true;
      matrix.xx = FixedWiden;
    }
    transform = true;
  } else if (bold && !Bold) {
    Bold = true;
    matrix.xx = FixedWiden;
    transform = true;
  }
  if (transform && Handle != nullptr) {
    FT_Set_Transform(Handle, &matrix, nullptr);
    TransformScaleX = matrix.xx;
  }
}

bool YFontFace::TrySize(double height, double width) {
  FT_Error error = 0;
  if (width < 0.0 && height < 0.0) {
    error = FT_Set_Pixel_Sizes(Handle, FT_UInt(-width), FT_UInt(-height));
  } else if (width >= 0.0 && height >= 0.0) {
    error = FT_Set_Char_Size(Handle, FT_F26Dot6(width * 64.0), FT_F26Dot6(height * 64.0), 0, 0);
  } else {
    // width 0 and height negative; other mixes were refused before.
    error = FT_Set_Pixel_Sizes(Handle, 0, FT_UInt(-height));
  }
  return error == 0 && Handle->size != nullptr && Handle->size->metrics.height > 0;
}

void YFontFace::SetSize(double height, double width) {
  // A face whose size was refused is closed: it draws and measures nothing
  // rather than glyphs of a size nobody asked for.
  auto refuse = [this] {
    CloseHandle();
    RaiseSizeError();
  };
  if (Handle == nullptr) RaiseSizeError();
  // Mixed signs, sizes that are not finite and sizes beyond the bound would
  // hand FreeType a negative or wrapped value.
  if (!YFontFace::IsAcceptableSize(height) || !YFontFace::IsAcceptableSize(width)) refuse();
  if ((height < 0.0 && width > 0.0) || (width < 0.0 && height >= 0.0)) refuse();
  double used = height;
  while (!TrySize(used, width)) {
    used *= SizeRetryFactor;
    if (!(used > 1.0)) refuse();
  }
  const FT_Size_Metrics& metrics = Handle->size->metrics;
  Ascender = int32_t(metrics.ascender / 64);
  Descender = -int32_t(metrics.descender / 64);
  const int32_t lineHeight = int32_t(metrics.height / 64);
  LineHeight = lineHeight > Ascender + Descender ? lineHeight : Ascender + Descender;
  Height = used;
  Width = width;
  SubpixelPhases = metrics.x_ppem < SubpixelPixelLimit ? SubpixelPhaseCount : 1;
}

void YFontFace::CopyCoverage(const FT_Bitmap& bitmap, YAlphaMask& mask) {
  const int32_t width = int32_t(bitmap.width);
  const int32_t rows = int32_t(bitmap.rows);
  const int64_t pitch = bitmap.pitch;
  const unsigned char* top = bitmap.buffer;
  if (pitch < 0) top -= pitch * (rows - 1);
  mask.Create(width, rows);
  for (int32_t y = 0; y < rows; ++y) {
    const unsigned char* source = top + pitch * y;
    uint8_t* target = mask.GetRow(y);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t value = 0;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          value = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY2:
          value = uint8_t(((source[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
          break;
        case FT_PIXEL_MODE_GRAY4:
          value = uint8_t(((source[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
          break;
        case FT_PIXEL_MODE_BGRA:
          value = source[4 * x + 3];
          break;
        case FT_PIXEL_MODE_GRAY: {
          const int32_t grays = bitmap.num_grays > 1 ? bitmap.num_grays : 256;
          value = grays == 256 ? source[x] : uint8_t(source[x] * 255 / (grays - 1));
          break;
        }
        default:
          break;
      }
      target[x] = value;
    }
  }
  mask.SetChanged();
}

const YGlyph* YFontFace::GetGlyph(uint16_t character) {
  YLocker lock(&GlyphLock);
  if (character < 256) {
    YGlyph& glyph = Glyphs[character];
    if (!glyph.Loaded) LoadGlyph(character, glyph);
    return &glyph;
  }
  if (YGlyph* found = GlyphMap.Find(character)) return found;
  auto glyph = std::make_unique<YGlyph>();
  LoadGlyph(character, *glyph);
  YGlyph* result = glyph.get();
  GlyphMap.Insert(character, std::move(glyph));
  return result;
}

const YAlphaMask* YFontFace::GetPhaseMask(uint16_t character, int32_t phase, int32_t& bearingX) {
  if (phase < 1 || phase >= SubpixelPhaseCount) return nullptr;
  YLocker lock(&GlyphLock);
  YGlyph* glyph = character < 256 ? &Glyphs[character] : GlyphMap.Find(character);
  if (glyph == nullptr || !glyph->Loaded || glyph->Mask == nullptr) return nullptr;
  if (glyph->Phases == nullptr) glyph->Phases = std::make_unique<YGlyphPhase[]>(SubpixelPhaseCount - 1);
  YGlyphPhase& drawing = glyph->Phases[size_t(phase - 1)];
  if (!drawing.Loaded) LoadPhase(*glyph, phase, drawing);
  bearingX = drawing.BearingX;
  return drawing.Mask.get();
}

void YFontFace::LoadPhase(const YGlyph& glyph, int32_t phase, YGlyphPhase& drawing) {
  drawing.Loaded = true;
  if (Handle == nullptr || glyph.GlyphIndex == 0) return;
  // The same hinted outline as the glyph's own drawing, moved right before
  // it is drawn.
  if (FT_Load_Glyph(Handle, glyph.GlyphIndex, GlyphLoadFlags & ~FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot slot = Handle->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  FT_Outline_Translate(&slot->outline, FT_Pos(phase * 64 / SubpixelPhaseCount), 0);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return;
  if (slot->bitmap.width == 0 || slot->bitmap.rows == 0 || slot->bitmap.buffer == nullptr) return;
  auto mask = std::make_unique<YAlphaMask>();
  CopyCoverage(slot->bitmap, *mask);
  drawing.Mask = std::move(mask);
  drawing.BearingX = slot->bitmap_left;
}

void YFontFace::LoadGlyph(uint16_t character, YGlyph& glyph) {
  glyph.Loaded = true;
  if (Handle == nullptr) return;
  ++GlyphLoads;
  glyph.GlyphIndex = FT_Get_Char_Index(Handle, character);
  if (glyph.GlyphIndex == 0) return;
  if (FT_Load_Glyph(Handle, glyph.GlyphIndex, GlyphLoadFlags) != 0) return;
  const FT_GlyphSlot slot = Handle->glyph;
  glyph.Mask.reset();
  if (slot->bitmap.width > 0 && slot->bitmap.rows > 0 && slot->bitmap.buffer != nullptr) {
    auto mask = std::make_unique<YAlphaMask>();
    CopyCoverage(slot->bitmap, *mask);
    glyph.Mask = std::move(mask);
  }
  glyph.AdvanceX = int32_t(slot->advance.x);
  // 16.16 to 26.6, rounded.
  glyph.LinearAdvanceX = int32_t((FT_MulFix(slot->linearHoriAdvance, FT_Fixed(TransformScaleX)) + 512) >> 10);
  glyph.AdvanceY = int32_t(slot->advance.y / 64);
  glyph.BearingX = slot->bitmap_left;
  glyph.BearingY = slot->bitmap_top;
}

// ---- the font system ----

FT_LibraryRec_* GetFreeTypeLibrary() {
  FT_Library library = System().Library;
  if (library == nullptr) ThrowException(YString("Font system is not started."));
  return library;
}

bool IsFontSystemStarted() { return System().Library != nullptr; }

void StartFontSystem() {
  FontSystem& system = System();
  if (system.StartCount++ > 0 && system.Library != nullptr) return;
  if (system.Library == nullptr) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
      --system.StartCount;
      ThrowException(YString("Could not initialize the font system."));
    }
    system.Library = library;
  }
}

void StopFontSystem() {
  FontSystem& system = System();
  if (system.StartCount <= 0) return;
  if (--system.StartCount > 0) return;
  ClearSystemFontList();
  {
    YLocker lock(&system.TableLock);
    for (YFontFace* face : system.Faces) {
      // Fonts must be gone before the framework stops; one that is not would
      // use a deleted face later, so the breach is reported now.
      if (face->GetRefCount() > 0) ReportGuardedException("StopFontSystem: font face still in use");
    }
    system.Faces.DeleteAll();
  }
  if (system.Library != nullptr) FT_Done_FreeType(system.Library);
  system.Library = nullptr;
}
