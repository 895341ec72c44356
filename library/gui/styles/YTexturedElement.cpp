#include "gui/styles/YTexturedElement.h"

#include <algorithm>
#include <utility>

#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// The border a reader gives an element without "borderx" or "bordery".
constexpr int32_t DefaultBorder = 2;

}  // namespace

YElementImage& YTexturedElement::GetLook(int32_t index) {
  YElementImage* const looks[LookCount] = {&normal, &focused, &hl, &focusedhl, &clicked, &clickedhl, &disabled};
  return *looks[index];
}

void YTexturedElement::Load(YXmlNode& node, YStyle& style, int32_t scaleMode) {
  const YElementImage builtIn;
  YElementImage defaults;
  defaults.LoadHeader(node, style, builtIn);

  const int32_t factor = normal.Load(node.GetOrAddSubItem(YString("normal")), style, defaults, scaleMode);
  normalalpha = ReadElementByte(node, Key("normalalpha"), 255);

  struct StateLook {
    YElementImage* Look;
    const char* Child;
    uint8_t* Alpha;
    const char* AlphaKey;
  };
  const StateLook states[] = {{&focused, "focused", &focusedalpha, "Focusedalpha"},
                              {&hl, "hl", &hlalpha, "HLalpha"},
                              {&focusedhl, "focusedhl", &focusedhlalpha, "FocusedHLalpha"},
                              {&clicked, "clicked", &clickedalpha, "Clickedalpha"},
                              {&clickedhl, "clickedhl", &clickedhlalpha, "ClickedHLalpha"},
                              {&disabled, "disabled", &disabledalpha, "Disabledalpha"}};
  for (const StateLook& state : states) {
    const YXmlNode* child = node.FindSubItem(YString::FromCString(state.Child));
    if (child != nullptr) {
      state.Look->Load(*child, style, defaults, scaleMode);
    } else {
      state.Look->ClearBitmaps();
      state.Look->loaded = false;
    }
    *state.Alpha = ReadElementByte(node, Key(state.AlphaKey), 255);
  }

  borderx = ReadElementInt(node, Key("borderx"), DefaultBorder);
  bordery = ReadElementInt(node, Key("bordery"), DefaultBorder);
  contentoffsetx = ReadElementInt(node, Key("contentoffsetx"), 0);
  contentoffsety = ReadElementInt(node, Key("contentoffsety"), 0);
  deflayoutborderx = ReadElementInt(node, Key("deflayoutborderx"), 0);
  deflayoutbordery = ReadElementInt(node, Key("deflayoutbordery"), 0);
  // Borders of oversampled art are written at its own size.
  if (factor >= 2) {
    borderx = style.ScaleX(borderx) / factor;
    bordery = style.ScaleY(bordery) / factor;
    contentoffsetx = style.ScaleX(contentoffsetx) / factor;
    contentoffsety = style.ScaleY(contentoffsety) / factor;
  }
  deflayoutborderx = style.ScaleX(deflayoutborderx);
  deflayoutbordery = style.ScaleY(deflayoutbordery);
  invertclicked = ReadElementBool(node, Key("invertclicked"), false);
}

YTexturedElement::Selection YTexturedElement::SelectImage(uint8_t state) {
  const bool hot = (state & StateHot) != 0;
  const bool pressed = (state & StatePressed) != 0;
  const bool focus = (state & StateFocused) != 0;
  if ((state & StateEnabled) == 0) return {disabled.loaded ? &disabled : &normal, disabledalpha};

  YElementImage* look = nullptr;
  uint8_t opacity = 0;
  if (pressed) {
    opacity = hot ? clickedhlalpha : clickedalpha;
    if (hot && clickedhl.loaded)
      look = &clickedhl;
    else if (clicked.loaded)
      look = &clicked;
  }
  if (look == nullptr && (focus || pressed)) {
    if (hot && focusedhl.loaded)
      look = &focusedhl;
    else if (focused.loaded)
      look = &focused;
  }
  if (!pressed && focus) opacity = hot ? focusedhlalpha : focusedalpha;
  if (look == nullptr) look = hot && hl.loaded ? &hl : &normal;
  if (!pressed && !focus) opacity = hot ? hlalpha : normalalpha;
  return {look, opacity};
}

