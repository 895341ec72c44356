#include "dsp/YLevelDetector.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "dsp/YColumnDetectorBank.h"
#include "dsp/YDynamicsDetector.h"
#include "dsp/YLevelDetectorSettings.h"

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

// ---- the column bank: the state of many channels over the columns ----

void YColumnDetectorBank::Reserve(int32_t count) { Reserve(count, count); }

void YColumnDetectorBank::Reserve(int32_t count, int32_t lent) {
  const int32_t room = std::max(count, 0);
  lent = std::clamp(lent, 0, room);
  const bool kept = room == Room && lent == Lent;
  Room = room;
  Lent = lent;
  PlaceState(Room);
  Positions.Resize(Room, true);
  UpdateCounters.Resize(Room, true);
  Rings.Resize(Room * std::max(DetectorColumnBank::MaxWindow, OwnWindow), true);
  if (Room > 0 && StepScratch == nullptr) StepScratch = std::make_unique<DetectorColumnScratch>();
  if (!kept) ClearOwn();
  Count = 0;
  Holding = false;
}

void YColumnDetectorBank::PlaceState(int32_t room) {
  const int32_t stride = (room + StatePageValues - 1) / StatePageValues * StatePageValues;
  StateArray* const arrays[StateArrayCount] = {
      &Powers,    &Levels, &AttackCoefficients, &ReleaseCoefficients, &LoggedLevels,
      &LevelLogs, &Sums,   &LowestLevels,       &AutoReleaseTimes};
  if (stride == StateStride) return;
  YAlignedVector<double> state;
  double* base = nullptr;
  if (stride > 0) {
    // A page's values more than the quantities take, for the first boundary.
    const int32_t values = StateArrayCount * stride + StatePageValues;
    // Exactly that: the capacity rule's power of two would take up to twice.
    state.SetCapacity(values);
    state.Resize(values, false);
    const uintptr_t at = reinterpret_cast<uintptr_t>(state.Data());
    const uintptr_t page = uintptr_t(StatePageValues) * sizeof(double);
    base = state.Data() + ((page - at % page) % page) / sizeof(double);
  }
  // Each quantity keeps the values it has up to the new room, as a grown
  // array would.
  const int32_t kept = std::min(StateStride, stride);
  for (int32_t q = 0; q < StateArrayCount; ++q) {
    double* items = base != nullptr ? base + q * stride : nullptr;
    if (kept > 0) std::copy_n(arrays[q]->Items, kept, items);
    arrays[q]->Items = items;
  }
  State = std::move(state);
  StateStride = stride;
}

void YColumnDetectorBank::ClearOwn() {
  // As fresh records: a one-value running sum, no hold window yet.
  for (YLevelDetector& r : Scratch) r.Average.SetLength(1.0);
  OwnWindow = 1;
  HoldWindows.reset();
  HoldWindowCount = 0;
  for (int32_t c = Lent; c < Room; ++c) {
    Powers[c] = 0.0;
    Levels[c] = 0.0;
    LoggedLevels[c] = std::numeric_limits<double>::quiet_NaN();
    LevelLogs[c] = 0.0;
    AttackCoefficients[c] = 0.0;
    ReleaseCoefficients[c] = 0.0;
    LowestLevels[c] = -1.0;
    AutoReleaseTimes[c] = 0.0;
    UpdateCounters[c] = 0;
    Sums[c] = 0.0;
    Positions[c] = 0;
  }
  // The rest of the rings' room stays untouched until a longer running sum
  // is attached (which empties its own length's share).
  std::fill(Rings.Data() + Lent * OwnWindow, Rings.Data() + Room * OwnWindow, 0.0f);
}

