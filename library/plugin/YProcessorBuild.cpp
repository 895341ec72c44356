// The compilation of the module grid into processors, summing list and
// column delays. Runs under the plug-in's setup and processing locks; the
// block path only follows what is decided here.

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "plugin/YAudioPluginModular.h"

namespace {

// Makes the buffers of the rows a column delay runs (a delay above 0, read
// later): it copies a host input into them or delays them in place.
void MakeDelayedRows(const YColumnDelay& delay, YRowBufferTable& table, int32_t length) {
  for (int32_t r = 0; r < delay.GetRows(); ++r) {
    if (delay.Delay[r] <= 0 || (delay.UnreadRows & RowBit(r)) != 0) continue;
    for (int32_t ch = 0; ch < delay.GetChannels(); ++ch) {
      MakeRowBuffer(table, delay.RowStart[r] + ch, delay.BufferIndex[r], length);
    }
  }
}

// Where a row's current signal is: (Row, -1) the host input of lane row Row;
// (Row, k) row buffer Row, last written in column k.
struct RowSource {
  int32_t Row = -1;
  int32_t Column = -1;
};

// Marks the rows of each column delay that nothing after it reads: no later
// processor's input, no later column delay that keeps its row, no output sum.
// Their delay lines are not run (overwrites are not followed, so a row may be
// kept that is not needed, never the other way round). With a buffer length
// the buffers of the rows that are run are made (the others stay as they
// are) and the delay points at them again.
void MarkUnreadDelayRows(YChainBuild& build, int32_t stride, YRowBufferTable& table, int32_t length) {
  uint64_t read = 0;
  for (const YSummingEntry& entry : build.SummingList) read |= RowBit(entry.BufferRow);
  for (int32_t i = build.Processors.GetCount() - 1; i >= 0; --i) {
    YChainProcessor& processor = *build.Processors[i];
    if (YColumnDelay* delay = processor.ColumnDelay.get()) {
      delay->UnreadRows = 0;
      for (int32_t r = 0; r < delay->GetRows(); ++r) {
        if (delay->Delay[r] <= 0) continue;
        if ((read & RowBit(r)) == 0) {
          delay->UnreadRows |= RowBit(r);
        } else if (delay->HostBus[r] < 0) {
          read |= RowBit(r);  // it delays what the row holds
        }
      }
      if (length > 0) {
        MakeDelayedRows(*delay, table, length);
        delay->Prepare(table);
      } else {
        delay->SizeLines();
      }
    }
    // The column's delay runs after its processors, which read before it.
    for (const int32_t start : processor.InputRowStart) {
      if (start >= 0 && stride > 0) read |= RowBit(start / stride);
    }
  }
}

float* RowBufferData(YRowBufferTable& table, int32_t entry, int32_t buffer) {
  return table[entry].Buffers[buffer & 1].Data();
}

}  // namespace

// ---- buffers ----

void ResizeRowBuffers(YRowBufferTable& table, int32_t rows, int32_t channels, int32_t stride, int32_t samples,
                      bool makeAll) {
  rows = std::max(rows, 0);
  stride = std::max(stride, 1);
  channels = std::clamp(channels, 0, stride);
  samples = std::max(samples, 0);
  const int32_t entries = rows * stride;
  while (table.GetCount() > entries) table.RemoveAt(table.GetCount() - 1, false, false);
  if (table.GetCapacity() < entries) table.SetCapacity(std::max(entries, 12));
  while (table.GetCount() < entries) table.Add(YRowBuffer{});
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t ch = 0; ch < stride; ++ch) {
      YRowBuffer& entry = table[row * stride + ch];
      for (YAlignedVector<float>& buffer : entry.Buffers) {
        if (ch >= channels) {
          buffer.Resize(0, true);
        } else if (makeAll || buffer.Count() > 0) {
          // A shorter length gives its room back: a block touches only the
          // lines it needs, on as few pages as they fill.
          buffer.ResizeZeroed(samples, true);
        }
      }
    }
  }
}

void MakeRowBuffer(YRowBufferTable& table, int32_t entry, int32_t buffer, int32_t samples) {
  if (entry < 0 || entry >= table.GetCount() || samples <= 0) return;
  YAlignedVector<float>& made = table[entry].Buffers[buffer & 1];
  if (made.Count() == 0) made.ResizeZeroed(samples, false);
}

