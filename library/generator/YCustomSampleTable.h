#pragma once
// YCustomSampleTable: the signal generator's custom sample, one period of
// 8192 values. Most generators never load a sample, so the values live on the
// heap only once something writes them: until then (and after Release) the
// table reads as zeros from one shared block, and a modulator pays nothing
// for it. Reading never allocates, so the audio thread's render may read it;
// the first write allocates and is for set-up, loading and editing threads.
//
//   YCustomSampleTable table;
//   float first = table.Read()[0];   // 0, nothing allocated
//   table.Write()[0] = 0.5f;         // now the table has its own values
//   table.Release();                 // zeros again, the block given back

#include <cstdint>
#include <memory>

#include "generator/YShapeCatalogue.h"

class YCustomSampleTable {
 public:
  static constexpr int32_t Size = YShapeCatalogue::TableSize;

  YCustomSampleTable() = default;
  YCustomSampleTable(const YCustomSampleTable&) = delete;
  YCustomSampleTable& operator=(const YCustomSampleTable&) = delete;

  // The Size values: the table's own, or the shared zeros while it has none.
  const float* Read() const { return Values != nullptr ? Values.get() : Zeros(); }
  // The table's own values for writing, made (as zeros) on the first call.
  float* Write() {
    if (Values == nullptr) Values = MakeZeros();
    return Values.get();
  }
  // Whether the table holds values of its own (the memory is taken).
  bool HasStorage() const { return Values != nullptr; }
  // Installs a block made beforehand (Size zeros from MakeZeros, or values):
  // the caller makes it outside a lock and hands it over inside.
  void Install(std::unique_ptr<float[]> values) { Values = std::move(values); }
  // Takes the values out, leaving zeros; the caller frees them outside its lock.
  std::unique_ptr<float[]> Take() { return std::move(Values); }
  void Release() { Values.reset(); }
  static std::unique_ptr<float[]> MakeZeros() { return std::make_unique<float[]>(Size); }

  // Array-like access: reads through a const table never allocate, writes
  // through a mutable one make the storage.
  float operator[](int32_t i) const { return Read()[i]; }
  float& operator[](int32_t i) { return Write()[i]; }
  operator const float*() const { return Read(); }
  operator float*() { return Write(); }
  const float* begin() const { return Read(); }
  const float* end() const { return Read() + Size; }
  float* begin() { return Write(); }
  float* end() { return Write() + Size; }

 private:
  static const float* Zeros();

  std::unique_ptr<float[]> Values;
};
