#pragma once
// The byte forms of a text at the framework's edges: 8-bit characters for
// interfaces that take narrow text, UTF-16 code units for wide ones. Where the
// string already holds the wanted form, the result borrows its storage instead
// of copying: a borrowed block is valid only while that string lives, is not
// changed and is not relocated.

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YString.h"

// The text as 8-bit characters, plus a zero byte with terminate. A literal is
// borrowed; UTF-16 text is copied, code units from 256 up replaced by the low
// byte of their base letter (so U+0101 gives 'a', U+20AC gives 0xAC).
YBuffer GetCharBuffer(const YString& text, bool terminate);
// The text as UTF-16 code units (size in bytes), plus a zero unit with
// terminate. UTF-16 text is borrowed; a literal is widened into a copy.
YBuffer GetWideBuffer(const YString& text, bool terminate);
