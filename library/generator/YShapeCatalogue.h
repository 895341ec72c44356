#pragma once
// YShapeCatalogue: the process-wide tables the signal generators render from,
// computed once when the first generator is made and read-only afterwards:
// 16 periodic shapes of one period (8192 entries), the square wave without
// edge ramps, and 37 step shapes (1024 entries) that the step sequence plays.
// Catalogue indices 0 to 15 are the periodic shapes, 16 to 52 the step shapes;
// every index has a display name.

#include <cstdint>

class YShapeCatalogue {
 public:
  static constexpr int32_t TableSize = 8192;
  static constexpr int32_t StepTableSize = 1024;
  static constexpr int32_t PeriodicCount = 16;
  static constexpr int32_t StepCount = 37;
  static constexpr int32_t NameCount = PeriodicCount + StepCount;
  // Indices the generator window selects directly.
  static constexpr int32_t SineIndex = 5;
  static constexpr int32_t TriangleIndex = 1;
  static constexpr int32_t RectangleIndex = 11;
  static constexpr int32_t SawIndex = 13;

  // Builds the tables on the first call; later calls (from any thread) return
  // once they are complete.
  static void Build();
  static bool IsBuilt();

  // Periodic shape 0 to 15.
  static const float* GetPeriodic(int32_t index);
  static const float* GetSquare();
  // Step shape by catalogue index 16 to 52.
  static const float* GetStep(int32_t index);
  // The name of catalogue index 0 to 52 ("" outside).
  static const char* GetName(int32_t index);
  // The names of the 37 step types, catalogue indexes 16 to 52 in order.
  static const char* const* GetStepTypeNames();
};
