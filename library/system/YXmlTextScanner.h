#pragma once
// YXmlTextScanner: cuts the text of an XML document into the pieces the XML
// reader asks for: names and one-character tokens, text content up to the
// next "<", attribute values up to the closing quotation mark, and comment and
// CDATA bodies up to their end markers. It holds one line at a time and asks
// its line source for the next one when the current line is used up; the end
// of a line counts as white space, except where a value is read raw.
//
//   YXmlTextScanner scanner(&lines);   // or: scanner.SetText(wholeText)
//   scanner.SetXmlClasses();
//   if (scanner.NextDelimiter() == u'<') YString name = scanner.NextToken();
//
// Every operation returns an empty result (and sets the end flag) when it is
// called with no text left at all. Only ReadUntil and ReadUntilMarker raise,
// when the text ends before their delimiter.

#include <cstdint>

#include "core/YString.h"

// Where the scanner's lines come from: the document's line reader, decoding
// one line (without its line end) per call. False when no line is left.
class YXmlLineSource {
 public:
  virtual bool ReadLine(YString& line) = 0;

 protected:
  YXmlLineSource() = default;
  YXmlLineSource(const YXmlLineSource&) = default;
  YXmlLineSource& operator=(const YXmlLineSource&) = default;
  ~YXmlLineSource() = default;
};

class YXmlTextScanner {
 public:
  // Character classes of the codes 0..255; every code above 255, and every
  // byte from 128 up of a line held as 8-bit text, is a token character.
  enum CharClass : uint8_t { ClassToken = 0, ClassSeparator = 1, ClassSingle = 2 };

  // A scanner over no text; give it a source or a text.
  YXmlTextScanner() noexcept;
  explicit YXmlTextScanner(YXmlLineSource* source) noexcept;

  // Reads from the source (null: only the current line); the current line is
  // emptied and the end flag cleared.
  void SetSource(YXmlLineSource* source);
  YXmlLineSource* GetSource() const { return Source; }
  // The whole text is the current line; no source.
  void SetText(const YString& text);

  // Class table. The XML classes: codes 0..32 separators; ! " / < = > single
  // tokens; everything else (the apostrophe and "?" included) token characters.
  void SetXmlClasses();
  void SetClass(char16_t code, CharClass kind);
  CharClass GetClass(char16_t code) const { return code < 256 ? CharClass(Classes[code]) : ClassToken; }

  // The next name or one-character token. A one-character token is returned
  // but not consumed (NextDelimiter consumes it); a name is consumed together
  // with a separator that ends it. Empty with the end flag at the end.
  YString NextToken();
  // Skips separators; returns and consumes a one-character token; returns 0
  // before a token character (consuming nothing) and at the end (end set).
  char16_t NextDelimiter();
  // Skips separators and consumes whatever code unit follows; 0 at the end.
  char16_t NextCharacter();
  // The text up to the delimiter with white space collapsed (each run, line
  // ends included, becomes one space, also at the start and the end); the
  // delimiter is consumed. At the end of the text: what was collected, end set.
  YString ReadText(char16_t delimiter);
  // With collapse as ReadText; without, the code units exactly as they stand,
  // lines joined directly. The delimiter is consumed. Raises "Invalid file
  // contents. No ending delimiter found." (code 256) when the text ends first.
  YString ReadUntil(char16_t delimiter, bool collapse);
  // The words up to the marker (found inside one word, ASCII case ignored),
  // joined by single spaces; the marker is consumed and the rest of its word
  // left for the next read. Raises as ReadUntil when the text ends first.
  YString ReadUntilMarker(const YString& marker);

  // The names the XML reader uses for the same operations.
  char16_t ReadSpecial() { return NextDelimiter(); }
  YString ReadToken() { return NextToken(); }
  YString ReadTextUntil(char16_t delimiter) { return ReadText(delimiter); }
  YString ReadUntilChar(char16_t delimiter, bool collapse) { return ReadUntil(delimiter, collapse); }
  YString ReadUntilString(const YString& marker) { return ReadUntilMarker(marker); }

  bool IsEnd() const { return End; }
  const YString& GetLine() const { return Line; }
  int32_t GetPosition() const { return Position; }

 private:
  // Loads the next line when the current one is used up; false (end set)
  // when there is none. Sets LineBreak when a line was left behind.
  bool Refill();
  // Skips separators across lines; false at the end of the text.
  bool SkipSeparators();
  char16_t At(int32_t index) const { return Line.View()[index]; }
  CharClass ClassAt(int32_t index) const;
  YTextView Slice(int32_t start, int32_t count) const;
  [[noreturn]] void RaiseNoEndingDelimiter();

  YXmlLineSource* Source = nullptr;
  uint8_t Classes[256];
  YString Line;
  int32_t Position = 0;
  bool End = false;
  bool HasLine = false;  // a line has been read (so its end counts as white space)
};

// The reader's name for the scanner.
using YXmlScanner = YXmlTextScanner;
