#include "params/YBoundParameterModel.h"

#include <cmath>

#include "core/YFormat.h"
#include "params/YParameter.h"

YBoundParameterModel::~YBoundParameterModel() { DisconnectAll(); }

void YBoundParameterModel::NotifyModel(bool rebuild) {
  EditedChanged = 1;
  RebuildNeeded = rebuild ? 1 : 0;
  PostEventOnce(ChangeEvent, this, false);
}

void YBoundParameterModel::CopyPendingGeneratorSettings(YEventArgs*) {
  CommitParameters();
  RebuildNeeded = 1;
}

YString YBoundParameterModel::GetShapeName(int32_t) const { return YString(); }

YString YBoundParameterModel::FormatShapeMorph(double position) const {
  const double p = position > 0.0 ? (position < 15.0 ? position : 15.0) : 0.0;
  const int32_t first = p >= 15.0 ? 14 : int32_t(std::floor(p));
  const double share = p - first;
  YFormat format("{0}% {1}, {2}% {3}");
  format << int64_t(std::lround((1.0 - share) * 100.0)) << GetShapeName(first) << int64_t(std::lround(share * 100.0))
         << GetShapeName(first + 1);
  return format.GetText();
}
