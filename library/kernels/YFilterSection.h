#pragma once
// YFilterSection: the framework's one IIR filter section, a record of design
// parameters and five normalised coefficients in double precision. Design fills
// it by type; the IIR kernels of the kernel table run arrays of sections over
// float blocks, each channel with its own SectionState records:
//
//   y[n] = b0 x[n] + feedback1 y[n-1] + b1 x[n-1] + feedback2 y[n-2] + b2 x[n-2]
//
// The feedback coefficients are stored with the sign under which they are added
// (-a1/a0 and -a2/a0). The kernels keep a block matrix inside the section and,
// for a section that begins a fourth-order pair, the pair's product.

#include <cstdint>

#include "kernels/IIRSection.h"

class YEqBand;
class YKeywordTableBase;

class YFilterSection {
 public:
  // Design types; the first eleven have stored names (FilterTypeName).
  enum Type : int32_t {
    Peak = 0,        // cookbook bell
    PeakAnalog = 1,  // bell with the Nyquist gain of its analog prototype
    LowShelf = 2,
    HighShelf = 3,
    LowPass = 4,    // second order
    HighPass = 5,   // second order
    LowPass6 = 6,   // first order, pole exp(-w)
    HighPass6 = 7,  // first order, pole exp(-w)
    BandPass = 8,   // 0 dB peak
    Notch = 9,
    AllPass = 10,        // second order
    AllPass1 = 11,       // first order, pole exp(-w)
    CrossoverLow = 12,   // first-order low-pass with a fixed zero, unity at DC
    CrossoverHigh = 13,  // 1 minus CrossoverLow
    BilinearLow = 14,    // first-order low-pass by the bilinear transform
    BilinearHigh = 15,   // 1 minus BilinearLow
  };
  static constexpr int32_t kTypeCount = 16;

  YFilterSection() = default;
  ~YFilterSection() { delete combinedPair; }
  // A copy takes the design and the coefficients; the kernels' caches (block
  // matrix and pair) belong to one object and are rebuilt for the copy.
  YFilterSection(const YFilterSection& other) { CopyDesign(other); }
  YFilterSection& operator=(const YFilterSection& other) {
    if (this != &other) CopyDesign(other);
    return *this;
  }

  // Designs the section in place and marks it stale. Type is 0 to 15 (see Type);
  // gain in dB (second-order types only), frequency and sampleRate in Hz, q the
  // quality factor (second-order types and the matched bell's bandwidth).
  // Raises "Invalid filter type." (code 2) for any other type, after storing the
  // type, frequency, sample rate and Q. Allocates nothing.
  void Design(int32_t designType, double gainDb, double frequencyHz, double sampleRateHz, double q);

  // The stored keyword of types 0 to 10 ("Peak" ... "AllPass"); null otherwise.
  static const char* FilterTypeName(int32_t designType);
  // The lookup of those eleven names (case- and accent-insensitive): the
  // type's index, or -1.
  static const YKeywordTableBase& FilterTypeKeywords();

  // The fourth-order product of a and the section after it, b, cached in a and
  // brought up to date when either section changed. The first call creates the
  // pair and zeroes the given states (either may be null), so a chain that
  // starts combining starts from silence; later calls leave states alone. Called
  // by the IIR chain drivers; never null. Takes no lock.
  static FourthOrderSection* GetCombined(YFilterSection* a, YFilterSection* b, SectionState* stateA,
                                         SectionState* stateB);

  // Design values.
  double gain = 0.0;        // dB
  double frequency = 0.0;   // Hz
  double sampleRate = 0.0;  // Hz
  double quality = 0.0;
  // Normalised coefficients, feed-forward and feedback of one delay side by side.
  double b0 = 0.0;
  double feedback1 = 0.0;
  double b1 = 0.0;
  double feedback2 = 0.0;
  double b2 = 0.0;
  // Set by every design; cleared when the kernels rebuild the block matrix.
  uint8_t blockStale = 0;
  // On the first section of a chain: the chain may run its sections in
  // fourth-order pairs. Set by the chain's owner; Design leaves it unchanged.
  uint8_t combinePairs = 0;
  int32_t type = 0;
  double cosW = 0.0;   // second-order designs
  double alpha = 0.0;  // sin(w) / (2 Q), second-order designs
  double w = 0.0;      // 2 pi frequency / sampleRate
  // The kernels' workspace for the section's block matrix, and its aligned start
  // (null until first prepared).
  double blockMatrix[BlockMatrixRoom(kSectionMatrixEntries)] = {};
  double* blockMatrixPointer = nullptr;
  // The pair that begins at this section; owned, null until first combined.
  FourthOrderSection* combinedPair = nullptr;
  // An equalizer's section: the channels it runs on (a channel takes the
  // switch of its parity) and the band it was designed for (not owned).
  bool switchL = true;
  bool switchR = true;
  YEqBand* band = nullptr;

 private:
  void CopyDesign(const YFilterSection& other) {
    gain = other.gain;
    frequency = other.frequency;
    sampleRate = other.sampleRate;
    quality = other.quality;
    b0 = other.b0;
    feedback1 = other.feedback1;
    b1 = other.b1;
    feedback2 = other.feedback2;
    b2 = other.b2;
    blockStale = 1;
    combinePairs = other.combinePairs;
    type = other.type;
    cosW = other.cosW;
    alpha = other.alpha;
    w = other.w;
    switchL = other.switchL;
    switchR = other.switchR;
    band = other.band;
  }
  // The biquad designer of the second-order types, from A = 10^(gain/40).
  void DesignSecondOrder(double a);
  void DesignMatchedBell(double a);
};

// The name the kernels' interface uses for a section.
using YIIRFilter = YFilterSection;
