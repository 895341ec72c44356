#include "dsp/YPeakHoldWindow.h"

void YPeakHoldWindow::SetLength(int32_t length, bool force) {
  if (length < 2) length = 1;
  // A freed window is built again even at the same length.
  if (length == Length && !force && Samples.Count() == length) return;
  Length = length;
  Samples.Resize(length, true);
  Candidates.Resize(length, true);
  Clear();
}

void YPeakHoldWindow::Clear() {
  WritePosition = 0;
  Samples.Clear();
  // One candidate: position 0, whose sample is 0.
  if (Candidates.Count() > 0) Candidates[0] = 0;
  CandidateHead = 0;
  CandidateCount = 1;
  BackValue = ResetBackValue;
}

void YPeakHoldWindow::Free() {
  Samples.SetCapacity(0);
  Candidates.SetCapacity(0);
}

// Audio thread.
float YPeakHoldWindow::Push(float v) {
  const int32_t ring = Candidates.Count();
  if (ring == 0) return v;  // freed
  const int32_t p = WritePosition;
  Samples[p] = v;
  WritePosition = p + 1 == Length ? 0 : p + 1;
  const auto newest = [&] { return Candidates[(CandidateHead + CandidateCount - 1) % ring]; };
  // BackValue is the newest candidate's value: the first removal needs no
  // comparison. Equal values remove the older candidate.
  if (v >= BackValue) {
    --CandidateCount;
    while (CandidateCount > 0 && v >= Samples[newest()]) --CandidateCount;
  }
  BackValue = v;
  // The oldest candidate's sample was just overwritten: it left the window.
  if (CandidateCount > 0 && Candidates[CandidateHead] == p) {
    CandidateHead = CandidateHead + 1 == ring ? 0 : CandidateHead + 1;
    --CandidateCount;
  }
  Candidates[(CandidateHead + CandidateCount) % ring] = p;
  ++CandidateCount;
  return Samples[Candidates[CandidateHead]];
}
