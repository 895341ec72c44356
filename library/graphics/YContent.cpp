#include "graphics/YContent.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "graphics/YContentParagraph.h"
#include "system/YHashedName.h"
#include "system/YXmlTextScanner.h"

namespace {

// The tags the builder knows, in the order of Tag.
enum class Tag : int32_t {
  TagSet,
  Bold,
  Italic,
  Small,
  Large1,
  Large2,
  Large3,
  Large4,
  Normal,
  ColorText,
  ColorRed,
  ColorGreen,
  ColorBlue,
  Highlight,
  Color,
  Alpha,
  Left,
  Center,
  Right,
  Justify,
  Paragraph,
  Header1,
  Header2,
  Row,
  Cell,
  Image,
  Line,
  Rectangle,
  Indicator,
  Bullet,
  Spacer,
};

const YKeywordTable<31>& TagKeywords() {
  static const char* const keywords[] = {
      "tagset",  "b",     "i",  "s",   "l1",    "l2",        "l3",        "l4",    "normal",  "cd", "cred",
      "cgreen",  "cblue", "ci", "c",   "alpha", "left",      "center",    "right", "justify", "p",  "header1",
      "header2", "tr",    "td", "img", "hline", "rectangle", "indicator", "li",    "spacer",
  };
  static const YKeywordTable<31> table(keywords);
  return table;
}

struct AttributeNames {
  YHashedName Name = YHashedName::FromAscii("name");
  YHashedName Color = YHashedName::FromAscii("color");
  YHashedName Value = YHashedName::FromAscii("value");
  YHashedName Id = YHashedName::FromAscii("id");
  YHashedName Number = YHashedName::FromAscii("number");
  YHashedName Icon = YHashedName::FromAscii("icon");
  YHashedName Bitmap = YHashedName::FromAscii("bitmap");
  YHashedName Size = YHashedName::FromAscii("size");
  YHashedName Alpha = YHashedName::FromAscii("alpha");
  YHashedName HSpace = YHashedName::FromAscii("hspace");
  YHashedName VSpace = YHashedName::FromAscii("vspace");
  YHashedName BorderColor = YHashedName::FromAscii("bordercolor");
  YHashedName Min = YHashedName::FromAscii("min");
  YHashedName Max = YHashedName::FromAscii("max");
  YHashedName Middle = YHashedName::FromAscii("middle");
};

const AttributeNames& Names() {
  static const AttributeNames names;
  return names;
}

bool SameName(const YString& a, const YString& b) {
  return a.GetLength() == b.GetLength() && a.CompareNoCaseNoAccents(0, b, 0, a.GetLength()) == 0;
}

// The style icon of a word; an unknown word gives icon 0.
int32_t IconIndex(YTextView word) { return std::max(StdIconKeywords().Find(word), 0); }

}  // namespace

YContent::YContent() { ResetBuilder(); }

YContent::YContent(const YContent& other) : YContentBlockList(other), SingleLine(other.SingleLine) {
  std::copy(std::begin(other.Images), std::end(other.Images), std::begin(Images));
  ResetBuilder();
}

YContent::~YContent() = default;

std::unique_ptr<YContentBlock> YContent::Clone() const {
  return std::make_unique<YContentBlockList>(static_cast<const YContentBlockList&>(*this));
}

void YContent::ResetBuilder() {
  Fonts.assign(1, -1);
  ColorIndices.assign(1, -1);
  ExplicitColors.assign(1, YColor{});
  Alphas.assign(1, 255);
  Highlight = 0;
  List = this;
  Paragraph = nullptr;
  Recording = -1;
  Alignment = AlignLeft;
  TagSets.clear();
  ReplayDepth = 0;
  ReplayedTags = 0;
  IgnoredRows = 0;
}

void YContent::SetText(const YString& markup) {
  ResetBuilder();
  YXmlTextScanner scanner;
  scanner.SetText(markup);
  ParseXmlText(*this, scanner);
}

// ---- images ----

uint32_t YContent::ImageCode(YTextView id) {
  uint32_t code = 0;
  for (int32_t i = 0; i < 4 && i < id.Length; ++i) code |= uint32_t(id[i] & 0xFF) << (8 * i);
  return code;
}

void YContent::SetImage(uint32_t code, YBitmap* bitmap, YAlphaMask* mask) {
  const uint32_t start = (code ^ code >> 8 ^ code >> 16 ^ code >> 24) & (ImageSlots - 1);
  for (int32_t i = 0; i < ImageSlots; ++i) {
    ImageEntry& entry = Images[(start + uint32_t(i)) & (ImageSlots - 1)];
    if (entry.Code != -1 && entry.Code != int32_t(code)) continue;
    entry = ImageEntry{int32_t(code), bitmap, mask};
    return;
  }
}

