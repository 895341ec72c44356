#include "YRenderParameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "YVST3TestHost.h"
#include "YWavFile.h"

using namespace YVST3;

namespace {

// The controller's text of a normalised value; empty when it has none.
std::string ValueText(IEditController& controller, ParamID id, double value) {
  String128 text;
  std::memset(text, 0, sizeof text);
  if (controller.getParamStringByValue(id, value, text) != kResultOk) return std::string();
  return VST3TextToUtf8(reinterpret_cast<const char16_t*>(text));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The parameters whose title matches, exactly or ignoring letter case.
std::vector<const YRenderParameter*> ByTitle(const std::vector<YRenderParameter>& parameters, const std::string& key,
                                             bool ignoreCase) {
  std::vector<const YRenderParameter*> found;
  for (const YRenderParameter& p : parameters)
    if (ignoreCase ? SameIgnoringCase(p.title, key) : p.title == key) found.push_back(&p);
  return found;
}

const YRenderParameter* ById(const std::vector<YRenderParameter>& parameters, const std::string& key) {
  uint32_t id = 0;
  const char* end = key.data() + key.size();
  const auto [stop, code] = std::from_chars(key.data(), end, id);
  if (key.empty() || code != std::errc() || stop != end) return nullptr;
  for (const YRenderParameter& p : parameters)
    if (p.id == id) return &p;
  return nullptr;
}

std::string FlagWords(int32_t flags) {
  std::string words;
  auto add = [&](int32_t flag, const char* word) {
    if ((flags & flag) == 0) return;
    if (!words.empty()) words += ',';
    words += word;
  };
  add(ParameterInfo::kCanAutomate, "automatable");
  add(ParameterInfo::kIsReadOnly, "read-only");
  add(ParameterInfo::kIsHidden, "hidden");
  add(ParameterInfo::kIsList, "list");
  add(ParameterInfo::kIsBypass, "bypass");
  add(ParameterInfo::kIsProgramChange, "program-change");
  return words.empty() ? "-" : words;
}

}  // namespace

std::vector<YRenderParameter> ReadRenderParameters(YVST3TestPlugin& plugin) {
  std::vector<YRenderParameter> parameters;
  IEditController* controller = plugin.Controller();
  if (controller == nullptr) return parameters;
  for (const ParameterInfo& info : plugin.Parameters()) {
    YRenderParameter p;
    p.id = info.id;
    p.title = VST3TextToUtf8(reinterpret_cast<const char16_t*>(info.title));
    p.units = VST3TextToUtf8(reinterpret_cast<const char16_t*>(info.units));
    p.flags = info.flags;
    p.value = controller->getParamNormalized(info.id);
    p.text = ValueText(*controller, info.id, p.value);
    parameters.push_back(std::move(p));
  }
  return parameters;
}

const YRenderParameter& FindRenderParameter(const std::vector<YRenderParameter>& parameters, const std::string& key) {
  std::vector<const YRenderParameter*> found = ByTitle(parameters, key, false);
  if (found.empty()) {
    if (const YRenderParameter* p = ById(parameters, key)) found.push_back(p);
  }
  if (found.empty()) found = ByTitle(parameters, key, true);
  if (found.empty()) throw YRenderError("no parameter has the title or id '" + key + "' (see --list-parameters)");
  if (found.size() > 1) {
    std::string ids;
    for (const YRenderParameter* p : found) ids += (ids.empty() ? "" : ", ") + std::to_string(p->id);
    throw YRenderError("several parameters have the title '" + key + "' (ids " + ids + "): set it by its id");
  }
  if ((found[0]->flags & ParameterInfo::kIsReadOnly) != 0)
    throw YRenderError("parameter '" + found[0]->title + "' (id " + std::to_string(found[0]->id) + ") is read-only");
  return *found[0];
}

std::string ListRenderParameters(const std::vector<YRenderParameter>& parameters) {
  std::string text = "id\ttitle\tnormalised\tvalue\tflags\n";
  char number[32];
  for (const YRenderParameter& p : parameters) {
    std::snprintf(number, sizeof number, "%.6f", p.value);
    std::string value = p.text;
    if (!p.units.empty()) value += (value.empty() ? "" : " ") + p.units;
    text += std::to_string(p.id) + '\t' + p.title + '\t' + number + '\t' + value + '\t' + FlagWords(p.flags) + '\n';
  }
  return text;
}

void ApplyRenderSettings(YVST3TestPlugin& plugin, const std::vector<YRenderSetting>& settings,
                         YVST3ParameterChanges& changes, std::FILE* log) {
  if (settings.empty()) return;
  IEditController* controller = plugin.Controller();
  if (controller == nullptr) throw YRenderError("the plug-in has no edit controller: its parameters cannot be set");
  const std::vector<YRenderParameter> parameters = ReadRenderParameters(plugin);
  for (const YRenderSetting& setting : settings) {
    const YRenderParameter& p = FindRenderParameter(parameters, setting.parameter);
    if (controller->setParamNormalized(p.id, setting.value) != kResultOk)
      throw YRenderError("the plug-in refuses the value " + std::to_string(setting.value) + " for '" + p.title + "'");
    changes.AddPoint(p.id, 0, setting.value);
    if (log != nullptr) {
      const std::string text = ValueText(*controller, p.id, controller->getParamNormalized(p.id));
      std::fprintf(log, "set: %s (id %u) = %g%s%s\n", p.title.c_str(), p.id, setting.value, text.empty() ? "" : ": ",
                   text.c_str());
      std::fflush(log);
    }
  }
}
