#pragma once
// YParameterList: a plug-in's host parameter list, the flat numbered list of
// parameters that the host sees. Entries are built from the plug-in's own
// parameters, from parameter providers (modulators, MIDI controllers,
// multiparameters) and from the lists of nested plug-ins; the automatable
// entries come first and only they are visible to the host (indexes 0 to
// GetHostParameterCount() - 1). Each entry carries its full name, the group
// path and the display name joined with " - ".
//
// The list belongs to YAudioPluginBase, which builds, clears and reads it
// (YAudioPluginBaseList.cpp); this class holds the entries, their names, the
// parameter-list lock and the two lookup indexes.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "core/YStringSet.h"
#include "params/YParameter.h"

class YAudioPluginBase;
class YParameterList;

// One host list position. The list links it to its parameter when it is
// built, and destroying it unlinks it. The fields are those of YParameterListEntry:
// the parameter (not owned), the plug-in whose list holds the entry, the full
// name (kept in the list's name set), the cached host value (the last value
// the host was told or took from it), the index (-1 until numbered) and the
// copy flag (set for entries copied from a nested plug-in's list).
class YHostParameter : public YParameterListEntry {
 public:
  YHostParameter() = default;
  ~YHostParameter() override;

  bool IsCopy() const { return Flag; }

  // What the entry hears of its parameter once the list is built.
  void HearEdit() override;
  void HearGesture(YParameterGestureArgs& args) override;
  void HearHostSync() override;
  void HearValueChange() override;
  // The gesture handler: forwards begin, end and menu requests.
  void TouchAutomation(int32_t index, YParameterGestureArgs& event);
};

// An object that adds parameters of its own to a plug-in's host list
// (through YAudioPluginBase::PublishParameter).
class YParameterProvider {
 public:
  virtual void RegisterParameters(YAudioPluginBase& plugin) = 0;

 protected:
  ~YParameterProvider() = default;
};

// A parameter section: an object that holds parameters of its own (the point
// parameters of an envelope, a shape generator's settings) and adds them to a
// plug-in's parameter list under its name. A plug-in keeps the sections it was
// given (YAudioPluginBase::AddParameterSection) and has each register its
// parameters when it builds its list; the owner of a section keeps it alive.
class YPluginParameterSection {
 public:
  virtual ~YPluginParameterSection() = default;
  virtual void RegisterParameters(YParameterList& list) = 0;
};

class YParameterList {
 public:
  explicit YParameterList(YAudioPluginBase* plugin) : Plugin(plugin) {}
  YParameterList(const YParameterList&) = delete;
  YParameterList& operator=(const YParameterList&) = delete;
  ~YParameterList();

  // Join(group, name): name alone when group is empty; else group, " - "
  // (unless group already ends with "- "), then name.
  static YString Join(const YString& group, const YString& name);
  // The name hash of the name index: one-at-a-time over the bytes, A-Z
  // folded to a-z, bytes from 0x80 counted as 0xFF80 and up.
  static uint32_t HashName(const char* name);

  // Appends an entry for the parameter named Join(group, its long display
  // name); a parameter without an owner gets this list's plug-in as owner.
  YHostParameter* AddParameter(YParameter* parameter, const YString& group);
  // Appends an entry with the given full name (copy flag as given).
  YHostParameter* AddNamedEntry(YParameter* parameter, const YString& name, bool copy);
  // Gives the entry a new full name (kept in the name set).
  void RenameEntry(int32_t index, const YString& name);

  int32_t GetCount() const { return int32_t(Entries.size()); }
  bool IsEmpty() const { return Entries.empty(); }
  YHostParameter* GetEntry(int32_t index) const {
    return index >= 0 && index < GetCount() ? Entries[size_t(index)].get() : nullptr;
  }
  // The entry's parameter, or null for an index outside the list.
  YParameter* GetParameter(int32_t index) const {
    YHostParameter* entry = GetEntry(index);
    return entry != nullptr ? entry->Parameter : nullptr;
  }
  // The entry's name widened to UTF-16; empty outside the list.
  YString GetEntryName(int32_t index) const;

  // Moves the automatable entries to the front, keeping their order.
  void MoveAutomatableToFront();
  // Drops every entry (disconnecting its handlers), both indexes and every
  // name; the host count becomes 0.
  void Clear();

  // Forgets both lookup indexes (they are built again on the next lookup).
  void ResetIndexes();

  int32_t GetHostParameterCount() const { return HostParameterCount; }
  void SetHostParameterCount(int32_t count) { HostParameterCount = count; }

  // The entry index of an 8-bit name, or -1 (exact, case-sensitive match);
  // builds the name index on first use.
  int32_t LookupName(const char* name);
  // The entry index of a parameter, or -1; builds the parameter index on
  // first use.
  int32_t IndexOfParameter(const YParameter* parameter);

  YCriticalSection& GetLock() { return Lock; }
  YStringSet& GetNameSet() { return Names; }

  // Objects that add their own parameters when the list is built.
  YArray<YParameterProvider*, 4> Providers1;
  YArray<YParameterProvider*, 4> Providers2;

 private:
  struct NameItem {
    const char* Name;
    uint32_t Hash;
    int32_t Index;
  };
  struct ParameterItem {
    uint64_t Key;
    int32_t Index;
  };
  // A lookup index in two blocks: bucket b's items are Items[Starts[b]] up to
  // Items[Starts[b + 1]], ordered by key, equal keys in entry order. (A vector
  // per bucket cost a heap block for each bucket in use, hundreds a list.)
  template <typename Item>
  struct HashIndex {
    std::vector<uint32_t> Starts;
    std::vector<Item> Items;
    uint32_t Mask = 0;
    void Clear() {
      Starts.clear();
      Items.clear();
      Mask = 0;
    }
  };
  // Bucket count for the list length: lengths 0 to 2 as they are, else the
  // next power of two; a table that would have no bucket gets 32.
  int32_t BucketCountFor() const;
  void BuildNameIndex();
  void BuildParameterIndex();

  YAudioPluginBase* Plugin;
  std::vector<std::unique_ptr<YHostParameter>> Entries;
  YStringSet Names;
  YCriticalSection Lock;
  int32_t HostParameterCount = 0;
  HashIndex<NameItem> NameIndex;
  HashIndex<ParameterItem> ParameterIndex;
};
