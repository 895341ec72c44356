#pragma once
// The host's view container of an effect's GUI: the native window the host
// provides for the view, the size the host gives it, and the host's own
// handling of presses on the plug-in's parameter controls.

#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"

// What the native pointer of a container is.
enum AAX_EViewContainerType : int32_t {
  AAX_eViewContainer_Type_NULL = 0,
  // A native window of the platform's window system; on Linux an X window
  // id carried in the pointer.
  AAX_eViewContainer_Type_NativeWindow = 3,
};

// The size of a view: the vertical extent (height) first.
struct AAX_Point {
  float vert = 0.0f;
  float horz = 0.0f;
};

// Modifier bits of the container's mouse calls.
inline constexpr uint32_t AAX_eModifiers_SecondaryButton = 0x10;

class AAX_IViewContainer {
 public:
  virtual ~AAX_IViewContainer() = default;

  virtual int32_t GetType() = 0;
  virtual void* GetPtr() = 0;
  // The keyboard modifiers the host sees now.
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  // Asks the host to give the view this size.
  virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
  // A press or release on the control of a parameter, for the host's own
  // parameter handling.
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID identifier, uint32_t modifiers) = 0;
  virtual AAX_Result HandleParameterMouseUp(AAX_CParamID identifier, uint32_t modifiers) = 0;
};
