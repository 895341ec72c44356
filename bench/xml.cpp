// Saving and loading a settings tree of about 1 MB (as YBX) in each stored
// form: XML text, YBX and compressed YBX, through the document entry points
// and a memory stream. Throughput is counted in bytes of the tree's YBX form
// for all three, so the rates compare; the "stored" counter gives the size of
// the form itself.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

enum class Form { Text, Ybx, CompressedYbx };

// Presets of bands, the usual shape of settings and preset documents: short
// element and attribute names, integers, doubles, a few texts and blocks.
void BuildSettings(YXmlNode& root) {
  root.SetName(YString("pluginsettings"));
  root.SetAttribute(YHashedName(YString("version")), YVariant(int32_t(3)));
  const YHashedName index(YString("index"));
  const YHashedName gain(YString("gain"));
  const YHashedName frequency(YString("frequency"));
  const YHashedName q(YString("q"));
  const YHashedName type(YString("type"));
  const YHashedName enabled(YString("enabled"));
  const YHashedName name(YString("name"));
  unsigned char curve[64];
  for (int32_t i = 0; i < 64; ++i) curve[i] = uint8_t(i * 7);
  for (int32_t p = 0; p < 700; ++p) {
    YXmlNode& preset = root.AddSubItem(YString("preset"));
    preset.AddAttribute(name, YVariant(YString::FromCString(("Preset number " + std::to_string(p)).c_str())));
    for (int32_t b = 0; b < 16; ++b) {
      YXmlNode& band = preset.AddSubItem(YString("band"));
      band.AddAttribute(index, YVariant(int32_t(b)));
      band.AddAttribute(gain, YVariant(-12.0 + 0.37 * double((p * 16 + b) % 65)));
      band.AddAttribute(frequency, YVariant(20.0 * double(1 + (p * 31 + b * 17) % 1000)));
      band.AddAttribute(q, YVariant(0.707f + 0.01f * float(b)));
      band.AddAttribute(type, YVariant(YString("Peak")));
      band.AddAttribute(enabled, YVariant(int32_t((p + b) % 2)));
    }
    preset.AddSubItem(YString("curve")).GetValue().SetBlock(curve, sizeof(curve), false);
  }
}

const YXmlNode& Settings() {
  static YXmlNode* const root = [] {
    auto* node = new YXmlNode();
    BuildSettings(*node);
    return node;
  }();
  return *root;
}

void Save(const YXmlNode& node, YMemoryStream& memory, Form form) {
  SetDisableYBX(form == Form::Text);
  SaveToStream(node, memory, form == Form::CompressedYbx);
  SetDisableYBX(false);
}

// The size of the tree's YBX form, the unit of every rate here.
int64_t TreeBytes() {
  static const int64_t bytes = [] {
    YMemoryStream memory;
    SaveToStream(Settings(), memory, false);
    return memory.GetSize();
  }();
  return bytes;
}

void BM_Save(benchmark::State& state, Form form) {
  const YXmlNode& root = Settings();
  int64_t stored = 0;
  for (auto _ : state) {
    YMemoryStream memory;
    Save(root, memory, form);
    stored = memory.GetSize();
    benchmark::DoNotOptimize(memory.GetData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * TreeBytes());
  state.counters["stored"] = double(stored);
}

void BM_Load(benchmark::State& state, Form form) {
  YMemoryStream stored;
  Save(Settings(), stored, form);
  for (auto _ : state) {
    YMemoryStream input;
    input.Attach(static_cast<const void*>(stored.GetData()), stored.GetSize());
    YXmlNode node;
    LoadFromStream(node, input);
    benchmark::DoNotOptimize(node.GetFirstSubItem());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * TreeBytes());
  state.counters["stored"] = double(stored.GetSize());
}

BENCHMARK_CAPTURE(BM_Save, Text, Form::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, Ybx, Form::Ybx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, CompressedYbx, Form::CompressedYbx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Text, Form::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Ybx, Form::Ybx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, CompressedYbx, Form::CompressedYbx)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
