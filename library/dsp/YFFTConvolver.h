#pragma once
// YFFTConvolver: a finite-impulse-response filter run by uniform-block
// overlap-add FFT convolution. It keeps its taps, their spectrum and an FFT
// plan; any number of independent channels run through it, each with its own
// YFFTConvolverState. Blocks are B = N/2 samples long (N the FFT size), so
// every channel is delayed by B samples on top of the filter's own delay,
// whatever the host's block length. Also here: the operations that shape the
// taps (windowed-sinc low-pass, spectral inversion, multiplication by the
// complement of another filter), the float ring queue of the channel state and
// the owning list of channel states.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"
#include "dsp/YSignalWindow.h"

// A growable ring queue of floats. Grows geometrically and never shrinks, so
// once it has reached its working size pushing and popping allocate nothing.
class YFloatFifo {
 public:
  // Appends n samples (n <= 0 does nothing).
  void Push(const float* source, int32_t n);
  // Appends n copies of value.
  void PushValue(float value, int32_t n);
  // Takes the n oldest samples; n must not exceed the count.
  void Pop(float* destination, int32_t n);
  // Moves the queued samples to the start of the ring.
  void Linearize();
  // Empties the queue and releases its storage.
  void Free() {
    Data = YAlignedVector<float>();
    RingSize = 0;
    QueuedCount = 0;
    ReadIndex = 0;
    Wrapped = false;
  }

  int32_t Count() const { return QueuedCount; }
  int32_t GetRingSize() const { return RingSize; }
  int32_t GetReadIndex() const { return ReadIndex; }
  bool IsWrapped() const { return Wrapped; }

 private:
  // Makes room for n more samples after the queued ones and returns where
  // they go (Push and PushValue share it); `write` copies into that room.
  template <typename Write>
  void Append(int32_t n, Write&& write);
  // Grows the ring (and its storage) to at least `size` floats.
  void GrowRing(int32_t size);

  // 32-byte aligned storage; its count is the allocated floats.
  YAlignedVector<float> Data;
  // Floats in use as the ring.
  int32_t RingSize = 0;
  int32_t QueuedCount = 0;
  int32_t ReadIndex = 0;
  // The queued data runs past the ring's end and continues at index 0.
  bool Wrapped = false;
};

// The signal state of one channel of a convolver.
struct YFFTConvolverState {
  // Samples waiting for a full block.
  YFloatFifo InputQueue;
  // Filtered samples waiting to be handed out.
  YFloatFifo OutputQueue;
  // The second half of the last block's result, added to the next block.
  YAlignedVector<float> Tail;
  // One transform's work area, owned by the channel so that the audio path
  // takes no shared buffer (and no lock); sized by its first block or ahead
  // of time by PrepareWorkArea.
  YAlignedVector<float> Work;
  // Set in a new state: the output queue still has to receive its B leading
  // zeros.
  uint8_t Prime = 1;

  // Starts the channel again from silence: both queues emptied (storage
  // released), the tail zeroed, primed as when new.
  void Restart() {
    InputQueue.Free();
    OutputQueue.Free();
    Tail.Clear();
    Prime = 1;
  }
};

// An owning array of channel states.
class YFFTConvolverStateArray {
 public:
  YFFTConvolverStateArray() = default;
  YFFTConvolverStateArray(const YFFTConvolverStateArray&) = delete;
  YFFTConvolverStateArray& operator=(const YFFTConvolverStateArray&) = delete;
  ~YFFTConvolverStateArray() { Clear(false, true); }

  // Appends new states up to n; with `shrink`, also cuts down to n.
  void SetCount(int32_t n, bool shrink);
  // For n not above the count: deletes (with `keep`, only forgets) the states
  // from n on. At 0 the pointer storage is freed.
  void Truncate(int32_t n, bool keep);
  // Deletes (or, with `keep`, forgets) every state; `freeStorage` also frees
  // the pointer storage.
  void Clear(bool keep, bool freeStorage);

  int32_t Count() const { return States.Count(); }
  YFFTConvolverState* operator[](int32_t index) const { return States[index]; }
  YFFTConvolverState* const* Data() const { return States.Data(); }

 private:
  YAlignedVector<YFFTConvolverState*> States;
};

class YFFTConvolver {
 public:
  YFFTConvolver();
  YFFTConvolver(const YFFTConvolver&) = delete;
  YFFTConvolver& operator=(const YFFTConvolver&) = delete;

  // Sets the tap count; existing taps keep their values, new taps are 0.
  void SetTapCount(int32_t count);
  // Writes a windowed-sinc low-pass of length | 1 taps with its cut-off at
  // `cutoff` Hz; a transition band of `transition` Hz (> 0) limits the
  // non-zero span by the Kaiser length rule. `windowed` applies a Kaiser
  // window to that span.
  void DesignLowpass(double cutoff, double sampleRate, int32_t length, double transition, bool windowed);
  // Multiplies the central taps (as many as the effective length) by a window
  // of the given type.
  void ApplyWindow(int32_t windowType);
  // Turns a symmetric low-pass into its complementary high-pass in place.
  void InvertToHighpass();
  // Chooses N from the tap count and recomputes the taps' spectrum. Design
  // code ends with it; processing uses the spectrum, never the taps.
  void UpdateSpectrum();
  // Multiplies this filter's (current) spectrum by the spectrum of
  // (unit impulse - the low-pass's taps); the taps are not updated.
  void MultiplyByComplementOf(const YFFTConvolver& lowpass);
  // Copies the filter: taps, auxiliary array, effective length, window,
  // spectrum, FFT size and scaling.
  void CopyFrom(const YFFTConvolver& other);

  // Audio thread: filters `count` samples of one channel (in and out may be
  // the same array). The output is the input convolved with the taps and
  // delayed by B = N/2 samples. Allocates nothing once the state's queues and
  // tail and the scratch pool have reached their working size.
  void ProcessChannel(YFFTConvolverState& state, const float* in, float* out, int32_t count);

  int32_t GetTapCount() const { return Taps.Count(); }
  float* GetTaps() { return Taps.Data(); }
  const float* GetTaps() const { return Taps.Data(); }
  const float* GetSpectrum() const { return Spectrum.Data(); }
  int32_t GetFFTSize() const { return FFTSize; }
  // B: the block length and the delay added to the filter's own.
  int32_t GetBlockLength() const { return FFTSize / 2; }
  int32_t GetEffectiveLength() const { return EffectiveLength; }
  YAlignedVector<float>& GetAuxiliary() { return Auxiliary; }
  YSignalWindow& GetWindow() { return Window; }
  YFFT& GetFFT() { return FFT; }

  // The Kaiser length rule's divisor 2.285 x 2 pi.
  static constexpr double KaiserLengthDivisor = 14.357078426905355;
  // Stands in for the stop-band attenuation term of that rule.
  static constexpr double KaiserLengthNumerator = 180.0;

 private:
  // The impulse response; its count is the tap count L.
  YAlignedVector<float> Taps;
  // Copied with the filter; nothing here reads it.
  YAlignedVector<float> Auxiliary;
  // Central taps that the last low-pass design and its window cover (odd).
  int32_t EffectiveLength = 0;
  YSignalWindow Window;
  // The taps' spectrum, Perm-packed, N floats.
  YAlignedVector<float> Spectrum;
  // N; below 2 there is no transform (one tap or none).
  int32_t FFTSize = 0;
  // The gain of a filter too short for a transform: its only tap, or 0.
  float DirectGain = 0.0f;
  YFFT FFT;
};
