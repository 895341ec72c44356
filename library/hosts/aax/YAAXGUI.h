#pragma once
// YAAXGUI: the AAX host's GUI object of one effect instance. The host's
// Initialize attaches it to the instance's adapter (CreateViewContents),
// which has the plug-in create its editor window; a view container with a
// native window (an X window id here) gets the window embedded and shown,
// and closing the view only detaches it. The editor window lives exactly as
// long as this object: the next GUI object builds a new one. The host owns
// it; it keeps the product's module alive for its whole life.

#include "hosts/aax/standin/AAX_CEffectGUI.h"

class YAudioPluginAAXAdapter;
class YControl;
class YModule;

class YAAXGUI : public AAX_CEffectGUI {
 public:
  // Takes over one reference to the module (may be null).
  explicit YAAXGUI(YModule* module) : Module(module) {}
  ~YAAXGUI() override;
  YAAXGUI(const YAAXGUI&) = delete;
  YAAXGUI& operator=(const YAAXGUI&) = delete;

  // The editor window's size (collapsed: the wider of its size and collapsed
  // size by the collapsed height); AAX_ERROR_NULL_OBJECT before the contents
  // exist.
  AAX_Result GetViewSize(AAX_Point* size) const override;
  // The host's GUI timer: the plug-in's update, then one turn of our poll
  // driver without waiting (X events, posted requests, due GUI timers). The
  // host's timer is the editor's only loop while the view is open, as the
  // host's idle is for VST 2.4. Under the GUI lock, like the set-up calls.
  AAX_Result TimerWakeup() override;

  YAudioPluginAAXAdapter* GetEffect() const { return Effect; }
  // The adapter goes first (a host that deletes the effect before its GUI):
  // nothing reaches it afterwards.
  void ForgetEffect() { Effect = nullptr; }

 protected:
  void CreateViewContents() override;
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

 private:
  // The plug-in's editor window as a control, or null.
  YControl* GetWindowControl() const;

  YModule* Module;
  YAudioPluginAAXAdapter* Effect = nullptr;  // not owned
};
