#pragma once
// The XML text reader of the settings tree: a small event-driven parser that
// reports elements and text pieces to a handler, the handler that builds a
// YXmlNode tree from them, and the loaders that read a document from a stream.
//
//   YXmlNode root;
//   LoadXmlText(root, stream);                  // plain text
//   LoadXmlTextMaybeCompressed(root, stream);   // zlib-compressed or plain
//
// The reader is forgiving where a settings reader must be: unknown
// declarations are skipped, elements still open at the end of the text are
// kept, attribute values need not be quoted. It is strict about the structure
// it understands, and every error names what it found. It is not a
// conforming XML parser: white space in text is collapsed, single quotes do
// not delimit values, only the six entities of YXmlEntityTable are decoded.
//
// Documents are UTF-8 until an encoding declaration names another codec. A
// byte order mark (UTF-8, or UTF-16 little-endian) fixes the codec for the
// whole document. Documents nested deeper than YXmlNode::MaxDepth are refused
// with a YXmlLimitException, so outside data cannot exhaust memory through
// nesting; nothing in the parser recurses.

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YString.h"
#include "system/YBinaryXml.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextScanner.h"

class YStream;

// Receives the events of ParseXmlText. Returning true from either operation
// stops the parse.
class YXmlParseHandler {
 public:
  virtual ~YXmlParseHandler() = default;
  // An opening (closing false) or closing tag. The attribute list belongs to
  // the parser; the handler may move records out of it. An empty element is
  // reported as an opening directly followed by a closing.
  virtual bool OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) = 0;
  // A piece of text content (blanks collapsed, entities decoded), or the
  // content of a CDATA section (not decoded).
  virtual bool OnText(const YString& text) = 0;
  // Before another attribute joins the `pending` ones of the tag being read:
  // a handler with bounds raises here, so that no single tag grows past them.
  virtual void OnAttribute(int32_t pending) { (void)pending; }
};

// The handler that builds a document into a root node. The first element
// names the root; later ones become sub-items of the element open at the time.
class YXmlTreeBuilder final : public YXmlParseHandler {
 public:
  explicit YXmlTreeBuilder(YXmlNode& root, const YXmlTreeLimits& limits = {}) noexcept : Root(&root), Budget(limits) {}

  // Opening: the root (first element) or a new last sub-item of the current
  // node becomes current and takes the attribute records. Raises the
  // YXmlLimitException beyond the limits' depth or items, before the element
  // is built. Closing: the name must
  // match the current node (no case, no accents), else "Invalid file
  // contents. Invalid closing element name." (code 256); returns true when
  // the root has just been closed.
  bool OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) override;
  // Trims blanks at both ends; appends a non-empty text to the current value,
  // after one space when the value is not empty. Text before the root raises
  // "Text outside of any element. '{0}'" (code 0).
  bool OnText(const YString& text) override;
  // Raises the items' YXmlLimitException when the element and one more
  // attribute would not fit.
  void OnAttribute(int32_t pending) override { Budget.CheckRoom(int64_t(pending) + 2); }

  // Whether the document had at least one element.
  bool HasRoot() const { return RootOpened; }
  YXmlNode* GetCurrent() const { return Current; }

 private:
  YXmlNode* Root;
  YXmlTreeBudget Budget;
  YXmlNode* Current = nullptr;
  int32_t Depth = 0;
  bool RootOpened = false;
};

// Raises the YXmlLimitException "The document holds a line longer than {0}
// bytes.".
[[noreturn]] void RaiseLineTooLong(int64_t maxLineBytes);

// The lines of a document held in a stream, decoded by a codec that the
// document's encoding declaration may change between two lines. Reads
// through a buffer of its own (1024 bytes by default). A line whose bytes
// pass maxLineBytes raises the YXmlLimitException "The document holds a line
// longer than {0} bytes." before more of it is read.
class YXmlStreamLines final : public YXmlLineSource, public YCodecSource {
 public:
  static constexpr int64_t DefaultBufferSize = 1024;

  // Starts with the codec, or with the codec of a byte order mark at the
  // stream's position (EF BB BF: UTF-8; FF FE: UTF-16 little-endian), which is
  // skipped and then fixes the codec.
  YXmlStreamLines(YStream& stream, const YCodec& codec, int64_t bufferSize = DefaultBufferSize,
                  int64_t maxLineBytes = INT64_MAX);
  YXmlStreamLines(const YXmlStreamLines&) = delete;
  YXmlStreamLines& operator=(const YXmlStreamLines&) = delete;
  ~YXmlStreamLines() = default;

  // The codec for the lines after the current one: YCodec::Find of the name
  // (an unknown name raises "No codec found for encoding {0}."). Ignored,
  // after the same check, when a byte order mark fixed the codec.
  void SetEncoding(const YString& name);
  const YCodec& GetCodec() const { return *Codec; }
  bool HasByteOrderMark() const { return CodecFixed; }
  // False when the bytes buffered at the start are binary data, no text in
  // a one-byte encoding: a NUL or another control character (but tab and
  // line ends) comes before the first "<". Always true for UTF-16. Call
  // before the first line is read.
  bool HeadMayBeText() const;

  // YXmlLineSource
  bool ReadLine(YString& line) override;

  // YCodecSource
  bool Refill() override;
  void ReadExact(void* data, int64_t count) override;

 private:
  // Reads until at least `wanted` bytes are buffered or the stream ends.
  void FillAtLeast(int32_t wanted);
  void DetectByteOrderMark();

  YStream* Stream;
  const YCodec* Codec;
  YBuffer Storage;
  bool CodecFixed = false;
  int64_t MaxLineBytes;
  // Bytes read from the stream while the current line was read: every one
  // of them before a refill belongs to the line.
  int64_t LineBytes = 0;
};

// Parses the scanner's input to its end, or until the handler asks to stop.
// Returns true when the handler stopped the parse or at least one markup
// construct (anything beginning with "<") was read; false when the input held
// no markup. `lines`, when given, is the scanner's source: an encoding
// declaration then switches its codec. Errors are YExceptions with an empty
// context, most of them "Invalid file contents. ..." (code 256).
bool ParseXmlText(YXmlParseHandler& handler, YXmlTextScanner& scanner, YXmlStreamLines* lines = nullptr);

// Replaces the node's contents (its name stays until the first element names
// it) by the document read from the stream's position. Raises "Error parsing
// a XML file." (code 0) for input without markup, "The XML does not contain
// any elements." (code 0) for markup without an element, and the parser's
// errors, and the limits' YXmlLimitException. Data whose head is binary
// (YXmlStreamLines::HeadMayBeText) raises NotXmlTextError (code 256) before it
// is scanned, the node emptied. The node keeps
// what was built up to an error.
inline constexpr char NotXmlTextError[] = "The data is not XML text.";
void LoadXmlText(YXmlNode& node, YStream& stream, const YXmlTreeLimits& limits = {});

// Tries the stream as zlib-compressed text first (inflating at most
// inflateLimit bytes; MaxInflatedSize of YXmlDocument.h without one), then,
// from the same position, as plain text. Only the compressed attempt's errors
// are swallowed; a YXmlLimitException (too deep, inflating too much) always
// reaches the caller.
void LoadXmlTextMaybeCompressed(YXmlNode& node, YStream& stream);
void LoadXmlTextMaybeCompressed(YXmlNode& node, YStream& stream, int64_t inflateLimit,
                                const YXmlTreeLimits& limits = {});

// The same parse over a text held in memory (no encoding switch).
void LoadXmlTextFromString(YXmlNode& node, const YString& text);
