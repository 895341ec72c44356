#include "gui/editors/YMeterViews.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YNumberText.h"
#include "dsp/YLevelMeter.h"
#include "gui/YControlEvent.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YTimeGraph.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"

namespace {

// Caption layouts: the name label's and the values'.
constexpr uint8_t ViewNameTextFlags = 25;
constexpr uint8_t ViewValueTextFlags = 24;
constexpr int32_t ViewValueHeight = 16;
// The two-zone painters' colour sources, and the three-zone painters' second
// and third.
constexpr int32_t ZoneOneSource = 1;
constexpr int32_t ZoneTwoSource = 2;
constexpr int32_t ThreeZoneSecondSource = 3;
constexpr double ViewAlphaTolerance = 1e-10;

// What a panel reads of its time graph; the defaults without one.
struct PanelLook {
  uint8_t ViewFlags = YTimeGraph::DefaultViewFlags;
  int32_t MaxChannels = YTimeGraph::DefaultMaxChannels;
  int32_t NameFont = YTimeGraph::DefaultNameFont;
  int32_t ValueFont = YTimeGraph::DefaultValueFont;
  int32_t ValueWidth = YTimeGraph::DefaultValueWidth;
  int32_t LabelWidth = YTimeGraph::DefaultLabelWidth;
};

PanelLook LookOf(const YTimeGraph* owner) {
  if (owner == nullptr) return PanelLook{};
  return PanelLook{owner->ViewFlags, owner->MaxChannels, owner->NameFont,
                   owner->ValueFont, owner->ValueWidth,  owner->LabelWidth};
}

YHashedName ViewKey(const char* name) { return YHashedName::FromAscii(name); }

YString NumberedName(const char* stem, int32_t index) {
  YString name = YString::FromCString(stem);
  YString digits;
  FormatInteger(digits, index, 10, 0, u' ');
  name.Append(digits);
  return name;
}

}  // namespace

// ---- common ----

YMeterView::YMeterView(const YString& name, YLevelMeter* meter) : Meter(meter), Name(name) {
  // The view owns the controls that ask: it answers their requests itself.
  ConnectMenuRequest(ContextMenuRequest);
}

YMeterView::~YMeterView() = default;

void YMeterView::FormatLevel(YString& out, double level, bool withUnit) const {
  if (Meter != nullptr) Meter->FormatLevel(out, level, withUnit);
}

void YMeterView::ContextMenu(YPopupMenu& menu) {
  if (Meter == nullptr || !Meter->OffersMaximumOption()) return;
  menu.AddItem(new YMenuItem(YString("Maximum value"),
                             YString("Displays maximum value instead of current temporary maximum"), GetMaximumIcon(),
                             CommandMaximum));
}

bool YMeterView::ExecuteCommand(YPopupMenu* /*menu*/, int64_t command) {
  if (command != CommandMaximum) return false;
  DisplayMaximum = !DisplayMaximum;
  return true;
}

void YMeterView::OnPopupMenuCommand(YPopupMenu& menu, int32_t id, YControl* /*anchor*/) {
  // A menu closed without a choice answers -1.
  if (id >= 0) ExecuteCommand(&menu, id);
}

void YMeterView::RelayContextMenu(YControlPointArgs* args) {
  ContextMenuRequest.ExecuteImmediately(YEventArgs{nullptr, args != nullptr ? args->Sender : nullptr, 0});
}

// ---- panel view ----

YMeterPanelView::YMeterPanelView(const YString& name, YLevelMeter* meter) : YMeterView(name, meter) {}

YMeterPanelView::~YMeterPanelView() = default;

bool YMeterPanelView::IsHorizontal() const { return (LookOf(Owner).ViewFlags & YTimeGraph::ViewHorizontal) != 0; }

int32_t YMeterPanelView::SlotCount() const {
  if (Meter != nullptr && Meter->GetDisplayKind() == YLevelMeter::DisplaySummed) return 1;
  return LookOf(Owner).MaxChannels;
}

