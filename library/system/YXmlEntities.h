#pragma once
// YXmlEntityTable: the six character entities of the settings tree's XML text.
// The writer escapes every text and attribute value with it, the reader
// decodes them again; EscapeXmlText escapes plain text that is placed into the
// framework's formatted-text markup.
//
//   &amp; &lt; &gt; &apos; &quot; &#10;   (in this order)
//
// Only these six are decoded; other references (numeric ones such as &#13;,
// unknown names) stay in the text as written.

#include <cstdint>
#include <memory>

#include "core/YString.h"

class YXmlEntityTable {
 public:
  struct Entity {
    char16_t Character;
    const char* Name;  // without "&" and ";"
  };
  static constexpr int32_t EntityCount = 6;

  // The process-wide entity list, in table order.
  static const Entity* GetEntities();

  YXmlEntityTable() noexcept;
  ~YXmlEntityTable();
  YXmlEntityTable(const YXmlEntityTable&) = delete;
  YXmlEntityTable& operator=(const YXmlEntityTable&) = delete;

  // Builds the one-pass escape lookup (a writer does it once per document).
  void BuildLookup();
  void DropLookup() noexcept;
  bool HasLookup() const { return Lookup != nullptr; }

  // Replaces each of the six characters by "&" name ";". The ampersand comes
  // first in the table, so the ampersands of inserted entities are never
  // escaped again. Same result with and without the lookup.
  YString Escape(YString text) const;
  // For each "&", the first entity whose name follows (ASCII case and accents
  // ignored; a name running past the end does not match) replaces the "&", the
  // name and the one code unit after it (the ";", not checked). Scanning goes
  // on after the inserted character, so "&amp;lt;" gives "&lt;".
  YString Unescape(YString text) const;
  // The reader's name for Unescape.
  YString Decode(YString text) const { return Unescape(static_cast<YString&&>(text)); }

 private:
  struct EscapeLookup;
  std::unique_ptr<EscapeLookup> Lookup;
};

// Escapes a copy of the text for the formatted-text markup.
YString EscapeXmlText(const YString& text);
