#include "generator/YShapeCatalogue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr int32_t kSize = YShapeCatalogue::TableSize;
constexpr int32_t kQuarter = kSize / 4;
constexpr int32_t kHalf = kSize / 2;
constexpr int32_t kStepSize = YShapeCatalogue::StepTableSize;
constexpr double kPi = 3.14159265358979323846;

const char* const kNames[YShapeCatalogue::NameCount] = {"Exponential",
                                                        "Triangle",
                                                        "Sine power 8",
                                                        "Sine power 4",
                                                        "Sine square",
                                                        "Sine",
                                                        "Harmonics",
                                                        "More harmonics",
                                                        "Disharmonics",
                                                        "Sine square root",
                                                        "Sine 4-root",
                                                        "Rectangle",
                                                        "Rect-saw",
                                                        "Saw",
                                                        "Noise",
                                                        "Mess",
                                                        "Default",
                                                        "Linear up",
                                                        "Linear down",
                                                        "Sqr up",
                                                        "Sqr down",
                                                        "4th up",
                                                        "4th down",
                                                        "SqrRoot up",
                                                        "SqrRoot down",
                                                        "1/4th up",
                                                        "1/4th down",
                                                        "Sine up",
                                                        "Sine down",
                                                        "Step left smooth",
                                                        "Step right smooth",
                                                        "Step left",
                                                        "Step right",
                                                        "Saw",
                                                        "Saw down",
                                                        "Sine saw",
                                                        "Sine saw down",
                                                        "Wobble 1",
                                                        "Wobble 2",
                                                        "Wobble 3",
                                                        "Wobble 4",
                                                        "Wobble 1",
                                                        "Wobble 2",
                                                        "Wobble 3",
                                                        "Wobble 4",
                                                        "Wobble 1 mirror",
                                                        "Wobble 2 mirror",
                                                        "Wobble 3 mirror",
                                                        "Wobble 4 mirror",
                                                        "Wobble 1 mirror",
                                                        "Wobble 2 mirror",
                                                        "Wobble 3 mirror",
                                                        "Wobble 4 mirror"};

struct Tables {
  float Periodic[YShapeCatalogue::PeriodicCount][kSize];
  float Square[kSize];
  float Steps[YShapeCatalogue::StepCount][kStepSize];
};

// Static storage: the catalogue lives as long as the process.
Tables gTables;
std::once_flag gBuildOnce;
std::atomic<bool> gBuilt{false};

double QuarterSine(int32_t i) { return std::sin(2.0 * kPi * i / kSize); }

// T[i] = T[4096 - i] = v(i), T[4096 + i] = T[8192 - i] = -v(i), zero at 0 and 4096.
template <typename V>
void QuarterWave(float* t, V v) {
  t[0] = 0.0f;
  t[kHalf] = 0.0f;
  for (int32_t i = 1; i <= kQuarter; ++i) {
    const float value = float(v(i));
    t[i] = value;
    t[kHalf - i] = value;
    t[kHalf + i] = -value;
    t[kSize - i] = -value;
  }
}

void BuildPeriodic(Tables& s) {
  auto& p = s.Periodic;
  QuarterWave(p[0], [](int32_t i) { return std::pow(i / double(kQuarter), 4.0); });
  QuarterWave(p[1], [](int32_t i) { return i / double(kQuarter); });
  QuarterWave(p[2], [](int32_t i) { return std::pow(QuarterSine(i), 8.0); });
  QuarterWave(p[3], [](int32_t i) { return std::pow(QuarterSine(i), 4.0); });
  QuarterWave(p[4], [](int32_t i) { return std::pow(QuarterSine(i), 2.0); });
  QuarterWave(p[5], [](int32_t i) { return QuarterSine(i); });
  for (int32_t n = 0; n < kSize; ++n) {
    const double phi = 2.0 * kPi * n / kSize;
    p[6][n] = float(0.5 * std::sin(phi) + 0.3 * std::sin(2.0 * phi) + 0.1 * std::sin(4.0 * phi));
    p[7][n] = float(double(p[6][n]) + 0.05 * std::sin(8.0 * phi) + 0.02 * std::sin(16.0 * phi));
    p[8][n] = float(0.3 * std::sin(phi) + 0.2 * (std::sin(1.1 * phi) + std::sin(1.2 * phi) + std::sin(1.3 * phi)) +
                    0.1 * std::sin(1.4 * phi));
  }
  // The inharmonic shape does not close its period: fade it in and out.
  for (int32_t k = 0; k < 1024; ++k) {
    const float fade = float(k) / 1023.0f;
    p[8][k] *= fade;
    p[8][kSize - 1 - k] *= fade;
  }
  QuarterWave(p[9], [](int32_t i) { return std::sqrt(QuarterSine(i)); });
  QuarterWave(p[10], [](int32_t i) { return std::pow(QuarterSine(i), 0.2); });
  for (int32_t n = 0; n < kSize; ++n) s.Square[n] = n < kHalf ? 1.0f : -1.0f;
  std::copy(s.Square, s.Square + kSize, p[11]);
  for (int32_t k = 0; k < 16; ++k) {
    const float ramp = float(k / 15.0);
    p[11][k] = p[11][kHalf - 1 - k] = ramp;
    p[11][kHalf + k] = p[11][kSize - 1 - k] = -ramp;
  }
  for (int32_t n = 0; n < kSize; ++n) {
    p[12][n] = float(std::clamp(2.0 - n / 2048.0, -1.0, 1.0));
    p[13][n] = float(1.0 - n / 4096.0);
  }
  // The C library's classic generator, from 0, outputs of 32767 read as 0.
  uint32_t x = 0;
  for (int32_t n = 0; n < kSize; ++n) {
    x = x * 214013u + 2531011u;
    int32_t r = int32_t((x >> 16) & 32767u);
    if (r == 32767) r = 0;
    p[14][n] = float(r * 2.0 / 32767.0 - 1.0);
  }
  for (int32_t n = 0; n < kSize; ++n) {
    const uint32_t h = (uint32_t(n) * 1111917978u) ^ 0xCCDD1122u;
    p[15][n] = float((h % 1000000u) * 2e-6 - 1.0);
  }
}