// ---- column delay ----

YColumnDelay::YColumnDelay(int32_t rows, int32_t channels) : Rows(std::max(rows, 0)), Channels(std::max(channels, 0)) {
  for (int32_t r = 0; r < Rows; ++r) {
    Delay.Add(0);
    HostBus.Add(-1);
    RowStart.Add(0);
    BufferIndex.Add(0);
  }
  for (int32_t i = 0; i < Rows * Channels; ++i) {
    DelayLines.Add(new YLatencyDelay());
    ChannelPointers.Add(nullptr);
  }
}

void YColumnDelay::Prepare(YRowBufferTable& table) {
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t ch = 0; ch < Channels; ++ch) {
      const int32_t entry = RowStart[r] + ch;
      ChannelPointers[r * Channels + ch] =
          entry >= 0 && entry < table.GetCount() ? RowBufferData(table, entry, BufferIndex[r]) : nullptr;
    }
  }
  SizeLines();
}

void YColumnDelay::SizeLines() {
  RunRows = 0;
  for (int32_t r = 0; r < Rows; ++r) {
    const bool unread = (UnreadRows & RowBit(r)) != 0;
    if (!unread && Delay[r] > 0) RunRows |= RowBit(r);
    for (int32_t ch = 0; ch < Channels; ++ch) {
      YLatencyDelay& line = *DelayLines[r * Channels + ch];
      if (unread || Delay[r] <= 0) {
        // Never run: no ring for it (a ring holds the column's whole
        // latency, the spectral stage's 8672 frames in the product).
        if (line.GetBuffer().Capacity() != 0) line.Free();
      } else if (line.GetRequestedLength() != Delay[r]) {
        line.SetLength(std::max(Delay[r], 1));
        line.GetBuffer().Clear();
      }
    }
  }
}

// ---- processor ----

void YChainProcessor::ResolvePointers(YRowBufferTable& table, int32_t channels, int32_t stride) {
  PointAtRows(table, channels, stride, InputPointers.GetData(), OutputPointers.GetData());
  if (ColumnDelay) ColumnDelay->Prepare(table);
  // The entries the block resolves were rewritten as well.
  KeptBlockPointers = BlockPointerKey{};
}

void YChainProcessor::PointAtRows(YRowBufferTable& table, int32_t channels, int32_t stride, float** inputs,
                                  float** outputs) const {
  auto resolve = [&](float** pointers, int32_t count, const YArray<int32_t, 12>& map, const YArray<int32_t, 6>& start,
                     const YArray<int32_t, 6>& buffer) {
    for (int32_t g = 0; g < start.GetCount(); ++g) {
      if (start[g] < 0) continue;
      for (int32_t ch = 0; ch < channels; ++ch) {
        const int32_t at = g * stride + ch;
        const int32_t entry = start[g] + ch;
        if (at < count && map[at] == -1 && entry < table.GetCount()) {
          pointers[at] = RowBufferData(table, entry, buffer[g]);
        }
      }
    }
  };
  resolve(inputs, InputPointers.GetCount(), InputMap, InputRowStart, InputBufferIndex);
  resolve(outputs, OutputPointers.GetCount(), OutputMap, OutputRowStart, OutputBufferIndex);
}

// ---- build ----

void YChainProcessorList::Reserve(int32_t count) {
  Clear();
  if (count <= 0) return;
  Room = std::allocator<YChainProcessor>().allocate(size_t(count));
  RoomCount = count;
}

YChainProcessor* YChainProcessorList::Make(YModuleRouting& slot) {
  YChainProcessor* processor = nullptr;
  if (RoomUsed < RoomCount) {
    processor = new (Room + RoomUsed) YChainProcessor(slot);
    ++RoomUsed;
  } else {
    processor = new YChainProcessor(slot);
    Beyond.Add(processor);
  }
  Pointers.Add(processor);
  return processor;
}

void YChainProcessorList::Clear() {
  Pointers.Clear();
  Beyond.DeleteAll();
  for (int32_t i = RoomUsed - 1; i >= 0; --i) Room[i].~YChainProcessor();
  if (Room != nullptr) std::allocator<YChainProcessor>().deallocate(Room, size_t(RoomCount));
  Room = nullptr;
  RoomCount = 0;
  RoomUsed = 0;
}

