#pragma once
// YVectorEditor: sets a 2D direction with the mouse. It shows a circle and a
// line from its centre along a unit vector; a press or a drag points the line
// at the pointer. Every change made here leaves the vector of length 1, or
// (0, 0) when the pointer is exactly on the centre. Only the mouse posts the
// change event: descriptions and saved states set the vector quietly.
// GUI descriptions make it as "vector2deditor", with "value" written "x,y"
// or "x;y".

#include <cstdint>

#include "gui/YControl.h"
#include "gui/controls/YValueLink.h"

class YVectorEditor : public YControl {
 public:
  // A fresh editor points to the right.
  struct Vector {
    double X = 1.0;
    double Y = 0.0;
    bool operator==(const Vector&) const = default;
  };

  static constexpr int32_t MinimalSize = 64;

  // The vector link: its own pair or an outside one, which the editor never
  // owns.
  YVectorEditor(YControl* parent, const YString& name, const YValueLink<Vector>& link);

  // What the registry's "vector2deditor" makes: its own pair, unset.
  static YControl* MakeDescribed(YControl* parent);

  // ---- the control operations replaced here ----
  // The control's keys, then "value".
  void LoadDescription(const YXmlNode& node) override;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;
  // The control's state, then "x" and "y".
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // Sets the pair, normalised, unless it lies within 1e-10 of the current
  // one; repaints, never posts the change event.
  void SetVector(double x, double y);
  const Vector& GetVector() const { return vector.Get(); }
  // The centre of the client area and the circle's radius.
  YPoint GetCentre() const;
  int32_t GetRadius() const;

  YValueLink<Vector> vector;
  // Off: y grows downwards, as on the screen; on: upwards.
  bool invertY = false;
};
