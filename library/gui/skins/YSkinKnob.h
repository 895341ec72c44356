#pragma once
// YSkinKnob: the product editor's default control, a draggable value drawn
// from up to four kinds of images: a vertical strip of frames (one per value
// step, optionally cross-faded), an arc revealed between the default and the
// value, a pointer image turned by the value, and a highlight band. A filler
// can clip it all to a part that grows with the value, and the value's text
// can be shown inside. Dragging, the wheel, the keys and the help lines are
// the draggable value control's.
//
// YSkinKnobButton looks like a knob and reports clicks instead of dragging.
//
// A knob may follow another ("followprevctrl"): an invalidated knob
// invalidates its follower too, and a knob shows its units while dragging
// also when its leader is dragged. The pointer over the knob or its leader
// counts as dragging for the units: hovering shows the value.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "gui/YControlEvent.h"
#include "graphics/YImageSet.h"
#include "graphics/raster/YScaledArtCache.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/skins/YSkinConventions.h"

class YImageEntry;
class YParameter;

// YControl::Invalidate of the control, then of its follower (which repeats
// this for its own follower).
void YSkinControlInvalidate(YControl* control, YControl* follower, const YRect* rect);
// The pointer entering or leaving a control whose hover shows units
// (its own or its follower's) repaints it.
void YSkinRepaintOnHover(YControl& control, const YControlEvent& event);

class YSkinKnob : public YDraggableValueControl {
 public:
  // Base angle of position 0 without "baseangle": 40 degrees.
  static constexpr double DefaultBaseAngle = 0.6981317007977318;
  static constexpr double RadiansPerDegree = 0.017453292519943295;

