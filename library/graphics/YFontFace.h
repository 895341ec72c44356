#pragma once
// Font faces: one font file opened through FreeType at one size, with the
// styles a font asked for and the glyphs rendered from it so far.
//
// Faces found through the system font list are shared process-wide: every
// font that asks for the same face name, styles and size (within 1e-4) uses
// one face, counted by references (Acquire / Release). A face renders each
// character once into an 8-bit coverage mask (at a small size also once per
// quarter-pixel phase of the pen) and keeps it for its lifetime.
// Bold and italic that the file lacks are imitated by a FreeType transform:
// bold by widening 1.25 times, italic by a slant of 0.25.
//
// The font system (the FreeType library, the shared face table and its lock,
// the system font list) is the graphics layer's own process-wide state.
// StartFontSystem and StopFontSystem are counted; the module object calls
// them through its font-system hooks (InstallFontSystemHooks).
//
// Two kinds of lock, never held together: the shared table's lock (search,
// creation and release of shared faces) and each face's glyph lock (glyph
// lookup and loading). A glyph record never changes once published, so
// callers read it without the lock; only its phase drawings are added later,
// under the lock, and reached only through GetPhaseMask.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YIdMap.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "system/YMemoryStream.h"

struct FT_Bitmap_;
struct FT_FaceRec_;
class YSettingsArchive;

// The description of one font file: its path, face name and styles. The
// system font list is made of these.
class YFontFileInfo {
 public:
  YFontFileInfo() = default;
  YFontFileInfo(const YFontFileInfo&) = default;
  YFontFileInfo& operator=(const YFontFileInfo&) = default;
  virtual ~YFontFileInfo();

  // Fills Face, Italic and Bold from an opened FreeType face: the family
  // name, followed by a blank and the style name unless that is empty or one
  // of "regular", "italic" and "bold" (ignoring case and accents). A face
  // without a family name raises "Invalid font family name." and changes
  // nothing.
  void SetFromFace(FT_FaceRec_* face);
  // Reads or writes one "Font" record of the font cache: "Path", "Face", and
  // "I" and "B" (8-bit 1) only when set.
  void Store(const YSettingsArchive& archive);

  YString Path;
  YString Face;
  bool Italic = false;
  bool Bold = false;
};

// One character of one face. Advance x is 26.6 fixed point as FreeType gives
// it (hinted: whole pixels); the linear advance is the unhinted advance in
// 26.6 (imitated widening included), the one text is laid out with, so
// glyphs keep their fractional spacing at any size. The other values are
// whole pixels. A missing character (glyph index 0)
// or one FreeType cannot load keeps zeros and no mask.
struct YGlyphPhase;
struct YGlyph {
  bool Loaded = false;
  uint32_t GlyphIndex = 0;
  int32_t AdvanceX = 0;
  int32_t LinearAdvanceX = 0;
  int32_t AdvanceY = 0;
  int32_t BearingX = 0;
  int32_t BearingY = 0;
  std::unique_ptr<YAlphaMask> Mask;
  // The coverage drawn at the pen's fractions of a pixel (small sizes
  // only): phase k at k / SubpixelPhaseCount of a pixel right of the origin
  // (k from 1), each loaded on first use.
  std::unique_ptr<YGlyphPhase[]> Phases;
};

// One glyph's coverage drawn a fraction of a pixel to the right, with the
// left bearing of that drawing; no mask for a glyph without an outline.
struct YGlyphPhase {
  bool Loaded = false;
  int32_t BearingX = 0;
  std::unique_ptr<YAlphaMask> Mask;
};

// The glyphs of character codes 256 and above.
using YGlyphMap = YIdMap<YGlyph>;

class YFontFace : public YFontFileInfo {
 public:
  // The largest size in pixels a face accepts (either sign); beyond it sizes
  // are refused rather than handed to FreeType.
  static constexpr double MaxPixelSize = 2048.0;
  // Whether a size may be handed to FreeType: finite and within MaxPixelSize
  // (either sign). Readers of sizes from definitions check with it before
  // they truncate a size to whole pixels.
  static bool IsAcceptableSize(double value) { return value >= -MaxPixelSize && value <= MaxPixelSize; }
  // FreeType's load flags for glyphs: render, force the autohinter in its
  // light mode (vertical hinting only): the glyphs keep their horizontal
  // shapes and bearings, which the fractional advances place evenly; full
  // hinting widens and shifts them by up to a pixel each at small sizes.
  static constexpr int32_t GlyphLoadFlags = 0x10024;
  // Below this many pixels per em a glyph is drawn at the pen's quarter
  // pixel (SubpixelPhaseCount phases) rather than at its rounded pixel: a
  // letter's gap there is one or two pixels, and half a pixel of rounding
  // per glyph spaced words unevenly. Larger sizes keep one drawing a glyph.
  static constexpr int32_t SubpixelPixelLimit = 9;
  static constexpr int32_t SubpixelPhaseCount = 4;

  YFontFace();
  YFontFace(const YFontFace&) = delete;
  YFontFace& operator=(const YFontFace&) = delete;
  ~YFontFace() override;