bool YContent::FindImage(uint32_t code, YBitmap*& bitmap, YAlphaMask*& mask) const {
  bitmap = nullptr;
  mask = nullptr;
  const uint32_t start = (code ^ code >> 8 ^ code >> 16 ^ code >> 24) & (ImageSlots - 1);
  for (int32_t i = 0; i < ImageSlots; ++i) {
    const ImageEntry& entry = Images[(start + uint32_t(i)) & (ImageSlots - 1)];
    if (entry.Code != int32_t(code)) continue;
    bitmap = entry.Bitmap;
    mask = entry.Mask;
    return true;
  }
  return false;
}

// ---- runs and paragraphs ----

void YContent::NewParagraph() {
  auto paragraph = std::make_unique<YContentParagraph>();
  paragraph->Flags =
      uint8_t((Alignment & ~YContentParagraph::SingleLine) | (SingleLine ? YContentParagraph::SingleLine : 0));
  Paragraph = paragraph.get();
  List->Add(std::move(paragraph));
  Paragraph->AddRun();
  TakeCurrentStyle(Paragraph->GetLastRun());
}

// The run takes the font, colour, opacity and highlight the markup has open.
void YContent::TakeCurrentStyle(YContentRun& run) const {
  run.Font = Fonts.back();
  run.ColorIndex = ColorIndices.back();
  run.ExplicitColor = ExplicitColors.back();
  run.Alpha = Alphas.back();
  run.Highlight = Highlight > 0;
}

void YContent::NewParagraph(const YXmlAttributeList& attributes) {
  if (List == nullptr) return;
  NewParagraph();
  Paragraph->LoadAttributes(attributes);
}

void YContent::UpdateRun() {
  if (Paragraph == nullptr) NewParagraph();
  if (!Paragraph->GetLastRun().Text.IsEmpty()) Paragraph->AddRun();
  TakeCurrentStyle(Paragraph->GetLastRun());
}

void YContent::StyleChanged() {
  if (List != nullptr) UpdateRun();
}

void YContent::AddInlineItem(std::unique_ptr<YContentItem> item) {
  UpdateRun();
  YContentRun& run = Paragraph->GetLastRun();
  run.Text = YString(" ");
  run.Item = std::move(item);
  UpdateRun();
}

void YContent::AddBlock(std::unique_ptr<YContentItem> item) { List->Add(std::move(item)); }

bool YContent::OnText(const YString& text) {
  if (List == nullptr) return false;
  if (Paragraph == nullptr) NewParagraph();
  YContentRun& last = Paragraph->GetLastRun();
  if (Paragraph->GetRunCount() == 1 && last.Text.IsEmpty()) {
    YString trimmed = text;
    trimmed.TrimLeft();
    last.Text.Append(trimmed);
  } else {
    last.Text.Append(text);
  }
  return false;
}

// ---- stacks ----

void YContent::PushFont(int32_t font) {
  Fonts.push_back(font);
  StyleChanged();
}

void YContent::PopFont() {
  if (Fonts.size() > 1) Fonts.pop_back();
  StyleChanged();
}

void YContent::PushColor(int32_t index, YColor color) {
  ColorIndices.push_back(index);
  ExplicitColors.push_back(color);
  StyleChanged();
}

void YContent::PopColor() {
  if (ColorIndices.size() > 1) {
    ColorIndices.pop_back();
    ExplicitColors.pop_back();
  }
  StyleChanged();
}

// ---- tables ----

bool YContent::CanOpenRow() {
  // A row needs a list to stand in (there is none between a row's cells), and
  // rows nest boundedly. An opening not taken is ignored with its closing.
  if (List != nullptr && OpenRows.GetCount() < MaxRowDepth) return true;
  ++IgnoredRows;
  return false;
}

void YContent::OpenRow(const YXmlAttributeList& attributes) {
  if (!CanOpenRow()) return;
  YContentRow* row = static_cast<YContentRow*>(List->Add(std::make_unique<YContentRow>()));
  OpenRows.Add(row);
  row->LoadAttributes(attributes);
  List = nullptr;
  Paragraph = nullptr;
}

void YContent::CloseRow() {
  if (IgnoredRows > 0) {
    --IgnoredRows;
    return;
  }
  OpenRows.RemoveAt(OpenRows.GetCount() - 1, false, false);
  if (OpenRows.IsEmpty()) {
    List = this;
  } else {
    YContentRow* row = OpenRows.GetLast();
    List = row->GetCount() > 0 ? row->GetCell(row->GetCount() - 1) : nullptr;
  }
  Paragraph = nullptr;
}

void YContent::OpenCell(const YXmlAttributeList& attributes) {
  if (OpenRows.IsEmpty()) return;
  YContentCell* cell = OpenRows.GetLast()->AddCell();
  cell->LoadAttributes(attributes);
  List = cell;
  Paragraph = nullptr;
}

