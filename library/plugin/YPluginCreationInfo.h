#pragma once
// YPluginCreationInfo: which product a plug-in object belongs to. A host entry
// fills one for the product's own plug-in; every plug-in keeps a copy and
// hands it to the plug-ins it nests (modules, bands), so they share the
// module object and product name of their owner.

#include "core/YString.h"

class YModule;

struct YPluginCreationInfo {
  // Looks the module up under the product name (case-insensitive). The
  // module is not counted: the plug-in takes its own reference when it is
  // attached to a host interface. Null when no module is registered.
  YPluginCreationInfo(const YString& product, const YString& sub);

  YModule* module;
  // The product name as the entry received it ("Tarnwick").
  YString productName;
  // Distinguishes variants of one product; only extends folder names.
  YString subName;
};
