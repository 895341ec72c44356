#pragma once
// The creation of a GUI module's style at GUI start-up: the embedded style
// (made anew for each module, with the product's override merged into its
// definition), or, when that fails, the style that the saved style settings
// describe, shared through the window manager with every module whose
// settings match.

class YStyleBase;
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

// A style for the settings: the first registered style whose settings match,
// with one more reference; else a new textured style, registered, given the
// module and initialised from the settings. A failure releases the new style
// and passes on. (The window manager keeps the styles but knows no style
// class; making one belongs here.)
YStyleBase* AcquireStyle(YWindowsModule* module, const YXmlNode& settings);