  // The shared face for the file of wanted.Path with wanted's styles (the
  // face name compared is wanted.Face) at the size, created and registered
  // when there is none. The caller owns one reference. Errors of opening and
  // sizing pass on and leave the table unchanged.
  static YFontFace* Acquire(const YFontFileInfo& wanted, double height, double width);
  // Gives one reference back; the last deletes the face. An unshared face is
  // deleted at once.
  void Release();

  // Reads the whole file into the file bytes and opens it; then Path is the
  // path. A file error passes on with the bytes freed.
  void OpenFile(const YString& path);
  // Opens FreeType's face 0 on the bytes, which must stay valid for the
  // face's life (the file bytes do). Raises "Invalid file contents. Unknown
  // font file format." for data FreeType does not recognise, "Invalid file
  // contents. Invalid font file format." for other failures (code 256).
  void OpenMemory(const void* data, int32_t size);
  // Opens the file bytes (filled by the caller) with OpenMemory.
  void OpenFileBytes();
  // Sets the size: positive values are the nominal size in pixels (1/64
  // precision; a width of 0 takes the height), negative ones whole pixel sizes.
  // A size FreeType refuses is retried at 0.9 times the height while that stays
  // above 1. Raises "Unable to accept required font size." when no size is
  // accepted, and for sizes with mixed signs, not finite or beyond
  // MaxPixelSize; the face is then closed and measures and draws nothing.
  void SetSize(double height, double width);
  // Imitates the styles the file lacks through FreeType's transform: italic
  // by a slant (with widening when bold is lacking too), else bold by
  // widening. Sets the imitated flags.
  void ImitateStyles(bool bold, bool italic);

  // The cached glyph of the character, loaded on first use; never null. The
  // record stays valid and unchanged for the face's life.
  const YGlyph* GetGlyph(uint16_t character);
  // 1, or SubpixelPhaseCount at a size below SubpixelPixelLimit.
  int32_t GetSubpixelPhases() const { return SubpixelPhases; }
  // The character's coverage drawn phase / SubpixelPhaseCount of a pixel
  // right of the origin (phase 1 to SubpixelPhaseCount - 1) and its left
  // bearing; null without a drawing of that phase (then the glyph's own
  // mask serves). Loaded on first use and kept for the face's life.
  const YAlphaMask* GetPhaseMask(uint16_t character, int32_t phase, int32_t& bearingX);

  YMemoryStream& GetFileBytes() { return FileBytes; }
  int32_t GetAscender() const { return Ascender; }
  int32_t GetDescender() const { return Descender; }
  int32_t GetLineHeight() const { return LineHeight; }
  double GetHeight() const { return Height; }
  double GetWidth() const { return Width; }
  int32_t GetRefCount() const { return RefCount.load(std::memory_order_acquire); }
  bool IsShared() const { return Shared; }
  FT_FaceRec_* GetHandle() const { return Handle; }
  // How many characters this face looked up in FreeType.
  int64_t GetGlyphLoadCount() const { return GlyphLoads; }
  // The number of shared faces registered.
  static int32_t GetSharedFaceCount();
  // Makes the mask an 8-bit coverage copy of a rendered bitmap, reading rows
  // by their pitch (a negative pitch stores the bottom row first); 1-, 2- and
  // 4-bit gray become 0 to 255, a colour bitmap gives its alpha.
  static void CopyCoverage(const FT_Bitmap_& bitmap, YAlphaMask& mask);

 private:
  // Fills one record; called under the glyph lock.
  void LoadGlyph(uint16_t character, YGlyph& glyph);
  void LoadPhase(const YGlyph& glyph, int32_t phase, YGlyphPhase& drawing);
  // One attempt at a size; true when FreeType accepted it with a height above 0.
  bool TrySize(double height, double width);
  void CloseHandle();

  std::atomic<int32_t> RefCount{0};
  bool Shared = false;
  FT_FaceRec_* Handle = nullptr;
  YCriticalSection GlyphLock;
  YMemoryStream FileBytes;
  double Height = 0.0;
  double Width = 0.0;
  YGlyph Glyphs[256];
  YGlyphMap GlyphMap;
  int32_t Ascender = 0;
  int32_t Descender = 0;
  int32_t LineHeight = 0;
  int32_t SubpixelPhases = 1;
  int64_t GlyphLoads = 0;
  // The horizontal scale of the imitated styles (16.16), applied to the
  // linear advances (FreeType leaves them untransformed).
  int64_t TransformScaleX = 0x10000;
};

// Counted start and stop of the font system. The first start initialises
// FreeType; the last stop deletes the system font list (the next start scans
// again), deletes every face left in the shared table whatever its count (a
// face still referenced is reported through the guard report as
// "StopFontSystem: font face still in use"), and shuts FreeType down.
void StartFontSystem();
void StopFontSystem();
// Whether FreeType is running.
bool IsFontSystemStarted();
// Hands the graphics layer's start and stop to the module object's hooks:
// the font system and the process-wide image library (YImageLibrary.h).
void InstallFontSystemHooks();
// The running FreeType library; raises "Font system is not started." when
// StartFontSystem has not run.
struct FT_LibraryRec_* GetFreeTypeLibrary();