void YColumnDetectorBank::Attach(YDynamicsDetector& detector) {
  // The scratch records take the detector's window lengths, coefficients and
  // copies; the own columns take what a record takes from AttachChannel.
  for (YLevelDetector& r : Scratch) detector.AttachChannel(r);
  const int32_t mode = detector.ReleaseTimeMode;
  const bool automatic = mode == YReleaseTimeMode::Automatic || mode == YReleaseTimeMode::AutomaticFast;
  for (int32_t c = Lent; c < Room; ++c) {
    UpdateCounters[c] = 0;
    AttackCoefficients[c] = detector.AttackCoefficient;
    if (automatic) {
      AutoReleaseTimes[c] = 0.0;
    } else if (mode == YReleaseTimeMode::Manual) {
      ReleaseCoefficients[c] = detector.ReleaseCoefficient;
    }
  }
  // A running sum of a new length starts empty, as a record's does.
  const int32_t window = Scratch[0].Average.GetLength();
  if (window != OwnWindow) {
    OwnWindow = window;
    if (Rings.Count() < Room * window) Rings.Resize(Room * window, true);
    std::fill(Sums.Data() + Lent, Sums.Data() + Room, 0.0);
    std::fill(Positions.Data() + Lent, Positions.Data() + Room, 0);
    std::fill(Rings.Data() + Lent * window, Rings.Data() + Room * window, 0.0f);
  }
  // A hold of one value is no window: the windows are made only for a hold
  // in force (a detector not yet configured counts a hold of none active).
  const int32_t own = Room - Lent;
  if (detector.TrueHoldActive && detector.HoldLength >= 1 && own > 0) {
    if (HoldWindowCount != own) {
      HoldWindows = std::make_unique<YPeakHoldWindow[]>(size_t(own));
      HoldWindowCount = own;
    }
    for (int32_t h = 0; h < own; ++h) HoldWindows[size_t(h)].SetLength(detector.HoldLength + 1, false);
  }
}

YColumnDetectorBank::Column YColumnDetectorBank::GetColumn(YLevelDetector* const* records, int32_t i) {
  if (i < Lent) {
    YLevelDetector& r = *records[i];
    return {r.AttackCoefficient, r.ReleaseCoefficient, Holding ? Levels[i] : r.Level, r.LowestLevel};
  }
  return {AttackCoefficients[i], ReleaseCoefficients[i], Levels[i], LowestLevels[i]};
}

// Audio thread.
void YColumnDetectorBank::Store(YLevelDetector* const* records, int32_t count) {
  if (!Holding) return;
  const int32_t n = std::min({count, Count, Lent});
  const bool sums = Averaging == DetectorColumnAveraging::RunningSum;
  for (int32_t i = 0; i < n; ++i) {
    YLevelDetector& r = *records[i];
    r.Power = Powers[i];
    r.Level = Levels[i];
    r.LoggedLevel = LoggedLevels[i];
    r.LevelLog = LevelLogs[i];
    // A window that changed its length since was cleared with it.
    if (!sums || r.Average.GetLength() != Window) continue;
    r.Average.Sum = Sums[i];
    r.Average.Position = Positions[i];
    std::copy_n(Rings.Data() + i * Window, Window, r.Average.Ring.GetData());
  }
}

// Audio thread.
void YColumnDetectorBank::Release(YLevelDetector* const* records, int32_t count) {
  Store(records, count);
  Holding = false;
}

// Audio thread.
bool YColumnDetectorBank::Take(YLevelDetector* const* records, int32_t count, DetectorColumnAveraging averaging,
                               uint64_t serial) {
  if (Holding && count == Count && averaging == Averaging && serial == Serial) return true;
  Release(records, count);
  if (count > Room || count <= 0) return false;
  const bool sums = averaging == DetectorColumnAveraging::RunningSum;
  const int32_t lent = std::min(count, Lent);
  const int32_t window = !sums ? 0 : lent > 0 ? records[0]->Average.GetLength() : OwnWindow;
  if (sums && (window < 1 || window > DetectorColumnBank::MaxWindow)) return false;
  // The own columns' rings lie at their own length's stride.
  if (sums && count > lent && window != OwnWindow) return false;
  for (int32_t i = 0; i < lent; ++i) {
    const YLevelDetector& r = *records[i];
    StoreSteppedState(i, r);
    if (!sums) continue;
    if (r.Average.GetLength() != window) return false;
    Sums[i] = r.Average.Sum;
    Positions[i] = r.Average.Position;
    std::copy_n(r.Average.Ring.GetData(), window, Rings.Data() + i * window);
  }
  Count = count;
  Window = window;
  Averaging = averaging;
  Serial = serial;
  Holding = true;
  return true;
}

void YColumnDetectorBank::Describe(DetectorColumnBank& k) {
  k.Powers = Powers.Data();
  k.Sums = Sums.Data();
  k.Positions = Positions.Data();
  k.Rings = Rings.Data();
  k.Levels = Levels.Data();
  k.AttackCoefficients = AttackCoefficients.Data();
  k.ReleaseCoefficients = ReleaseCoefficients.Data();
  k.LoggedLevels = LoggedLevels.Data();
  k.LevelLogs = LevelLogs.Data();
  k.Scratch = StepScratch.get();
  k.Window = Window;
  k.WindowScale = Window > 0 ? 1.0 / double(Window) : 0.0;
}

