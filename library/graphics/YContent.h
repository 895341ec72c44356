#pragma once
// YContent: formatted content built from a short markup text: paragraphs of
// styled text with inline icons, lines, rectangles, value indicators, bullet
// lists and simple tables. Captions, help pages, menu rows and message boxes
// write their texts in it, for example
//
//   YContent content;
//   content.SetText(YString("Delete the file?<p><p singleline=1><cred>") + EscapeXmlText(name) + "</cred>");
//
// The XML text reader parses the markup in event mode and the content builds
// its blocks as the events arrive, with no element tree in between. Tags need
// not be balanced: state tags push on opening and pop on closing, "p" and the
// alignment tags start paragraphs without being closed. Tag and attribute
// names match without regard to case; unknown tags are ignored.
//
// Any text put into markup from outside (file names, preset names, parameter
// names) must go through EscapeXmlText first.
//
// Tag sets record a list of tags under a name; the name then used as a tag
// replays them. Replay nests at most MaxReplayDepth deep and replays at most
// MaxReplayedTags tags per SetText, so a set that uses itself ends. Table
// rows nest at most MaxRowDepth deep, so the layout's recursion stays short.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "graphics/YContentBlock.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

class YContentParagraph;
struct YContentRun;
class YContentRow;

class YContent : public YContentBlockList, public YXmlParseHandler {
 public:
  static constexpr int32_t MaxReplayDepth = 16;
  // Rows (tr, li) nest at most this deep; a deeper opening is ignored, and so
  // is its closing tag.
  static constexpr int32_t MaxRowDepth = 16;
  static constexpr int32_t MaxReplayedTags = 4096;
  static constexpr int32_t ImageSlots = 64;

  // Alignment of new paragraphs.
  static constexpr uint8_t AlignLeft = 0;
  static constexpr uint8_t AlignCentre = 1;
  static constexpr uint8_t AlignRight = 2;
  static constexpr uint8_t AlignJustify = 3;

  YContent();
  // Copies of the blocks, the image table and the single-line setting; the
  // builder starts afresh.
  YContent(const YContent& other);
  ~YContent() override;

  // A plain block list with copies of the blocks (no builder state, tag sets
  // or image table).
  std::unique_ptr<YContentBlock> Clone() const override;

  // Parses the markup and appends its blocks. Malformed markup raises the
  // reader's YException; the blocks built before stay.
  void SetText(const YString& markup);

  // YXmlParseHandler: always false (the parse goes on).
  bool OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) override;
  bool OnText(const YString& text) override;

  // Registers an image under a code for <img id=...> and <img number=...>:
  // the first four characters of an id packed into 32 bits, first in the low
  // byte. Neither raster is owned. A full table ignores further codes.
  void SetImage(uint32_t code, YBitmap* bitmap, YAlphaMask* mask);
  bool FindImage(uint32_t code, YBitmap*& bitmap, YAlphaMask*& mask) const override;
  // The code of an id text.
  static uint32_t ImageCode(YTextView id);

  // Set by the owner before SetText: new paragraphs are single-line.
  bool SingleLine = false;

 private:
  struct RecordedTag {
    YString Name;
    YXmlAttributeList Attributes;
    bool Closing = false;
  };
  struct TagSet {
    YString Name;
    std::vector<RecordedTag> Tags;
  };
  struct ImageEntry {
    int32_t Code = -1;
    YBitmap* Bitmap = nullptr;
    YAlphaMask* Mask = nullptr;
  };

  void ResetBuilder();
  // Runs after a change of font, colour, alpha or highlight.
  void StyleChanged();
  void UpdateRun();
  void TakeCurrentStyle(YContentRun& run) const;
  void NewParagraph();
  void NewParagraph(const YXmlAttributeList& attributes);
  void EndParagraph() { Paragraph = nullptr; }
  void AddInlineItem(std::unique_ptr<YContentItem> item);
  // Appends a leaf item as a block of its own.
  void AddBlock(std::unique_ptr<YContentItem> item);
  void PushFont(int32_t font);
  void PopFont();
  void PushColor(int32_t index, YColor color);
  void PopColor();
  // Whether a tr or li may open here; counts the opening ignored when not.
  bool CanOpenRow();
  void OpenRow(const YXmlAttributeList& attributes);
  void CloseRow();
  void OpenCell(const YXmlAttributeList& attributes);
  void CloseCell();
  void OpenBullet(const YXmlAttributeList& attributes);
  void AddImage(const YXmlAttributeList& attributes);
  void AddLine(const YXmlAttributeList& attributes);
  void AddRectangle(const YXmlAttributeList& attributes);
  void AddIndicator(const YXmlAttributeList& attributes);
  void Replay(const YString& name, bool closing);

  std::vector<int32_t> Fonts;
  std::vector<int32_t> ColorIndices;
  std::vector<YColor> ExplicitColors;
  std::vector<uint8_t> Alphas;
  int32_t Highlight = 0;
  YContentBlockList* List = nullptr;
  YContentParagraph* Paragraph = nullptr;
  YArray<YContentRow*, 4> OpenRows;
  int32_t IgnoredRows = 0;  // openings of tr and li not taken, awaiting their closings
  uint8_t Alignment = AlignLeft;
  std::vector<TagSet> TagSets;
  int32_t Recording = -1;  // index of the tag set being recorded
  int32_t ReplayDepth = 0;
  int32_t ReplayedTags = 0;
  ImageEntry Images[ImageSlots];
};
