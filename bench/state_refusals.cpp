// What refusing a state costs beside loading a good one, through the plug-in's
// state entry (YAudioPluginInterface::LoadState, which every adapter's
// setState or setChunk calls) on the product:
//
//   LoadStateCase/case:0  the product's own saved state (taken);
//   LoadStateCase/case:1  the same state with 300 attributes of 1 MiB each:
//                         a valid compressed document of 300 MiB (refused);
//   LoadStateCase/case:2  a zlib stream of 300 MiB of zero bytes (refused).
//
// The time is the benchmark's own; `peak_MB` is the most heap the load held
// at once beyond what was held before it (every malloc and free of the
// program counted), `compressed_KB` the chunk's size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BenchHeap.h"
#include "BenchZlib.h"
#include "core/YBuffer.h"
#include "core/YVariant.h"
#include "core/YWarning.h"
#include "product/ProductTestSupport.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

constexpr int64_t MiB = int64_t(1) << 20;

YBuffer ToBuffer(YMemoryStream& stream) {
  YBuffer buffer(stream.GetSize());
  std::memcpy(buffer.GetData(), stream.GetData(), size_t(stream.GetSize()));
  return buffer;
}

YBuffer SavedState(ProductTestHost& host) {
  YMemoryStream stream;
  host.SaveState(stream);
  return ToBuffer(stream);
}

// The saved state with 300 attributes of 1 MiB each, compressed as the
// product saves (the attributes borrow one text, so building it is cheap).
YBuffer InflatesTo300MiB(const YBuffer& saved) {
  static const std::string text(size_t(MiB), 'x');
  YMemoryStream in;
  in.AttachBuffer(saved);
  YXmlNode document;
  LoadFromStream(document, in);
  const YString borrowed = YString::BorrowLiteral(text.c_str(), int32_t(text.size()));
  for (int32_t k = 0; k < 300; ++k)
    document.SetAttribute(YHashedName::FromAscii(("Padding" + std::to_string(k)).c_str()), YVariant(borrowed));
  YMemoryStream out;
  SaveToStream(document, out, true);
  return ToBuffer(out);
}

YBuffer ZlibOfZeros(int64_t size) {
  YMemoryStream out;
  WriteZlibOfZeros(out, size);
  return ToBuffer(out);
}

void NoWarning(const YString&) {}

void LoadStateCase(benchmark::State& state) {
  SetWarningDisplay(&NoWarning);
  ProductTestHost host;
  AttachProduct(host, 48000.0, 512);
  const YBuffer good = SavedState(host);
  const YBuffer chunk = state.range(0) == 0   ? YBuffer(good)
                        : state.range(0) == 1 ? InflatesTo300MiB(good)
                                              : ZlibOfZeros(300 * MiB);
  int64_t peak = 0;
  bool taken = false;
  for (auto _ : state) {
    const int64_t before = BenchHeapInUse();
    BenchHeapResetPeak();
    taken = host.LoadState(chunk);
    peak = std::max(peak, BenchHeapPeak() - before);
  }
  if (taken != (state.range(0) == 0)) state.SkipWithError("the good state must load, the others must be refused");
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["compressed_KB"] = double(chunk.GetSize()) / 1e3;
  SetWarningDisplay(nullptr);
}

}  // namespace

BENCHMARK(LoadStateCase)
    ->ArgName("case")
    ->Arg(0)  // the good state
    ->Arg(1)  // a valid document inflating to 300 MiB
    ->Arg(2)  // 300 MiB of zeros
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