void YTexturedElement::Paint(YControl* control, YDrawer& drawer, YRect rect, uint8_t state, bool fullLayout) {
  const Selection chosen = SelectImage(state);
  chosen.Look->Paint(control, drawer, rect, chosen.Opacity, fullLayout);
}

void YTexturedElement::Clear() {
  for (int32_t i = 0; i < LookCount; ++i) {
    GetLook(i).ClearBitmaps();
    GetLook(i).loaded = false;
  }
  borderx = bordery = 0;
  contentoffsetx = contentoffsety = 0;
  deflayoutborderx = deflayoutbordery = 0;
  invertclicked = false;
}

void YTexturedElement::RotateClockwise() {
  for (int32_t i = 0; i < LookCount; ++i) {
    YElementImage& look = GetLook(i);
    for (int32_t b = 0; b < look.bitmaps.GetCount(); ++b) {
      YElementBitmap& entry = look.bitmaps[b];
      entry.bitmap.RotateClockwise();
      std::swap(entry.minw, entry.minh);
      std::swap(entry.hcorner, entry.vcorner);
    }
    std::swap(look.minw, look.minh);
    std::swap(look.hfill, look.vfill);
    std::swap(look.width, look.height);
    std::swap(look.rectangleBorderX, look.rectangleBorderY);
    std::swap(look.rectangleOfsX, look.rectangleOfsY);
  }
  std::swap(borderx, bordery);
  std::swap(contentoffsetx, contentoffsety);
  std::swap(deflayoutborderx, deflayoutbordery);
}

void YTexturedElement::ReduceOversampling() {
  for (int32_t b = 0; b < normal.bitmaps.GetCount(); ++b) {
    YElementBitmap& entry = normal.bitmaps[b];
    const int32_t f = entry.oversampling;
    if (f < 2) continue;
    entry.bitmap.Resize(entry.bitmap.GetWidth() / f, entry.bitmap.GetHeight() / f, YRaster::SampleLinear);
    entry.hcorner /= f;
    entry.vcorner /= f;
    entry.minw /= f;
    entry.minh /= f;
    entry.oversampling = 1;
    if (b == 0) normal.firstBitmapSize = YPoint{normal.firstBitmapSize.X / f, normal.firstBitmapSize.Y / f};
  }
}

void YTexturedElement::CopyFrom(const YTexturedElement& source) {
  if (&source == this) return;
  for (int32_t i = 0; i < LookCount; ++i) GetLook(i).CopyFrom(source.GetLook(i));
  normalalpha = source.normalalpha;
  focusedalpha = source.focusedalpha;
  hlalpha = source.hlalpha;
  focusedhlalpha = source.focusedhlalpha;
  clickedalpha = source.clickedalpha;
  clickedhlalpha = source.clickedhlalpha;
  disabledalpha = source.disabledalpha;
  borderx = source.borderx;
  bordery = source.bordery;
  contentoffsetx = source.contentoffsetx;
  contentoffsety = source.contentoffsety;
  deflayoutborderx = source.deflayoutborderx;
  deflayoutbordery = source.deflayoutbordery;
  invertclicked = source.invertclicked;
}

void YTexturedElement::WidenValueButton(YStyle& style, int32_t minimumWidth) {
  if (!normal.bitmaps.IsEmpty()) {
    YElementBitmap& first = normal.bitmaps.GetFirst();
    first.minw = style.ScaleX(std::max(first.minw, minimumWidth));
  }
  normal.width = style.ScaleX(std::max(normal.width, minimumWidth));
}
