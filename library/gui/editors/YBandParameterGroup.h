#pragma once
// YBandParameterGroup: the graph item through which the side-chain
// equalizer's display hands every band's parameters to a parameter list, each
// under the group "EQ " and the band number (behind the list's name prefix,
// joined by JoinNameParts). The parameter sets themselves are the equalizer's
// YEqBandParameterList; the item only refers to them.

#include <functional>

#include "core/YString.h"
#include "gui/editors/YGraph.h"

class YEqBandParameterList;
class YParameter;

class YBandParameterGroup : public YGraph {
 public:
  using Append = std::function<void(YParameter& parameter, const YString& group)>;

  explicit YBandParameterGroup(YEqBandParameterList& parameters) : Parameters(parameters) {}

  // Marks the parameters registered, then hands band n's parameters, in the
  // band's order, with the group JoinNameParts(prefix, "EQ n"), n from 1.
  virtual void AddParameters(const Append& append);

  bool AreParametersRegistered() const { return ParametersRegistered; }
  YEqBandParameterList& GetParameters() const { return Parameters; }

 private:
  YEqBandParameterList& Parameters;
  bool ParametersRegistered = false;
};
