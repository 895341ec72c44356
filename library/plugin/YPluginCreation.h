#pragma once
// The creation road shared by every host entry: from the product name a host
// entry passes to a constructed (not yet attached) product plug-in object.
//
//   std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
//   // the adapter attaches it to its interface (which initialises it)
//
// The host adapters add their own exception guard, their adapter and their
// null result.

#include <memory>

class YAudioPlugin;
struct YPluginCreationInfo;

// Builds the product's plug-in object from the creation information. Defined
// by the product. When the product's constructor fails, the user has been
// warned once with "Could not create plugin {0}.\n\nError: {1}" and the
// YException passes on; no plug-in exists then.
std::unique_ptr<YAudioPlugin> CreatePluginInstance(const YPluginCreationInfo& creation);

// The common steps of every host entry: converts the names (each byte becomes
// one UTF-16 unit), acquires the product's module (starting the framework on
// first use), fills the creation information and calls CreatePluginInstance.
// Never returns null. A YException passes on to the caller (after the one
// warning when the product's constructor failed); the module reference taken
// here is released again then. On success the plug-in object holds the
// module reference the creation needs until it is attached and destroyed.
std::unique_ptr<YAudioPlugin> CreateProductPlugin(const char* productName, const char* subName);
