#pragma once
// YEditDialog: text entry for the whole editor (a new folder or preset name, a
// value typed as text, preset information) and read-only display of long
// reports. One window class serves the layouts; the modal functions return
// whether the user confirmed and hand back the text, the non-modal one
// delivers the confirmed text through its event. Enter in a single-line field
// confirms through "Ok"; "Cancel", Escape and the window's close give result
// 2 and leave the caller's strings as they were. Tests answer the modal ones
// through YModalScript.
//
//   YString name("New preset");
//   if (EditDialog(this, YString("Enter new preset name"), name)) Rename(name);
//
// Dialogs derived from it (the graph-from-expression dialog) and the value
// entry's panels put their extra controls into the extension panel.

#include <cstdint>

#include "core/YCharFilter.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "gui/YControl.h"

class YButton;
class YEditControl;
class YOnScreenKeyboard;
class YPanel;
class YSideLayout;
class YStackLayout;

class YEditDialog : public YControl {
 public:
  // The layouts.
  static constexpr int32_t ModeSingleLine = 0;
  static constexpr int32_t ModeMultiLine = 1;
  static constexpr int32_t ModeWithInfo = 2;
  // The mask character of hidden input.
  static constexpr char16_t MaskCharacter = u'#';

  // A top-level window owned by the parent's window, named for its saved
  // position, titled (no title bar when the title is empty), with the field
  // holding the text (all of it selected unless wideView), "Ok" and, with
  // withCancel, "Cancel". wideView lays it out for reading long texts: at
  // least a quarter of the screen wide, wrapped lines, no keyboard, no filter.
  YEditDialog(YControl* parent, const YString& windowName, const YString& title, const YString& text, bool withCancel,
              const YCharFilter& filter, bool mask, int32_t mode, bool wideView);
  // Disconnects every handler of the text event.
  ~YEditDialog() override;

  // The base's handling, then, when "Ok" closed the window, the text event
  // at once with the field's text.
  void OnWindowClosed() override;
  void OnConfirm();

  YEditControl* editor = nullptr;
  YEditControl* infoEditor = nullptr;
  YOnScreenKeyboard* keyboard = nullptr;
  // Empty; derived dialogs and value panels fill it.
  YPanel* extensionPanel = nullptr;
  YButton* okButton = nullptr;
  YButton* cancelButton = nullptr;
  YSideLayout* buttonRow = nullptr;
  YString title;
  // Fires at once with the field's text (Text) when the dialog is confirmed.
  YTextEvent onText;
};

// Single-line modal entry: on "Ok" the field's text goes into text and the
// answer is true; otherwise text stays and the answer is false.
bool EditDialog(YControl* parent, const YString& title, YString& text, bool withCancel = true,
                const YCharFilter& filter = YCharFilter::Any, bool mask = false);
// The same with a multi-line field.
bool EditDialogMultiLine(YControl* parent, const YString& title, YString& text, bool withCancel = true,
                         const YCharFilter& filter = YCharFilter::Any, bool mask = false);
// A name and, under it, an information text headed by infoLabel; on "Ok"
// both are stored.
bool EditDialogWithInfo(YControl* parent, const YString& title, YString& name, const YString& infoLabel, YString& info,
                        bool withCancel = true, const YCharFilter& filter = YCharFilter::Any, bool mask = false);
// A long text to read (and copy): the wide view with only "Ok".
void ShowMultiLineText(YControl* parent, const YString& title, const YString& text);

// The handler of the non-modal dialog: receives the confirmed text.
using YEditDialogHandler = YTextEvent::Handler;
// Opens a single-line dialog without a modal loop and returns it (the
// caller owns it); the handler hears the text each time "Ok" closes it.
YEditDialog* OpenEditDialog(YControl* parent, const YString& title, const YString& text,
                            const YEditDialogHandler& handler, bool withCancel = true,
                            const YCharFilter& filter = YCharFilter::Any, bool mask = false);
