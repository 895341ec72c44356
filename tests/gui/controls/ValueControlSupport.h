#pragma once
// The value-control tests' helpers: selection values over names the test
// gives, a selection value that reports a position the test sets (for
// positions between two settings), a counter of a control's change
// notifications, an enable parameter of a fixed position, the help lines
// and attributes a control writes, and the text-entry dialog a control
// opened.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../XmlAttributes.h"
#include "core/YEvent.h"
#include "gui/YControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YValueControl.h"
#include "params/YParameter.h"
#include "params/YSelectionValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace ValueControls {

// A selection value over the names, at the index, with the default.
class Names {
 public:
  explicit Names(std::vector<std::string> names, int32_t index = 0, int32_t defaultIndex = 0)
      : texts(std::move(names)) {
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    table = pointers.data();
    value = std::make_unique<YSelectionValue>(YValueStore::Own<int32_t>(index), int32_t(pointers.size()), &table,
                                              defaultIndex);
  }
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

  YSelectionValue& Value() { return *value; }
  // The value handed over to an owner; this object keeps the names.
  YSelectionValue* Release() { return value.release(); }

 private:
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  const char* const* table = nullptr;
  std::unique_ptr<YSelectionValue> value;
};

// Numbered names "0", "1", ...
inline std::vector<std::string> Numbered(int32_t count) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(std::to_string(i));
  return names;
}

// A parameter that only keeps its position (an order item's enable switch).
class EnableParameter : public YParameterBase {
 public:
  explicit EnableParameter(double value) : Value(value) {}
  double GetNormalized() const override { return Value; }
  bool SetNormalized(double x) override {
    Value = x;
    return true;
  }
  double Value;
};

// A selection value whose position is the test's, whatever its index.
class FixedPosition : public YSelectionValue {
 public:
  FixedPosition(const char* const* const* names, int32_t count, double position)
      : YSelectionValue(YValueStore::Own<int32_t>(0), count, names, 0), Position(position) {}
  double GetNormalized() const override { return Position; }
  double Position;
};

// Counts the control's change notifications (posted ones once the queue
// runs).
struct ChangeCounter : YEventReceiver {
  explicit ChangeCounter(YControl& control) { control.onChange.AddHandler(this, &ChangeCounter::On); }
  void On(YEventArgs* /*args*/) { ++Count; }
  int Count = 0;
};

// The "controlitem" help lines a control's StoreInfo wrote.
inline std::vector<std::string> HelpLines(const YXmlNode& node) {
  std::vector<std::string> lines;
  for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() == YString("controlitem")) lines.push_back(NarrowAscii(item->GetValue().ToString()));
  }
  return lines;
}

// A text attribute of the node, "(none)" when it has none.
inline std::string AttributeText(const YXmlNode& node, const char* name) {
  if (!node.HasAttribute(YHashedName(YString::FromCString(name)))) return "(none)";
  return NarrowAscii(node.GetAttribute().ToString());
}

// The text-entry dialog the control has open, if any: its window name
// ("EditDialog" for the maximum, "ValueByText" for the value) and title. The
// dialog is closed, so that the next opening shows.
struct TextEntry {
  bool Open = false;
  std::string WindowName;
  std::string Title;
};

inline TextEntry TakeTextEntry(YValueControl& control) {
  TextEntry entry;
  if (!control.textDialog) return entry;
  entry.Open = true;
  entry.WindowName = NarrowAscii(control.textDialog->name);
  entry.Title = NarrowAscii(control.textDialog->title);
  control.textDialog.reset();
  return entry;
}

}  // namespace ValueControls
