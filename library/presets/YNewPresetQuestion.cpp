#include "presets/YNewPresetQuestion.h"

#include <atomic>
#include <string>

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

std::atomic<YNewPresetQuestion> Question{nullptr};

const YHashedName& QuestionKey(bool info) {
  static const YHashedName name = YHashedName::FromAscii("name");
  static const YHashedName information = YHashedName::FromAscii("info");
  return info ? information : name;
}

}  // namespace

YNewPresetQuestion SetNewPresetQuestion(YNewPresetQuestion question) { return Question.exchange(question); }

YNewPresetQuestion GetNewPresetQuestion() { return Question.load(); }

YString ProposeNewPresetName(int32_t index, const YString& proposedName) {
  if (!proposedName.IsEmpty()) return proposedName;
  return YString::FromCString(("Preset " + std::to_string(int64_t(index) + 1)).c_str());
}

bool AskNewPresetNameAndInfo(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                             const YString& proposedName) {
  if (quiet) return true;
  const YNewPresetQuestion question = Question.load();
  if (question == nullptr) {
    if (!proposedName.IsEmpty()) preset.SetAttribute(QuestionKey(false), YVariant(proposedName));
    return true;
  }
  YString name = ProposeNewPresetName(index, proposedName);
  YString info = preset.GetAttributeText(QuestionKey(true), YString());
  do {
    if (!question(window, name, info)) return false;
  } while (name.IsEmpty());
  preset.SetAttribute(QuestionKey(false), YVariant(name));
  preset.SetAttribute(QuestionKey(true), YVariant(info));
  return true;
}
