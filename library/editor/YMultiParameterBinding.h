#pragma once
// The editor's side of a multiparameter's controls: the items a selector or
// an order control shows, and the title-enable groups. What the value does
// with a choice or a press is the multiparameter's own
// (params/YMultiParameterControls.cpp); binding a control to a parameter is
// the control framework's (gui/YParameterBinding.h).

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/YCaption.h"
#include "params/YParameter.h"
#include "params/YSelectionValue.h"

class YAudioPlugin;
class YMultiParameter;
class YOrderControl;

// A selector's items: captions, and their texts for the selection value's
// name table. The multiparameter owns it (SelectorItems) until ClearControls.
class YSelectorItems : public YParameterLinkObject {
 public:
  void Add(const YCaptionRef& caption, const YString& text);
  int32_t GetCount() const { return int32_t(Captions.size()); }

  std::vector<YCaptionRef> Captions;
  std::vector<YString> Texts;
  // The name table the selection value reads (ASCII copies of Texts; the
  // value's texts come from the captions).
  std::vector<std::string> Names;
  std::vector<const char*> NamePointers;
  const char* const* NameTable = nullptr;
};

// The selection value over a selector's captions: its texts are the
// captions' texts, a typed text picks the first item of that text (case and
// accents ignored).
class YCaptionSelectionValue : public YSelectionValue {
 public:
  YCaptionSelectionValue(YSelectorItems& items, int32_t index, int32_t defaultIndex);

  YString ToDisplayText() const override;
  bool FromDisplayText(YTextView text) override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  YString IndexToText(int32_t index) const override;
  // The caption of the current item, or an empty one.
  YCaptionRef GetCaption() const;
  // The caption at position x: min(n - 1, rint(n x - 0.5)), at least 0.
  YCaptionRef GetCaptionAt(double x) const;
  YCaptionRef GetItemCaption(int32_t index) const;

 private:
  int32_t FindText(YTextView text) const;

  YSelectorItems& Items;
};

// The multiparameter's selection value, made with its items on first use
// (an existing one is returned as it is; created tells which). Step names:
// the value texts of "Step count" positions (2 below 3); banks: "1".."n" by
// bank number, else each bank's check-box name or name ("~" texts are
// markup).
YSelectionValue* BuildSelectorItems(YMultiParameter& multi, bool& created);

// The order control's items from the multiparameter's "Info": the part
// before the first "<" split at ";", each "caption#colour*n" (named colour or
// hexadecimal; without one the automatic hue); with a "*" on the first item
// every item is attached to multiparameter n's "Value" (none outside the
// list). The help part becomes the control's help text. False (nothing
// done) for an empty Info.
bool BuildOrderItems(YMultiParameter& multi, YOrderControl& order);

// The title-enable links of the plug-in's multiparameters: members of the
// group around each "Title enable button" (group names without their "n#"
// prefix, case and accents ignored; unnamed multiparameters go with the
// group) follow it; a later title wins.
void LinkTitleEnableGroups(YAudioPlugin& plugin);
