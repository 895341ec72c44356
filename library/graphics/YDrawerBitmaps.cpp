// The bitmap helpers of YDrawer: fitting, centring, width fitting, layouts and
// nine-piece painting. They call only the drawer's virtual operations, so they
// work on every drawer.

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"
#include "platform/YPlatformNumbers.h"

namespace {

// A fitted image's place in its box; spans are sizes minus one.
struct YFitResult {
  YRect Out = YRect::Empty();
  bool Exact = false;  // drawn at its own size
};

YFitResult FitImage(const YRect& box, const YRect& source, uint8_t flags, YPoint size) {
  YFitResult fit;
  const int64_t sourceWidth = int64_t(source.Right) - source.Left;
  const int64_t sourceHeight = int64_t(source.Bottom) - source.Top;
  int64_t sw = size.X < 0 ? sourceWidth : int64_t(size.X) - 1;
  int64_t sh = size.X < 0 ? sourceHeight : int64_t(size.Y) - 1;
  const int64_t bw = int64_t(box.Right) - box.Left;
  const int64_t bh = int64_t(box.Bottom) - box.Top;
  if (sw <= 0 || sh <= 0 || bw <= 0 || bh <= 0) return fit;
  // Shrink with the aspect ratio kept; a smaller image is never enlarged.
  if (bw < sw || bh < sh) {
    if (bh * sw < sh * bw) {
      sw = sw * bh / sh;
      sh = bh;
    } else {
      sh = sh * bw / sw;
      sw = bw;
    }
  }
  int64_t x;
  if (flags & FitStretchWidth) {
    sw = bw;
    x = box.Left;
  } else if (flags & FitLeft) {
    x = box.Left;
  } else if (flags & FitRight) {
    x = box.Right - sw;
  } else {
    x = box.Left + (bw - sw + 1) / 2;
  }
  int64_t y;
  if (flags & FitStretchHeight) {
    sh = bh;
    y = box.Top;
  } else if (flags & FitTop) {
    y = box.Top;
  } else if (flags & FitBottom) {
    y = box.Bottom - sh;
  } else {
    y = box.Top + (bh - sh + 1) / 2;
  }
  // Every value lies within the box, so it fits 32 bits.
  fit.Out = YRect{int32_t(x), int32_t(y), int32_t(x + sw), int32_t(y + sh)};
  fit.Exact = sw == sourceWidth && sh == sourceHeight;
  return fit;
}

YPoint TopLeft(const YRect& rect) { return YPoint{rect.Left, rect.Top}; }

// A double truncated toward zero into the int32 range (NaN gives 0).
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  return LimitToInt32(PlatformTruncateToInt64(std::clamp(value, -4e18, 4e18)));
}

}  // namespace

YRect YDrawer::AlphaMaskFit(YRect box, YAlphaMask* mask, YRect source, uint8_t flags, YColor color, int32_t blend,
                            YPoint size) {
  const YFitResult fit = FitImage(box, source, flags, size);
  if (fit.Out.IsEmpty() || mask == nullptr) return fit.Out;
  if (fit.Exact) {
    AlphaMaskExact(fit.Out, mask, TopLeft(source), color, blend);
  } else {
    StretchBlt(fit.Out, mask->GetColoredBitmap(color), source, 255, blend);
  }
  return fit.Out;
}

YRect YDrawer::BitBltFit(YRect box, YBitmap* bitmap, YRect source, uint8_t flags, uint8_t opacity, int32_t blend,
                         YPoint size) {
  const YFitResult fit = FitImage(box, source, flags, size);
  if (fit.Out.IsEmpty() || bitmap == nullptr) return fit.Out;
  if (fit.Exact) {
    BitBltExact(fit.Out, bitmap, TopLeft(source), opacity, blend);
  } else {
    StretchBlt(fit.Out, bitmap, source, opacity, blend);
  }
  return fit.Out;
}

void YDrawer::PaintBitmapCentered(YPoint centre, YBitmap* bitmap, YPoint size, uint8_t opacity, int32_t blend) {
  if (bitmap == nullptr) return;
  const int64_t left = int64_t(centre.X) - size.X / 2;
  const int64_t top = int64_t(centre.Y) - size.Y / 2;
  StretchBlt(LimitRect(left, top, left + size.X - 1, top + size.Y - 1), bitmap,
             YRect::FromSize(bitmap->GetWidth(), bitmap->GetHeight()), opacity, blend);
}

void YDrawer::PaintBitmapFitWidth(YRect rect, YBitmap* bitmap, int32_t keptRows, YColor color, uint8_t opacity,
                                  int32_t blend) {
  // A bitmap without pixels would divide by zero.
  if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return;
  const int64_t width = bitmap->GetWidth();
  const int64_t height = bitmap->GetHeight();
  const int64_t h = (int64_t(rect.Right) - rect.Left + 1) * height / width;
  int64_t o = rect.Top + h - 1;
  int64_t last = height - 1;
  if (keptRows > 0) {
    o -= h * keptRows / height;
    last = height - 1 - keptRows;
  }
  StretchBlt(YRect{rect.Left, rect.Top, rect.Right, LimitToInt32(o)}, bitmap,
             YRect{0, 0, int32_t(width - 1), LimitToInt32(last)}, opacity, blend);
  if (rect.Right < rect.Left || rect.Bottom <= o) return;
  const YRect rest{rect.Left, LimitToInt32(o + 1), rect.Right, rect.Bottom};
  if (keptRows > 0) {
    StretchBlt(rest, bitmap, YRect{0, LimitToInt32(height - keptRows), int32_t(width - 1), int32_t(height - 1)},
               opacity, blend);
  } else if (color.Alpha != 0) {
    FillRectangle(rest, color.WithAlpha(uint8_t(((color.Alpha + 1) * opacity) >> 8)), blend);
  }
}

