#include "gui/editors/YEnvelopeThumbnail.h"

#include <vector>

#include "core/YLocker.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YControl.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YPresetDocumentMark.h"
#include "gui/presets/YCaptionedPresetable.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// The frame's colour and the curve's pen.
constexpr int32_t FrameColour = 4;
constexpr int32_t CurveColour = 1;
constexpr int32_t MinimumSide = 3;

}  // namespace

void RenderEnvelopeThumbnail(const YEnvelope& envelope, YDrawer& drawer, int32_t blend) {
  const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
  if (w < MinimumSide || h < MinimumSide) return;
  const YLineStyle pen{drawer.GetColor(CurveColour), 1, blend};
  const int32_t n = w - 2;
  YEnvelopeCurve curve;
  curve.Build(envelope, false, true);
  std::vector<float> samples(size_t(n), 0.0f);
  curve.RenderRange(samples.data(), envelope.MinX, (envelope.MaxX - envelope.MinX) / n, n);
  const double spanY = envelope.MaxY - envelope.MinY;
  for (int32_t k = 0; k < n; ++k) {
    const double row = (h - 2) * (1.0 - (double(samples[size_t(k)]) - envelope.MinY) / spanY);
    drawer.LineToF(YPointF{double(k + 1), row}, pen);
  }
  drawer.EndLineTo();
}

bool YEnvelopeHolder::MakePresetCaption(const YXmlNode& preset, YCaptionRef& caption, YControl* control) {
  YEnvelope* held = GetEnvelope();
  YOptionalLocker lock(GetEnvelopeLock(), true, YLockable::Shared);
  YEnvelope thumbnail;
  if (held != nullptr) {
    thumbnail.MinX = held->MinX;
    thumbnail.MaxX = held->MaxX;
    thumbnail.MinY = held->MinY;
    thumbnail.MaxY = held->MaxY;
  }
  // The preset is read, never changed: only its document's flag is set for
  // the load, so that the envelope maps the stored ranges onto its own.
  YXmlNode& node = const_cast<YXmlNode&>(preset);
  {
    YPresetDocumentMark mark(*node.GetRoot());
    thumbnail.Serialize(YSettingsArchive(0, node), true);
  }

  YStyleBase* style = control != nullptr ? control->GetStyle() : nullptr;
  const int32_t w = style != nullptr ? style->ScaleX(EnvelopeThumbnailSize) : EnvelopeThumbnailSize;
  const int32_t h = style != nullptr ? style->ScaleY(EnvelopeThumbnailSize) : EnvelopeThumbnailSize;
  // The caption's own copy of the picture, shared by its copies.
  YBitmap& bitmap = SetOwnedCaptionBitmap(caption, w, h);
  const YColor frame = control != nullptr ? control->GetStyleColor(FrameColour) : YColor{};
  bitmap.Fill(frame.WithAlpha(0));
  uint8_t state = 0;
  if (control != nullptr) control->GetVisualState(state);
  YDrawerToYBitmap drawer(&bitmap, control, state, style);
  drawer.Rectangle(YRect{0, 0, w - 1, h - 1}, frame.WithAlpha(uint8_t((frame.Alpha + 1) / 8)), BlendCopy);
  RenderEnvelopeThumbnail(thumbnail, drawer, BlendOverlay);
  return true;
}
