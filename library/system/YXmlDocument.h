#pragma once
// Saving and loading whole settings documents. A tree is saved as YBX
// (system/YBinaryXml.h), as zlib-compressed YBX, or, while the process-wide
// "DisableYBX" switch is on, as XML text (compressed the same way). Loading
// recognises every stored form on its own:
//   - YBX and zlib-compressed YBX,
//   - XML text and zlib-compressed XML text,
//   - the "$" text form: "$" and the base64 of any of these forms on one line
//     (what SaveToText produces, for the clipboard).
//
// Files are serialised completely in memory before the target file is opened,
// and the file stream replaces the old file only when the new one is complete.
//
// Data in no known form raises a YException (code 256), never a half-loaded
// tree that looks whole. Outside documents cannot exhaust the reader: nesting
// deeper than YXmlNode::MaxDepth and compressed data inflating beyond the
// inflate limit raise a YXmlLimitException (code 256).

#include <cstdint>

#include "core/YString.h"
#include "system/YBinaryXml.h"
#include "system/YStream.h"
#include "system/YXmlNode.h"

// The most bytes a compressed document may inflate to.
inline constexpr int64_t MaxInflatedSize = int64_t(256) << 20;
// How many "$" text forms may stand inside each other.
inline constexpr int32_t MaxTextFormDepth = 4;

// The bounds of a document read from outside: the bytes of the file it comes
// from (checked before a byte is read, and never read past), the bytes its
// compressed data may inflate to, and the tree it may build. A document at
// the bounds costs what a good one costs, a few megabytes and milliseconds;
// beyond them it is refused with a YXmlLimitException.
struct YDocumentLimits {
  int64_t FileSize = INT64_MAX;
  int64_t InflatedSize = MaxInflatedSize;
  YXmlTreeLimits Tree;
};

// The bounds of every document file the framework reads: presets, settings,
// window state, style settings, favourites, caches, configuration and the
// plug-in's description (and the index of a resource library). The product's
// largest such document, its saved state, holds 440 items in 2.5 KB; these
// allow hundreds of times that (1 MiB of file, 1 MiB inflated, 32768 elements
// and attributes, 256 levels, lines of 1 MiB) and hold a refused file to a
// few megabytes and milliseconds (docs/platform/system.md has the figures).
inline constexpr YDocumentLimits FileDocumentLimits{int64_t(1) << 20,
                                                    int64_t(1) << 20,
                                                    {32768, 256, int64_t(1) << 20}};

// The process-wide text switch: while on, the savers write XML text instead of
// YBX (readers accept both). Off by default; the global settings loader sets
// it from "DisableYBX".
void SetDisableYBX(bool disable);
bool IsYBXDisabled();

// The inflate limit in force (MaxInflatedSize unless changed). Lowering it is
// for tests and for embedders with tighter memory; a value below 1 restores
// the default.
void SetInflateLimit(int64_t bytes);
int64_t GetInflateLimit();

// Writes the tree as YBX, or as compressed YBX (zlib level 9) with compress;
// with the text switch on, as XML text compressed the same way.
void SaveToStream(const YXmlNode& node, YStream& stream, bool compress);
// Saves through SaveToStream (or as XML text with the text switch on) into
// memory, then into the file, replacing an old one only once complete.
void SaveToFile(const YXmlNode& node, const YString& path, bool compress);
// Saves XML text into the file, compressed with compress, the same way;
// with compact, in the writer's compact layout (WriteXmlText: no text broken
// across lines).
void SaveXmlTextToFile(const YXmlNode& node, const YString& path, bool compress, bool compact = false);
// The "$" text form: "$" and the base64 of the compressed document.
YString SaveToText(const YXmlNode& node);

// Replaces the tree by the document the stream holds from its current
// position, in any stored form. Data in no known form raises "The data is not
// a document in a known form." (code 256); an empty stream raises "Could not
// read the required data from stream." (code 256).
void LoadFromStream(YXmlNode& node, YStream& stream);
// The same with a tighter inflate limit of the caller's (the one in force
// when that is lower): compressed data inflating past it is refused as it is
// read, with no more inflated than the limit.
void LoadFromStream(YXmlNode& node, YStream& stream, int64_t inflateLimit);
// The same within the limits (the inflate limit in force when that is lower;
// FileSize is not looked at: a stream has no file to measure).
void LoadFromStream(YXmlNode& node, YStream& stream, const YDocumentLimits& limits);
// Loads the document file within FileDocumentLimits, or within the limits
// given. Only a regular file (links followed) is read: a FIFO, device or
// socket raises "File "{0}" is not a regular file; it is not read." (code 257)
// at once, and a file larger than the limits' FileSize raises "File "{0}"
// holds {1} bytes, more than the {2} it may hold; it is not read." (code 256)
// before a byte is read (YFileStream::OpenWithin); nothing past the size
// measured at the open is read. A file refused before reading leaves the node
// untouched.
void LoadFromFile(YXmlNode& node, const YString& path);
void LoadFromFile(YXmlNode& node, const YString& path, const YDocumentLimits& limits);
// Loads compressed YBX, or plain YBX when the stream holds no zlib data.
void LoadYbxMaybeCompressed(YXmlNode& node, YStream& stream);
