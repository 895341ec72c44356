#pragma once
// The two configuration files of the plug-in core, both settings documents in
// any stored form, living in the user data folder of a module:
// - "YPluginConfiguration.xml": process-wide switches, only ever read (once,
//   by the first plug-in object);
// - "GlobalConfiguration.xml": the editor's per-module choices (the "GUI"
//   layout index among others), read and written whenever they change.
// A missing or unreadable file gives an empty node named "Configuration", so
// every key takes its default; nothing is reported.
//
//   YXmlNode node;
//   LoadGlobalConfigurationFile(plugin, node, false);
//   node.SetAttribute(YHashedName::FromAscii("GUI"), YVariant(int32_t(2)));
//   SaveGlobalConfigurationFile(plugin, node);

#include "core/YString.h"

class YAudioPluginRoot;
class YXmlNode;

inline constexpr char PluginConfigurationFileName[] = "YPluginConfiguration.xml";
inline constexpr char GlobalConfigurationFileName[] = "GlobalConfiguration.xml";
inline constexpr char ConfigurationRootName[] = "Configuration";
// Sub-elements of this name are never written into "GlobalConfiguration.xml".
inline constexpr char BandPluginDefaultSettingsName[] = "BandPluginDefaultSettings";

// Fills node from "YPluginConfiguration.xml" in the user data folder of the
// module named moduleName (no default copied from the shared folder).
void LoadPluginConfiguration(YXmlNode& node, const YString& moduleName);

// The path of "GlobalConfiguration.xml" for the plug-in: the user data folder
// of its module (the product name when it has none), or with byPluginName the
// user data folder of a module named after the plug-in.
YString GetGlobalConfigurationPath(const YAudioPluginRoot& plugin, bool byPluginName);

// Fills node from the plug-in's "GlobalConfiguration.xml".
void LoadGlobalConfigurationFile(const YAudioPluginRoot& plugin, YXmlNode& node, bool byPluginName);

// Names node "Configuration", drops its "BandPluginDefaultSettings"
// sub-elements and saves it compressed to the plug-in's
// "GlobalConfiguration.xml". Failures raise a YException.
void SaveGlobalConfigurationFile(const YAudioPluginRoot& plugin, YXmlNode& node);