YControl* YMeterPanelView::CreatePanel(YControl* parent) {
  const PanelLook owner = LookOf(Owner);
  Panel = new YPanel(parent, Name, false);
  const bool horizontal = IsHorizontal();
  const int32_t n = SlotCount();
  const bool channelValues = n > 1 && (owner.ViewFlags & YTimeGraph::ViewChannelValues) != 0;

  if (!Name.IsEmpty()) {
    auto* label = new YStatic(Panel, YString("name"), YCaptionRef(Name, ViewNameTextFlags), false);
    label->SetFont(owner.NameFont);
    if (horizontal) label->minClientSize.X = owner.LabelWidth;
    (new YSideLayout(Panel, horizontal ? YSideLayout::Left : YSideLayout::Top))->AddControl(label);
  }
  if ((owner.ViewFlags & YTimeGraph::ViewValueButton) != 0 &&
      (n < 2 || (owner.ViewFlags & YTimeGraph::ViewChannelValues) == 0)) {
    ValueButton = new YButton(Panel, YString("Content"), YCaptionRef(YString(" "), ViewValueTextFlags));
    ValueButton->SetFont(owner.ValueFont);
    ValueButton->minClientSize = YPoint{owner.ValueWidth, ViewValueHeight};
    if (!horizontal) ValueButton->layoutRatio = YPoint{100, 0};
    ValueButton->onButtonClick.AddHandler(this, &YMeterPanelView::OnClick);
    ValueButton->onRightClick.AddHandler(this, &YMeterView::RelayContextMenu);
    (new YSideLayout(Panel, horizontal ? YSideLayout::Right : YSideLayout::Bottom))->AddControl(ValueButton);
  }
  auto* stack = new YStackLayout(Panel, horizontal ? YStackLayout::Vertical : YStackLayout::Horizontal);

  ChannelTexts.assign(size_t(n), nullptr);
  LevelBars.resize(size_t(n));
  PeakMarks.resize(size_t(n));
  LevelBars3.resize(size_t(n));
  PeakMarks3.resize(size_t(n));
  for (int32_t c = 0; c < n; ++c) {
    for (auto* bars : {&LevelBars, &PeakMarks}) {
      auto& painter = (*bars)[size_t(c)];
      if (painter == nullptr) painter = std::make_unique<YMeterBarPainter>();
      painter->ZoneColourSources[0] = ZoneOneSource;
      painter->ZoneColourSources[1] = ZoneTwoSource;
    }
    for (auto* bars : {&LevelBars3, &PeakMarks3}) {
      auto& painter = (*bars)[size_t(c)];
      if (painter == nullptr) painter = std::make_unique<YThreeZoneMeterBarPainter>();
      painter->ZoneColourSources[1] = ThreeZoneSecondSource;
      painter->ZoneColourSources[2] = ZoneTwoSource;
    }
    auto* text = new YBarMeter(Panel, NumberedName("Channel", c), channelValues, horizontal, owner.ValueFont,
                               owner.ValueWidth, ViewValueHeight);
    text->Orientation = horizontal ? YBarMeter::OrientationHorizontal : YBarMeter::OrientationVertical;
    if (channelValues) text->ClickEvent.AddHandler(this, &YMeterPanelView::OnClick);
    text->onRightClick.AddHandler(this, &YMeterView::RelayContextMenu);
    if (text->TextButton != nullptr) text->TextButton->onRightClick.AddHandler(this, &YMeterView::RelayContextMenu);
    stack->AddControl(text);
    text->SetVisible(c < ChannelCount);
    if (TwoZoneBars) {
      text->Painters.push_back(LevelBars[size_t(c)].get());
      text->Painters.push_back(PeakMarks[size_t(c)].get());
    }
    if (ThreeZoneBars) {
      text->Painters.push_back(LevelBars3[size_t(c)].get());
      text->Painters.push_back(PeakMarks3[size_t(c)].get());
    }
    ChannelTexts[size_t(c)] = text;
  }
  return Panel;
}

