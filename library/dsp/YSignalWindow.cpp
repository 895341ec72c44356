#include "dsp/YSignalWindow.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/YException.h"

namespace {

const char* const kTypeNames[YSignalWindow::TypeCount] = {
    "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser",
};

// Fills w[n] = f(n) for n = 0 .. count-1, computed in double.
template <typename Formula>
void FillTable(float* table, int32_t count, Formula formula) {
  for (int32_t n = 0; n < count; ++n) table[n] = float(formula(double(n)));
}

}  // namespace

// ---------------------------------------------------------------------------
// YSignalWindow

const char* YSignalWindow::GetTypeName(int32_t type) {
  return uint32_t(type) < uint32_t(TypeCount) ? kTypeNames[type] : nullptr;
}

double YSignalWindow::KaiserBeta(double attenuation) {
  return attenuation < 20.0 ? 0.0 : 0.1102 * attenuation - 0.9587399999999999;
}

double YSignalWindow::BesselI0(double x) {
  // t_k = (h^k / k!)^2 with h = x/2; each root follows from the previous one.
  const double h = 0.5 * x;
  double root = h;
  double term = root * root;
  double sum = 1.0 + term;
  if (term < 1e-8 * sum) return sum;
  for (int k = 2; k <= 25; ++k) {
    root *= h / k;
    term = root * root;
    sum += term;
    if (term < 1e-8 * sum) break;
  }
  return sum;
}

void YSignalWindow::Update(int32_t length, int32_t type, bool complementary) {
  if (length != Length || type != WindowType) Create(length, type, complementary);
}

void YSignalWindow::Create(int32_t length, int32_t type, bool complementary) {
  Sum = 0.0f;
  WindowType = type;
  Length = length;
  // Growing keeps a power-of-two capacity; shrinking trims it to that value.
  Table.Resize(length, true);
  const int32_t count = Table.Count();
  if (count < 1) return;
  if (uint32_t(type) >= uint32_t(TypeCount)) ThrowException("Unknown signal window type.", 0);

  float* w = Table.Data();
  const double pi = std::numbers::pi;
  // Formulas dividing by N-1 have no value at N = 1: a one-sample window passes
  // its sample unchanged.
  const double step = count > 1 ? 1.0 / double(count - 1) : 0.0;
  const bool divides = count > 1;

  switch (type) {
    case Rectangular:
      FillTable(w, count, [](double) { return 1.0; });
      break;
    case Hamming:
      if (!divides) {
        w[0] = 1.0f;
        break;
      }
      FillTable(w, count, [&](double n) { return 0.53836 - 0.46164 * std::cos(2.0 * pi * n * step); });
      break;
    case Hann:
      if (count < 3) {
        FillTable(w, count, [](double) { return 1.0; });
        break;
      }
      FillTable(w, count, [&](double n) { return 0.5 - 0.5 * std::cos(2.0 * pi * n * step); });
      break;
    case Blackman:
      if (count < 3) {
        FillTable(w, count, [](double) { return 1.0; });
        break;
      }
      FillTable(w, count, [&](double n) {
        return 0.42 - 0.5 * std::cos(2.0 * pi * n * step) + 0.08 * std::cos(4.0 * pi * n * step);
      });
      break;
    case Cosine:
      if (!divides) {
        w[0] = 1.0f;
        break;
      }
      FillTable(w, count, [&](double n) { return std::sin(pi * n * step); });
      break;
    case Lanczos:
      if (!divides) {
        w[0] = 1.0f;
        break;
      }
      FillTable(w, count, [&](double n) {
        double x = 2.0 * n * step - 1.0;
        return std::abs(x) < 1e-10 ? 1.0 : std::sin(x) / x;
      });
      break;
    case Bartlett:
      if (count < 3) {
        FillTable(w, count, [](double) { return 1.0; });
        break;
      }
      FillTable(w, count, [&](double n) {
        double rise = 2.0 * n * step;
        return rise <= 1.0 ? rise : 2.0 - rise;
      });
      break;
    case Gauss:
      if (!divides) {
        w[0] = 1.0f;
        break;
      }
      FillTable(w, count, [&](double n) {
        double x = (n - 0.5 * double(count - 1)) * 5.0 * step;
        return std::exp(-0.5 * x * x);
      });
      break;
    case Kaiser: {
      const double beta = KaiserBeta(Attenuation);
      const double scale = 1.0 / BesselI0(beta);
      const double centre = 0.5 * double(count);
      const double size = double(count);
      FillTable(w, count, [&](double n) {
        double d = n - centre;
        double r = 1.0 - 4.0 * d * d / (size * size);
        return BesselI0(beta * std::sqrt(r > 0.0 ? r : 0.0)) * scale;
      });
      break;
    }
  }

  if (complementary) {
    const int32_t half = count / 2;
    for (int32_t n = 0; n < half; ++n) w[n] = 1.0f - w[n + half];
  }

  // Accurate-mode sums: accumulate in double, round once.
  double sum = 0.0, squares = 0.0;
  for (int32_t n = 0; n < count; ++n) {
    sum += double(w[n]);
    squares += double(w[n]) * double(w[n]);
  }
  Sum = float(sum);
  SumOfSquares = float(squares);
}
