#pragma once
// YSignalWindow: one analysis window (a table of float weights for a block of
// a given length) with the sum and the sum of squares of its weights, which
// owners use to normalise spectra and overlap-add output.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"

class YSignalWindow {
 public:
  enum Type : int32_t {
    Rectangular = 0,
    Hamming = 1,
    Hann = 2,
    Blackman = 3,
    Cosine = 4,
    Lanczos = 5,
    Bartlett = 6,
    Gauss = 7,
    Kaiser = 8,
  };
  static constexpr int32_t TypeCount = 9;
  static constexpr double DefaultAttenuation = 170.0;

  // The keyword under which settings store a type ("Hann"); nullptr outside
  // 0 to 8.
  static const char* GetTypeName(int32_t type);

  // Builds the window: stores type and length, sizes the table, fills it,
  // applies the complementary form when asked (w[n] + w[n + N/2] = 1 over the
  // first half) and computes the sums. An unknown type raises "Unknown signal
  // window type." for lengths of 1 or more (the table is sized already). A
  // length of 0 or less leaves an empty table. A one-sample window is 1 for
  // every type but Kaiser, whose formula needs no division.
  void Create(int32_t length, int32_t type, bool complementary);
  // Rebuilds only when the length or the type differs; a change of the
  // complementary flag alone keeps the table.
  void Update(int32_t length, int32_t type, bool complementary);

  const float* GetTable() const { return Table.Data(); }
  int32_t GetCount() const { return Table.Count(); }
  int32_t GetType() const { return WindowType; }
  int32_t GetLength() const { return Length; }
  float GetSum() const { return Sum; }
  float GetSumOfSquares() const { return SumOfSquares; }
  // Side-lobe attenuation in dB of the Kaiser type; read when a window is built.
  double GetAttenuation() const { return Attenuation; }
  void SetAttenuation(double attenuation) { Attenuation = attenuation; }

  // The Kaiser shape parameter for an attenuation in dB.
  static double KaiserBeta(double attenuation);
  // The modified Bessel function of the first kind, order 0, by its power
  // series (at most 25 terms after the first).
  static double BesselI0(double x);

 private:
  YAlignedFloatArray Table;
  int32_t WindowType = Hann;
  int32_t Length = 0;
  float Sum = 0.0f;
  float SumOfSquares = 0.0f;
  double Attenuation = DefaultAttenuation;
};