void YChainBuild::Clear() {
  Processors.Clear();
  SummingList.Clear();
  PassInput.Clear();
  TotalLatency = 0;
  std::fill(std::begin(LiveRows), std::end(LiveRows), 0);
  std::fill(std::begin(StolenRows), std::end(StolenRows), 0);
  std::fill(std::begin(WrittenRows), std::end(WrittenRows), 0);
}

int32_t YChainBuilder::HostBusOfLaneRow(int32_t row, int32_t inputBusCount) {
  if (inputBusCount < 2) return 0;
  if (inputBusCount == 2) return row == 3 ? 1 : 0;
  return row >= 0 ? row % inputBusCount : 0;
}

int32_t YChainBuilder::LaneEntryRow(int32_t lane, int32_t inputBusCount) {
  if (lane <= 0) return 0;
  if (inputBusCount == 2) return 3;
  if (inputBusCount > 2 && lane < inputBusCount) return lane;
  return 0;
}

namespace {

// One compilation of the module grid into a build: the grid's dimensions and
// the per-row state that the columns carry from left to right. Build runs
// its stages in order; each column's stage reads the row sources as they
// stood before the column and leaves them as they stand after it.
class ChainCompiler {
 public:
  ChainCompiler(const YChainLayout& layout, YChainBuild& build)
      : Layout(layout),
        Result(build),
        R(std::clamp(layout.Rows, 0, MaxChainRows)),
        K(std::clamp(layout.Columns, 0, YChainLayout::MaxColumns)),
        C(std::max(layout.Channels, 0)),
        S(layout.Stride),
        Length(std::max(layout.RowBufferLength, 0)),
        NI(std::max(layout.InputBusCount, 0)),
        NO(std::max(layout.OutputBusCount, 0)),
        Live(build.LiveRows),
        Stolen(build.StolenRows),
        Written(build.WrittenRows),
        GridRows(RowRange(R)) {
    std::fill(std::begin(WriterColumn), std::end(WriterColumn), -1);
  }

  int32_t GetRows() const { return R; }
  int32_t GetColumns() const { return K; }
  int32_t GetStride() const { return S; }
  int32_t GetRowBufferLength() const { return Length; }
  YRowBufferTable& GetTable() const { return *Table; }
  bool HasHostInput() const { return NI > 0; }

  // The stride must hold every processed channel and the second pointer of
  // a mono input; the table must be set up for the grid.
  bool GridIsUsable() {
    if (R == 0 || S < 2 || S < C || Layout.RowBuffers == nullptr) return false;
    Table = Layout.RowBuffers;
    if (Table->GetCount() < R * S) return false;
    // Buffers the build makes as it points at them need not exist yet.
    if (Length > 0) return true;
    for (int32_t r = 0; r < R; ++r) {
      for (int32_t ch = 0; ch < C; ++ch) {
        const YRowBuffer& entry = (*Table)[r * S + ch];
        if (entry.Buffers[0].Count() == 0 || entry.Buffers[1].Count() == 0) return false;
      }
    }
    return true;
  }

  bool AnySlotRuns() const {
    for (int32_t k = 0; k < K; ++k) {
      for (int32_t s = 0; s < R; ++s) {
        if (Running(s, k) != nullptr) return true;
      }
    }
    return false;
  }

  // Backward pass: which slots are needed for the enabled output rows.
  void MarkNeededSlots() {
    Live[K] = 0;
    for (int32_t r = 0; r < R; ++r) {
      if (Layout.OutputEnabled == nullptr || Layout.OutputEnabled[r] != 0) Live[K] |= RowBit(r);
    }
    Stolen[K] = Written[K] = 0;
    BackwardPass();
  }

  // Without any host input, a slot whose inputs nothing produced never
  // receives a signal.
  void StopStarvedSlots() {
    uint64_t produced = 0;
    for (int32_t k = 0; k < K; ++k) {
      const uint64_t before = produced;
      for (int32_t s = 0; s < R; ++s) {
        YModuleRouting* slot = Running(s, k);
        if (slot == nullptr) continue;
        const bool starved = (slot->MaskIn & ~before) != 0 || (slot->MaskIn == 0 && slot->GetTypeInputCount() != 0);
        if (starved) {
          slot->RunFlag = 0;
          produced &= ~slot->MaskOut;
        } else {
          produced |= slot->MaskOut;
        }
      }
      Live[k + 1] &= produced;
    }
    BackwardPass();
  }

