#pragma once
// The editor's settings files and web links. A settings file holds the
// plug-in's main preset state (what StorePreset writes: the public
// multiparameters and the stored modules) as one text line: "$", the base64
// text ("+" "-" alphabet) of the zlib-compressed YBX document "settings",
// then CR LF; the same text the main menu's "Copy settings" puts on the
// clipboard. Loading takes any stored form (YBX, XML text, the "$" line)
// through the document loader and its limits, then applies the state with
// its undo step.
//
// The links open the description's "wwwhelp" (else "www") page and a mail
// to its "email" address with the plug-in's name as subject. An empty
// address opens nothing; the user is told.

#include "core/YString.h"

class YAudioPlugin;
class YControl;
class YPluginGuiWindow;

namespace YEditorSettingsFiles {

inline constexpr char Extension[] = "settings";
inline constexpr char FilterLabel[] = "Settings files";
inline constexpr char WindowIdentifier[] = "SaveSettings";
inline constexpr char SaveTitle[] = "Save settings";
inline constexpr char LoadTitle[] = "Load settings";
inline constexpr char RootName[] = "settings";
inline constexpr char NoHelpAddressText[] = "This product has no documentation page.";
inline constexpr char NoMailAddressText[] = "This product has no support mail address.";
// Shown when the desktop has no program that opens a folder or document;
// {0} is what was to be opened.
inline constexpr char NoOpenerText[] =
    "No program to open it was found (xdg-open is not installed).\n\nIt is here:\n{0}";
// The manual's page, in its own folder of the user temporary folder.
inline constexpr char ManualFolderSuffix[] = " manual";
inline constexpr char ManualPageName[] = "index.html";

// The state as the settings file's line ("$" form, without CR LF).
YString MakeSettingsText(YAudioPlugin& plugin);
// Writes the settings line to the path (the old file replaced once the new
// one is complete); file errors raise.
void WriteSettingsFile(YAudioPlugin& plugin, const YString& path);
// Reads the path in any stored form and applies it; file, format and limit
// errors raise before anything is applied.
void ReadSettingsFile(YAudioPlugin& plugin, const YString& path);

}  // namespace YEditorSettingsFiles

// The file window's operations (Ctrl+click and Alt+click on "copyab"):
// cancelling does nothing; errors raise for the caller to show.
void SaveSettingsFile(YPluginGuiWindow& window);
void LoadSettingsFile(YPluginGuiWindow& window);
// The documentation page and the support mail (the "help" and "email"
// buttons, the main menu's entries).
// The description's "wwwhelp" page, else its "www" page, else the manual
// the editor writes (WriteEditorManual).
void OpenHelpPage(YPluginGuiWindow& window);
// Opens a folder or document with the desktop's opener; without one, says
// so and names it.
void OpenWithDesktop(YControl& window, const YString& path);
// Writes the editor's manual (the product's name, the editor's picture and
// the help of each control that has one) and returns its page's path.
YString WriteEditorManual(YPluginGuiWindow& window);
void OpenSupportMail(YPluginGuiWindow& window);
// Opens the web address, or tells the user (owned by the window) that there
// is none.
void OpenWebAddress(YControl& window, const YString& address, const char* missingText);
