#pragma once
// The base of a plug-in's AAX GUI object, which the GUI creation procedure of
// an effect returns. The host owns the object and deletes it through this base.
//
// The host's order: Initialize with the instance's effect-parameters object
// (which creates the view's contents), GetViewSize, SetViewContainer with its
// container (CreateViewContainer), and SetViewContainer (null) when the view
// closes (DeleteViewContainer); a view may open and close again. Uninitialize
// (or the destruction) ends it. All calls on the host's UI thread.

#include "hosts/aax/standin/AAXTypes.h"
#include "hosts/aax/standin/AAX_IViewContainer.h"

class AAX_CEffectParameters;

class AAX_CEffectGUI {
 public:
  AAX_CEffectGUI() = default;
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;
  virtual ~AAX_CEffectGUI() = default;

  // ---- host calls ----
  AAX_Result Initialize(AAX_CEffectParameters* effectParameters) {
    if (effectParameters == nullptr) return AAX_ERROR_NULL_OBJECT;
    EffectParameters = effectParameters;
    CreateViewContents();
    return AAX_SUCCESS;
  }
  AAX_Result Uninitialize() {
    if (ViewContainer != nullptr) SetViewContainer(nullptr);
    EffectParameters = nullptr;
    return AAX_SUCCESS;
  }
  // A container: the view goes into it (CreateViewContainer); null: the view
  // leaves the one it is in (DeleteViewContainer).
  AAX_Result SetViewContainer(AAX_IViewContainer* container) {
    if (container == nullptr) {
      if (ViewContainer != nullptr) DeleteViewContainer();
      ViewContainer = nullptr;
      return AAX_SUCCESS;
    }
    if (ViewContainer != nullptr) DeleteViewContainer();
    ViewContainer = container;
    CreateViewContainer();
    return AAX_SUCCESS;
  }
  // The base has no view: the size stays as it is.
  virtual AAX_Result GetViewSize(AAX_Point* size) const {
    static_cast<void>(size);
    return AAX_SUCCESS;
  }
  virtual AAX_Result Draw(const AAX_Point* topLeft, const AAX_Point* bottomRight) {
    static_cast<void>(topLeft);
    static_cast<void>(bottomRight);
    return AAX_SUCCESS;
  }
  virtual AAX_Result TimerWakeup() { return AAX_SUCCESS; }
  virtual AAX_Result ParameterUpdated(AAX_CParamID identifier) {
    static_cast<void>(identifier);
    return AAX_SUCCESS;
  }
  virtual AAX_Result SetControlHighlightInfo(AAX_CParamID identifier, bool highlighted, int32_t color) {
    static_cast<void>(identifier);
    static_cast<void>(highlighted);
    static_cast<void>(color);
    return AAX_SUCCESS;
  }

  // ---- what the plug-in's GUI reads ----
  AAX_CEffectParameters* GetEffectParameters() const { return EffectParameters; }
  AAX_IViewContainer* GetViewContainer() const { return ViewContainer; }
  void* GetViewContainerPtr() const { return ViewContainer != nullptr ? ViewContainer->GetPtr() : nullptr; }
  int32_t GetViewContainerType() const {
    return ViewContainer != nullptr ? ViewContainer->GetType() : int32_t(AAX_eViewContainer_Type_NULL);
  }

 protected:
  // What a GUI with a view does at the host's calls; the base does nothing.
  virtual void CreateViewContents() {}
  virtual void CreateViewContainer() {}
  virtual void DeleteViewContainer() {}

 private:
  AAX_CEffectParameters* EffectParameters = nullptr;
  AAX_IViewContainer* ViewContainer = nullptr;
};
