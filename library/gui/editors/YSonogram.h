#pragma once
// Sonogram: the analyzer's spectrum over time. Every analysis frame becomes
// one pixel row (the newest at the bottom, the picture scrolling up) over the
// spectrum curves' logarithmic frequency axis, each pixel a colour of the
// analyzer's five-colour palette. The ring keeps the raw lines, one per
// pixel row; rows are rendered once into 64-row bitmap strips, and any change
// of a display parameter re-renders the ring from the stored lines.
//
// Threads: OnFrame runs on the audio thread (inside the engine's frame) and
// only fills the pending queue, under a lock it only tries, without
// allocating: the queue's 256 lines are made on the GUI thread with the ring.
// Paint moves the pending lines into the ring under that lock and renders and
// draws outside it.
//
// YAnalyzerSonogramGraph is the analyzer's own sonogram: its lines are the
// first engine's moving average.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "graphics/YBitmap.h"
#include "gui/editors/YSpectrumLineGraph.h"

class Sonogram : public YSpectrumLineGraph, public YSpectrumFrameListener {
 public:
  static constexpr int32_t MaxPending = 256;
  static constexpr int32_t StripRows = 64;

  Sonogram();
  ~Sonogram() override;

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  void UpdateTransform(YGraphEditor* /*editor*/) override {}
  // Each row is processed when it is rendered.
  void ApplyDisplayProcessing() override {}
  void Normalize() override {}
  void GetLine(float* /*out*/) override {}
  // The sonogram takes no part in the line update or the common peak level.
  void FetchLine() override {}
  float UpdateLine() override { return 0.0f; }

  // Audio thread: queues the engine's new line (nothing before the first
  // paint; dropped with 256 lines waiting or the lock busy).
  void OnFrame(YSpectrumEngine& engine) override;
  // Drops every line, strip and pending buffer.
  void Clear();

  int32_t GetRowCount() const { return RowCount; }
  int32_t GetWriteIndex() const { return WriteIndex; }
  int32_t GetPendingCount() const { return PendingCount; }
  int32_t GetStripCount() const { return int32_t(Strips.size()); }
  const YBitmap* GetStrip(int32_t index) const { return Strips[size_t(index)].get(); }
  const float* GetRingLine(int32_t row) const { return Ring[size_t(row)].get(); }
  // How many rows were rendered since construction (a full render counts
  // every row).
  int64_t GetRenderedRows() const { return RenderedRows; }

 private:
  struct Cache {
    double Slope = 0.0;
    double Gain = 0.0;
    double SmoothMax = 0.0;
    double SmoothMin = 0.0;
    double ZoomStart = 0.0;
    double ZoomEnd = 0.0;
    double Floor = 0.0;
    int32_t Width = 0;
    uint32_t Colors[SpectrumPaletteSize] = {};
  };
  // Renders ring row `row` into its strip for the cached geometry.
  void RenderRow(int32_t row);
  void Resize(int32_t rows);
  const uint32_t* GetPalette() const;

  std::vector<std::unique_ptr<float[]>> Ring;
  std::vector<std::unique_ptr<YBitmap>> Strips;
  int32_t RowCount = 0;
  int32_t WriteIndex = 0;
  int32_t RenderIndex = 0;
  YCriticalSection Lock;
  // MaxPending lines of LineLength values, made with the ring.
  std::unique_ptr<float[]> Pending;
  int32_t PendingCount = 0;
  Cache Cached;
  int64_t RenderedRows = 0;
};

class YAnalyzerSonogramGraph : public Sonogram {
 public:
  void GetLine(float* out) override;

  YSpectrumEngine* Engine = nullptr;
  int32_t CurveType = 0;
};
