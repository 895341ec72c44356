#pragma once
// YFFT: a real single-precision FFT plan of one power-of-two size, transforming
// in place between a real block and its spectrum in Perm packing:
//   data[0]  real DC term
//   data[1]  real term at N/2 (Nyquist)
//   data[2k], data[2k+1]  real and imaginary parts of bin k, k = 1 .. N/2-1
// The plan's tables are shared by every plan of the same size, scaling and
// build in the process (made by the first, freed by the last); the work memory
// is each plan's own, or an area its owner gives several plans that never
// transform at once (YFFTWorkArea). They are made again only when the size
// changes, and no transform allocates except the first one after that.

#include <cstdint>

// Work memory that several plans use in turn: the scratch of a transform is
// needed only while it runs, so plans whose transforms never overlap (one
// module's, all on the thread that holds its processing lock) share one
// area, as large as the largest of them needs. Not copyable; it must outlive
// every plan given it. Grown only by Reserve, off the audio thread or at a
// plan's first transform after a new size, as a plan's own memory is.
struct YFFTWorkArea {
  YFFTWorkArea() = default;
  YFFTWorkArea(const YFFTWorkArea&) = delete;
  YFFTWorkArea& operator=(const YFFTWorkArea&) = delete;
  ~YFFTWorkArea();

  // Room for at least `bytes`, aligned for the transforms; the memory held
  // stays when it is large enough (what it holds is not kept when it grows).
  uint8_t* Reserve(int32_t bytes);

  uint8_t* Memory = nullptr;
  int32_t Bytes = 0;
};

struct YFFT {
  YFFT() = default;
  YFFT(const YFFT&) = delete;
  YFFT& operator=(const YFFT&) = delete;
  YFFT(YFFT&& other) noexcept;
  YFFT& operator=(YFFT&& other) noexcept;
  ~YFFT();

  // Makes the plan for `size` (transform length 2^floor(log2(size)); sizes
  // below 2 give no transform). Does nothing when the size is the current one,
  // even if `NormaliseInverse` changed since.
  void SetSize(int32_t size);

  // Forward transform of N real samples, in place, into Perm packing. Never
  // scales. Does nothing without a plan.
  void Forward(float* data);
  // Forward transform of in[i] x window[i] (N each) into `out`, the products
  // rounded as a separate pass over the block would round them, without
  // storing the windowed block. `in` may be `out`. Does nothing without a plan.
  void ForwardWindowed(const float* in, const float* window, float* out);
  // Inverse transform of a Perm-packed spectrum, in place, into N real
  // samples; divides by N when the plan was made with `NormaliseInverse`.
  void Inverse(float* data);

  // Makes the work memory of the plan now rather than at its first
  // transform: owners that set the size at set-up call it there, so that the
  // transforms on the audio thread allocate nothing.
  void PrepareWorkMemory() { PrepareWork(); }
  // From now on the transforms use `area` (not owned; null: memory of the
  // plan's own) for their scratch, and the plan's own memory is freed.
  // Set-up, never while a transform runs.
  void ShareWorkMemory(YFFTWorkArea* area);

  int32_t GetSize() const { return Size; }
  int32_t GetOrder() const { return Order; }

  // Transform length N of the current plan; 0 = no plan yet.
  int32_t Size = 0;
  // log2(N), rounded down.
  int32_t Order = 0;
  // true: the inverse divides by N. false: neither direction scales. Read only
  // when a plan is made.
  bool NormaliseInverse = true;
  // A gain that owners apply to inverse-transformed blocks; never applied here.
  float OutputScale = 1.0f;
  // Scratch memory of the transform, made at the first transform of a plan
  // (unused while SharedWork is set).
  uint8_t* WorkBuffer = nullptr;
  // The area the transforms share with other plans, or null.
  YFFTWorkArea* SharedWork = nullptr;
  // Bytes needed for the work buffer.
  int32_t WorkBufferSize = 0;
  // The plan (layout and tables), held inside PlanMemory, which the plans of
  // the same order, scaling and build share.
  const void* PlanData = nullptr;
  uint8_t* PlanMemory = nullptr;

 private:
  void FreePlan();
  float* PrepareWork();
};

// dst *= src for two Perm-packed spectra of n floats: the two real bins, then
// bins 1 .. n/2-1 as complex numbers (the spectrum of a circular convolution).
void MultiplyPackedSpectra(float* dst, const float* src, int32_t n);

// The n/2 + 1 magnitudes (DC to Nyquist) of a Perm-packed spectrum of n floats.
void PackedMagnitudes(const float* spectrum, float* magnitudes, int32_t n);
