#pragma once
// YLinkRecordTable: what a plug-in's modulators need of their links every
// block, resolved in advance. One record per enabled link, the records of
// all modulators in one array in the order the block writes them (modulator
// by modulator, each in link order): the link, its target parameter as the
// plug-in's list resolves it, and whether a later link of the same modulator
// writes that target too. A block that finds its records current writes its
// links from them without walking the link list or looking the targets up
// in the parameter list; one that does not writes the links as before and
// asks for new records.
//
// Current means: built while YLinkEdits stood where it stands now. Every
// change that can alter a record notes YLinkEdits after it is made: a link
// list edited, a link switched, a link's target index set or resolved, the
// parameter list filled, reordered or cleared.
//
// Threads: built on set-up (SetupModulators, the parameter list's target
// resolution) and on the GUI thread (the posted refresh request), always
// under the plug-in's processing lock and each modulator's lock while its
// links are read; read by a block under the processing lock and the
// modulator's lock, as the links themselves are. Building allocates; reading
// never does.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/YEventKinds.h"
#include "params/YLinkArray.h"
#include "params/YModulationSource.h"
#include "params/YParameterLink.h"

class YParameter;
class YParameterList;

struct YLinkRecord {
  YParameterLink* Link = nullptr;
  // Null when the link's target index lies outside the list or names no
  // parameter: its value is computed and written nowhere.
  YParameter* Target = nullptr;
  int32_t LinkIndex = 0;
  int32_t TargetIndex = YParameterLink::NoTarget;
  // An enabled later link of the same modulator has the same target index.
  bool WrittenLater = false;
};

class YLinkRecordTable : public YEventReceiver {
 public:
  YLinkRecordTable();
  YLinkRecordTable(const YLinkRecordTable&) = delete;
  YLinkRecordTable& operator=(const YLinkRecordTable&) = delete;
  ~YLinkRecordTable() override;

  // Set-up: the records of sources (modulators, in block order) against
  // list. The caller holds the processing lock; each source's lock is taken
  // while its links are read.
  template <class Sources>
  void Rebuild(const Sources& sources, const YParameterList& list) {
    // The count first: a change made while building moves it past the stamp.
    const uint64_t stamp = YLinkEdits::GetCount();
    std::vector<YLinkRecord> records;
    Span spans[MaxSources];
    int32_t spanCount = 0;
    for (const auto& source : sources) {
      if (source == nullptr || spanCount == MaxSources) continue;
      spans[spanCount++] = AddSource(*source, list, records);
    }
    Records.swap(records);
    std::copy(spans, spans + spanCount, Spans);
    SpanCount = spanCount;
    Stamp = stamp;
  }

  // Per block, under the source's lock: the source's records and their
  // count when the table is current; null otherwise, after asking for a
  // refresh on the GUI thread (never waits).
  const YLinkRecord* Find(const YModulationSource* source, int32_t& count);
  // Per block: whether nothing changed since the records were built.
  bool IsCurrent() const { return Stamp == YLinkEdits::GetCount(); }
  // The set-up callback of the posted refresh: rebuilds under the locks it
  // needs (given by the plug-in).
  template <class F>
  void SetRefresh(F* owner, void (F::*handler)(YEventArgs*)) {
    RefreshRequest.AddHandler(owner, handler);
  }
  YPlainEvent& GetRefreshRequest() { return RefreshRequest; }
  const std::vector<YLinkRecord>& GetRecords() const { return Records; }

 private:
  struct Span {
    const YModulationSource* Source = nullptr;
    int32_t First = 0;
    int32_t Count = 0;
  };
  // Sources past this many keep no records: their blocks write as before.
  static constexpr int32_t MaxSources = 8;
  static Span AddSource(YModulationSource& source, const YParameterList& list, std::vector<YLinkRecord>& records);

  // The one allocation a block reads, beside the spans held here.
  std::vector<YLinkRecord> Records;
  Span Spans[MaxSources];
  int32_t SpanCount = 0;
  // YLinkEdits' count when the records were built; 0: never built.
  uint64_t Stamp = 0;
  YPlainEvent RefreshRequest;
};
