#pragma once
// YScratchBuffer: the process-wide pool of temporary buffers for the audio path
// and the workers. Buffers are 32-byte aligned and come in five size classes
// (256, 1024, 4096, 16384 and 65536 bytes) plus a list of larger ones. After a
// warm-up, taking and returning a buffer only relinks a node under the short
// lock of its list; nothing is allocated and nothing is cleared.
//
//   YScratchBuffer* scratch = YScratchBuffer::Acquire(frames * sizeof(float));
//   float* samples = scratch->Buffer;
//   ...
//   ReleaseScratchBuffer(scratch);

#include <cstdint>

class YScratchBuffer {
 public:
  static constexpr int32_t ClassCount = 5;
  static constexpr int32_t LargeClass = -1;
  static constexpr int32_t SmallestSize = 256;
  static constexpr int32_t LargestClassSize = 65536;
  static constexpr int32_t Alignment = 32;

  // A node whose buffer holds at least `size` bytes (sizes of 0 or less take
  // the smallest class). Never null: exhausted memory raises std::bad_alloc.
  // The caller owns the node until it gives it back.
  static YScratchBuffer* Acquire(int32_t size);

  // The buffer size of class 0 to 4: 256 shifted left by 2 bits per class.
  static constexpr int32_t ClassSize(int32_t sizeClass) { return SmallestSize << (2 * sizeClass); }
  // The class that serves `size` bytes, or LargeClass above 65536 bytes.
  static int32_t ClassOf(int32_t size);
  // Nodes waiting in a list: class 0 to 4, or LargeClass.
  static int32_t GetPooledCount(int32_t sizeClass);

  YScratchBuffer* Previous = nullptr;  // free-list links; null while in use
  YScratchBuffer* Next = nullptr;
  float* Buffer = nullptr;  // 32-byte aligned
  int32_t SizeClass = 0;    // 0 to 4, or LargeClass
  int32_t Capacity = 0;     // bytes in Buffer
};

// Gives a node of YScratchBuffer::Acquire back to its list; null is ignored.
// The pointer is not cleared and must not be used afterwards.
void ReleaseScratchBuffer(YScratchBuffer*& node);

// Frees every pooled node of all lists (module teardown). Nodes in use stay
// valid and join the lists again when released.
void PurgeScratchBuffers();
