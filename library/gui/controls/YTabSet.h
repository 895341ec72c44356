#pragma once
// YTabSet: a row of tabs with captions, exactly one selected. A tab may own
// a page control, shown only while its tab is selected. The tabs either
// share the whole width (fit mode, "fitallbuttons", the default) or keep
// their natural widths in a strip that scrolls with the "Left" and "Right"
// buttons at its ends (scroll mode). The style paints each tab's background,
// the tab set the captions; the selected tab is painted last, over its
// neighbours. Tabs are only appended.
//
// Geometry: L and R are the style's space left and right of a caption inside
// its tab, O the overlap of neighbours; a tab is P = L + R wider than its
// caption and starts S = P - O after the previous one's caption.

#include <cstdint>
#include <vector>

#include "gui/YControl.h"
#include "gui/controls/YValueLink.h"

class YPopupMenu;
class YRepeaterButton;
struct YButtonClickArgs;

class YTabSet : public YControl {
 public:
  static constexpr int32_t LookTabSet = 22;
  static constexpr int32_t MetricTabSetLeftSize = 12;
  static constexpr int32_t MetricTabSetRightSize = 13;
  static constexpr int32_t MetricTabSetOverlapSize = 14;
  // Bit of tabSetFlags.
  static constexpr uint8_t FitAllTabs = 1;

  struct Tab {
    YCaptionRef caption;
    YControl* page = nullptr;
    // The caption's natural width, from the last minimal-size pass.
    int32_t width = 0;
  };

  YTabSet(YControl* parent, const YString& name);
  ~YTabSet() override;

  // The control's keys, then "fitallbuttons" and the tabs of "items".
  void LoadDescription(const YXmlNode& node) override;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override { return IsFitMode() ? 0 : 3; }
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  // Shows the selected tab's page alone and scrolls its tab into view.
  void Refresh(const YRect* /*rect*/ = nullptr) override { Actualise(); }
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  // A key is offered to the selected page's shortcuts first.
  int32_t PreviewEvent(YControl* target, YControlEvent* event) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // The caption into the rectangle in the visual state.
  virtual void PaintTab(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t state);
  // Opens the menu the right button gives in scroll mode, "YTabSetContextMenu"
  // (a child of the tab set, replacing the previous one): one entry per tab
  // with its caption, the tab's index as the entry's command; choosing one
  // selects the tab (ChooseFromMenu). It runs without a modal loop.
  virtual void ShowTabMenu(YControlEvent* event);

  bool IsFitMode() const { return (tabSetFlags & FitAllTabs) != 0; }
  int32_t GetTabCount() const { return int32_t(tabs.size()); }
  // The selection, clamped to the tabs (0 without tabs).
  int32_t GetSelected() const;
  Tab& AddTab(const YCaptionRef& caption, YControl* page);
  // Takes the index by the linking rule; clamps it, shows its page and with
  // notify posts the change event.
  void SelectTab(const YLinkedValue<int32_t>& index, bool notify);
  // The menu's choice: the tab without notification, then the change event.
  void ChooseFromMenu(int32_t index);
  // The menu's window-closed handler: its choice, if any, goes to ChooseFromMenu.
  void OnTabMenuClosed(YEventArgs* args);
  // Shows the selected tab's page alone and scrolls its tab into view; a
  // call from inside a running one returns at once.
  void Actualise();
  void ScrollToTab(int32_t index);
  void ScrollLeft();
  void ScrollRight();
  void UpdateScrollButtons();
  // The tab's rectangle in control coordinates.
  YRect TabRect(int32_t index);
  // The first tab whose rectangle holds the point inside the client area,
  // -1 for none.
  int32_t TabAt(YPoint point);

  std::vector<Tab> tabs;
  YLinkedValue<int32_t> selected{0};
  int32_t hover = -1;
  int32_t scrollOffset = 0;
  int32_t refreshDepth = 0;
  YRepeaterButton* leftButton = nullptr;
  YRepeaterButton* rightButton = nullptr;
  // The menu ShowTabMenu opened last, none before.
  YPopupMenu* tabMenu = nullptr;
  uint8_t tabSetFlags = FitAllTabs;

 private:
  struct Metrics {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Overlap = 0;
    int32_t Pad() const { return Left + Right; }
    int32_t Step() const { return Pad() - Overlap; }
  };
  Metrics GetMetrics();
  YRepeaterButton* AddScrollButton(const char* buttonName, int32_t icon, int32_t side,
                                   void (YTabSet::*handler)(YButtonClickArgs*));
  void OnLeftClicked(YButtonClickArgs* args);
  void OnRightClicked(YButtonClickArgs* args);
  // The tab under the point becomes the hover tab; repaints when it changed.
  void UpdateHover(YPoint point);
  // The selected index read back into the tabs' range and stored.
  void ClampSelection();
};