  // Initial sources: lane 0 enters row 0, the other lanes their entry rows;
  // every other row carries the nearest lane above it.
  void SeedRowSources() {
    const int32_t lanes = std::max(Layout.LaneCount, 1);
    Source[0].Row = 0;
    for (int32_t lane = 1; lane < lanes; ++lane) {
      const int32_t h = YChainBuilder::LaneEntryRow(lane, NI);
      if (h < R) Source[h].Row = h;
    }
    for (int32_t r = 1; r < R; ++r) {
      if (Source[r].Row < 0) Source[r].Row = Source[r - 1].Row;
    }
  }

  // The processors of column k, its latency delay, and the rows it leaves.
  void CompileColumn(int32_t k) {
    Written[k] = 0;
    int32_t columnLatency = 0;
    std::fill(std::begin(RowLatency), std::end(RowLatency), 0);
    RowSource next[MaxChainRows];
    std::copy(std::begin(Source), std::end(Source), std::begin(next));

    for (int32_t s = 0; s < R; ++s) {
      YModuleRouting* slot = Running(s, k);
      if (slot == nullptr || (slot->MaskOut & Live[k + 1]) == 0) continue;
      if ((slot->MaskIn & Live[k]) == 0 && slot->GetTypeInputCount() != 0) continue;
      Written[k] |= slot->MaskOut & GridRows;
      AddSlotProcessor(*slot, s, k, next, columnLatency);
    }

    for (int32_t r = 0; r < R; ++r) {
      if ((Written[k] & RowBit(r)) != 0) Toggle[r] = 1 - Toggle[r];
    }
    if (columnLatency > 0 && !Result.Processors.IsEmpty()) AddColumnDelay(k, columnLatency, next);

    Live[k + 1] &= (Live[k] & ~Stolen[k]) | Written[k];
    std::copy(std::begin(next), std::end(next), std::begin(Source));
  }

  int32_t GetTotalLatency() const {
    return int32_t(std::min<int64_t>(TotalLatency, std::numeric_limits<int32_t>::max()));
  }

  // Output routing: each live row goes to its output bus straight from its
  // last writer, or (with latency, a row read again, or more rows than
  // buses) through the summing list.
  void RouteOutputs() {
    if (NO == 1) {
      bool direct = false;
      for (int32_t r = 0; r < R; ++r) {
        if ((Live[K] & RowBit(r)) == 0) continue;
        if (r != 0 && WriterColumn[r] < 0) continue;
        if (Result.TotalLatency > 0 || direct || Consumed[r] != 0) {
          SumRow(r);
        } else if (WriterColumn[r] < 0) {
          direct = true;
          if (NI > 0) Result.PassInput[0] = 1;
        } else {
          direct = true;
          YChainProcessor& writer = *LastWriter[r];
          for (int32_t ch = 0; ch < C; ++ch) writer.OutputMap[WriterOutput[r] * S + ch] = ch;
        }
      }
    } else if (NO > 1) {
      for (int32_t r = 0; r < R; ++r) {
        if ((Live[K] & RowBit(r)) == 0 || WriterColumn[r] < 0) continue;
        if (Result.TotalLatency > 0 || Consumed[r] != 0 || r >= NO) {
          SumRow(r);
        } else {
          YChainProcessor& writer = *LastWriter[r];
          for (int32_t ch = 0; ch < C; ++ch) writer.OutputMap[WriterOutput[r] * S + ch] = r * S + ch;
        }
      }
    }
  }

 private:
  YModuleRouting* Running(int32_t s, int32_t k) const {
    YModuleRouting* slot = Layout.GetCell(s, k);
    return slot != nullptr && slot->RunFlag != 0 ? slot : nullptr;
  }

