// Compiled envelope curves: a rebuild of a 32-point envelope after one point
// moved, a lookup of 1024 sorted positions, and a 1024-sample render of each
// segment kind. Times are per call.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"

namespace {

void FillEnvelope(YEnvelope& envelope, int32_t type, double c) {
  envelope.SetPointCapacity(0);
  for (int i = 0; i < 32; ++i) {
    auto point = std::make_unique<YEnvelopePoint>(i / 31.0, (i % 2) ? 0.9 : 0.1, c);
    point->Type = type;
    envelope.AppendPoint(std::move(point));
  }
  envelope.MarkChanged();
}

void BM_BuildAfterOneMove(benchmark::State& state) {
  YEnvelope envelope;
  FillEnvelope(envelope, YEnvelopePoint::TypeMode2, 0.4);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  double y = 0.5;
  for (auto _ : state) {
    y = 1.0 - y;
    envelope.GetPoint(7).y = y;
    envelope.MarkChanged();
    benchmark::DoNotOptimize(curve.Build(envelope));
  }
}
BENCHMARK(BM_BuildAfterOneMove);

void BM_EvaluateArray1024(benchmark::State& state) {
  YEnvelope envelope;
  FillEnvelope(envelope, YEnvelopePoint::TypeMode2, 0.4);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  std::vector<float> xs(1024);
  std::vector<float> out(1024);
  for (int i = 0; i < 1024; ++i) xs[i] = float(i / 1023.0);
  for (auto _ : state) {
    curve.EvaluateArray(out.data(), xs.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EvaluateArray1024);

// The segment between the first two points of an envelope of one type.
void BM_RenderFloat1024(benchmark::State& state) {
  const int32_t type = int32_t(state.range(0));
  YEnvelope envelope;
  FillEnvelope(envelope, type, 0.4);
  YEnvelopeCurve curve;
  curve.Build(envelope);
  const YEnvelopeSegment& segment = curve.GetSegment(1);
  std::vector<float> out(1024);
  const double x1 = segment.End();
  for (auto _ : state) {
    segment.RenderFloat(out.data(), 0.0, x1 / 1024.0, 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(EnvelopePointTypeName(type));
}
BENCHMARK(BM_RenderFloat1024)->DenseRange(0, 12);

}  // namespace

BENCHMARK_MAIN();
