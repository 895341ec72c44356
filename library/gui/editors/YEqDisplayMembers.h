#pragma once
// The small members of the side-chain equalizer's display set:
//   YBufferArray - records that each hold an aligned sample buffer, the
//     first few records kept inline (the curves' and the bands' work buffers);
//   YArrayTable - 32 growable byte arrays (the display's tables);
//   YCaptionRefArray - owned caption references (line captions), cleared with
//     or without deleting them;
//   YEqLabelGraph - text labels drawn over the plot, its items guarded by its
//     own lock, which its paint takes.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "gui/editors/YGraph.h"

class YCaptionRef;

// One aligned buffer of floats; heap storage once it has a capacity.
struct YBufferRecord {
  float* Data = nullptr;
  int32_t Capacity = 0;
  int32_t Count = 0;
};

class YBufferArray {
 public:
  static constexpr size_t Alignment = 32;

  explicit YBufferArray(int32_t inlineCount) : InlineCount(inlineCount), Inline(size_t(inlineCount)) {}
  ~YBufferArray() { Clear(); }
  YBufferArray(const YBufferArray&) = delete;
  YBufferArray& operator=(const YBufferArray&) = delete;

  // Record index holds at least count floats (records are added up to it).
  float* Reserve(int32_t index, int32_t count);
  // Frees every record's buffer and zeroes its header; frees the record
  // storage when it grew beyond the inline records.
  void Clear();

  int32_t GetCount() const { return Count; }
  const YBufferRecord& operator[](int32_t index) const { return Records()[index]; }
  bool IsInline() const { return Heap.empty(); }
  int32_t GetInlineCount() const { return InlineCount; }

 private:
  YBufferRecord* Records() { return Heap.empty() ? Inline.data() : Heap.data(); }
  const YBufferRecord* Records() const { return Heap.empty() ? Inline.data() : Heap.data(); }

  int32_t InlineCount;
  std::vector<YBufferRecord> Inline;
  std::vector<YBufferRecord> Heap;
  int32_t Count = 0;
};

class YArrayTable {
 public:
  static constexpr int32_t ArrayCount = 32;
  struct Entry {
    uint8_t* Data = nullptr;
    int32_t Capacity = 0;
    int32_t Count = 0;
  };

  YArrayTable() = default;
  // Frees array 31 down to array 0, zeroing each header.
  ~YArrayTable();
  YArrayTable(const YArrayTable&) = delete;
  YArrayTable& operator=(const YArrayTable&) = delete;

  // Array index holds count bytes (grown, never shrunk).
  uint8_t* Resize(int32_t index, int32_t count);
  const Entry& operator[](int32_t index) const { return Entries[size_t(index)]; }

 private:
  std::array<Entry, ArrayCount> Entries{};
};

class YCaptionRefArray {
 public:
  YCaptionRefArray() = default;
  ~YCaptionRefArray() { Clear(false, true); }
  YCaptionRefArray(const YCaptionRefArray&) = delete;
  YCaptionRefArray& operator=(const YCaptionRefArray&) = delete;

  // Takes the reference over.
  void Add(std::unique_ptr<YCaptionRef> caption);
  // With detach only forgets the entries (another owner keeps them);
  // otherwise releases each reference (the last one destroys its caption).
  // With freeStorage the storage goes too. The count becomes 0 in every case.
  void Clear(bool detach, bool freeStorage);

  int32_t GetCount() const { return int32_t(Entries.size()); }
  int32_t GetCapacity() const { return int32_t(Entries.capacity()); }
  YCaptionRef* operator[](int32_t index) const { return Entries[size_t(index)]; }

 private:
  std::vector<YCaptionRef*> Entries;
};

// A text at a point of the equalizer's plane (X log10 Hz, Y dB).
struct YEqLabel {
  YString Text;
  double X = 0.0;
  double Y = 0.0;
  YColor Colour = YColor::FromValue(0xFFFFFFFFu);
};

class YEqLabelGraph : public YGraph {
 public:
  // Style font of the labels; centred both ways.
  static constexpr int32_t LabelFont = 3;
  static constexpr uint8_t Alignment = 9;

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  void UpdateTransform(YGraphEditor* editor) override;

  double MinX = 1.3010299956639813;
  double MaxX = 4.301029995663981;
  double MinY = -24.0;
  double MaxY = 24.0;
  // Guards Items against the painter.
  YCriticalSection Lock;
  YPointerArray<YEqLabel> Items;

 private:
  YGraphTransform Transform;
};
