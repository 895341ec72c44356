#include "dsp/YPrefilterBank.h"

#include "kernels/YFilterSection.h"

namespace {

// The all-pass sections at 44.1 kHz, in section order.
struct PrefilterSection {
  double Frequency;
  double Quality;
};
constexpr double kPrefilterRate = 44100.0;
constexpr PrefilterSection kPrefilterBank[kPrefilterSections] = {
    {11629.519168, 0.089854}, {14284.124297, 0.186869}, {13678.52373, 0.282245}, {16529.744963, 0.106929},
    {10391.091572, 0.365443}, {15265.468762, 0.432385}, {72.411621, 0.289566},   {222.787805, 0.342432},
};

constexpr double kShelfFrequency = 1501.5;
constexpr double kShelfGain = 4.0;
constexpr double kShelfQuality = 0.7072;
constexpr double kHighPassFrequency = 38.05;
constexpr double kHighPassQuality = 0.5;
constexpr double kHighPassTrim = 1.0049859725991726;

}  // namespace

void DesignPrefilterBank(YFilterSection* sections) {
  for (int32_t i = 0; i < kPrefilterSections; ++i)
    sections[i].Design(YFilterSection::AllPass, 0.0, kPrefilterBank[i].Frequency, kPrefilterRate,
                       kPrefilterBank[i].Quality);
}

void DesignLoudnessWeighting(YFilterSection* sections, double sampleRate) {
  sections[0].Design(YFilterSection::HighShelf, kShelfGain, kShelfFrequency, sampleRate, kShelfQuality);
  YFilterSection& highPass = sections[1];
  highPass.Design(YFilterSection::HighPass, 0.0, kHighPassFrequency, sampleRate, kHighPassQuality);
  highPass.b0 *= kHighPassTrim;
  highPass.b1 *= kHighPassTrim;
  highPass.b2 *= kHighPassTrim;
}
