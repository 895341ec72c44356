#pragma once
// YStringSet: a pool of 8-bit, zero-terminated copies of texts at stable
// addresses, for interfaces that want 8-bit names and keep the pointer for as
// long as the owner lives (the plug-in base hands its parameter names to hosts
// this way). Texts are packed into pages of 8192 bytes and never move or go
// away before the pool is emptied or destroyed; most additions cost one copy
// and no allocation. The pool has no lock: its owner serialises additions.

#include <cstdint>
#include <memory>

#include "core/YString.h"

class YStringSet {
 public:
  static constexpr int32_t PageSize = 8192;

  YStringSet() noexcept = default;
  YStringSet(const YStringSet&) = delete;
  YStringSet& operator=(const YStringSet&) = delete;
  ~YStringSet() = default;

  // An 8-bit, zero-terminated copy of the text that stays valid until the
  // pool is emptied. A literal of the program that ends at its length is
  // returned as it is (it lives for the whole run). Characters below 256 are
  // stored as they are, others as the low byte of their base letter (or of
  // themselves when they have none). A text of 8192 characters or more raises
  // "YStringSet failure" and leaves the pool unchanged.
  const char* Add(const YString& text);
  // Frees every page; every pointer handed out becomes invalid.
  void Clear();

  int32_t GetPageCount() const { return PageCount; }
  int32_t GetCapacity() const { return Capacity; }
  // Bytes taken in the last page (PageSize when there is none).
  int32_t GetUsed() const { return Used; }

 private:
  void AddPage();

  std::unique_ptr<std::unique_ptr<char[]>[]> Pages;
  int32_t Capacity = 0;
  int32_t PageCount = 0;
  int32_t Used = PageSize;
};
