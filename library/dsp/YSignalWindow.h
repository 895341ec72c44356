#pragma once
// YSignalWindow: one analysis window (a table of float weights for a block of
// a given length) with the sum and the sum of squares of its weights, which
// owners use to normalise spectra and overlap-add output.

#include <cstdint>

// A float array on a 32-byte aligned heap block, for the vector kernels.
// Capacities follow one rule: the count itself below 3, else the next power
// of two at or above it. Reallocation keeps the content; new samples are not
// cleared.
class YAlignedFloatArray {
 public:
  YAlignedFloatArray() = default;
  YAlignedFloatArray(const YAlignedFloatArray&) = delete;
  YAlignedFloatArray& operator=(const YAlignedFloatArray&) = delete;
  ~YAlignedFloatArray();

  float* Data() { return Items; }
  const float* Data() const { return Items; }
  int32_t Count() const { return ItemCount; }
  int32_t Capacity() const { return ItemCapacity; }
  float& operator[](int32_t index) { return Items[index]; }
  float operator[](int32_t index) const { return Items[index]; }

  // Sets the count. Growing raises the capacity to the rule's value when it is
  // too small. Shrinking with `shrinkCapacity` sets the capacity to exactly the
  // rule's value of the new count (freeing the block at 0); without it the
  // capacity stays.
  void Resize(int32_t count, bool shrinkCapacity);

  // The capacity rule.
  static int32_t CapacityFor(int32_t count);

 private:
  void Reallocate(int32_t capacity);

  float* Items = nullptr;
  int32_t ItemCapacity = 0;
  int32_t ItemCount = 0;
};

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
