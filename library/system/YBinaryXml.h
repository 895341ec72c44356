#pragma once
// YBX: the compact binary form of a settings tree. It carries the embedded
// plug-in description, the host state chunk, resource library indexes,
// configuration files and most settings and preset files.
//
// A document is the magic 00 'Y' 'B' 'X' and a flat sequence of records, each
// one command byte and its content:
//   'X' name 0     start of an element (the first one is the root)
//   'A' name 0 v   attribute of the current element, v one value record
//   'V' v          value of the current element
//   '/'            end of the current element (never the root)
//   '~'            end of the root and of the document; later bytes are not read
// Value records are those of system/YVariantRecord.h (integers in the
// narrowest width, so a 32-bit 300 is written as '2' 2C 01).
//
// Names: element names are written as UTF-8, attribute names as 8-bit
// characters (a character above U+00FF becomes its unaccented base letter, or
// its low byte when it has none). The reader takes attribute names byte by
// byte; an element name is decoded as UTF-8 when its bytes are well-formed
// UTF-8 and taken byte by byte otherwise, so every element name and every
// attribute name up to U+00FF reads back unchanged. A zero character cannot
// stand inside a zero-terminated name and is written as '?'.
//
// The reader never reads outside the data: truncated or damaged documents
// raise a YException, and documents nested deeper than YXmlNode::MaxDepth are
// refused with a YXmlLimitException.

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YString.h"
#include "system/YStream.h"
#include "system/YVariantRecord.h"
#include "system/YXmlNode.h"

// The four bytes that begin every YBX document, and the same read as one
// little-endian number.
inline constexpr unsigned char YbxMagicBytes[4] = {0x00, 'Y', 'B', 'X'};
inline constexpr uint32_t YbxMagic = 0x58425900u;

// A document refused because it would exhaust the reader's stack or memory
// (too deep, or inflating beyond the allowed size). Document loaders let it
// pass instead of trying the next stored form, so its message reaches the
// caller.
class YXmlLimitException : public YException {
 public:
  explicit YXmlLimitException(const YString& message) : YException(YString(), message, StreamData) {}
  explicit YXmlLimitException(const YFormat& message) : YException(YString(), message, StreamData) {}
};

// Raises the YXmlLimitException for an element that would stand deeper than
// depth levels: "The document is nested deeper than {0} levels.".
[[noreturn]] void RaiseXmlTooDeep(int32_t depth = YXmlNode::MaxDepth);

// The bounds a reader puts on the tree it builds from outside data: how many
// elements and attributes together it may hold, how many levels deep elements
// may stand (the root is level 1), and how many bytes one line of XML text
// may hold (the text reader holds a whole line, several times over, while it
// reads it). The defaults bound only the depth.
struct YXmlTreeLimits {
  int64_t Items = INT64_MAX;
  int32_t Depth = YXmlNode::MaxDepth;
  int64_t LineBytes = INT64_MAX;
};

// Counts what a reader adds to a tree against the limits, and raises the
// YXmlLimitException before the element or attribute that would pass one is
// built: "The document holds more than {0} elements and attributes." or the
// depth's message. A refused document has cost no more than the limits allow.
class YXmlTreeBudget {
 public:
  explicit YXmlTreeBudget(const YXmlTreeLimits& limits) noexcept : Limits(limits) {}

  // An element opened below `openElements` open ones, with its attributes.
  void AddElement(int32_t openElements, int64_t attributes) {
    if (openElements >= Limits.Depth) RaiseXmlTooDeep(Limits.Depth);
    AddItems(1 + attributes);
  }
  void AddItems(int64_t count) {
    CheckRoom(count);
    Items += count;
  }
  // Raises when count more items would pass the limit; counts nothing.
  void CheckRoom(int64_t count) const {
    if (count > Limits.Items - Items) RaiseTooMany();
  }
  int64_t GetItems() const { return Items; }

 private:
  [[noreturn]] void RaiseTooMany() const;

  const YXmlTreeLimits Limits;
  int64_t Items = 0;
};

// Writes the text as UTF-8 (a text held as 8-bit characters as its bytes),
// followed by a zero byte with terminate.
void WriteUtf8(YbxWriteBuffer& writer, const YString& text, bool terminate);
// Writes the text as 8-bit characters (see the note on names above), followed
// by a zero byte with terminate.
void WriteText8(YbxWriteBuffer& writer, YTextView text, bool terminate);

// Writes the element and its whole subtree: 'X' and the name, the attributes
// in order, the value when it is not empty, the sub-items, then '~' for depth
// 0 (the root) or '/' otherwise. Works without recursion.
void WriteYbxRecords(const YXmlNode& node, YbxWriteBuffer& writer, int32_t depth);

// Writes the whole document (magic, records) through a 1024-byte buffer.
void SaveYbx(const YXmlNode& node, YStream& stream);

// Clears the node, checks the magic ("Not an YBX file." otherwise), reads the
// rest of the stream into memory and builds the tree from it within the
// limits.
void LoadYbx(YXmlNode& node, YStream& stream, const YXmlTreeLimits& limits = {});

// Builds the tree from the records that start at offset: the first 'X' names
// the node itself, the others become its sub-items. The node keeps what was
// built before an error.
void ParseYbxRecords(YXmlNode& node, const YBuffer& block, int64_t offset, const YXmlTreeLimits& limits = {});
