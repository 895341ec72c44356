#pragma once
// Counts the calls of the global operator new made by the current thread. The
// replacement of operator new and delete lives in CountingAllocator.cpp and
// serves the whole test program; it only counts and otherwise uses malloc/free.
//
//   CountingAllocator::Scope scope;
//   ... code under test ...
//   EXPECT_EQ(scope.Allocations(), 0);

#include <cstdint>

namespace CountingAllocator {

// Allocations made by this thread since it started.
int64_t ThreadAllocations();
// Releases of non-null pointers made by this thread since it started.
int64_t ThreadReleases();

class Scope {
 public:
  Scope() : StartAllocations(ThreadAllocations()), StartReleases(ThreadReleases()) {}
  int64_t Allocations() const { return ThreadAllocations() - StartAllocations; }
  int64_t Releases() const { return ThreadReleases() - StartReleases; }

 private:
  int64_t StartAllocations;
  int64_t StartReleases;
};

}  // namespace CountingAllocator
