#pragma once
// Reading and writing single attribute values the way every Store does: a
// number is written only when it is at least 1e-10 from 0, and a missing
// attribute reads as the caller's default. A number that is not finite is
// neither written nor read: a broken document must not bring NaN or infinite
// values in.

#include <cmath>
#include <cstdint>

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YSettingsValues {

// Numbers this small are not written; a missing number reads as its default.
inline constexpr double WriteThreshold = 1e-10;

inline void WriteNumber(YXmlNode& node, const YHashedName& key, double value) {
  if (std::isfinite(value) && std::fabs(value) >= WriteThreshold) node.SetAttribute(key, YVariant(value));
}

inline double ReadNumber(const YXmlNode& node, const YHashedName& key, double fallback) {
  if (!node.HasAttribute(key)) return fallback;
  const double value = node.GetAttribute().GetDouble();
  return std::isfinite(value) ? value : fallback;
}

inline bool ReadBool(const YXmlNode& node, const YHashedName& key, bool fallback) {
  return node.HasAttribute(key) ? node.GetAttribute().GetBool() : fallback;
}

inline int32_t ReadInt(const YXmlNode& node, const YHashedName& key, int32_t fallback) {
  return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

// A truth value in either direction: written only when true, missing reads
// as false.
inline void StoreFlag(const YSettingsArchive& archive, const YHashedName& key, bool& flag) {
  if (archive.IsStoring()) {
    if (flag) archive.GetNode().SetAttribute(key, YVariant(true));
  } else {
    flag = ReadBool(archive.GetNode(), key, false);
  }
}

// A truth value with its own default in either direction: written only when
// it differs from the default, missing reads as the default.
inline void StoreBool(const YSettingsArchive& archive, const YHashedName& key, bool& flag, bool fallback) {
  if (archive.IsStoring()) {
    if (flag != fallback) archive.GetNode().SetAttribute(key, YVariant(flag));
  } else {
    flag = ReadBool(archive.GetNode(), key, fallback);
  }
}

// An integer in either direction: written only when it differs from the
// default, missing reads as the default.
inline void StoreInt(const YSettingsArchive& archive, const YHashedName& key, int32_t& number, int32_t fallback) {
  if (archive.IsStoring()) {
    if (number != fallback) archive.GetNode().SetAttribute(key, YVariant(number));
  } else {
    number = ReadInt(archive.GetNode(), key, fallback);
  }
}

// A number in either direction: written when finite and at least 1e-10 from
// its default; missing or not finite reads as the default.
inline void StoreNumber(const YSettingsArchive& archive, const YHashedName& key, double& number, double fallback) {
  if (archive.IsStoring()) {
    if (std::isfinite(number) && std::fabs(number - fallback) >= WriteThreshold)
      archive.GetNode().SetAttribute(key, YVariant(number));
  } else {
    number = ReadNumber(archive.GetNode(), key, fallback);
  }
}

}  // namespace YSettingsValues