  void BackwardPass() {
    for (int32_t k = K - 1; k >= 0; --k) {
      uint64_t l = 0, st = 0, w = 0;
      for (int32_t s = 0; s < R; ++s) {
        if (YModuleRouting* slot = Running(s, k)) {
          slot->UpdateRouting(s);
          if ((slot->MaskOut & Live[k + 1]) != 0) {
            l |= slot->MaskIn;
            st |= slot->MaskInSteal;
            w |= slot->MaskOut;
          }
        } else {
          l |= Live[k + 1] & RowBit(s);
        }
      }
      Live[k] = l & GridRows;
      Stolen[k] = st & GridRows;
      Written[k] = w & GridRows;
    }
  }

  // The slot's processor: its latency, inputs, outputs and MIDI settings;
  // the rows it writes carry its signal from here on (next).
  void AddSlotProcessor(YModuleRouting& slot, int32_t s, int32_t k, RowSource* next, int32_t& columnLatency) {
    YChainProcessor* processor = Result.Processors.Make(slot);
    processor->Module = slot.GetBlockModule();
    processor->Row = s;
    processor->Column = k;
    if (Layout.Notify) slot.CopyModuleSetup();
    const int32_t latency = Layout.QueryModuleLatency ? std::max(slot.QueryModuleLatency(), 0) : 0;
    slot.Latency = latency;
    columnLatency = std::max(columnLatency, latency);

    ConnectInputs(*processor, slot, s);
    ConnectOutputs(*processor, slot, s, latency);

    slot.ApplyMIDISettings(MIDIChannelMask(slot.MIDIChannel), int8_t(std::clamp(slot.NoteMin, 0, 127)),
                           int8_t(std::clamp(slot.NoteMax, 0, 127)), slot.EnableMIDIInput != 0);

    for (int32_t r = 0; r < R; ++r) {
      if ((slot.MaskOut & RowBit(r)) == 0) continue;
      WriterColumn[r] = k;
      next[r] = RowSource{r, k};
    }
  }

  // Inputs: a row buffer as it stood before this column, or a host input.
  void ConnectInputs(YChainProcessor& processor, YModuleRouting& slot, int32_t s) {
    const int32_t inputs = slot.GetUsableInputCount();
    for (int32_t i = 0; i < inputs * S; ++i) {
      processor.InputPointers.Add(nullptr);
      processor.InputMap.Add(-1);
    }
    for (int32_t g = 0; g < inputs; ++g) {
      const int32_t row = slot.ResolveInputRow(g, s);
      const RowSource from = Source[row];
      if (from.Column >= 0) {
        const int32_t a = from.Row;
        Consumed[a] = 1;
        const int32_t t = Toggle[a];
        for (int32_t ch = 0; ch < C; ++ch) {
          processor.InputPointers[g * S + ch] = UseRow(a * S + ch, t);
        }
        processor.InputRowStart.Add(a * S);
        processor.InputBufferIndex.Add(t);
      } else {
        const int32_t bus = YChainBuilder::HostBusOfLaneRow(from.Row, NI);
        for (int32_t ch = 0; ch < C; ++ch) {
          processor.InputMap[g * S + ch] = bus < NI ? bus * S + ch : YChainProcessor::SilentInput;
        }
        processor.InputRowStart.Add(-1);
        processor.InputBufferIndex.Add(0);
      }
    }
    slot.ActiveInputCount = inputs;
  }

  // Outputs: always the buffer that does not hold the row's signal.
  void ConnectOutputs(YChainProcessor& processor, YModuleRouting& slot, int32_t s, int32_t latency) {
    const int32_t outputs = slot.GetUsableOutputCount();
    for (int32_t i = 0; i < outputs * S; ++i) {
      processor.OutputPointers.Add(nullptr);
      processor.OutputMap.Add(-1);
    }
    for (int32_t j = 0; j < outputs; ++j) {
      int32_t o = j < slot.OutputIndex.GetCount() ? slot.OutputIndex[j] : -1;
      if (o < 0 || o >= R) o = s;
      RowLatency[o] = latency;
      LastWriter[o] = &processor;
      WriterOutput[o] = j;
      Consumed[o] = 0;
      const int32_t nt = 1 - Toggle[o];
      for (int32_t ch = 0; ch < C; ++ch) {
        processor.OutputPointers[j * S + ch] = UseRow(o * S + ch, nt);
      }
      processor.OutputRowStart.Add(o * S);
      processor.OutputBufferIndex.Add(nt);
    }
    slot.ActiveOutputCount = outputs;
  }

