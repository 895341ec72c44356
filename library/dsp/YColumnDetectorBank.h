#pragma once
// YColumnDetectorBank: the running state of many detector channels that one
// YDynamicsDetector steps together (the spectral stage's frequency columns),
// kept as one aligned array per quantity over the columns, so that the column
// kernels read and write it in place frame after frame
// (YDynamicsDetector::GetBankGains).
//
// The channels' records (YLevelDetector) stay the home of the state for
// everything else: the bank takes their state when it starts holding it and
// gives it back (Store, Release) before anything else reads or changes them.
// The records' coefficients are copied in when the bank takes the state; a
// change of them or of the detector's settings (AttachChannel, Configure)
// makes the bank take them again at its next step.
//
// Reserve belongs to the owner's set-up (it allocates); Store, Release and
// the stepping run on the audio thread and allocate nothing. The bank's code
// lies with the detector that steps it (YDynamicsDetector.cpp).

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YLevelDetector.h"
#include "kernels/DetectorColumns.h"

class YColumnDetectorBank {
 public:
  // Set-up: room for count columns, running sums up to
  // DetectorColumnBank::MaxWindow values long included. The bank holds
  // nothing afterwards: call Release on the old records first.
  void Reserve(int32_t count);
  // Writes the state the bank holds back into the first count records (the
  // levels, powers, kept logarithms and running sums whose window still has
  // the bank's length); the bank goes on holding it.
  void Store(YLevelDetector* const* records, int32_t count);
  // Store, then the bank holds nothing: the records are the state's home
  // until the next step takes it again.
  void Release(YLevelDetector* const* records, int32_t count);

  bool Holds() const { return Holding; }
  // The columns' levels while the bank holds the state.
  const double* GetLevels() const { return Levels.Data(); }

 private:
  friend class YDynamicsDetector;

  // Takes the state of count records unless the bank holds theirs already
  // for the same averaging and detector serial; false when it cannot (more
  // columns than reserved, running sums of other lengths or longer than the
  // bank keeps), holding nothing then.
  bool Take(YLevelDetector* const* records, int32_t count, DetectorColumnAveraging averaging, uint64_t serial);
  // The kernel's arrays: the bank's state and its running sums' length (the
  // settings, the averaging in force included, are the detector's).
  void Describe(DetectorColumnBank& k);

  YAlignedVector<double> Powers;
  YAlignedVector<double> Sums;
  YAlignedVector<double> Levels;
  YAlignedVector<double> AttackCoefficients;
  YAlignedVector<double> ReleaseCoefficients;
  YAlignedVector<double> LoggedLevels;
  YAlignedVector<double> LevelLogs;
  YAlignedVector<int32_t> Positions;
  YAlignedFloatArray Rings;
  int32_t Room = 0;
  int32_t Count = 0;
  int32_t Window = 0;
  DetectorColumnAveraging Averaging = DetectorColumnAveraging::None;
  uint64_t Serial = 0;
  bool Holding = false;
};
