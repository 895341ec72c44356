// Written by make_modulation_reference.py; do not edit.
#pragma once

struct ModulationReferenceCase {
  double X;
  double M;
  bool LinearFrequency;
  bool Circular;
  double Expected;
};

inline constexpr ModulationReferenceCase ModulationReference[] = {
    {0.0, 1.0, true, false, 0.8999459086224152},
    {1.0, -1.0, true, false, 0.8996566681120063},
    {0.0, -1.0, true, false, 0.0},
    {0.5, 0.01, true, false, 0.5212504225980309},
    {0.3, -0.002, true, false, 0.28052160870577336},
    {0.9, 0.5, true, false, 0.95858273283915},
    {0.75, 0.5, false, true, 0.25},
    {0.25, -0.5, false, true, 0.75},
    {0.4, 0.35, false, false, 0.75},
    {0.4, 0.9, false, false, 1.0},
    {0.2, -0.45, false, false, 0.0},
    {0.0, 1.0, true, true, 0.8999459086224153},
};