  YSkinKnob(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // ---- the control operations replaced here ----
  bool Paint(YDrawer& drawer) override;
  void Invalidate(const YRect* rect = nullptr) override;
  // The pointer entering or leaving repaints a knob that shows units or has
  // a follower; everything else is the draggable value control's.
  int32_t OnEvent(YControlEvent* event) override;
  // A drag that ends repaints the whole window (units shown only while
  // dragging go everywhere), then the drag bit goes.
  void EndDrag() override;
  // A new value (the bound parameter's update, a drag step) repaints only
  // what it changes on the screen: nothing while the picture stays the same
  // (a meter whose fill moved less than one of its steps, a blended strip
  // that moved less than BlendWeightShown / 256 of a frame), the band between
  // the old and the new edge when only a filler's edge moves, else the whole
  // knob. The value caption, which a knob does not paint, is not formatted
  // here (the layout's size query formats it). A knob showing its value text,
  // or not painted yet, is repainted whole, as every control is.
  void Refresh(const YRect* rect = nullptr) override;

  // ---- its own operation ----
  // Reads the knob's keys from its description element and sets its size.
  // Raises "Height not available." or the divisibility message.
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  // The knob's position and default position for a paint.
  double GetPaintPosition() const;
  double GetDefaultPosition() const;
  // The units text shown inside (the display parameter's, else the value's).
  YString GetUnitsText() const;
  // The film strip's entry a whole paint at the size given (the layout's
  // next one) and the present value takes its frames from, and the rows of
  // it that paint decodes (null, and rows 0, when it draws no frames): what
  // an opening editor decodes ahead of its first frame. Decodes nothing.
  YImageEntry* GetShownFrames(YPoint extent, int32_t& rows);

  // ---- the window's background under the knob (software drawer) ----
  // What the window copies 1:1 under the knob where nothing else paints
  // before it: the bitmap, the point of it under the knob's origin, and a
  // stamp the window changes whenever those pixels may have changed.
  struct Backdrop {
    YBitmap* Art = nullptr;
    YPoint Origin;
    uint64_t Stamp = 0;
  };
  // Whether the knob can fill a box with the backdrop itself: a blended strip
  // without a filler (a name animation), whose every tick repaints its frames.
  bool TakesBackdrop() const;
  // Asked by the window as its background pass starts (Art null: the knob
  // paints over the window's pass as usual): the box (the knob's coordinates)
  // the knob's next paint fills whole, the backdrop included, which the
  // window's pass leaves out; empty when it does not. The first frame of the
  // paint is then kept composed over the backdrop, once per frame at the
  // size, and the paint copies that picture where it would copy the backdrop
  // and blend the frame over it (the same pixels, one read fewer).
  YRect TakeBackdrop(const Backdrop& backdrop);
  // The bytes the composed frames hold (0 when none are kept).
  int64_t GetComposedBytes() const;
  // A strip whose composed frames would pass this takes no backdrop.
  static constexpr int64_t ComposedByteLimit = int64_t(16) << 20;

  YFontTemplate fontTemplate;
  YControl* leader = nullptr;
  YControl* follower = nullptr;
  // The multiparameter's parameter whose value text the knob draws.
  YParameter* valueTextSource = nullptr;
  YImageSet images, imagesDisabled;
  YImageSet arc, arcDisabled;
  YImageSet rotated, rotatedDisabled;
  YImageSet highlight, highlightDisabled;
  uint8_t bitmapAlpha = 255;
  double baseAngle = 0.0;
  int32_t frameHeight = 0;
  int32_t frameCount = 2;
  bool autoCount = true;
  bool squareFrames = false;
  bool blend = false;
  bool fillerInverted = false;
  bool alwaysShowArc = false;
  YArray<int32_t, 4> fillerX;
  YArray<int32_t, 4> fillerY;
  YSkinPair corner;
  // Take the position from the pressed state, not the value (switches).
  bool stateMode = false;
  YSkinScale scale;
  bool unitsInside = false;
  bool unitsWhenDragging = false;
  uint8_t unitsDepth = 255;
  YColor unitsColor = YColor::FromValue(0xFFFFFFFF);
  YColor unitsBgColor = YColor::FromValue(0xFFFFFFFF);
  YSkinPair unitsBorder;
  // 1 for knobs of "Meter down" multiparameters.
  uint8_t downward = 0;

 protected:
  bool HasAnyImage() const;
  // Whether a new value repaints only what its picture changes (see
  // Refresh); off for the kinds that paint more than the knob's picture.
  bool refreshesByPicture = true;
  // The leader's or this knob's drag is running, or the pointer is over
  // either: the units are shown in full.
  bool IsDraggingShown() const;

 private:
  void ReadFrameGeometry(const YXmlNode& element);
  void ReadFillers(const YXmlNode& element, bool sizeFromImage, YSkinPair sourceSize);
  // The frames; the backdrop first under the box taken for this paint.
  void PaintFrames(YDrawer& drawer, int32_t w, int32_t h, double p, const YRect& taken);
  void PaintArc(YDrawer& drawer, int32_t w, int32_t h, double p, double d);
  void PaintPointer(YDrawer& drawer, int32_t w, int32_t h, double p);
  void PaintHighlight(YDrawer& drawer, int32_t w, int32_t h, double p, double d);
  void PaintUnits(YDrawer& drawer, int32_t w, int32_t h);

  // What the knob's pixels depend on at a position: the part a filler leaves
  // (the whole knob without one), the strip's frame and the blend weight of
  // the next one, and the position itself for the images that follow every
  // change (arc, pointer, highlight).
  struct Picture {
    YRect filler;
    int32_t frame = 0;
    int32_t weight = 0;
    double position = 0.0;
    bool operator==(const Picture&) const = default;
  };
  YRect FillerRect(int32_t w, int32_t h, double p) const;
  Picture PictureAt(double p, int32_t w, int32_t h) const;
  // The position on the screen, and the place, size and visual state it was
  // shown with: a paint of only a part of the knob paints that position, so
  // the part matches the rest; a paint of all of it takes the value's.
  struct Shown {
    bool valid = false;
    double position = 0.0;
    YPoint place, extent;
    uint8_t state = 0;
  };
  Shown shown;
  Shown ShownNow(double position);
  bool RefreshesByPicture() const;
  // A blended strip's picture counts as changed once it has moved by this
  // part of a frame or more from the one on the screen: closer blends of the
  // same frames differ by a level or two at most, and the animation would
  // otherwise repaint at every tick while its value creeps.
  static constexpr int32_t BlendWeightShown = 8;
  bool LooksTheSame(const Picture& a, const Picture& b) const;
  // The strip's frames stretched to the knob's size (software drawer only).
  YScaledArtCache scaledFrames;

  // The frames a paint of the knob at the width and position draws: the
  // strip's variant (its rows decoded through the last of them), the number
  // of frames and their height in it, the first frame, whether a second one
  // is blended over it and at what weight (0 to 255). No variant when no
  // frame is drawn.
  struct Strip {
    YBitmap* Variant = nullptr;
    int32_t Count = 1;
    int32_t FrameHeight = 0;
    int32_t First = 0;
    bool Blended = false;
    int32_t Weight = 0;
    uint8_t StateOpacity = 255;
  };
  Strip StripAt(int32_t w, double p);
  // The part of the knob (w x h) a frame of the strip can change: the box of
  // the frame's pixels whose alpha is not 0, mapped to the knob with a margin
  // for the stretch's filter when the sizes differ, empty for a frame that is
  // transparent all over. Every blend of a skin leaves a pixel alone under a
  // source pixel of alpha 0, so nothing outside the box is drawn. Found once
  // per frame and variant.
  YRect FrameCover(const Strip& strip, int32_t index, int32_t w, int32_t h);
  // The union of the covers of the frames the strip draws.
  YRect StripCover(const Strip& strip, int32_t w, int32_t h);
  const YBitmap* coveredVariant = nullptr;
  YPoint coveredFrameSize;
  // Per frame, in the frame's own pixels, once Known: the box of its own
  // rows, and the same with the rows just above and below it, which a
  // stretch's filter reads at the frame's edges, taken as its edge rows.
  struct Covered {
    YRect Own = YRect::Empty();
    YRect Reach = YRect::Empty();
    bool Known = false;
  };
  std::vector<Covered> coveredFrames;

  // One frame of the strip over what lies under it, inside its cover;
  // copied: through the knob's stretched copies.
  void PaintFrame(YDrawer& drawer, const Strip& strip, int32_t index, uint8_t alpha, int32_t w, int32_t h,
                  bool copied);
  // The bitmap a frame is blended from 1:1 over the whole knob by
  // PaintFrame, and the point of it at the knob's origin; null when the
  // frame is stretched as it is drawn.
  YBitmap* FrameOneToOne(const Strip& strip, int32_t index, int32_t w, int32_t h, bool copied, YPoint& from);
  // The composed picture copied into the box and the strip's second frame
  // blended over it in one pass over the target's rows (software drawer, the
  // frame 1:1): the same pixels as the copy and PaintFrame. False, drawing
  // nothing, where that pass does not apply.
  bool PaintOverPicture(YDrawer& drawer, const Strip& strip, YBitmap* picture, const YRect& box, uint8_t alpha,
                        int32_t w, int32_t h, bool copied);

  // The backdrop the window gave for its pass, and the box this knob's paint
  // fills with it (empty when none was taken).
  Backdrop backdrop;
  YRect backdropBox = YRect::Empty();
  // The backdrop copied under the box (nothing for an empty one).
  void PaintBackdrop(YDrawer& drawer, const YRect& box);
  // The strip's first frame laid over the backdrop in the box (the box is
  // that frame's cover), made on its first ask; null when the box is not
  // the frame's cover. The frames are kept for one backdrop, strip, size
  // and opacity, and dropped when any of them changes.
  YBitmap* ComposedFrame(const Strip& strip, uint8_t alpha, const YRect& box, int32_t w, int32_t h, bool copied);
  struct ComposedBox {
    YRect Box = YRect::Empty();
    std::unique_ptr<YBitmap> Picture;
  };
  struct Composed {
    const YBitmap* Art = nullptr;
    YPoint Origin;
    uint64_t Stamp = 0;
    const YBitmap* Variant = nullptr;
    YPoint Extent;
    uint8_t Alpha = 0;
    std::vector<ComposedBox> Frames;
    int64_t Bytes = 0;
  };
  Composed composed;
};

// A knob-look button: a left release inside posts its click event with the
// position in the control; it neither drags nor takes the wheel or keys.
class YSkinKnobButton : public YSkinKnob {
 public:
  YSkinKnobButton(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  int32_t OnEvent(YControlEvent* event) override;
  // The knob's keys; then, with frame images, frameHeight from "height", by
  // default half the frame image's height, and the control's height.
  void LoadSkin(const YXmlNode& element, YImageLibrary* library) override;
  // Posts the click event (its handlers run on the next GUI tick).
  virtual void Clicked(int32_t x, int32_t y);

  // The argument: the button and the position in it.
  YEvent<YControlPointArgs> onClicked;
};
