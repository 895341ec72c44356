#pragma once
// The small icons the file selector shows in front of folders and files.
//
// A folder may carry its own picture: a PNG file named ".directoryicon" in
// the folder itself or in any folder above it (the nearest one wins).
// Otherwise the user's profile, documents, downloads and desktop folders get
// their own built-in icons and every other folder a common one; a file gets
// the audio, image or text icon by the process's file-type filters, else the
// plain file icon. The built-in icons are 32 x 32 images shown at half size.
//
// Every icon is loaded once and kept in a cache until the library unloads; a
// returned bitmap belongs to the cache and stays valid until then. Used from
// the GUI thread only (the caches take no lock).

#include <cstdint>

#include "core/YString.h"

class YBitmap;

// The file name of a folder's own picture.
inline constexpr char DirectoryIconFileName[] = ".directoryicon";
// Pictures at least this wide are shown at half size (resolution factor 2).
inline constexpr int32_t DirectoryIconHalvingWidth = 20;

// The icon of a folder or file (a "/" path). Null only when a picture was
// found but could not be read; the next call reads it again. Never raises.
YBitmap* GetDirectoryIcon(const YString& path);
