#include "envelope/YEnvelopePoint.h"

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "platform/YPlatformNumbers.h"

namespace {

constexpr uint8_t C = YEnvelopePointType::UsesCurvature;
constexpr uint8_t Cx = YEnvelopePointType::UsesCx;
constexpr uint8_t OnCurve = YEnvelopePointType::HandleOnCurve;

constexpr char SmoothDescription[] = "Fast, no curvature, provides smooth connection between neighbouring segments.";

// The bits a reset shape keeps from the old flags, and the ones it sets.
constexpr uint8_t KeptByReset = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY | YEnvelopePoint::Selected |
                                YEnvelopePoint::UnnamedBit;
constexpr uint8_t ShapeBits = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional |
                              YEnvelopePoint::IntegralCurvature;

// Singular and plural words of the periodic types, Stairs to Sines.
struct CountWords {
  YTextView One;
  YTextView Many;
};
constexpr CountWords PeriodicWords[] = {
    {"1 stair", " stairs"},       {"1 pulse", " pulses"}, {"1 tooth", " teeth"},
    {"1 triangle", " triangles"}, {"1 wave", " waves"},
};

YString IntegerText(int64_t value) {
  YString text;
  FormatInteger(text, value, 10, 0, u' ');
  return text;
}

// Nearest integer, halves to the even neighbour (what the editors show).
int64_t Percent(double value) { return PlatformRoundToInt32(value * 100.0); }

}  // namespace

const YEnvelopePointType EnvelopePointTypes[EnvelopePointTypeCount] = {
    {"Fastest, minimal curvature freedom.", C | OnCurve},
    {"Fast, average curvature freedom.", C | OnCurve},
    {"Very slow, very high curvature freedom.", C | OnCurve},
    {"Normal speed, curvature adjustable in both axes.", Cx | C},
    {"Double curved shape.", C | OnCurve},
    {"Double curved shape with high curvature.", C | OnCurve},
    {SmoothDescription, OnCurve},
    {SmoothDescription, OnCurve},
    {"Stairs-like image, curvature controls the number of stairs.", C},
    {"Pulses, curvature controls the number of pulses.", C},
    {"Saw, curvature controls the number of saw teeth.", C},
    {"Triangles, curvature controls the number of triangles.", C},
    {"Sines, curvature controls the number of waves.", C},
};

const char* EnvelopePointTypeName(int32_t type) { return EnvelopeCurveTypeKeywords().GetKeyword(type); }

int32_t FindEnvelopePointType(YTextView name) { return EnvelopeCurveTypeKeywords().Find(name); }

void YEnvelopePoint::ResetShape() {
  cx = 0.0;
  c = 0.0;
  SmoothX1 = 0.0;
  SmoothX2 = 0.0;
  Type = DefaultType;
  SmoothingType = SmoothingNormal;
  Flags = uint8_t((Flags & KeptByReset) | ShapeBits);
}

void YEnvelopePoint::CopyShapeFrom(const YEnvelopePoint& other) {
  Type = other.Type;
  SmoothingType = other.SmoothingType;
  Flags = uint8_t((Flags & ~ShapeBits) | (other.Flags & ShapeBits));
}

YString YEnvelopePoint::GetShapeText() const {
  switch (Type) {
    case TypeMode1:
    case TypeMode2:
    case TypeMode3:
    case TypeDouble1:
    case TypeDouble2: {
      YString text = IntegerText(Percent(c));
      text.Append(u'%');
      return text;
    }
    case TypeFree1: {
      YFormat format(YString("{0}% x {1}%"));
      format << Percent(cx) << Percent(c);
      return format.GetText();
    }
    case TypeStairs:
    case TypePulses:
    case TypeSaw:
    case TypeTriangles:
    case TypeSines: {
      const double n = c * c * 64.0;
      // A whole count rounds half up and is at least 1; a free count rounds
      // halves to even, so 0.5 gives 0 (shown as one item).
      const int64_t count = Has(IntegralCurvature) ? std::max<int64_t>(PlatformRoundToInt32(std::floor(n + 0.5)), 1)
                                                   : PlatformRoundToInt32(std::max(n, 0.5));
      const CountWords& words = PeriodicWords[Type - TypeStairs];
      if (count < 2) return YString::FromView(words.One);
      YString text = IntegerText(count);
      text.Append(words.Many);
      return text;
    }
    default:
      return YString();
  }
}
