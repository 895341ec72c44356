#include "dsp/YSpectrumGraphStyle.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/YColorConversion.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YStream.h"
#include "system/YXmlNode.h"

namespace {

// Linear resampling of n values to 1024 in place: point i lies at
// i (n - 1) / 1023 of the old array. line holds at least max(n, 1024) values.
void ResampleLineInPlace(float* line, int32_t n) {
  if (n == SpectrumLineLength) return;
  if (n == 1) {
    std::fill(line, line + SpectrumLineLength, line[0]);
    return;
  }
  std::vector<float> old(line, line + n);
  const double step = double(n - 1) / double(SpectrumLineLength - 1);
  for (int32_t i = 0; i < SpectrumLineLength; ++i) {
    const double position = i * step;
    const int32_t k = std::min(int32_t(position), n - 2);
    const double t = position - k;
    line[i] = float(old[size_t(k)] + (old[size_t(k) + 1] - old[size_t(k)]) * t);
  }
  line[SpectrumLineLength - 1] = old[size_t(n) - 1];
}

}  // namespace

void StoreFloatSetting(const YSettingsArchive& archive, const char* key, float& value, double fallback) {
  double number = value;
  YSettingsValues::StoreNumber(archive, YHashedName::FromAscii(key), number, double(float(fallback)));
  value = float(number);
}

void WriteColorAttribute(YXmlNode& node, const char* key, uint32_t color) {
  node.SetAttribute(YHashedName::FromAscii(key), YVariant(ColorToHex(YColor::FromValue(color))));
}

uint32_t ReadColorAttribute(const YXmlNode& node, const char* key, uint32_t fallback) {
  const YHashedName name = YHashedName::FromAscii(key);
  if (!node.HasAttribute(name)) return fallback;
  const YString text = node.GetAttributeText(name, YString());
  return HexToColor(text.View()).GetValue();
}

void YSpectrumGraphStyle::Serialize(const YSettingsArchive& archive) {
  StoreFloatSetting(archive, "Fill", Fill, 1.0);
  StoreFloatSetting(archive, "Line", Line, 1.0);
  YSettingsValues::StoreInt(archive, YHashedName::FromAscii("LineWidth"), LineWidth, 1);
  YSettingsValues::StoreFlag(archive, YHashedName::FromAscii("Peaks"), Peaks);
  YSettingsValues::StoreFlag(archive, YHashedName::FromAscii("ShowColorValues"), ShowColorValues);
  YSettingsValues::StoreFlag(archive, YHashedName::FromAscii("ShowColorValuesFill"), ShowColorValuesFill);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (Color0 != DefaultColor0) WriteColorAttribute(node, "Color0", Color0);
    if (Color1 != DefaultColor1) WriteColorAttribute(node, "Color1", Color1);
  } else {
    Color0 = ReadColorAttribute(node, "Color0", DefaultColor0);
    Color1 = ReadColorAttribute(node, "Color1", DefaultColor1);
  }
}

void CopyLineResampled(const float* source, int32_t count, float* line) {
  if (count < 1) return;
  if (source == line) {
    ResampleLineInPlace(line, count);
    return;
  }
  if (count >= SpectrumLineLength) {
    std::vector<float> copy(source, source + count);
    ResampleLineInPlace(copy.data(), count);
    std::memcpy(line, copy.data(), sizeof(float) * SpectrumLineLength);
    return;
  }
  std::memcpy(line, source, sizeof(float) * size_t(count));
  ResampleLineInPlace(line, count);
}

void SerializeSpectrumLine(float* line, const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  static_assert(sizeof(float) == 4, "a stored line value is four bytes");
  if (archive.IsStoring()) {
    // The values one after another in the machine's order, which is the
    // stored little-endian order on every platform this builds for.
    YMemoryStream stream;
    stream.Write(line, int64_t(sizeof(float)) * SpectrumLineLength);
    YVariant value;
    value.SetBlock(stream.GetData(), stream.GetSize(), false);
    node.SetValue(value);
    return;
  }
  YMemoryStream stream;
  node.WriteValueToStream(stream, true);
  const int64_t bytes = stream.GetSize();
  if (bytes == int64_t(sizeof(float)) * SpectrumLineLength) {
    ReadExactly(stream, line, bytes);
    return;
  }
  if (bytes < 4) return;
  const int64_t count = bytes / 4;
  // A line of more values than a display has is still bounded by the
  // document: the stream already holds it.
  std::vector<float> values(static_cast<size_t>(count));
  ReadExactly(stream, values.data(), count * 4);
  CopyLineResampled(values.data(), int32_t(std::min<int64_t>(count, INT32_MAX)), line);
}

void SerializeColorList(uint32_t* colors, const YSettingsArchive& archive) {
  static const char* const keys[SpectrumPaletteSize] = {"Color0", "Color1", "Color2", "Color3", "Color4"};
  YXmlNode& node = archive.GetNode();
  for (int32_t i = 0; i < SpectrumPaletteSize; ++i) {
    if (archive.IsStoring()) {
      WriteColorAttribute(node, keys[i], colors[i]);
    } else {
      colors[i] = ReadColorAttribute(node, keys[i], colors[i]);
    }
  }
}
