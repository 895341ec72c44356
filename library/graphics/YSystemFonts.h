#pragma once
// The system font list: every font file ("ttf" and "otf") the framework can
// use, with the face name and styles of each, sorted by face name, then
// non-italic before italic, then non-bold before bold. It is built once per
// start of the font system, on the first lookup, from:
//   1. the "Fonts" folder in the shared data folder (created when missing);
//   2. only when that holds no font file: the system's font folders, which
//      are fontconfig's font directories (or, when fontconfig names none,
//      /usr/share/fonts, /usr/local/share/fonts, "fonts" in $XDG_DATA_HOME
//      and ~/.fonts). Tests replace this list with SetSystemFontFolders.
// Opening every file through FreeType is slow, so the results are kept in
// the per-user cache file "SystemFonts11all.cache" (a settings document, root
// "YSystemFontCacheAll", one "Font" element per file); only files missing
// from it are opened. A cache that cannot be read is scanned again; a save
// of it that is refused or fails (a link in its place to anything but a
// regular file, say) is told through ShowWarningBox with the file stream's
// message, and the list is made all the same.
//
// The list and its scanned flag have no lock: the scan runs on the thread
// that first asks for a font (the UI thread), later lookups only read.

#include <cstdint>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "core/YStringArray.h"
#include "graphics/YFontFace.h"

// The cache file's name in the per-user data folder.
inline constexpr char SystemFontCacheName[] = "SystemFonts11all.cache";

// The scan itself is YFont::ReScanSystemFonts (defined with the list).
// Scans when the list has not been scanned since the font system started.
void EnsureSystemFontsScanned();
// The file that serves the face name with the styles: the first record of
// the name whose bold and italic flags equal the asked ones; with other
// styles accepted, else the first record of the name. Raises "Font {0} was
// not found in the system." or "Font {0} was not found in the system with
// correct styles." (code 0). Scans first when needed.
void FindSystemFont(const YString& name, bool bold, bool italic, bool acceptOtherStyles, YFontFileInfo& result);
// Sorts the list (stable): face name ignoring case and accents, non-italic
// first, then non-bold first.
void SortSystemFontList();
// Deletes the records and clears the scanned flag (the font system's stop).
void ClearSystemFontList();
// Deletes what is left of the list (process exit).
void DestroySystemFontList();
// The list, sorted once scanned.
const YPointerArray<YFontFileInfo>& GetSystemFontList();
bool IsSystemFontListScanned();

// The system's font folders in the order they are listed (see above).
void GetSystemFontFolders(YStringArray& folders);
// Replaces the system's font folders by the given ones (tests); null
// restores fontconfig's list.
void SetSystemFontFolders(const YStringArray* folders);
