#pragma once
// The parameters of the plug-in tarnwick-render loads, as a host sees them
// through the edit controller: listing them (--list-parameters) and setting
// them before the first block (--set).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "YRenderArguments.h"

class YVST3TestPlugin;
class YVST3ParameterChanges;

struct YRenderParameter {
  uint32_t id = 0;
  std::string title;
  std::string units;
  double value = 0.0;  // normalised, as the controller has it now
  std::string text;    // the controller's text of that value
  int32_t flags = 0;   // ParameterInfo flags
};

// Every parameter the controller lists, in its order, with its current value.
std::vector<YRenderParameter> ReadRenderParameters(YVST3TestPlugin& plugin);

// The parameter a --set names: its exact title; when no title matches, the
// decimal id; when neither does, a title equal but for letter case. Throws
// YRenderError for no match, for a title that several parameters carry and
// for a read-only parameter.
const YRenderParameter& FindRenderParameter(const std::vector<YRenderParameter>& parameters, const std::string& key);

// One line per parameter: id, title, normalised value, value text with its
// units and the flag words, separated by tabs, after a heading line.
std::string ListRenderParameters(const std::vector<YRenderParameter>& parameters);

// Gives the controller every setting and puts each as a point at offset 0
// into changes, for the processor's first block. Logs each setting with the
// controller's text of the value.
void ApplyRenderSettings(YVST3TestPlugin& plugin, const std::vector<YRenderSetting>& settings,
                         YVST3ParameterChanges& changes, std::FILE* log);
