#pragma once
// The plug-in's own preset files: their stepping order, and the first-use
// copy that fills a user's working preset folder from the shared one.

#include <cstdint>

#include "core/YString.h"

// Order of preset files for stepping: a path without "/" before one with a
// "/"; otherwise the natural order (numbers by value, letters without case).
int32_t ComparePresetPaths(const YString& a, const YString& b);

// Fills a working folder that does not exist yet with the shared folder's
// tree. The copy goes into a temporary folder beside the working one, which
// is renamed into place only when the whole copy succeeded, so a failed copy
// leaves no working folder and the next call tries again. Raises what the
// copy raises (the temporary folder is removed first). Nothing happens when
// the working folder exists.
void FillPresetFolderOnce(const YString& working, const YString& shared);
