#include "gui/styles/YElementPlacement.h"

#include <algorithm>

#include "core/YKeywordTable.h"
#include "gui/styles/YElementAttributes.h"

namespace {

// An unknown layout word.
constexpr int32_t UnknownLayout = YElementPlacement::LayoutStretch;

uint8_t ReadLayout(const YXmlNode& node, const char* name, uint8_t defaultValue) {
  return uint8_t(ReadElementWord(node, YHashedName::FromAscii(name), ImageFillKeywords(), defaultValue, UnknownLayout,
                                 EmptyWord::KeepsDefault));
}

}  // namespace

void YElementPlacement::Load(const YXmlNode& node, const YElementPlacement& defaults) {
  minw = ReadElementInt(node, YHashedName::FromAscii("minw"), defaults.minw);
  minh = ReadElementInt(node, YHashedName::FromAscii("minh"), defaults.minh);
  hcorner = ReadElementInt(node, YHashedName::FromAscii("hcorner"), defaults.hcorner);
  vcorner = ReadElementInt(node, YHashedName::FromAscii("vcorner"), defaults.vcorner);
  // Sizes are divided by the factor: one below 1 would divide by zero or turn
  // them over.
  oversampling = std::max(ReadElementInt(node, YHashedName::FromAscii("Oversampling"), 1), 1);
  vfill = ReadLayout(node, "vfill", defaults.vfill);
  hfill = ReadLayout(node, "hfill", defaults.hfill);
  fill = ReadLayout(node, "fill", defaults.fill);
  YElementColorization::Load(node, defaults, YTextView());
}
