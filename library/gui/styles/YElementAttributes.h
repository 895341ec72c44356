#pragma once
// The attribute rules every element reader of the textured style shares: a
// missing attribute keeps the caller's default (usually the value of the
// record the element inherits from); integers are read as int32 and bytes
// keep the low 8 bits; colours are eight hexadecimal digits red, green, blue,
// alpha (any other length: opaque), an empty text keeping the default; words
// are looked up without regard to case and accents in fixed word lists.
// Attribute names match without regard to case (YHashedName).

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YKeywordTable.h"
#include "core/YString.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

// The key prefix followed by the name ("label" + "changecolortomain0").
YHashedName ElementKey(YTextView prefix, const char* name);

int32_t ReadElementInt(const YXmlNode& node, const YHashedName& key, int32_t defaultValue);
uint8_t ReadElementByte(const YXmlNode& node, const YHashedName& key, uint8_t defaultValue);
bool ReadElementBool(const YXmlNode& node, const YHashedName& key, bool defaultValue);
double ReadElementDouble(const YXmlNode& node, const YHashedName& key, double defaultValue);
// A colour attribute: its text when not empty, else the default.
YColor ReadElementColor(const YXmlNode& node, const YHashedName& key, YColor defaultValue);

// How a word attribute that is present but empty reads.
enum class EmptyWord { GivesFallback, KeepsDefault };
// A word attribute: missing gives the default; an unknown word gives the
// fallback, and so does an empty one unless empty keeps the default.
int32_t ReadElementWord(const YXmlNode& node, const YHashedName& key, const YKeywordTableBase& words,
                        int32_t defaultValue, int32_t fallback, EmptyWord empty);

// A font index 0-7 ("normal" ... "large4"): missing gives the default, a name
// outside the list (the empty one too) gives 0 ("normal").
int32_t ReadFontIndex(const YXmlNode& node, const YHashedName& key, int32_t defaultValue);

// Integer helpers of the element arithmetic on definition values, which may
// hold any int32: a 64-bit value limited to the int32 range, and a double
// truncated toward zero as the processor does (NaN and values outside the
// range give INT32_MIN).
int32_t SaturateToInt32(int64_t value);
int32_t TruncateToInt32(double value);
