#include "gui/editors/YEqDisplayMembers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/YLocker.h"
#include "graphics/YCaption.h"
#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "platform/YPlatformMemory.h"

// ---- buffer records ----

float* YBufferArray::Reserve(int32_t index, int32_t count) {
  if (index < 0 || count < 0) return nullptr;
  if (index >= Count) {
    if (index >= InlineCount || !Heap.empty()) {
      if (Heap.empty()) {
        // The records move to the heap: the inline ones are left empty.
        Heap.assign(Inline.begin(), Inline.end());
        std::fill(Inline.begin(), Inline.end(), YBufferRecord{});
      }
      if (Heap.size() <= size_t(index)) Heap.resize(size_t(index) + 1);
    }
    Count = index + 1;
  }
  YBufferRecord& record = Records()[index];
  if (record.Capacity < count) {
    void* block = PlatformAlignedAlloc(size_t(count) * sizeof(float), Alignment);
    if (block == nullptr) throw std::bad_alloc();
    PlatformAlignedFree(record.Data);
    record.Data = static_cast<float*>(block);
    record.Capacity = count;
  }
  record.Count = count;
  return record.Data;
}

void YBufferArray::Clear() {
  for (YBufferRecord* records : {Inline.data(), Heap.data()}) {
    const size_t n = records == Inline.data() ? Inline.size() : Heap.size();
    for (size_t i = 0; i < n; ++i) {
      PlatformAlignedFree(records[i].Data);
      records[i] = YBufferRecord{};
    }
  }
  std::vector<YBufferRecord>().swap(Heap);
  Count = 0;
}

// ---- array tables ----

YArrayTable::~YArrayTable() {
  for (int32_t i = ArrayCount - 1; i >= 0; --i) {
    std::free(Entries[size_t(i)].Data);
    Entries[size_t(i)] = Entry{};
  }
}

uint8_t* YArrayTable::Resize(int32_t index, int32_t count) {
  Entry& entry = Entries.at(size_t(index));
  if (count > entry.Capacity) {
    void* block = std::realloc(entry.Data, size_t(count));
    if (block == nullptr) throw std::bad_alloc();
    entry.Data = static_cast<uint8_t*>(block);
    entry.Capacity = count;
  }
  entry.Count = std::max(count, 0);
  return entry.Data;
}

// ---- caption references ----

void YCaptionRefArray::Add(std::unique_ptr<YCaptionRef> caption) {
  Entries.push_back(nullptr);
  Entries.back() = caption.release();
}

void YCaptionRefArray::Clear(bool detach, bool freeStorage) {
  for (YCaptionRef*& entry : Entries) {
    if (!detach) delete entry;
    entry = nullptr;
  }
  Entries.clear();
  if (freeStorage) std::vector<YCaptionRef*>().swap(Entries);
}

// ---- labels ----

void YEqLabelGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, MinX, MaxX, MinY, MaxY);
}

void YEqLabelGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr || !Transform.Valid) return;
  YLocker lock(&Lock);
  if (Items.IsEmpty()) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  YFont* font = drawer.GetFont(LabelFont);
  if (font == nullptr) return;
  for (const YEqLabel* label : Items) {
    const int32_t x = GraphPixelRound(Transform.ToPixelX(label->X));
    const int32_t y = GraphPixelRound(Transform.ToPixelY(label->Y));
    drawer.AlignedTextOut(font, YRect{x - 200, y - 20, x + 200, y + 20}, label->Text, Alignment, label->Colour,
                          BlendAlphaBlend);
  }
}
