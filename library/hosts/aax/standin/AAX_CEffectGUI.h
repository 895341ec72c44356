#pragma once
// The base of a plug-in's AAX GUI object, which the GUI creation procedure of
// an effect returns. The host owns the object and deletes it through this base.

class AAX_CEffectGUI {
 public:
  virtual ~AAX_CEffectGUI() = default;
};
