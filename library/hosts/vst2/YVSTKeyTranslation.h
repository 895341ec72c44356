#pragma once
// TranslateKey: a keystroke a host hands to the plug-in's editor (VST 2.4
// onKeyDown/onKeyUp, VST 3 IPlugView::onKeyDown/onKeyUp) turned into the
// framework's character and key events for the editor window.
//
// A key that carries a character goes the character path: the case follows
// the window system's Shift bit (digits become their shifted symbols), a
// character event is sent on key down, and letters and digits then also send
// the key event of their key (letters upper case). Return (13) and back (8)
// send only their key event. A key without a character is looked up by its
// VST virtual key code; a code without a key code here is not handled. The
// modifiers the host reports are not used: the mouse position and the input
// state come from the window system.
//
// The key reaches the controls on a turn of the GUI's own (the installed
// GUI services' RunHostTurn), never on the host's stack: a dialog the key
// opens waits there, and the host's call returns with the dialog open.

#include <cstdint>

class YControl;

// Answers whether the editor window handled the character or the key event;
// false for an unknown key, without a window, and after a failure, so that
// the host keeps the key. A key whose dialog is still open when the host's
// call returns answers handled.
bool TranslateKey(char16_t character, uint8_t virtualKey, YControl* editorWindow, bool down);
