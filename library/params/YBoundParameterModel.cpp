#include "params/YBoundParameterModel.h"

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
