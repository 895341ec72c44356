#include "plugin/YParameterLinkRecords.h"

#include "core/YLocker.h"
#include "plugin/YAudioPluginBase.h"
#include "plugin/YParameterList.h"

YLinkRecordTable::YLinkRecordTable() = default;

YLinkRecordTable::~YLinkRecordTable() {
  // A posted refresh must not run for a destroyed table.
  RefreshRequest.CancelPending();
}

YLinkRecordTable::Span YLinkRecordTable::AddSource(YModulationSource& source, const YParameterList& list,
                                                   std::vector<YLinkRecord>& records) {
  YLocker lock(&source.GetLock());
  const YLinkArray& links = source.GetLinks();
  Span span;
  span.Source = &source;
  span.First = int32_t(records.size());
  for (int32_t i = 0; i < links.GetCount(); ++i) {
    YParameterLink* link = links.GetData()[i];
    if (link == nullptr || !link->ParameterEnabled) continue;
    YLinkRecord record;
    record.Link = link;
    record.LinkIndex = i;
    record.TargetIndex = link->GetTargetIndex();
    if (record.TargetIndex >= 0 && record.TargetIndex < list.GetCount())
      record.Target = list.GetParameter(record.TargetIndex);
    for (int32_t j = i + 1; j < links.GetCount() && !record.WrittenLater; ++j) {
      const YParameterLink* later = links.GetData()[j];
      record.WrittenLater = later != nullptr && later->ParameterEnabled &&
                            later->GetTargetIndex() == record.TargetIndex;
    }
    records.push_back(record);
  }
  span.Count = int32_t(records.size()) - span.First;
  return span;
}

const YLinkRecord* YLinkRecordTable::Find(const YModulationSource* source, int32_t& count) {
  if (!IsCurrent()) {
    YAudioPluginBase::TryPostOnce(RefreshRequest, this);
    return nullptr;
  }
  for (int32_t k = 0; k < SpanCount; ++k) {
    const Span& span = Spans[k];
    if (span.Source != source) continue;
    count = span.Count;
    return Records.data() + span.First;
  }
  return nullptr;
}
