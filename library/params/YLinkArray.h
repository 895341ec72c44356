#pragma once
// YLinkArray: the ordered list of parameter links that a modulation source
// owns. The order is the order of the "Parameter" elements in the settings
// and is significant: link 1 lends its ranges to the links that use the
// first link's range, and expressions name links by position.
//
// The list is stored as one element per link; each source family writes its
// links its own way (the source's SerializeLink): the multiparameter with
// its bank values, the modulators with "ValueBackup", the parameter-lock
// list with the plain link element.

#include <memory>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "params/YParameterLink.h"

class YModulationSource;
class YSettingsArchive;

class YLinkArray : private YPointerArray<YParameterLink> {
  using Base = YPointerArray<YParameterLink>;

 public:
  YLinkArray() noexcept = default;

  // ---- reading ----
  using Base::begin;
  using Base::end;
  using Base::GetCapacity;
  using Base::GetCount;
  using Base::GetData;
  using Base::IndexOf;
  using Base::IsEmpty;
  using Base::operator[];

  // ---- edits: as YPointerArray's, each noted in YLinkEdits afterwards ----
  int32_t Add(YParameterLink* link);
  int32_t Add(std::unique_ptr<YParameterLink> link) { return Add(link.release()); }
  int32_t InsertAt(int32_t index, YParameterLink* link);
  YParameterLink* RemoveAt(int32_t index, bool keep = false, bool shrink = true);
  void SetCount(int32_t count, bool keep = false);
  void DeleteAll();
  // Deletes every link and frees the array.
  void Clear() { DeleteAll(); }
  // Exchanges the two lists (nothing is allocated or deleted).
  void Swap(YLinkArray& other) noexcept;

  // Writing: one new child element of the archive's node named name per
  // link, in list order, each stored by the source. Reading: with clear the
  // list is emptied first; then every child element of that name, in
  // document order, becomes a new link of the source's family that loads
  // itself from it and is appended. A link that raises is not appended.
  void Serialize(const YSettingsArchive& archive, const YString& name, bool clear, YModulationSource& source);
};
