#pragma once
// The creation of a GUI module's style at GUI start-up: the embedded style
// (made anew for each module, with the product's override merged into its
// definition), or, when that fails, the style that the saved style settings
// describe, shared through the window manager with every module whose
// settings match.

class YWindowsModule;
class YXmlNode;

// The embedded style's resource in the framework's resource container.
inline constexpr char EmbeddedStyleResourceName[] = "ystyle";

// Gives the module a style: the embedded one; else the style of the settings
// file (with the override merged in when the shared file was read for a
// module with its own settings); else the style of the override (or of what
// was read). Raises "No style couldn't be created. Ensure you have any fonts
// installed in your operating system. Consider reinstalling the software
// and/or operating system." when every way fails. The override may be null.
void CreateStyle(YWindowsModule& module, const YXmlNode* override);
