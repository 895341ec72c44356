#pragma once
// The XML text writer of the settings tree: puts a YXmlNode tree out as a
// UTF-8 XML document, in one of two layouts.
//
// Indented (files people read): one element per line, one tab per level (at
// most 32), attributes on the element's first line, a value on lines of its
// own one tab deeper, wrapped at the first space from its 61st character on.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <a x="1">
//   	<b>
//   		hi
//   	</b>
//   </a>
//
// Compact (only inside zlib-compressed text): no indentation, values in one
// piece, a line feed only after the root and after each of its sub-items.
//
// Every attribute and element value is escaped with the six entities of
// YXmlEntityTable; names are written as they are. Lines end with a single
// line feed. The writer walks the tree without recursion, so trees of any
// depth are safe on small thread stacks.

#include <cstdint>

#include "core/YString.h"

class YStream;
class YTextWriter;
class YXmlEntityTable;
class YXmlNode;

// The first line of every document.
inline constexpr char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The deepest indentation of an element (its value lines have one tab more).
inline constexpr int32_t MaxXmlIndent = 32;
// A value longer than this is wrapped at the first space from here on.
inline constexpr int32_t XmlValueLineLength = 60;

// Writes the tree as an XML document into the stream. With compress, the
// document goes through a zlib layer (level 9) and always takes the compact
// layout; otherwise compact chooses the layout. The bytes still buffered
// reach the stream also when writing fails, and the failure goes on to the
// caller.
void WriteXmlText(const YXmlNode& node, YStream& stream, bool compress, bool compact);

// One element and its subtree in the indented layout, at depth (tabs, capped
// at MaxXmlIndent). An empty name is written as it is.
void WriteXmlElementIndented(const YXmlNode& node, YTextWriter& output, const YXmlEntityTable& table, int32_t depth);

// One element and its subtree in the compact layout; elements at depth 0 and
// 1 end their line. An element with an empty name raises "XML entity cannot
// have empty name." (code 0) before anything of it is written.
void WriteXmlElementCompact(const YXmlNode& node, YTextWriter& output, const YXmlEntityTable& table, int32_t depth);