  // The delay that brings every row of column k to the column's latency,
  // hung on the column's last processor.
  void AddColumnDelay(int32_t k, int32_t columnLatency, RowSource* next) {
    auto delay = std::make_unique<YColumnDelay>(R, C);
    for (int32_t r = 0; r < R; ++r) {
      delay->Delay[r] = columnLatency - RowLatency[r];
      delay->RowStart[r] = r * S;
      delay->BufferIndex[r] = Toggle[r];
      if (next[r].Column >= 0) {
        delay->HostBus[r] = -1;
      } else {
        // A row still carrying a host input takes it into its buffer now;
        // later readers find it there, delayed.
        delay->HostBus[r] = YChainBuilder::HostBusOfLaneRow(next[r].Row, NI);
        next[r] = RowSource{r, k};
      }
    }
    // Every row counts as unread until the build has marked the rows later
    // readers take (MarkUnreadDelayRows): only their lines get rings.
    delay->UnreadRows = ~uint64_t(0);
    delay->Prepare(*Table);
    Result.Processors[Result.Processors.GetCount() - 1]->ColumnDelay = std::move(delay);
    TotalLatency += columnLatency;
  }

  void SumRow(int32_t r) {
    const int32_t a = Source[r].Row;
    Result.SummingList.Add(YSummingEntry{a, Toggle[a], r});
    for (int32_t ch = 0; ch < C; ++ch) UseRow(a * S + ch, Toggle[a]);
  }

  // A buffer the chain reads or writes: made now when the build makes the
  // table's buffers.
  float* UseRow(int32_t entry, int32_t buffer) {
    if (Length > 0) MakeRowBuffer(*Table, entry, buffer, Length);
    return RowBufferData(*Table, entry, buffer);
  }

  const YChainLayout& Layout;
  YChainBuild& Result;
  const int32_t R;
  const int32_t K;
  const int32_t C;
  const int32_t S;
  // The length of the buffers the build makes; 0 makes none.
  const int32_t Length;
  const int32_t NI;
  const int32_t NO;
  YRowBufferTable* Table = nullptr;
  uint64_t* Live;
  uint64_t* Stolen;
  uint64_t* Written;
  const uint64_t GridRows;
  RowSource Source[MaxChainRows];
  int32_t WriterColumn[MaxChainRows];
  int32_t Toggle[MaxChainRows] = {};
  uint8_t Consumed[MaxChainRows] = {};
  int32_t RowLatency[MaxChainRows] = {};
  YChainProcessor* LastWriter[MaxChainRows] = {};
  int32_t WriterOutput[MaxChainRows] = {};
  int64_t TotalLatency = 0;
};

}  // namespace

bool YChainBuilder::Build(const YChainLayout& layout, YChainBuild& build) {
  build.Clear();
  ChainCompiler compiler(layout, build);
  if (!compiler.GridIsUsable()) return false;
  for (int32_t r = 0; r < compiler.GetRows(); ++r) build.PassInput.Add(0);
  if (!compiler.AnySlotRuns()) {
    for (uint8_t& pass : build.PassInput) pass = 1;
    return true;
  }
  compiler.MarkNeededSlots();
  if (!compiler.HasHostInput()) compiler.StopStarvedSlots();
  compiler.SeedRowSources();
  // Room for a processor per running slot, made in the order the columns
  // are compiled (the order the chain runs them).
  int32_t running = 0;
  for (int32_t r = 0; r < compiler.GetRows(); ++r)
    for (int32_t k = 0; k < compiler.GetColumns(); ++k)
      if (const YModuleRouting* slot = layout.GetCell(r, k); slot != nullptr && slot->RunFlag != 0) ++running;
  build.Processors.Reserve(running);
  for (int32_t k = 0; k < compiler.GetColumns(); ++k) compiler.CompileColumn(k);
  build.TotalLatency = compiler.GetTotalLatency();
  compiler.RouteOutputs();
  MarkUnreadDelayRows(build, compiler.GetStride(), compiler.GetTable(), compiler.GetRowBufferLength());
  return true;
}
