#pragma once
// RegisterProcessingModuleTypes: hands the factory of every processing module
// of this folder to the module-type registry (RegisterModuleTypeFactory),
// under the main name of its type ("VolPan", ...). The product calls it on
// its creation road before a chain is built; a static library would drop a
// registration made by a static initialiser. Calling it again changes
// nothing. Returns false when another factory already holds one of the names.

bool RegisterProcessingModuleTypes();
