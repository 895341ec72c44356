#include "dsp/YLevelDetector.h"

YLevelDetector::YLevelDetector() { Average.SetLength(1.0); }

void YLevelDetector::ClearScalars() {
  Power = 0.0;
  Level = 0.0;
  LowestLevel = -1.0;
  UpdateCounter = 0;
  BlockPeak = 0.0;
  AttackCoefficient = 0.0;
  ReleaseCoefficient = 0.0;
  AutoReleaseTime = 0.0;
}

void YLevelDetector::Reset() {
  ClearScalars();
  Average.Reset();
  HoldWindow.Clear();
}

void YLevelDetector::Free() {
  ClearScalars();
  Average.Free();
  HoldWindow.Free();
  LevelCopy.SetCapacity(0);
  GainCopy.SetCapacity(0);
}
