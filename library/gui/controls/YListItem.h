#pragma once
// YListItem: one entry of a list box, a popup menu or a tree, seen only
// through this interface: its state byte, height, caption, optional painting
// and click hooks, an optional name and two comparisons for sorting and
// look-up. YListItemSource is how a list reads its entries; YListItemArray is
// its plain array form.
//
// The state byte: bits 0-1 the check state (0 unchecked, 1 checked, 2 the
// third state), 0x04 enabled, 0x08 selected, 0x10 a fourth flag no list
// reads, 0x20 has a check box. A fresh entry reads 0x24 (36).

#include <cstdint>

#include "core/YArray.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/YWindowPainter.h"

class YControl;
class YControlDrawer;
class YDrawer;

// A drawer of a list's window for measuring entries outside a paint pass:
// the window painter's, or one of the default painter when the window has
// none. Given back when it goes.
class YListMeasuringDrawer {
 public:
  explicit YListMeasuringDrawer(YControl* list);
  YListMeasuringDrawer(const YListMeasuringDrawer&) = delete;
  YListMeasuringDrawer& operator=(const YListMeasuringDrawer&) = delete;
  ~YListMeasuringDrawer();
  YDrawer& Get();

 private:
  YWindowPainter Fallback;
  YWindowPainter* Painter;
  YControlDrawer* Drawer;
};

// An object a caller hangs on an entry under a key (-1 when free); kind 2
// owns it, and the slot deletes it when cleared or destroyed.
class YListItemData {
 public:
  static constexpr int32_t FreeKey = -1;
  static constexpr int32_t Borrowed = 1;
  static constexpr int32_t Owned = 2;

  YListItemData() = default;
  YListItemData(const YListItemData&) = delete;
  YListItemData& operator=(const YListItemData&) = delete;
  ~YListItemData() { Clear(); }

  template <class T>
  void Set(int32_t key, T* object, bool owned) {
    Clear();
    Key = key;
    Kind = owned ? Owned : Borrowed;
    Object = object;
    Deleter = owned ? [](void* p) { delete static_cast<T*>(p); } : nullptr;
  }
  // Frees the slot, deleting an owned object.
  void Clear();

  int32_t GetKey() const { return Key; }
  int32_t GetKind() const { return Kind; }
  void* GetObject() const { return Object; }

 private:
  int32_t Key = FreeKey;
  int32_t Kind = 0;
  void* Object = nullptr;
  void (*Deleter)(void*) = nullptr;
};

class YListItem {
 public:
  static constexpr uint8_t StateCheckMask = 0x03;
  static constexpr uint8_t StateEnabled = 0x04;
  static constexpr uint8_t StateSelected = 0x08;
  static constexpr uint8_t StateFourth = 0x10;
  static constexpr uint8_t StateHasCheckBox = 0x20;

  YListItem() = default;
  YListItem(const YListItem&) = delete;
  YListItem& operator=(const YListItem&) = delete;

  // ---- the operations, in their fixed order ----
  virtual ~YListItem() = default;
  virtual uint8_t GetState() const;
  virtual bool HasCheckBox() const { return hasCheckBox != 0; }
  virtual void SetHasCheckBox(bool value) { hasCheckBox = value ? 1 : 0; }
  virtual int32_t GetCheckState() const { return checkState; }
  virtual void SetCheckState(int32_t value) { checkState = int8_t(value); }
  virtual bool IsEnabled() const { return enabled != 0; }
  virtual void SetEnabled(bool value) { enabled = value ? 1 : 0; }
  virtual bool IsSelected() const { return selected != 0; }
  virtual void SetSelected(bool value) { selected = value ? 1 : 0; }
  // The height in pixels in the list at the available width; the base
  // measures the caption (GetTextHeight).
  virtual int32_t GetHeight(YControl* list, int32_t width, bool isCurrent);
  // A reference to the caption to show in the state; the base has none.
  virtual YCaptionRef GetCaption(YControl* /*list*/, uint8_t /*state*/) { return YCaptionRef(); }
  // Colours of the row's own fill and frame (alpha 0: none); false lets the
  // list ask the style.
  virtual bool PaintBackground(YControl* /*list*/, uint8_t /*state*/, const YRect& /*rect*/, YColor& /*fill*/,
                               YColor& /*frame*/) {
    return false;
  }
  // True when the entry painted its whole row itself.
  virtual bool CustomPaint(YControl* /*list*/, YDrawer& /*drawer*/, const YRect& /*rect*/, uint8_t /*visual*/,
                           int32_t /*index*/) {
    return false;
  }
  // Whether entries are known by their names (the saved state uses them).
  virtual bool HasName() const { return false; }
  virtual YString GetName() const { return YString(); }
  // Click hooks: true when the entry handled the click itself.
  virtual bool OnLeftButtonDown(YControl* /*list*/) { return false; }
  virtual bool OnDoubleClick(YControl* /*list*/) { return false; }
  virtual bool OnRightButtonDown(YControl* /*list*/) { return false; }
  // Order against another entry and against a text (negative, 0, positive).
  virtual int32_t CompareTo(const YListItem& /*other*/) const { return 0; }
  virtual int32_t CompareName(const YString& /*text*/) const { return 0; }

  // The caption's height in the list: its natural height below a width of 1,
  // else its height when wrapped to the width; measured with a drawer of the
  // list's window as for painting.
  static int32_t GetTextHeight(YListItem& item, YControl* list, int32_t width);

  // ---- the state fields ----
  int8_t checkState = 0;
  uint8_t enabled = 1;
  uint8_t selected = 0;
  uint8_t fourthFlag = 0;
  uint8_t hasCheckBox = 1;
};

class YListItemSource {
 public:
  YListItemSource() = default;
  YListItemSource(const YListItemSource&) = delete;
  YListItemSource& operator=(const YListItemSource&) = delete;
  virtual ~YListItemSource() = default;
  // Brings the source up to date before the list reads it.
  virtual void Update() {}
  virtual int32_t GetCount() = 0;
  virtual YListItem* GetItem(int32_t index) = 0;
  // The entry's index, or -1.
  virtual int32_t IndexOf(const YListItem* item) = 0;
  // Moves one entry; both indexes are clamped to the entries, those between
  // shift by one. Equal indexes succeed without change; false without
  // entries.
  virtual bool MoveItem(int32_t from, int32_t to) = 0;
};

// The entries in an array, deleted with it when it owns them.
class YListItemArray : public YListItemSource {
 public:
  explicit YListItemArray(bool ownsItems) : owns(ownsItems) {}
  ~YListItemArray() override { Clear(); }

  int32_t GetCount() override { return items.GetCount(); }
  YListItem* GetItem(int32_t index) override { return items[index]; }
  int32_t IndexOf(const YListItem* item) override;
  bool MoveItem(int32_t from, int32_t to) override;

  int32_t Add(YListItem* item) { return items.Add(item); }
  // Removes every entry (deleting them when owned).
  void Clear();
  // Orders the entries by CompareTo; equal ones keep their order.
  void SortByName();

  YArray<YListItem*, 1> items;
  bool owns;
};
