// Written by make_waveshaper_reference.py; do not edit.
#pragma once

struct WaveshaperReferenceCase {
  const char* Name;
  int Type;
  double Hardness;
  double Mix;
  double Asymmetry;
  double Input;
  double Output;
};

inline constexpr WaveshaperReferenceCase WaveshaperReference[] = {
    {"Soft1Half", 0, 0.0, 1.0, 0.0, 0.5, 0.7071067811865475},
    {"Soft1Negative", 0, 0.0, 1.0, 0.0, -0.5, -0.7071067811865475},
    {"Soft1AboveFullScale", 0, 0.0, 1.0, 0.0, 2.0, 1.0},
    {"Soft2Half", 1, 0.0, 1.0, 0.0, 0.5, 0.7059453721157642},
    {"Soft3Half", 2, 0.0, 1.0, 0.0, 0.5, 0.75},
    {"Soft4Half", 3, 0.0, 1.0, 0.0, 0.5, 0.8},
    {"Clip1Half", 4, 0.0, 1.0, 0.0, 0.5, 0.9205842034099685},
    {"Clip2Half", 5, 0.0, 1.0, 0.0, 0.5, 0.9285714285714286},
    {"Clip3Half", 6, 0.0, 1.0, 0.0, 0.5, 0.8936011392329855},
    {"Soft1KneeLinear", 0, 0.5, 1.0, 0.0, 0.25, 0.30550773517582863},
    {"Soft1KneeCurve", 0, 0.5, 1.0, 0.0, 0.75, 0.88606906904266},
    {"Soft1KneeFullScale", 0, 0.5, 1.0, 0.0, 1.0, 1.0},
    {"Clip2KneeCurve", 5, 0.3, 1.0, 0.0, -0.6, -0.9473684210526316},
    {"Soft1Asymmetry", 0, 0.0, 1.0, 1.0, 0.5, 0.7499999999999999},
    {"Soft1AsymmetryNegative", 0, 0.0, 1.0, 1.0, -0.5, -0.664213562373095},
    {"Soft1HalfMix", 0, 0.0, 0.5, 0.0, 0.5, 0.6035533905932737},
    {"Soft1NoMix", 0, 0.0, 0.0, 0.0, 0.5, 0.5},
    {"Folder2Odd", 8, 0.0, 1.0, 0.0, 1.25, 0.9637121594787984},
    {"Folder2Even", 8, 0.0, 1.0, 0.0, 2.25, 0.7104809566184933},
    {"Folder1KneeFolded", 7, 0.5, 1.0, 0.0, 1.25, 0.8889338482877525},
    {"Folder1KneeInside", 7, 0.5, 1.0, 0.0, 0.8, 0.9267877825261986},
};

struct AntialiasedReferenceCase {
  const char* Name;
  int Type;
  double Inputs[2];
  double Outputs[2];
};

inline constexpr AntialiasedReferenceCase AntialiasedReference[] = {
    {"Soft1", 0, {0.5, 0.5}, {0.37292322857805654, 0.7071067811865475}},
    {"Soft3", 2, {0.5, 0.25}, {0.4166666666666667, 0.6041666666666667}},
    {"Clip1", 4, {0.25, 0.75}, {0.3592691041342449, 0.8887705865900735}},
    {"Soft4", 3, {-0.4, 0.3}, {-0.3710500127956835, -0.08891758411031572}},
};