void YContent::CloseCell() {
  if (OpenRows.IsEmpty() || OpenRows.GetLast()->GetCount() == 0) return;
  List = nullptr;
  Paragraph = nullptr;
}

void YContent::OpenBullet(const YXmlAttributeList& attributes) {
  int64_t size = 2;
  if (const YXmlAttribute* a = attributes.Find(Names().Size)) size = ParseContentDecimal(GetContentAttributeText(*a));
  if (!CanOpenRow()) return;
  YContentRow* row = static_cast<YContentRow*>(List->Add(std::make_unique<YContentRow>()));
  OpenRows.Add(row);
  YContentCell* bulletCell = row->AddCell();
  bulletCell->AutoSize = true;
  bulletCell->VAlign = 1;
  auto bullet = std::make_unique<YContentImage>();
  bullet->SourceKind = YContentImage::SourceIcon;
  if (size == 1)
    bullet->Source = uint32_t(IconIndex("bullet1"));
  else if (size == 2)
    bullet->Source = uint32_t(IconIndex("bullet2"));
  else
    bullet->Source = uint32_t(IconIndex("bullet3"));
  bullet->VAlign = YContentItem::AlignCentre;
  bulletCell->Add(std::move(bullet));
  List = row->AddCell();
  Paragraph = nullptr;
}

// ---- leaf items ----

void YContent::AddImage(const YXmlAttributeList& attributes) {
  const AttributeNames& names = Names();
  auto image = std::make_unique<YContentImage>();
  image->LoadAttributes(attributes);
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == names.Id) {
      image->SourceKind = YContentImage::SourceTable;
      image->Source = ImageCode(value);
    } else if (a->GetName() == names.Number) {
      image->SourceKind = YContentImage::SourceTable;
      image->Source = uint32_t(ParseContentDecimal(value));
    } else if (a->GetName() == names.Icon) {
      image->SourceKind = YContentImage::SourceIcon;
      image->Source = uint32_t(IconIndex(value));
    } else if (a->GetName() == names.Bitmap) {
      image->SourceKind = YContentImage::SourceBitmap;
      image->Source = uint32_t(std::max(BitmapKeywords().Find(value), 0));
    }
  }
  AddInlineItem(std::move(image));
}

void YContent::AddLine(const YXmlAttributeList& attributes) {
  const AttributeNames& names = Names();
  auto line = std::make_unique<YContentLine>();
  line->Width = YContentSize{YContentSize::Percent, 100, 0};
  line->LoadAttributes(attributes);
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == names.Size) {
      line->Thickness = int32_t(ParseContentDecimal(value));
    } else if (a->GetName() == names.Color) {
      const int32_t found = TextColorKeywords().Find(value);
      line->ColorIndex = found < 0 ? 1 : found;
    } else if (a->GetName() == names.Alpha) {
      line->Alpha = uint8_t(ParseContentDecimal(value));
    } else if (a->GetName() == names.HSpace) {
      line->HSpace = int32_t(ParseContentDecimal(value));
    } else if (a->GetName() == names.VSpace) {
      line->VSpace = int32_t(ParseContentDecimal(value));
    }
  }
  AddBlock(std::move(line));
  EndParagraph();
}

void YContent::AddRectangle(const YXmlAttributeList& attributes) {
  const AttributeNames& names = Names();
  auto rectangle = std::make_unique<YContentRectangle>();
  rectangle->LoadAttributes(attributes);
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (a->GetName() == names.Color)
      rectangle->FillColor = HexToColor(GetContentAttributeText(*a));
    else if (a->GetName() == names.BorderColor)
      rectangle->OutlineColor = HexToColor(GetContentAttributeText(*a));
  }
  AddBlock(std::move(rectangle));
}

void YContent::AddIndicator(const YXmlAttributeList& attributes) {
  const AttributeNames& names = Names();
  auto indicator = std::make_unique<YContentIndicator>();
  indicator->LoadAttributes(attributes);
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == names.Color)
      indicator->Color = HexToColor(value);
    else if (a->GetName() == names.BorderColor)
      indicator->OutlineColor = HexToColor(value);
    else if (a->GetName() == names.Value)
      indicator->Value = value.ToDouble();
    else if (a->GetName() == names.Min)
      indicator->Min = value.ToDouble();
    else if (a->GetName() == names.Max)
      indicator->Max = value.ToDouble();
    else if (a->GetName() == names.Middle)
      indicator->Middle = value.ToDouble();
  }
  AddBlock(std::move(indicator));
}

// ---- tag sets ----

