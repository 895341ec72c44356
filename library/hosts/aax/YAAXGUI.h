#pragma once
// YAAXGUI: the AAX host's GUI object of one effect instance. The editor view
// attaches it to an adapter; until then it holds no effect. The host owns it;
// it keeps the product's module alive for its whole life.

#include "hosts/aax/standin/AAX_CEffectGUI.h"

class YAudioPluginAAXAdapter;
class YModule;

class YAAXGUI : public AAX_CEffectGUI {
 public:
  // Takes over one reference to the module (may be null).
  explicit YAAXGUI(YModule* module) : Module(module) {}
  ~YAAXGUI() override;
  YAAXGUI(const YAAXGUI&) = delete;
  YAAXGUI& operator=(const YAAXGUI&) = delete;

  YAudioPluginAAXAdapter* GetEffect() const { return Effect; }

 private:
  YModule* Module;
  YAudioPluginAAXAdapter* Effect = nullptr;  // not owned
};
