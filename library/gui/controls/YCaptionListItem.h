#pragma once
// The plain entries of list boxes. YCaptionListItem shows a caption and is
// known by the caption's text; it is also the entry a "listbox" description
// makes of each "item" child. YTextListItem shows a text and mirrors its
// selection into a boolean its owner reads (its own one unless linked).
// Both compare by their texts ignoring case and accents.

#include <cstdint>

#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/controls/YListItem.h"

class YXmlNode;

class YCaptionListItem : public YListItem {
 public:
  // An empty one-line caption, left-aligned and centred vertically.
  YCaptionListItem();
  // The same caption showing the text.
  explicit YCaptionListItem(const YString& text);

  YCaptionRef GetCaption(YControl* /*list*/, uint8_t /*state*/) override { return caption; }
  bool HasName() const override { return true; }
  // The caption's text (its text callback's when it has one).
  YString GetName() const override;
  int32_t CompareTo(const YListItem& other) const override;
  int32_t CompareName(const YString& text) const override;

  // The caption's own keys, then "check", "hascheckbox", "enabled" and
  // "selected", each only when present.
  void LoadDescription(const YXmlNode& node);

  // The name, read in place when the caption has no text callback (else
  // copied into scratch).
  YTextView NameView(YString& scratch) const;

  YCaptionRef caption;
  YListItemData data[2];
};

class YTextListItem : public YListItem {
 public:
  // Shows the text; the selection lives in the item's own boolean.
  explicit YTextListItem(const YString& itemText);

  bool IsSelected() const override { return *selectedLink; }
  // Writes the linked boolean and marks the item changed.
  void SetSelected(bool value) override;
  // A new one-line caption of the text, centred vertically.
  YCaptionRef GetCaption(YControl* list, uint8_t state) override;
  bool HasName() const override { return true; }
  YString GetName() const override { return text; }
  int32_t CompareTo(const YListItem& other) const override;
  int32_t CompareName(const YString& other) const override;

  // Mirrors the selection into the outside boolean from now on (none: the
  // item's own one). The outside boolean outlives the item.
  void LinkSelection(bool* outside) { selectedLink = outside != nullptr ? outside : &ownSelected; }

  bool ownSelected = false;
  bool* selectedLink = &ownSelected;
  bool changed = false;
  YString text;
  YListItemData data;
};
