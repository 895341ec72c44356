#pragma once
// Counts the calls of the global operator new made by the current thread, and
// the bytes they asked for. The replacement of operator new and delete lives
// in CountingAllocator.cpp and serves the whole test program; it only counts
// and otherwise uses malloc/free.
//
//   CountingAllocator::Scope scope;
//   ... code under test ...
//   EXPECT_EQ(scope.Allocations(), 0);
//   EXPECT_LE(scope.Bytes(), 64 << 20);

#include <cstdint>

namespace CountingAllocator {

// Allocations made by this thread since it started.
int64_t ThreadAllocations();
// Releases of non-null pointers made by this thread since it started.
int64_t ThreadReleases();
// Bytes those allocations asked for since the thread started (freed ones
// included): a bound on what the thread can have held at once.
int64_t ThreadAllocatedBytes();

class Scope {
 public:
  Scope()
      : StartAllocations(ThreadAllocations()), StartReleases(ThreadReleases()), StartBytes(ThreadAllocatedBytes()) {}
  int64_t Allocations() const { return ThreadAllocations() - StartAllocations; }
  int64_t Releases() const { return ThreadReleases() - StartReleases; }
  int64_t Bytes() const { return ThreadAllocatedBytes() - StartBytes; }

 private:
  int64_t StartAllocations;
  int64_t StartReleases;
  int64_t StartBytes;
};

}  // namespace CountingAllocator
