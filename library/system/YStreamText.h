#pragma once
// Stream text helpers: reading a line or the rest of a stream as text, the
// hexadecimal text of a stream's bytes, and the framework's base64 form.
//
// Binary data that travels inside text (binary settings values in XML, a whole
// compressed settings document on the clipboard) is written as "$" followed by
// base64 in the alphabet A-Z a-z 0-9 "+" "-" with "=" padding and no line
// breaks, so the text needs no escaping in file names, XML attributes or URLs.
// Readers accept that form and, without the "$", pairs of hexadecimal digits.
//
// Bytes read as text are taken as Latin-1: each byte becomes one code unit of
// the same value (no UTF-8 decoding).

#include <cstdint>

#include "core/YBase64.h"
#include "core/YString.h"
#include "system/YStream.h"

// Reads one line (CR dropped; LF or a zero byte ends it) into text. Returns
// false only when the stream was already at its end; an empty line is true.
bool TryReadTextLine(YStream& stream, YString& text);
// As TryReadTextLine; at the end of the stream raises "Could not load a line
// from stream." (code 256).
YString ReadTextLine(YStream& stream);

// The rest of the stream (from the start with rewind) as text: zero bytes
// become LF, then control characters other than tab and LF are removed.
void ReadAllText(YStream& stream, YString& text, bool rewind);

// Two upper-case hexadecimal digits per byte of the rest of the stream (from
// the start with rewind).
void HexEncode(YStream& stream, YString& text, bool rewind);

// The base64 text of the rest of the stream (from the start with rewind),
// after a "$" when dollar is true.
void EncodeBase64Text(YStream& stream, YString& text, bool rewind, bool dollar);

// Writes the bytes a text stands for to target and returns their number.
// In dollar mode a text starting with "$" is base64, any other text pairs of
// hexadecimal digits (an odd last digit is ignored; a non-digit raises "Invalid
// character to be converted to a number." after the bytes before it were
// written). Without dollar mode the whole text is base64. Base64 decoding
// skips LF, ends at "=", and stops at any other invalid character, keeping
// the complete groups decoded before it; it never raises.
int32_t DecodeBase64Text(YStream& target, const YString& text, bool dollarMode);