void YMeterPanelView::UpdateLayout() {
  if (Panel == nullptr) return;
  Panel->SetVisible(Enabled);
  const int32_t kind = Meter != nullptr ? Meter->GetDisplayKind() : YLevelMeter::DisplayPerChannel;
  const int32_t size = std::max(100, 50 * std::min(kind, ChannelCount));
  if (IsHorizontal()) {
    Panel->layoutRatio.Y = size;
  } else {
    Panel->layoutRatio.X = size;
  }
  for (int32_t i = 0; i < int32_t(ChannelTexts.size()); ++i) ChannelTexts[size_t(i)]->SetVisible(i < ChannelCount);
}

void YMeterPanelView::UpdateDisplay() {
  if (Meter == nullptr) return;
  const int32_t kind = Meter->GetDisplayKind();
  if (kind < 1) return;
  const uint8_t flags = LookOf(Owner).ViewFlags;
  const bool withUnit = (flags & YTimeGraph::ViewWithUnit) != 0;
  auto mapped = [&](double level) { return ToViewPosition(Meter->ToBarPosition(level)); };
  if (kind == YLevelMeter::DisplaySummed) SetChannelBars(0, mapped(Meter->GetLevel()), mapped(Meter->GetHeldPeak()));
  if ((flags & YTimeGraph::ViewValueButton) != 0 && ValueButton != nullptr) {
    YString text;
    FormatLevel(text, DisplayMaximum ? Meter->GetMaximum() : Meter->GetPeakValue(), withUnit);
    ValueButton->SetCaption(YCaptionRef(text, ViewValueTextFlags));
  }
  if (kind < YLevelMeter::DisplayPerChannel) return;
  const int32_t count = std::min(int32_t(ChannelTexts.size()), Meter->GetChannelCount());
  for (int32_t i = 0; i < count; ++i) {
    SetChannelBars(i, mapped(Meter->GetChannelLevel(i)), mapped(Meter->GetChannelHeldPeak(i)));
    if ((flags & YTimeGraph::ViewChannelValues) == 0 || ChannelTexts[size_t(i)]->TextButton == nullptr) continue;
    YString text;
    FormatLevel(text, DisplayMaximum ? Meter->GetChannelMaximum(i) : Meter->GetChannelPeakValue(i), withUnit);
    ChannelTexts[size_t(i)]->TextButton->SetCaption(YCaptionRef(text, ViewValueTextFlags));
  }
}

void YMeterPanelView::SetChannelBars(int32_t channel, double level, double peak) {
  if (channel < 0 || channel >= int32_t(ChannelTexts.size())) return;
  const auto c = size_t(channel);
  auto set = [&](YMeterBarPainter& bar, YMeterBarPainter& mark, double lower, double upper, bool three) {
    bar.Boundaries[0] = three ? lower : upper;
    mark.Boundaries[0] = three ? lower : upper;
    if (three) {
      bar.Boundaries[1] = upper;
      mark.Boundaries[1] = upper;
    }
    bar.HighSource.Set(level);
    mark.LowSource.Set(peak);
    mark.HighSource.Set(peak + PeakWidth);
  };
  if (TwoZoneBars) set(*LevelBars[c], *PeakMarks[c], LowerBoundary, UpperBoundary, false);
  if (ThreeZoneBars) set(*LevelBars3[c], *PeakMarks3[c], LowerBoundary, UpperBoundary, true);
  ChannelTexts[c]->Invalidate();
}

void YMeterPanelView::OnClick(YButtonClickArgs* /*args*/) {
  const YControl* anchor = Panel;
  const bool control = anchor != nullptr && anchor->HasWindowSystem() &&
                       (anchor->GetWindowSystem()->GetInputState() & YControlEvent::ControlKey) != 0;
  OnValueClick(control);
}

void YMeterPanelView::OnValueClick(bool controlHeld) {
  if (controlHeld || Owner == nullptr) {
    ResetDisplay();
  } else {
    Owner->Reset();
  }
}

void YMeterPanelView::ResetDisplay() {
  if (Meter != nullptr) Meter->Reset();
}

