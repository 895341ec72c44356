#pragma once
// A list of callbacks run in the order they were added, each with its own
// release step. Entries keep their state inside the list; running the list
// calls each entry's callback with its position. Destruction first deletes the
// optional owned object, then releases every entry in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class YCallbackList {
 public:
  using Callback = std::function<void(int32_t index)>;
  using Release = std::function<void()>;

  YCallbackList() = default;
  YCallbackList(const YCallbackList&) = delete;
  YCallbackList& operator=(const YCallbackList&) = delete;

  ~YCallbackList() {
    Owned.reset();
    for (Entry& entry : Entries) {
      if (entry.OnRelease) entry.OnRelease();
    }
  }

  // Appends an entry; returns its position, the index its callback receives.
  int32_t Add(Callback callback, Release release = {}) {
    Entries.push_back(Entry{std::move(callback), std::move(release)});
    return int32_t(Entries.size() - 1);
  }

  // Calls every entry's callback with its position, in order.
  void Run() const {
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (Entries[i].OnRun) Entries[i].OnRun(int32_t(i));
    }
  }

  int32_t GetCount() const { return int32_t(Entries.size()); }

  // An object the list owns; deleted before the entries are released.
  void SetOwned(std::shared_ptr<void> owned) { Owned = std::move(owned); }

 private:
  struct Entry {
    Callback OnRun;
    Release OnRelease;
  };
  std::vector<Entry> Entries;
  std::shared_ptr<void> Owned;
};
