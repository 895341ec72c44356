#include "dsp/modules/YProcessingModules.h"

#include "dsp/modules/YSFVolumePanorama.h"
#include "dsp/modules/YSaturator.h"
#include "plugin/YModuleType.h"

bool RegisterProcessingModuleTypes() {
  bool registered = true;
  registered = RegisterModuleTypeFactory(YString(YSFVolumePanorama::TypeName), &YSFVolumePanorama::Create) && registered;
  registered = RegisterModuleTypeFactory(YString(YSaturator::TypeName), &YSaturator::Create) && registered;
  return registered;
}
