#pragma once
// YZoomer: a window onto a continuous range, for example the visible part of
// a graph's axis. It holds the range, the visible span's start (position)
// and length (visible size), shows them on an inner scroll bar of a fixed
// 2^30 - 1 units, and offers up to four buttons: zoom in, zoom out, zoom to
// the whole range, and a lock of the zoom ratio. An owner may take over the
// zoom steps (delegated zoom): the zoomer then asks through two events and
// only keeps the centre afterwards.

#include <cstdint>

#include "core/YEvent.h"
#include "gui/YControl.h"
#include "gui/controls/YValueLink.h"

class YButton;
class YScrollBar;
struct YButtonClickArgs;

class YZoomer : public YControl {
 public:
  static constexpr int32_t Horizontal = 1;
  static constexpr int32_t Vertical = 2;
  // Bits of the buttons mask.
  static constexpr int32_t ButtonZoomIn = 1;
  static constexpr int32_t ButtonZoomOut = 2;
  static constexpr int32_t ButtonZoomDefault = 4;
  static constexpr int32_t ButtonZoomLock = 8;
  static constexpr int32_t AllButtons = 15;
  // The inner scroll bar's last unit.
  static constexpr int32_t Units = 1073741823;
  // Bit of flags.
  static constexpr uint32_t DelegatedZoom = 1;

  YZoomer(YControl* parent, const YString& name, int32_t orientation, double minimumValue, double maximumValue,
          int32_t buttons, double minimumVisible);
  // The zoomer the GUI description makes: range 0..1, least size 0.1, no
  // children until LoadDescription.
  YZoomer(YControl* parent, const YString& name);
  ~YZoomer() override;

  // The control's keys, then "vertical", "mmin", "mmax", "minpagesize",
  // "pagesize" and "position"; then the scroll bar and all four buttons.
  void LoadDescription(const YXmlNode& node) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  void SetRange(double minimumValue, double maximumValue, double positionValue, double visible, bool notify);
  // One step about the centre of the visible span; nothing while locked
  // unless forced.
  void ZoomIn(bool notify, bool forced);
  void ZoomOut(bool notify, bool forced);
  // One step that keeps the range value x where it is.
  void ZoomInAt(double x, bool notify, bool forced);
  void ZoomOutAt(double x, bool notify, bool forced);
  // Moves the scroll bar by whole steps, a positive count towards the
  // minimum.
  void ScrollBy(int32_t notches, bool notify);
  // Binds the lock by the linking rule; the lock button follows.
  void LinkLock(const YLinkedValue<bool>& link, bool notify);
  // Keeps the span inside the range and shows it on the bar and buttons.
  void UpdateScrollBar(bool notify);
  bool IsLocked() const { return lock.Get(); }
  // maximum - minimum.
  double GetRangeLength() const { return maximum - minimum; }

  YScrollBar* scrollBar = nullptr;
  YButton* zoomInButton = nullptr;
  YButton* zoomOutButton = nullptr;
  YButton* zoomDefaultButton = nullptr;
  YButton* zoomLockButton = nullptr;
  double minimum = 0.0;
  double maximum = 1.0;
  double minimumVisibleSize = 0.1;
  YLinkedValue<double> position{0.0};
  YLinkedValue<double> visibleSize{1.0};
  YControl* attachedView = nullptr;
  YLinkedValue<bool> lock{false};
  double zoomFactor = 0.8;
  uint32_t flags = 0;
  YEvent<YEventArgs> onZoomInRequest;
  YEvent<YEventArgs> onZoomOutRequest;

 private:
  void BuildChildren(bool horizontal, int32_t buttons);
  YButton* AddButton(bool horizontal, const char* buttonName, int32_t icon,
                     void (YZoomer::*handler)(YButtonClickArgs*), bool lockButton);
  void BindLockButton();
  void OnScrollBarChanged(YEventArgs* args);
  void OnZoomInClicked(YButtonClickArgs* args);
  void OnZoomOutClicked(YButtonClickArgs* args);
  void OnZoomDefaultClicked(YButtonClickArgs* args);
  void OnZoomLockClicked(YButtonClickArgs* args);
  // Asks the owner for the step and keeps the centre of the span.
  void DelegateZoom(YEvent<YEventArgs>& request, bool notify);
  bool horizontal = false;
};
