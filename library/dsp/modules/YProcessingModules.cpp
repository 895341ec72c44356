#include "dsp/modules/YProcessingModules.h"

#include "dsp/modules/YSFVolumePanorama.h"
#include "plugin/YModuleType.h"

bool RegisterProcessingModuleTypes() {
  bool registered = true;
  registered = RegisterModuleTypeFactory(YString(YSFVolumePanorama::TypeName), &YSFVolumePanorama::Create) && registered;
  return registered;
}