void YMeterPanelView::Store(const YSettingsArchive& archive) {
  if (Meter != nullptr && Meter->WantsSettings()) {
    Meter->StoreSettings(archive.ForSubItem(archive.GetNode().GetOrAddSubItem(YString("Source"))));
  }
  YSettingsValues::StoreBool(archive, ViewKey("DisplayMaximum"), DisplayMaximum, DisplayMaximumDefault);
}

// ---- graph views ----

void YMeterGraphView::Refresh(int32_t length) {
  if (Meter != nullptr) Meter->SetHistoryLength(length);
}

void YMeterGraphView::ResetDisplay() {
  if (Meter != nullptr) Meter->ClearHistory();
}

YMeterHistoryView::YMeterHistoryView(const YString& name, YLevelMeter* meter, YColor colour)
    : YMeterGraphView(name, meter), Colour(colour), ColourDefault(colour) {
  Graph.Colour = colour;
}

void YMeterHistoryView::AddToEditor(YGraphEditor& editor) {
  Graph.SetPrimarySource(&History, 0);
  editor.AddGraph(&Graph, true);
}

void YMeterHistoryView::Refresh(int32_t length) {
  if (Meter == nullptr) return;
  Meter->SetHistoryLength(length);
  int32_t start = 0;
  Meter->GetHistory(History, start);
  Graph.SetPrimarySource(&History, start);
  Graph.CopyFromSources();
}

YColor YMeterHistoryView::AdaptColour(YColor colour, YColor style) {
  const int32_t m = std::max({colour.Blue, colour.Green, colour.Red});
  const int32_t s = std::max({style.Blue, style.Green, style.Red});
  const int32_t t = s >= 128 ? s : std::min(m, 128);
  auto scale = [&](uint8_t x) { return uint8_t(m == 0 ? t : int32_t(x) * t / m); };
  return YColor{scale(colour.Blue), scale(colour.Green), scale(colour.Red), colour.Alpha};
}

void YMeterHistoryView::ApplyStyle() {
  auto setShown = [&](bool shown) {
    Graph.Flags = uint8_t(shown ? Graph.Flags | YGraph::FlagShown : Graph.Flags & ~YGraph::FlagShown);
  };
  if (Owner != nullptr && !Owner->Enabled) {
    setShown(false);
    return;
  }
  YColor colour = Colour;
  if (Owner != nullptr && Owner->StyleSource != nullptr)
    colour = AdaptColour(Colour, Owner->StyleSource->GetStyleColor(1));
  setShown(Enabled && Visible);
  Graph.AlphaFactor = Alpha;
  Graph.Colour = colour;
  Graph.Style.FillAlpha = FillAlpha;
  Graph.Style.LineAlpha = LineAlpha;
  Graph.Style.LineWidth = LineWidth;
  Graph.Style.DotAlpha = DotRadius > 0 ? 1.0f : 0.0f;
  Graph.Style.DotRadius = DotRadius;
  Graph.Style.Baseline = Meter != nullptr ? Meter->GetFloorLevel() : 0.0;
}

void YMeterHistoryView::RestoreDefaults() {
  Visible = VisibleDefault;
  Alpha = AlphaDefault;
  Colour = ColourDefault;
}

void YMeterHistoryView::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  YSettingsValues::StoreBool(archive, ViewKey("Visible"), Visible, VisibleDefault);
  const YHashedName alphaKey = ViewKey("Alpha");
  const YHashedName colourKey = ViewKey("Color");
  if (archive.IsStoring()) {
    if (std::fabs(double(Alpha) - double(AlphaDefault)) >= ViewAlphaTolerance) {
      node.SetAttribute(alphaKey, YVariant(double(Alpha)));
    }
    if (ColourStored && Colour != ColourDefault) node.SetAttribute(colourKey, YVariant(ColorToHex(Colour)));
    return;
  }
  Alpha = float(YSettingsValues::ReadNumber(node, alphaKey, AlphaDefault));
  if (ColourStored) {
    Colour = node.HasAttribute(colourKey) ? HexToColor(node.GetAttribute().ToString().View()) : ColourDefault;
  }
}