void YDrawer::PaintBitmapLayout(YRect rect, YBitmap* bitmap, YRect source, uint8_t layout, uint8_t opacity,
                                int32_t blend) {
  if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return;
  if (layout & LayoutDisabled) return;
  switch (layout) {
    case LayoutStretch:
      StretchBlt(rect, bitmap, source, opacity, blend);
      return;
    case LayoutHPattern:
      StretchBltV(rect, bitmap, source, opacity, blend);
      return;
    case LayoutVPattern:
      StretchBltH(rect, bitmap, source, opacity, blend);
      return;
    case LayoutPattern:
      PatBlt(rect, bitmap, source, opacity, blend);
      return;
    default:
      ThrowException("Invalid bitmap layout flags specified for processing.");
  }
}

double YDrawer::PaintBitmapBorders(YRect dest, YBitmap* bitmap, YRect source, YPoint borders, uint8_t centreLayout,
                                   uint8_t edgeLayoutTopBottom, uint8_t edgeLayoutLeftRight, uint8_t opacity,
                                   int32_t blend, double scale) {
  if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return 1.0;
  const YRect& D = dest;
  const YRect& S = source;
  const bool unscaled = std::fabs(scale - 1.0) < 1e-10;
  const bool sameSpans = int64_t(D.Right) - D.Left == int64_t(S.Right) - S.Left &&
                         int64_t(D.Bottom) - D.Top == int64_t(S.Bottom) - S.Top;
  if (sameSpans && ((borders.X == 0 && borders.Y == 0) || unscaled)) {
    BitBlt(D, bitmap, TopLeft(S), opacity, blend);
    return 1.0;
  }
  const int32_t h = std::min(borders.X, (bitmap->GetWidth() - 1) / 2);
  const int32_t v = std::min(borders.Y, (bitmap->GetHeight() - 1) / 2);
  if (h <= 0 && v <= 0) {
    PaintBitmapLayout(D, bitmap, S, centreLayout, opacity, blend);
    return 1.0;
  }
  // Destination corner sizes: 1:1 unless the rectangle is too small for two
  // corners or a scale is asked for.
  int32_t H = h;
  int32_t V = v;
  const bool scaled = D.GetWidth() < 2 * int64_t(h) || D.GetHeight() < 2 * int64_t(v) || !unscaled;
  if (scaled) {
    if (h >= 1) scale = std::min(scale, double(int64_t(D.Right) - D.Left) / (2.0 * h));
    if (v > 0) scale = std::min(scale, double(int64_t(D.Bottom) - D.Top) / (2.0 * v));
    H = TruncateToInt32(h * scale);
    V = TruncateToInt32(v * scale);
  }
  // Coordinates of the pieces in 64 bits, limited to int32: extreme inputs
  // cannot wrap.
  constexpr auto R = LimitRect;
  const int64_t dl = D.Left, dt = D.Top, dr = D.Right, db = D.Bottom;
  const int64_t sl = S.Left, st = S.Top, sr = S.Right, sb = S.Bottom;
  if (V >= 1) {
    PaintBitmapLayout(R(dl + H, dt, dr - H, dt + V - 1), bitmap, R(sl + h, st, sr - h, st + v - 1),
                      edgeLayoutTopBottom, opacity, blend);
    PaintBitmapLayout(R(dl + H, db - V + 1, dr - H, db), bitmap, R(sl + h, sb - v + 1, sr - h, sb),
                      edgeLayoutTopBottom, opacity, blend);
  }
  if (V >= 1 && H >= 1) {
    const YRect corners[4] = {R(dl, dt, dl + H - 1, dt + V - 1), R(dl, db - V + 1, dl + H - 1, db),
                              R(dr - H + 1, dt, dr, dt + V - 1), R(dr - H + 1, db - V + 1, dr, db)};
    if (!scaled) {
      const YRect from[4] = {R(sl, st, 0, 0), R(sl, sb - V + 1, 0, 0), R(sr - H + 1, st, 0, 0),
                             R(sr - H + 1, sb - V + 1, 0, 0)};
      for (int i = 0; i < 4; ++i) BitBlt(corners[i], bitmap, TopLeft(from[i]), opacity, blend);
    } else {
      const YRect from[4] = {R(sl, st, sl + h - 1, st + v - 1), R(sl, sb - v + 1, sl + h - 1, sb),
                             R(sr - h + 1, st, sr, st + v - 1), R(sr - h + 1, sb - v + 1, sr, sb)};
      for (int i = 0; i < 4; ++i) StretchBlt(corners[i], bitmap, from[i], opacity, blend);
    }
  }
  if (H >= 1) {
    PaintBitmapLayout(R(dl, dt + V, dl + H - 1, db - V), bitmap, R(sl, st + v, sl + h - 1, sb - v),
                      edgeLayoutLeftRight, opacity, blend);
    PaintBitmapLayout(R(dr - H + 1, dt + V, dr, db - V), bitmap, R(sr - h + 1, st + v, sr, sb - v),
                      edgeLayoutLeftRight, opacity, blend);
  }
  PaintBitmapLayout(R(dl + H, dt + V, dr - H, db - V), bitmap, R(sl + h, st + v, sr - h, sb - v), centreLayout,
                    opacity, blend);
  return scale;
}
