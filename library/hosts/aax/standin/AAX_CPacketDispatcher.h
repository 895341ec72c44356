#pragma once
// Carries parameter values to the algorithm: each registered parameter is
// posted to its data-in port as one 4-byte packet whenever it changed since the
// last dispatch. A bool parameter posts an int32 0 or 1, an int32 parameter its
// value, a float parameter its value, any other its normalized value as a float.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/aax/standin/AAXTypes.h"

class AAX_CParameterManager;
class AAX_IController;

class AAX_CPacketDispatcher {
 public:
  void Initialize(AAX_IController* controller, AAX_CParameterManager* parameters);

  // The parameter's value goes to `port` as a single-value packet. A parameter
  // starts out changed, so the first dispatch posts its value. Null gives
  // AAX_ERROR_NULL_OBJECT.
  AAX_Result RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex port);
  // Marks a registered parameter as changed; others are ignored.
  void SetDirty(AAX_CParamID identifier);
  // Posts every changed parameter through the controller. Parameters the
  // manager does not hold are skipped.
  AAX_Result Dispatch();
  void Clear() { Registrations.clear(); }

 private:
  struct Registration {
    std::string Identifier;
    AAX_CFieldIndex Port;
    bool Dirty;
  };
  std::vector<Registration> Registrations;
  AAX_IController* Controller = nullptr;
  AAX_CParameterManager* Parameters = nullptr;
};
