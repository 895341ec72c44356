#pragma once
// YColumnDetectorBank: the running state of many detector channels that one
// YDynamicsDetector steps together (the spectral stage's frequency columns),
// kept as one aligned array per quantity over the columns, so that the column
// kernels read and write it in place frame after frame
// (YDynamicsDetector::GetBankGains).
//
// The first columns may be lent: their records (YLevelDetector) live with
// their owner, which also uses them elsewhere, and stay the home of their
// state for everything else. The bank takes their state when it starts
// holding it and gives it back (Store, Release) before anything else reads or
// changes them; their coefficients are copied in when the bank takes the
// state, and a change of them or of the detector's settings (AttachChannel,
// Configure) makes the bank take them again at its next step.
//
// The other columns are the bank's own: it is the only home of their state
// (the arrays, and what only the detector's record path reads: the adaptive
// release's time and counter, the peak hold windows, the settle test's lowest
// level). Where the column kernels cannot step them (custom shapes, an
// adaptive release time, a peak hold, longer running sums), their state goes
// through a few scratch records, a piece of columns at a time, so that they
// take the record path as the lent columns do.
//
// Reserve and Attach belong to the owner's set-up (they allocate); Store,
// Release, the record path and the stepping run on the audio thread and
// allocate nothing. The bank's code lies with the records' (YLevelDetector.cpp);
// the kernel's steps over it are the detector's.

#include <cstdint>
#include <memory>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YPeakHoldWindow.h"
#include "kernels/DetectorColumns.h"

class YDynamicsDetector;

// The column kernels' arrays of the detector state a record keeps (GetGains'
// pieces and the column bank): Gather copies record r's into column i.
struct YColumnState {
  double* Powers;
  double* Levels;
  double* AttackCoefficients;
  double* ReleaseCoefficients;
  double* LoggedLevels;
  double* LevelLogs;

  void Gather(const YLevelDetector& r, int32_t i) const {
    Powers[i] = r.Power;
    Levels[i] = r.Level;
    AttackCoefficients[i] = r.AttackCoefficient;
    ReleaseCoefficients[i] = r.ReleaseCoefficient;
    LoggedLevels[i] = r.LoggedLevel;
    LevelLogs[i] = r.LevelLog;
  }
};

class YColumnDetectorBank {
 public:
  // A column's coefficients, level and settle record, wherever they lie (a
  // lent column's record, or the bank's arrays).
  struct Column {
    double& AttackCoefficient;
    double& ReleaseCoefficient;
    double& Level;
    double& LowestLevel;
  };

  // Set-up: room for count columns, the first lent of them lent (all of them
  // without lent), running sums up to DetectorColumnBank::MaxWindow values
  // long included. The bank holds nothing of the lent records afterwards:
  // call Release on the old records first. The own columns keep their state
  // when neither count changed and start afresh otherwise.
  void Reserve(int32_t count);
  void Reserve(int32_t count, int32_t lent);
  // Set-up: the own columns attached to detector, as AttachChannel attaches
  // a record (window lengths, coefficients, the adaptive release's state).
  void Attach(YDynamicsDetector& detector);
  // Writes the state the bank holds back into the lent records among the
  // first count (the levels, powers, kept logarithms and running sums whose
  // window still has the bank's length); the bank goes on holding it.
  void Store(YLevelDetector* const* records, int32_t count);
  // Store, then the bank holds nothing of the lent records: they are their
  // state's home until the next step takes it again.
  void Release(YLevelDetector* const* records, int32_t count);

  bool Holds() const { return Holding; }
  int32_t GetCount() const { return Room; }
  int32_t GetLentCount() const { return Lent; }
  // The columns' levels: the own columns' always, the lent ones' while the
  // bank holds their state.
  const double* GetLevels() const { return Levels.Data(); }
  // Column i; records holds the lent ones.
  Column GetColumn(YLevelDetector* const* records, int32_t i);