// Audio thread.
void YColumnDetectorBank::StoreSteppedState(int32_t i, const YLevelDetector& r) {
  YColumnState{Powers.Data(),       Levels.Data(),   AttackCoefficients.Data(), ReleaseCoefficients.Data(),
               LoggedLevels.Data(), LevelLogs.Data()}
      .Gather(r, i);
}

// Audio thread.
void YColumnDetectorBank::Load(int32_t i, YLevelDetector& r) {
  r.Power = Powers[i];
  r.Level = Levels[i];
  r.LoggedLevel = LoggedLevels[i];
  r.LevelLog = LevelLogs[i];
  r.AttackCoefficient = AttackCoefficients[i];
  r.ReleaseCoefficient = ReleaseCoefficients[i];
  r.AutoReleaseTime = AutoReleaseTimes[i];
  r.UpdateCounter = UpdateCounters[i];
  r.LowestLevel = LowestLevels[i];
  if (r.Average.GetLength() == OwnWindow) {
    r.Average.Sum = Sums[i];
    r.Average.Position = Positions[i];
    std::copy_n(Rings.Data() + i * OwnWindow, OwnWindow, r.Average.Ring.GetData());
  }
  const int32_t h = i - Lent;
  if (h < HoldWindowCount) std::swap(r.HoldWindow, HoldWindows[size_t(h)]);
}

// Audio thread.
void YColumnDetectorBank::Save(int32_t i, YLevelDetector& r) {
  StoreSteppedState(i, r);
  AutoReleaseTimes[i] = r.AutoReleaseTime;
  UpdateCounters[i] = r.UpdateCounter;
  LowestLevels[i] = r.LowestLevel;
  if (r.Average.GetLength() == OwnWindow) {
    Sums[i] = r.Average.Sum;
    Positions[i] = r.Average.Position;
    std::copy_n(r.Average.Ring.GetData(), OwnWindow, Rings.Data() + i * OwnWindow);
  }
  const int32_t h = i - Lent;
  if (h < HoldWindowCount) std::swap(r.HoldWindow, HoldWindows[size_t(h)]);
}

// Audio thread: columns beyond the bank's room (an unreserved bank's) are
// records too.
void YColumnDetectorBank::GetRecordGains(YDynamicsDetector& detector, YLevelDetector* const* records,
                                         const float* values, float* gains, int32_t first, int32_t count) {
  if (first + count <= Lent || first >= Room) {
    detector.GetGains(records + first, values, gains, count);
    return;
  }
  // Pieces from first on, so that a vector step's columns are those of one
  // call over them all.
  YLevelDetector* pointers[ScratchCount];
  for (int32_t done = 0; done < count; done += ScratchCount) {
    const int32_t n = std::min(ScratchCount, count - done);
    const int32_t at = first + done;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t c = at + j;
      if (c < Lent || c >= Room) {
        pointers[j] = records[c];
        continue;
      }
      Load(c, Scratch[j]);
      pointers[j] = &Scratch[j];
    }
    detector.GetGains(pointers, values + done, gains + done, n);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t c = at + j;
      if (c >= Lent && c < Room) Save(c, Scratch[j]);
    }
  }
}

// Audio thread.
double YColumnDetectorBank::GetRecordGain(YDynamicsDetector& detector, YLevelDetector* const* records, int32_t i,
                                          double value) {
  if (i < Lent || i >= Room) return detector.GetGain(*records[i], value);
  Load(i, Scratch[0]);
  const double gain = detector.GetGain(Scratch[0], value);
  Save(i, Scratch[0]);
  return gain;
}

// Audio thread.
bool YColumnDetectorBank::IsSettled(int32_t first, int32_t count, double settledLevel) {
  bool settled = true;
  for (int32_t c = std::max(first, Lent); c < std::min(first + count, Room); ++c) {
    const double level = Levels[c];
    // A negative record means no level seen since the last reset.
    if (LowestLevels[c] < 0.0 || level < LowestLevels[c] - 1e-8) LowestLevels[c] = level;
    if (!(level < settledLevel)) settled = false;
  }
  return settled;
}
