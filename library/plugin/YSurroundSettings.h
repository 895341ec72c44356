#pragma once
// YSurroundSettings: the per-channel settings a plug-in keeps for the two
// surround channel modes ("Surround" and "Ambisonics"): which channels are
// processed, a linear volume per channel, the ambisonics order and a custom
// channel count. The plug-in's processing initialisation sizes both arrays
// to the channels it offers per bus (every flag 1, every volume 1.0). Set-up
// and the block path read the values; Store keeps them in the plug-in's
// settings element, which StoreGlobal hands over only in a surround mode.
//
// Stored form:
//   "SurroundChannelsEnable"    one "1" or "0" per channel, written only when
//                               a channel is disabled
//   "AmbisonicsOrder"           written when not 0
//   "AmbisonicsCustomChannels"  written when not 10
//   sub-item "SurroundVolume"   "Channel"+i for each volume not 1.0; read
//                               also from a child element "Channel"+i with a
//                               "value" attribute

#include <cstdint>

#include "core/YArray.h"

class YSettingsArchive;

struct YSurroundSettings {
  static constexpr char ChannelsEnableKey[] = "SurroundChannelsEnable";
  static constexpr char AmbisonicsOrderKey[] = "AmbisonicsOrder";
  static constexpr char AmbisonicsCustomChannelsKey[] = "AmbisonicsCustomChannels";
  static constexpr char VolumeElement[] = "SurroundVolume";
  static constexpr char VolumePrefix[] = "Channel";
  static constexpr char ValueKey[] = "value";
  static constexpr int32_t DefaultCustomChannels = 10;

  YArray<uint8_t, 8> ChannelEnabled;
  YArray<double, 8> ChannelGains;
  int32_t AmbisonicsOrder = 0;  // 0..6: orders 1..7; 7: the custom count
  int32_t CustomAmbisonicsChannels = DefaultCustomChannels;
  YArray<uint8_t, 8> WorkingEnabled;
  int32_t EnabledCount = 0;

  // The channel count of the ambisonics order index.
  int32_t GetAmbisonicChannelCount() const;

  // Both directions on the archive's element (see the stored form above). A
  // child element "Channel"+i without "value" raises the framework's missing
  // attribute exception.
  void Store(const YSettingsArchive& archive);
  // The numbered values name = prefix + (first + i): storing writes each one
  // at least 1e-10 from the default as an attribute; loading prefers a child
  // element of that name (its required "value"), then the attribute, then
  // the default.
  static void StoreChannelValues(const YSettingsArchive& archive, YArray<double, 8>& values, const char* prefix,
                                 int32_t first, double fallback);
};