void YContent::Replay(const YString& name, bool closing) {
  if (ReplayDepth >= MaxReplayDepth) return;
  ++ReplayDepth;
  // By index: a replayed tag may define new sets and so move the table.
  for (size_t set = 0; set < TagSets.size(); ++set) {
    if (!SameName(TagSets[set].Name, name)) continue;
    const size_t count = TagSets[set].Tags.size();
    for (size_t step = 0; step < count; ++step) {
      const size_t index = closing ? count - 1 - step : step;
      if (closing && TagSets[set].Tags[index].Closing) continue;
      if (ReplayedTags >= MaxReplayedTags) break;
      ++ReplayedTags;
      const YString tagName = TagSets[set].Tags[index].Name;
      YXmlAttributeList attributes(TagSets[set].Tags[index].Attributes);
      OnElement(tagName, attributes, closing || TagSets[set].Tags[index].Closing);
    }
  }
  --ReplayDepth;
}

// ---- elements ----

bool YContent::OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) {
  const int32_t found = TagKeywords().Find(name);
  const Tag tag = Tag(found);
  if (found == int32_t(Tag::TagSet)) {
    if (closing) {
      Recording = -1;
      return false;
    }
    TagSet set;
    for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
      if (a->GetName() == Names().Name) set.Name = GetContentAttributeText(*a);
    }
    TagSets.push_back(std::move(set));
    Recording = int32_t(TagSets.size()) - 1;
    return false;
  }
  if (Recording >= 0) {
    TagSets[size_t(Recording)].Tags.push_back(RecordedTag{name, attributes, closing});
    return false;
  }
  switch (found < 0 ? Tag::TagSet : tag) {
    case Tag::Bold:
    case Tag::Italic:
    case Tag::Small:
    case Tag::Large1:
    case Tag::Large2:
    case Tag::Large3:
    case Tag::Large4:
      if (closing)
        PopFont();
      else
        PushFont(found);
      return false;
    case Tag::Normal:
      if (closing)
        PopFont();
      else
        PushFont(0);
      return false;
    case Tag::ColorText:
    case Tag::ColorRed:
    case Tag::ColorGreen:
    case Tag::ColorBlue: {
      static constexpr int32_t Indices[] = {0, 2, 3, 4};
      if (closing)
        PopColor();
      else
        PushColor(Indices[found - int32_t(Tag::ColorText)], YColor{});
      return false;
    }
    case Tag::Highlight:
      Highlight += closing ? -1 : 1;
      StyleChanged();
      return false;
    case Tag::Color:
      for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() != Names().Color) continue;
        if (closing)
          PopColor();
        else
          PushColor(0, HexToColor(GetContentAttributeText(*a)));
      }
      return false;
    case Tag::Alpha:
      if (closing) {
        if (Alphas.size() > 1) Alphas.pop_back();
      } else {
        const YXmlAttribute* value = attributes.Find(Names().Value);
        Alphas.push_back(value != nullptr ? uint8_t(ParseContentDecimal(GetContentAttributeText(*value))) : 255);
      }
      StyleChanged();
      return false;
    case Tag::Left:
    case Tag::Center:
    case Tag::Right:
    case Tag::Justify:
      if (closing) {
        EndParagraph();
      } else {
        Alignment = uint8_t(found - int32_t(Tag::Left));
        NewParagraph(attributes);
      }
      return false;
    case Tag::Paragraph:
      if (closing)
        EndParagraph();
      else
        NewParagraph(attributes);
      return false;
    case Tag::Header1:
    case Tag::Header2:
      if (closing) {
        PopFont();
        NewParagraph(attributes);
        NewParagraph(attributes);
      } else {
        if (Paragraph != nullptr) {
          NewParagraph(attributes);
          NewParagraph(attributes);
        }
        PushFont(tag == Tag::Header1 ? 4 : 5);
      }
      return false;
    case Tag::Row:
      if (!closing)
        OpenRow(attributes);
      else if (!OpenRows.IsEmpty() || IgnoredRows > 0)
        CloseRow();
      return false;
    case Tag::Cell:
      if (closing)
        CloseCell();
      else
        OpenCell(attributes);
      return false;
    case Tag::Bullet:
      if (closing)
        CloseRow();
      else
        OpenBullet(attributes);
      return false;
    case Tag::Spacer:
      return OnText(YString(" "));
    case Tag::Image:
    case Tag::Line:
    case Tag::Rectangle:
    case Tag::Indicator:
      // Their closing tags have no meaning of their own: on to the tag sets.
      if (closing) break;
      if (List == nullptr) return false;
      if (tag == Tag::Image)
        AddImage(attributes);
      else if (tag == Tag::Line)
        AddLine(attributes);
      else if (tag == Tag::Rectangle)
        AddRectangle(attributes);
      else
        AddIndicator(attributes);
      return false;
    case Tag::TagSet:
      break;
  }
  Replay(name, closing);
  return false;
}
