#pragma once
// HtmlToPlainText: turns a short text that may hold the framework's HTML-like
// markup (line breaks, tags, character entities) into plain text, for places
// that show a name inside a message, such as a preset's name in a question.

#include "core/YString.h"

// In place, in this order: "<br />", "<br/>" and "<br>" (exactly, case
// matters) become line feeds; every tag from "<" to the next ">" is removed
// (an unclosed "<" and everything after it stay); every remaining ">" is
// removed; the XML character entities are decoded; every "&nbsp;" then
// becomes a space. Never fails.
void HtmlToPlainText(YString& text);
