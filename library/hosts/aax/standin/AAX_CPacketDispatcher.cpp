#include "hosts/aax/standin/AAX_CPacketDispatcher.h"

#include <cstring>

#include "hosts/aax/standin/AAX_CParameterManager.h"
#include "hosts/aax/standin/AAX_IController.h"

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, AAX_CParameterManager* parameters) {
  Controller = controller;
  Parameters = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex port) {
  if (!identifier) return AAX_ERROR_NULL_OBJECT;
  Registrations.push_back({identifier, port, true});
  return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty(AAX_CParamID identifier) {
  if (!identifier) return;
  for (auto& registration : Registrations)
    if (registration.Identifier == identifier) registration.Dirty = true;
}

AAX_Result AAX_CPacketDispatcher::Dispatch() {
  if (!Controller || !Parameters) return AAX_ERROR_NULL_OBJECT;
  AAX_Result result = AAX_SUCCESS;
  for (auto& registration : Registrations) {
    if (!registration.Dirty) continue;
    const AAX_IParameter* parameter = Parameters->GetParameterByID(registration.Identifier.c_str());
    if (!parameter) continue;
    registration.Dirty = false;
    unsigned char packet[4];
    bool flag = false;
    int32_t whole = 0;
    float real = 0;
    if (parameter->GetValueAsBool(&flag)) {
      whole = flag ? 1 : 0;
      std::memcpy(packet, &whole, 4);
    } else if (parameter->GetValueAsInt32(&whole)) {
      std::memcpy(packet, &whole, 4);
    } else if (parameter->GetValueAsFloat(&real)) {
      std::memcpy(packet, &real, 4);
    } else {
      real = float(parameter->GetNormalizedValue());
      std::memcpy(packet, &real, 4);
    }
    const AAX_Result posted = Controller->PostPacket(registration.Port, packet, sizeof packet);
    if (posted != AAX_SUCCESS) result = posted;
  }
  return result;
}
