#include "modules/YProcessingModules.h"

#include "modules/YSFVolumePanorama.h"
#include "modules/YSaturator.h"
#include "modules/YSaturatorMB.h"
#include "modules/YSpectralDynamics.h"
#include "plugin/YModuleType.h"

bool RegisterProcessingModuleTypes() {
  bool registered = true;
  registered = RegisterModuleTypeFactory(YString(YSFVolumePanorama::TypeName), &YSFVolumePanorama::Create) &&
               registered;
  registered = RegisterModuleTypeFactory(YString(YSaturator::TypeName), &YSaturator::Create) && registered;
  registered = RegisterModuleTypeFactory(YString(YSaturatorMB::TypeName), &YSaturatorMB::Create) && registered;
  registered = RegisterModuleTypeFactory(YString(YSpectralDynamics::TypeName), &YSpectralDynamics::Create) &&
               registered;
  registered = RegisterModuleTypeFactory(YString(YSpectralDynamics::ExTypeName), &YSpectralDynamics::CreateEx) &&
               registered;
  return registered;
}
