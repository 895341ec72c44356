#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GeneratorTestSupport.h"
#include "generator/YSignalGenerator.h"

namespace {

// The audio thread renders while the editor thread publishes edits: the
// commit and the render both hold the generator's lock, so the render never
// reads a half-copied record (ThreadSanitizer checks the accesses).
TEST(SignalGeneratorConcurrency, CommitWhileAnotherThreadRenders) {
  GeneratorTest::RandomStateGuard random;
  YSignalGenerator generator;
  std::atomic<bool> done{false};
  std::atomic<int> renders{0};
  std::thread audio([&] {
    while (!done.load(std::memory_order_acquire) || renders.load() < 20) {
      generator.RenderTable();
      renders.fetch_add(1);
    }
  });
  for (int i = 0; i < 200; ++i) {
    generator.EditedShapeSettings.ShapePosition = (i % 150) * 0.1;
    generator.EditedShapeSettings.Phase = (i % 7) * 0.1;
    generator.EditedHarmonics.Magnitudes[i % 256] = 0.5f;
    generator.CommitParameters();
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_GE(renders.load(), 20);
  // The last commit is what the next render shows.
  generator.RenderTable();
  EXPECT_EQ(generator.ActiveShapeSettings.ShapePosition, generator.EditedShapeSettings.ShapePosition);
}

}  // namespace
