#pragma once
// The last host tempo: the process-wide number of beats per minute that the
// block path records from the most recent block of any plug-in instance, 120
// until the first. The plug-in core writes it per block; the tempo panel of
// the value-entry dialog reads it on the GUI thread without synchronisation
// beyond the atomic itself (whatever tempo was recorded last is the answer).

// The tempo of the most recent block of any plug-in (120 until the first).
double GetLastHostTempo();
// Per block, from the audio thread: a relaxed atomic store.
void SetLastHostTempo(double beatsPerMinute);
