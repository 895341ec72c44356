#include "modules/YSaturatorMB.h"

#include "modules/YSaturator.h"

std::unique_ptr<YAudioPlugin> YSaturatorMB::Create(const YPluginCreationInfo& creation) {
  return std::make_unique<YSaturatorMB>(creation);
}

YSaturatorMB::YSaturatorMB(const YPluginCreationInfo& creation) : YAudioPluginMB(creation), Creation(creation) {
  SetClassName(YString(ClassName), YString(CategoryName));
  CreateBands(BandObjectCount, false);
  // Every band delays by its own latency (oversampling); the dry paths and
  // the band inputs are aligned to the slowest band.
  MBOptions.LatencyCompensation = true;
  SetName(YString(AliasName));
  SetFurtherName(0, YString(AliasName));
}

YSaturatorMB::~YSaturatorMB() = default;

void YSaturatorMB::CreateBands(int32_t count, bool shortIdentifiers) {
  for (int32_t i = 0; i < count; ++i) {
    auto band = std::make_unique<YSaturator>(Creation);
    band->SetKindFlags(uint8_t(band->GetKindFlags() | KindNested));
    if (shortIdentifiers) band->Options.ShareFlags = uint8_t(band->Options.ShareFlags | InheritedBandOption);
    AddBandPlugin(std::move(band));
  }
  if (GetBandObjectCount() == 0) return;
  const uint8_t inherited = uint8_t(GetBandPlugin(0).Options.ShareFlags & InheritedBandOption);
  Options.ShareFlags = uint8_t((Options.ShareFlags & ~InheritedBandOption) | inherited);
}