  // Audio thread: detector.GetGains for columns first to first + count
  // (values and gains indexed from first's), the lent ones' records and the
  // own ones through the scratch records. Release the lent records first.
  void GetRecordGains(YDynamicsDetector& detector, YLevelDetector* const* records, const float* values, float* gains,
                      int32_t first, int32_t count);
  // Audio thread: detector.GetGain for column i alone.
  double GetRecordGain(YDynamicsDetector& detector, YLevelDetector* const* records, int32_t i, double value);
  // Audio thread: the settle test over own columns first to first + count
  // (as YSideChainDynamicsDetector::IsSettled over records): whether every
  // level is below settledLevel, each column's lowest level recorded.
  bool IsSettled(int32_t first, int32_t count, double settledLevel);

 private:
  friend class YDynamicsDetector;

  // Records the own columns' state goes through on the record path.
  static constexpr int32_t ScratchCount = 32;

  // Takes the state of the lent records among count columns unless the bank
  // holds theirs already for the same averaging and detector serial; false
  // when it cannot (more columns than reserved, running sums of other lengths
  // or longer than the bank keeps), holding nothing then.
  bool Take(YLevelDetector* const* records, int32_t count, DetectorColumnAveraging averaging, uint64_t serial);
  // The kernel's arrays: the bank's state and its running sums' length (the
  // settings, the averaging in force included, are the detector's).
  void Describe(DetectorColumnBank& k);
  // Own column i's state into a scratch record and back.
  void Load(int32_t i, YLevelDetector& r);
  void Save(int32_t i, YLevelDetector& r);
  // Column i's copy of the state the column kernels step, from record r.
  void StoreSteppedState(int32_t i, const YLevelDetector& r);
  // The own columns' fresh state.
  void ClearOwn();

  // One quantity of the columns' state: Room values within State.
  class StateArray {
   public:
    double* Data() { return Items; }
    const double* Data() const { return Items; }
    double& operator[](int32_t i) { return Items[i]; }
    const double& operator[](int32_t i) const { return Items[i]; }

   private:
    friend class YColumnDetectorBank;
    double* Items = nullptr;
  };
  // The double quantities live in one block, each from a page boundary on,
  // in the order a step visits them. A step of a slice of the columns (a
  // sixth of a channel's, about 1.4 KiB of each quantity) then reads one page
  // of each quantity where arrays at an arbitrary offset would have each
  // slice straddle two; a page boundary falls between two slices (a channel's
  // 1024 columns are two pages of each quantity).
  static constexpr int32_t StateArrayCount = 9;
  static constexpr int32_t StatePageValues = 4096 / int32_t(sizeof(double));
  // Set-up: State for room columns, the quantities' first kept values kept.
  void PlaceState(int32_t room);
  YAlignedVector<double> State;
  // Values from one quantity's start to the next one's.
  int32_t StateStride = 0;
  StateArray Powers;
  StateArray Levels;
  StateArray AttackCoefficients;
  StateArray ReleaseCoefficients;
  StateArray LoggedLevels;
  StateArray LevelLogs;
  StateArray Sums;
  // What only the record path reads (the own columns' entries; the lent
  // columns keep theirs in their records).
  StateArray LowestLevels;
  StateArray AutoReleaseTimes;
  YAlignedVector<int32_t> Positions;
  // Column c's ring from c x its running sum's length.
  YAlignedFloatArray Rings;
  YAlignedVector<int8_t> UpdateCounters;
  // The own columns' exact peak hold windows (column c's at c - Lent), made
  // when a hold is first attached.
  std::unique_ptr<YPeakHoldWindow[]> HoldWindows;
  // The kernel's room for a step (made with the first room for columns): a
  // bank is stepped on one thread at a time, as its state is.
  std::unique_ptr<DetectorColumnScratch> StepScratch;
  int32_t HoldWindowCount = 0;
  int32_t Room = 0;
  int32_t Lent = 0;
  // The own columns' running sum length.
  int32_t OwnWindow = 1;
  int32_t Count = 0;
  int32_t Window = 0;
  DetectorColumnAveraging Averaging = DetectorColumnAveraging::None;
  uint64_t Serial = 0;
  bool Holding = false;
  // The record path's scratch records (about 8 KiB), last: a step reads
  // only the fields above, which then share a page.
  YLevelDetector Scratch[ScratchCount];
};