double Wobble(double x, int32_t order, double exponent) {
  if (order == 1) return std::pow(x, exponent);
  const double kx = order * x;
  return std::pow(kx - std::floor(kx), exponent) * (0.8 + 0.2 * x);
}

void BuildSteps(Tables& s) {
  // Step tables by catalogue index.
  auto step = [&s](int32_t index) { return s.Steps[index - YShapeCatalogue::PeriodicCount]; };
  auto fill = [&](int32_t index, auto f) {
    float* t = step(index);
    for (int32_t m = 0; m < kStepSize; ++m) t[m] = float(f(m / double(kStepSize - 1), m));
  };
  auto mirror = [&](int32_t index, int32_t from) {
    const float* src = step(from);
    float* t = step(index);
    for (int32_t m = 0; m < kStepSize; ++m) t[m] = src[kStepSize - 1 - m];
  };
  auto oneMinus = [&](int32_t index, int32_t from) {
    const float* src = step(from);
    float* t = step(index);
    for (int32_t m = 0; m < kStepSize; ++m) t[m] = float(1.0 - double(src[m]));
  };
  fill(16, [](double, int32_t) { return 1.0; });
  fill(17, [](double x, int32_t) { return x; });
  fill(19, [](double x, int32_t) { return x * x; });
  fill(21, [](double x, int32_t) { return x * x * x * x; });
  fill(23, [](double x, int32_t) { return std::sqrt(x); });
  fill(25, [](double x, int32_t) { return std::sqrt(std::sqrt(x)); });
  fill(27, [](double x, int32_t) { return 0.5 + 0.5 * std::sin(kPi * x - kPi / 2.0); });
  fill(29, [](double x, int32_t) { return std::pow(0.5 + 0.5 * std::cos(kPi * x - kPi / 2.0), 8.0); });
  fill(31, [](double, int32_t m) { return m < kStepSize / 2 ? 0.0 : 1.0; });
  for (int32_t index = 17; index <= 31; index += 2) mirror(index + 1, index);
  fill(33, [](double x, int32_t) { return 1.0 - std::fabs(2.0 * x - 1.0); });
  oneMinus(34, 33);
  fill(35, [](double x, int32_t) { return 0.5 + 0.5 * std::sin(2.0 * kPi * x - kPi / 2.0); });
  oneMinus(36, 35);
  for (int32_t order = 1; order <= 4; ++order) {
    fill(36 + order, [order](double x, int32_t) { return Wobble(x, order, 1.6); });
    fill(40 + order, [order](double x, int32_t) { return Wobble(x, order, 0.625); });
    mirror(44 + order, 36 + order);
    mirror(48 + order, 40 + order);
  }
}

}  // namespace

void YShapeCatalogue::Build() {
  std::call_once(gBuildOnce, [] {
    BuildPeriodic(gTables);
    BuildSteps(gTables);
    gBuilt.store(true, std::memory_order_release);
  });
}

bool YShapeCatalogue::IsBuilt() { return gBuilt.load(std::memory_order_acquire); }

const float* YShapeCatalogue::GetPeriodic(int32_t index) {
  return gTables.Periodic[std::clamp(index, 0, PeriodicCount - 1)];
}

const float* YShapeCatalogue::GetSquare() { return gTables.Square; }

const float* YShapeCatalogue::GetStep(int32_t index) {
  return gTables.Steps[std::clamp(index - PeriodicCount, 0, StepCount - 1)];
}

const char* YShapeCatalogue::GetName(int32_t index) { return index >= 0 && index < NameCount ? kNames[index] : ""; }

const char* const* YShapeCatalogue::GetStepTypeNames() { return kNames + PeriodicCount; }
