#pragma once
// The envelope's preset thumbnail: a preset list shows every envelope preset
// with a small picture of its curve. RenderEnvelopeThumbnail draws an
// envelope's curve across a drawer's surface; YEnvelopeHolder::
// MakePresetCaption (declared with the holder) loads a preset into a
// temporary envelope with the held envelope's ranges and puts its picture,
// 48 x 48 at style scale 1, into the caption.

#include <cstdint>

class YDrawer;
class YEnvelope;

// Pixel size of the thumbnail before the style's scaling.
constexpr int32_t EnvelopeThumbnailSize = 48;

// The curve sampled at w - 2 columns from MinX in steps of (MaxX - MinX) /
// (w - 2), sample k drawn at column k + 1 with MaxY at row 0 and MinY at row
// h - 2, in style colour 1 as one line chain. Nothing below 3 pixels a side.
void RenderEnvelopeThumbnail(const YEnvelope& envelope, YDrawer& drawer, int32_t blend);
