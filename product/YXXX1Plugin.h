#pragma once
// YXXX1Plugin: the second generic product layer: a six-row module grid,
// the larger default counts of a full product and its option flags.

#include <cstdint>

#include "product/YXXXPlugin.h"

class YXXX1Plugin : public YXXXPlugin {
 public:
  static constexpr int32_t GridRows = 6;
  static constexpr int32_t DefaultMultiParameterCount = 100;
  // What InitializeParameters applies unless the product says otherwise.
  static constexpr int32_t AppliedMultiParameterCount = 128;
  // Multiparameters registered as host parameters: no limit.
  static constexpr int32_t HostMultiParameterLimit = 0x7FFFFFFF;
  static constexpr int32_t DefaultModulatorCount = 16;
  static constexpr int32_t DefaultMIDIControllerCount = 128;

  explicit YXXX1Plugin(const YPluginCreationInfo& creation);
  ~YXXX1Plugin() override;

  // "YXXX1" for an object of this layer; a product's own name once it has
  // set one (SetProductClassName).
  YString GetClassName() const override;

 protected:
  // The product's names: every name field, the class name included.
  void SetProductClassName(const YString& name);
  // The number of multiparameters registered as host parameters.
  void SetHostMultiParameterLimit(int32_t limit);

 private:
  // The class name of this layer alone (the other name fields keep "YXXX");
  // empty once a product named itself.
  YString LayerClassName;
};
