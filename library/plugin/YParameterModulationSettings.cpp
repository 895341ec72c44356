#include "plugin/YParameterModulation.h"

void YParameterModulation::Serialize(const YSettingsArchive&) {}
