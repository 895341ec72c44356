#include "presets/YNewPresetQuestion.h"

#include <atomic>

namespace {
std::atomic<YNewPresetQuestion> Question{nullptr};
}  // namespace

YNewPresetQuestion SetNewPresetQuestion(YNewPresetQuestion question) { return Question.exchange(question); }

bool AskNewPresetNameAndInfo(YXmlNode& preset, YPresetWindow* window, bool quiet) {
  if (quiet) return true;
  const YNewPresetQuestion question = Question.load();
  return question == nullptr || question(preset, window);
}
