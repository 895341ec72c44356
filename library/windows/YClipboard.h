#pragma once
// The system clipboard's text. Edit fields copy and paste text; the main menu
// and the preset manager put whole settings trees on it as text and read them
// back. The window system owns the native side (YClipboardBackend); without
// one the operations raise the clipboard's errors.
//
// Errors are YExceptions (code 0) whose message is one of the texts below
// with the reason appended:
//   "Error opening system clipboard. "    the clipboard could not be taken
//   "Error accessing system clipboard. "  the owner did not answer in time
//   "No data present in clipboard. "      no owner, no text, or more than
//                                         MaxPasteBytes
//
// Text read from the clipboard is normalised: it ends at the first zero
// unit, every CR becomes LF (so CR LF gives two LF), and the control
// characters 1-31 other than tab and LF are removed.

#include <cstdint>

#include "core/YString.h"

class YXmlNode;

// The native clipboard, as the window system provides it.
class YClipboardBackend {
 public:
  virtual ~YClipboardBackend() = default;
  // Takes the clipboard and offers the text. Raises "Error opening system
  // clipboard. " when the clipboard cannot be taken.
  virtual void SetText(const YString& text) = 0;
  // The text another program (or this one) offers, not yet normalised.
  virtual YString GetText() = 0;
};

namespace YClipboard {

// Pastes of more text than this are refused: the data comes from other
// programs.
inline constexpr int64_t MaxPasteBytes = int64_t(16) << 20;

inline constexpr char OpenError[] = "Error opening system clipboard. ";
inline constexpr char AccessError[] = "Error accessing system clipboard. ";
inline constexpr char NoDataError[] = "No data present in clipboard. ";

// Raises the clipboard error text followed by the reason.
[[noreturn]] void Raise(const char* text, const char* reason);

// The normalisation of pasted text (see above).
YString NormaliseText(const YString& text);

}  // namespace YClipboard

void ClipboardSetText(const YString& text);
// The clipboard text, normalised.
YString ClipboardGetText();
// Puts a settings tree on the clipboard: compact as SaveToText's "$" form,
// else as XML text.
void ClipboardCopyXml(const YXmlNode& node, bool compact);
// Loads the clipboard text into the node through the document loader (and
// its limits); an empty text clears the node.
void ClipboardPasteXml(YXmlNode& node);
