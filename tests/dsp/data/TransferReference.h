// Written by make_transfer_reference.py; do not edit.
#pragma once

struct TransferReferenceCase {
  const char* Name;
  bool HasProcessor;
  double Threshold;  // level
  double Ratio;
  double Range;
  bool Above;
  bool HasGate;
  double GateThreshold;  // level
  double GateWidth;
  int Count;
  double X[6];
  double Y[6];
};

inline constexpr TransferReferenceCase TransferReference[] = {
    {"Compressor4", true, 0.1, 4.0, 96.0, true, false, 0.0, 0.0, 3, {0.0, 0.1, 1.0}, {0.0, 0.1, 0.1778279410038923}},
    {"CompressorInfinite", true, 0.1, 20.0, 96.0, true, false, 0.0, 0.0, 3, {0.0, 0.1, 1.0}, {0.0, 0.1, 0.1}},
    {"ExpanderRanged", true, 0.01, 2.0, 20.0, false, false, 0.0, 0.0, 4, {0.0, 0.001, 0.01, 1.0}, {0.0, 0.0001, 0.01, 1.0}},
    {"ExpanderUnlimited", true, 0.01, 3.0, 96.0, false, false, 0.0, 0.0, 4, {0.0, 0.00021544346900318823, 0.01, 1.0}, {0.0, 0.0, 0.01, 1.0}},
    {"Gate", false, 0.0, 0.0, 0.0, false, true, 0.01, 24.0, 4, {0.0, 0.000630957344480193, 0.01, 1.0}, {0.0, 0.0, 0.01, 1.0}},
};
