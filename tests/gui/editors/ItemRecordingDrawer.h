#pragma once
// The recording drawer of the shape editors' item tests: two style colours
// (the second one at one index, the first at every other), a font, and the
// drawing calls of one kind.

#include <cstdint>
#include <string>

#include "graphics/RecordingDrawer.h"

class ItemRecordingDrawer : public RecordingDrawer {
 public:
  static constexpr uint32_t FirstColour = 0xFF3060C0u;
  static constexpr uint32_t SecondColour = 0xFF20C040u;

  ItemRecordingDrawer(YFont* font, int32_t secondIndex) : Font(font), SecondIndex(secondIndex) {}
  YColor GetColor(int32_t index) override {
    RecordingDrawer::GetColor(index);
    return YColor::FromValue(index == SecondIndex ? SecondColour : FirstColour);
  }
  YFont* GetFont(int32_t index) override {
    RecordingDrawer::GetFont(index);
    return Font;
  }
  // The drawing calls whose text starts with the word.
  Calls Only(const std::string& word) const {
    Calls kept;
    for (const std::string& call : DrawCalls()) {
      if (call.rfind(word + " ", 0) == 0) kept.push_back(call);
    }
    return kept;
  }

 private:
  YFont* Font;
  int32_t SecondIndex;
};
