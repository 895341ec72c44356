#include "core/YCodec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/YException.h"

namespace ycodec_test {

namespace {

using Bytes = std::vector<unsigned char>;

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

std::u16string UnitsOf(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return units;
}

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

Bytes BytesOf(const YBuffer& block) {
  if (block.GetSize() == 0) return {};
  return Bytes(block.GetData(), block.GetData() + block.GetSize());
}

YString DecodeBytes(const YCodec& codec, const Bytes& bytes) {
  return codec.Decode(YBuffer::Borrow(bytes.data(), int64_t(bytes.size())));
}

const YCodec& Find(const char* name) { return *YCodec::Find(YString::FromCString(name)); }

// ---- glibc's converters, the reference nobody here wrote ----

// Converts with iconv(3); false when the converter refuses the input.
bool Iconv(const char* to, const char* from, const Bytes& input, Bytes& output) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) ADD_FAILURE() << "iconv does not know " << from << " or " << to;
  if (cd == iconv_t(-1)) return false;
  output.assign(input.size() * 4 + 16, 0);
  Bytes source = input;
  char* in = reinterpret_cast<char*>(source.data());
  size_t inLeft = source.size();
  char* out = reinterpret_cast<char*>(output.data());
  size_t outLeft = output.size();
  bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0;
  if (ok) ok = iconv(cd, nullptr, nullptr, &out, &outLeft) != size_t(-1);  // flush held characters
  iconv_close(cd);
  output.resize(output.size() - outLeft);
  return ok;
}

Bytes LittleEndian(const std::u16string& units) {
  Bytes out;
  for (char16_t unit : units) {
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return out;
}

std::u16string FromLittleEndian(const Bytes& bytes) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) units += char16_t(bytes[i] | (bytes[i + 1] << 8));
  return units;
}

// ---- the code pages and the places where they deliberately differ from glibc ----

struct CodePageReference {
  const char* Name;   // canonical name
  const char* Glibc;  // glibc's name for the same table
};

const CodePageReference References[CodePageCount] = {
    {"KOI8-R", "KOI8-R"},           {"KOI8-U", "KOI8-U"},
    {"ISO-8859-2", "ISO-8859-2"},   {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},   {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},   {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},   {"ISO-8859-9", "ISO-8859-9"},
    {"ISO-8859-10", "ISO-8859-10"}, {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-14", "ISO-8859-14"}, {"ISO-8859-16", "ISO-8859-16"},
    {"IBM850", "IBM850"},           {"IBM874", "CP874"},
    {"IBM866", "IBM866"},           {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},     {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},     {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},     {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},     {"windows-1258", "CP1258"},
    {"Apple Roman", "MACINTOSH"},   {"roman8", "HP-ROMAN8"},
};

struct Difference {
  const char* Name;
  int First;  // byte range
  int Last;
  char16_t Character;
};

const Difference Differences[] = {
    {"ISO-8859-7", 0xA4, 0xA5, 0xFFFD},   // the 1987 table: no euro, no drachma
    {"ISO-8859-7", 0xAA, 0xAA, 0xFFFD},   // nor ypogegrammeni
    {"ISO-8859-8", 0xAF, 0xAF, 0x203E},   // overline
    {"ISO-8859-8", 0xFD, 0xFE, 0xFFFD},   // no direction marks
    {"roman8", 0x80, 0x9F, 0xFFFD},       // no C1 controls
    {"Apple Roman", 0xC6, 0xC6, 0x2206},  // increment, as in Apple's table
};

// The character glibc gives for one byte on its own, or U+FFFD when it
// refuses the byte.
char16_t GlibcCharacter(const char* charset, unsigned char byte) {
  Bytes output;
  if (!Iconv("UTF-16LE", charset, Bytes{byte}, output)) return 0xFFFD;
  const std::u16string units = FromLittleEndian(output);
  EXPECT_EQ(units.size(), 1u) << charset << " byte " << int(byte);
  return units.empty() ? 0 : units[0];
}

const Difference* FindDifference(const char* name, int byte) {
  for (const Difference& d : Differences) {
    if (std::strcmp(d.Name, name) == 0 && byte >= d.First && byte <= d.Last) return &d;
  }
  return nullptr;
}

}  // namespace

// ---- finding codecs ----

TEST(YCodec, FindsCodecsByNameAndAlias) {
  struct Case {
    const char* Name;
    const char* Expected;
  };
  const Case cases[] = {
      {"", "ascii"},
      {"utf8", "utf8"},
      {"UTF-8", "utf8"},
      {"Utf-16", "utf16"},
      {"utf16", "utf16"},
      {"latin2", "ISO-8859-2"},
      {"LaTiN2", "ISO-8859-2"},
      {"iso-ir-101", "ISO-8859-2"},
      {"ISO-8859-1", "windows-1252"},
      {"iso-8859-1", "windows-1252"},
      {"KOI8-RU", "KOI8-U"},
      {"ISO 8859-8-I", "ISO-8859-8"},
      {"ISO-8859-10:1992", "ISO-8859-10"},
      {"apple roman", "Apple Roman"},
      {"HP-ROMAN8", "roman8"},
      {"cp874", "IBM874"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(Find(c.Name).GetName()), c.Expected) << c.Name;
  }
  // The same object every time.
  EXPECT_EQ(YCodec::Find(YString("latin2")), YCodec::Find(YString("ISO-8859-2")));
}

TEST(YCodec, FindsEveryNameOfEveryCodePage) {
  for (int32_t i = 0; i < CodePageCount; ++i) {
    const YCodec* codec = YCodec::GetCodePageCodec(i);
    EXPECT_EQ(Narrow(codec->GetName()), CodePages[i].Names[0]);
    for (const char* name : CodePages[i].Names) {
      if (name == nullptr) break;
      EXPECT_EQ(YCodec::Find(YString::FromCString(name)), codec) << name;
    }
  }
  EXPECT_THROW(YCodec::GetCodePageCodec(CodePageCount), YException);
}

TEST(YCodec, UnknownNamesRaise) {
  for (const char* name : {"ascii", "latin9", "utf-32", "ISO-8859-15", "KOI8"}) {
    try {
      YCodec::Find(YString::FromCString(name));
      ADD_FAILURE() << name << " was found";
    } catch (const YException& e) {
      EXPECT_EQ(Narrow(e.GetMessage()), std::string("No codec found for encoding ") + name + ".");
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

TEST(YCodec, NameMapIsBuiltAgainAfterRelease) {
  YCodec::ReleaseTables();
  EXPECT_EQ(Narrow(Find("greek").GetName()), "ISO-8859-7");
  YCodec::ReleaseTables();
  EXPECT_EQ(Narrow(Find("hebrew").GetName()), "ISO-8859-8");
}

// ---- code pages against glibc ----

TEST(YCodecCodePages, DecodeAsGlibcExceptTheDeliberateDifferences) {
  for (int32_t i = 0; i < CodePageCount; ++i) {
    const CodePageReference& ref = References[i];
    const YCodec& codec = *YCodec::GetCodePageCodec(i);
    ASSERT_EQ(Narrow(codec.GetName()), ref.Name);
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
      const YString text = DecodeBytes(codec, Bytes{static_cast<unsigned char>(byte)});
      ASSERT_EQ(text.GetLength(), 1) << ref.Name << " byte " << byte;
      const Difference* difference = FindDifference(ref.Name, byte);
      const char16_t expected = difference ? difference->Character : GlibcCharacter(ref.Glibc, uint8_t(byte));
      EXPECT_EQ(int(text[0]), int(expected)) << ref.Name << " byte 0x" << std::hex << byte;
    }
  }
}

TEST(YCodecCodePages, DeliberateDifferencesReallyDifferFromGlibc) {
  // Guards the list above: an entry glibc already agrees with is a stale entry.
  for (const Difference& d : Differences) {
    const char* glibc = nullptr;
    for (const CodePageReference& ref : References) {
      if (std::strcmp(ref.Name, d.Name) == 0) glibc = ref.Glibc;
    }
    ASSERT_NE(glibc, nullptr);
    for (int byte = d.First; byte <= d.Last; ++byte) {
      EXPECT_NE(int(GlibcCharacter(glibc, uint8_t(byte))), int(d.Character)) << d.Name << " " << byte;
    }
  }
}

TEST(YCodecCodePages, Windows874IsGlibcsIbm874Too) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(GlibcCharacter("IBM874", uint8_t(byte)), GlibcCharacter("CP874", uint8_t(byte))) << byte;
  }
}

TEST(YCodecCodePages, EncodeIsTheInverseOfDecode) {
  for (int32_t i = 0; i < CodePageCount; ++i) {
    const YCodec& codec = *YCodec::GetCodePageCodec(i);
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
      const YString text = DecodeBytes(codec, Bytes{static_cast<unsigned char>(byte)});
      const Bytes encoded = BytesOf(codec.Encode(text, false));
      if (text[0] == 0xFFFD) {
        EXPECT_TRUE(encoded.empty()) << CodePages[i].Names[0] << " byte " << byte;
      } else {
        EXPECT_EQ(encoded, Bytes{static_cast<unsigned char>(byte)}) << CodePages[i].Names[0] << " byte " << byte;
      }
    }
  }
}

TEST(YCodecCodePages, AppleRomanFollowsApplesTable) {
  const YCodec& roman = Find("Apple Roman");
  struct Case {
    unsigned char Byte;
    char16_t Character;
  };
  const Case cases[] = {
      {0xC6, u'\u2206'},  // increment (glibc: Greek capital delta)
      {0xDB, u'\u20AC'},  // euro, since Mac OS 8.5
      {0xBD, u'\u03A9'},  // Greek capital omega
      {0xF0, u'\uE01E'},  // the Apple logo, kept in glibc's private-use place
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsOf(DecodeBytes(roman, {c.Byte})), std::u16string(1, c.Character)) << int(c.Byte);
    EXPECT_EQ(BytesOf(roman.Encode(Wide(std::u16string(1, c.Character)), false)), Bytes{c.Byte}) << int(c.Byte);
  }
  // Delta is not in the page: nothing is written for it.
  EXPECT_EQ(BytesOf(roman.Encode(Wide(u"a\u0394b"), false)), (Bytes{'a', 'b'}));
}

TEST(YCodecCodePages, Windows1252) {
  const YCodec& cp1252 = Find("windows-1252");
  EXPECT_EQ(UnitsOf(DecodeBytes(cp1252, {0x80})), u"\u20AC");
  EXPECT_EQ(UnitsOf(DecodeBytes(Find("ISO-8859-1"), {0x80, 0x41})), u"\u20ACA");
  EXPECT_EQ(BytesOf(cp1252.Encode(Wide(u"\u20AC"), false)), Bytes{0x80});
  // Characters the page cannot hold are left out; the terminator stays.
  EXPECT_EQ(BytesOf(cp1252.Encode(Wide(u"a\u4E00b"), true)), (Bytes{'a', 'b', 0}));
  // An 8-bit literal is Latin-1.
  EXPECT_EQ(BytesOf(cp1252.Encode(YString::FromCString("\xE9"), false)), Bytes{0xE9});
}

TEST(YCodecCodePages, DecodeStopsAtZeroAndKeepsAscii) {
  for (int32_t i = 0; i < CodePageCount; ++i) {
    const YCodec& codec = *YCodec::GetCodePageCodec(i);
    EXPECT_EQ(Narrow(DecodeBytes(codec, {'A', 'z', 0, 'B'})), "Az") << CodePages[i].Names[0];
  }
}

TEST(YCodecCodePages, ReverseMapsBuiltConcurrentlyAgree) {
  YCodec::ReleaseTables();
  const YCodec& koi8 = Find("KOI8-R");
  Bytes all;
  for (int byte = 0x80; byte <= 0xFF; ++byte) all.push_back(static_cast<unsigned char>(byte));
  const YString text = DecodeBytes(koi8, all);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      if (BytesOf(koi8.Encode(text, false)) != all) ++wrong;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---- ascii ----

TEST(YCodecAscii, EncodeFoldsOrCutsWideCharacters) {
  struct Case {
    char16_t Character;
    unsigned char Byte;
  };
  const Case cases[] = {
      {u'\u00E9', 0xE9},  // below 256: itself
      {u'\u0107', 'c'},   // c with acute: its base letter
      {u'\u0141', 'A'},   // L with stroke has no base letter: low eight bits
      {u'\u263A', 0x3A},  // low eight bits
  };
  const YCodec& ascii = Find("");
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(ascii.Encode(Wide(std::u16string(1, c.Character)), false)), Bytes{c.Byte}) << int(c.Character);
  }
  EXPECT_EQ(BytesOf(ascii.Encode(YString("ab"), true)), (Bytes{'a', 'b', 0}));
  EXPECT_EQ(UnitsOf(DecodeBytes(ascii, {0xE9, 0x80, 0, 'x'})), u"\u00E9\u0080");
}

// ---- UTF-8 ----

TEST(YCodecUtf8, Decode) {
  struct Case {
    Bytes Input;
    std::u16string Expected;
  };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 'A'}, u"A"},            // byte order mark dropped
      {{'A', 0xEF, 0xBB, 0xBF, 'B'}, u"AB"},      // wherever it stands
      {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},  // surrogate pair
      {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF"},
      {{0xC3, 'A'}, u"\u0001"},      // broken: the interrupting byte is consumed
      {{0x80, 'A'}, u"A"},           // stray continuation byte skipped
      {{0xF8, 0xFF, 'A'}, u"A"},     // bytes that start nothing
      {{'A', 0, 'B'}, u"A"},         // zero ends the text
      {{0xC3, 0, 'B'}, u"\u0001B"},  // a zero inside a sequence is the interrupting byte
      {{0xE2, 0x82}, u""},           // open at the end: nothing
      {{0xC0, 0xAF}, u"\uFFFD"},     // overlong forms
      {{0xC1, 0xBF, 'x'}, u"\uFFFDx"},
      {{0xE0, 0x80, 0xAF}, u"\uFFFD"},
      {{0xE0, 0x9F, 0xBF}, u"\uFFFD"},
      {{0xF0, 0x80, 0x80, 0xAF}, u"\uFFFD"},
      {{0xF0, 0x8F, 0xBF, 0xBF}, u"\uFFFD"},
      {{0xC0, 0x80, 'x'}, u"\uFFFDx"},        // overlong zero ends nothing
      {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD"},  // beyond U+10FFFF
      {{0xF7, 0xBF, 0xBF, 0xBF}, u"\uFFFD"},
      {{0xE0, 0xA0, 0x80}, u"\u0800"},  // shortest forms at the limits
      {{0xC2, 0x80}, u"\u0080"},
      {{0xF0, 0x90, 0x80, 0x80}, u"\U00010000"},
      {{0xED, 0xA0, 0x80}, std::u16string(1, char16_t(0xD800))},  // an encoded surrogate passes
  };
  const YCodec& utf8 = Find("utf-8");
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsOf(DecodeBytes(utf8, c.Input)), c.Expected) << ::testing::PrintToString(c.Input);
  }
  EXPECT_TRUE(utf8.Decode(YBuffer()).IsEmpty());
}

TEST(YCodecUtf8, Encode) {
  struct Case {
    std::u16string Input;
    Bytes Expected;
  };
  const Case cases[] = {
      {u"\U0001F600x", {0xF0, 0x9F, 0x98, 0x80, 'x'}},
      {std::u16string{char16_t(0xD83D), u'x'}, {}},     // a broken pair: both units dropped
      {std::u16string{char16_t(0xDE00), u'x'}, {'x'}},  // a lone low surrogate dropped
      {std::u16string{u'x', char16_t(0xD83D)}, {'x'}},  // a high surrogate at the end dropped
      {u"\u00E9\u20AC", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {u"\u07FF\u0800\uFFFF", {0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
      // The whole top plane is written in the four-byte form, the unit after the pair kept.
      {u"\U0010FE01y", {0xF4, 0x8F, 0xB8, 0x81, 'y'}},
      {u"\U0010FEFFy", {0xF4, 0x8F, 0xBB, 0xBF, 'y'}},
      {u"\U0010FFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  const YCodec& utf8 = Find("utf8");
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(utf8.Encode(Wide(c.Input), false)), c.Expected) << ::testing::PrintToString(c.Input);
  }
  EXPECT_EQ(BytesOf(utf8.Encode(YString::FromCString("\xE9"), false)), (Bytes{0xC3, 0xA9}));
  const YBuffer terminated = utf8.Encode(YString("ab"), true);
  EXPECT_EQ(BytesOf(terminated), (Bytes{'a', 'b', 0}));
  EXPECT_FALSE(terminated.IsBorrowed());
  EXPECT_EQ(BytesOf(utf8.Encode(YString(), true)), Bytes{0});
}

namespace {

// Random well-formed text: ASCII, two- and three-byte characters and pairs,
// never a surrogate on its own, never U+FEFF or U+0000 (the decoder drops
// and stops at those).
std::u16string RandomText(std::mt19937& random, int length) {
  std::u16string text;
  std::uniform_int_distribution<int> kind(0, 3);
  while (int(text.size()) < length) {
    uint32_t cp = 0;
    switch (kind(random)) {
      case 0:
        cp = std::uniform_int_distribution<uint32_t>(1, 0x7F)(random);
        break;
      case 1:
        cp = std::uniform_int_distribution<uint32_t>(0x80, 0x7FF)(random);
        break;
      case 2:
        cp = std::uniform_int_distribution<uint32_t>(0x800, 0xFFFF)(random);
        break;
      default:
        cp = std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(random);
        break;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF) continue;
    if (cp >= 0x10000) {
      text += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      text += char16_t(cp);
    }
  }
  return text;
}

}  // namespace

TEST(YCodecUtf8, RoundTripsAgainstIconv) {
  std::mt19937 random(1234);
  const YCodec& utf8 = Find("utf8");
  for (int round = 0; round < 200; ++round) {
    const std::u16string text = RandomText(random, 1 + round);
    Bytes reference;
    ASSERT_TRUE(Iconv("UTF-8", "UTF-16LE", LittleEndian(text), reference));
    EXPECT_EQ(BytesOf(utf8.Encode(Wide(text), false)), reference) << "round " << round;
    EXPECT_EQ(UnitsOf(DecodeBytes(utf8, reference)), text) << "round " << round;
  }
}

TEST(YCodecUtf8, IconvRefusesWhatTheDecoderReplaces) {
  const Bytes refused[] = {
      {0xC0, 0xAF}, {0xE0, 0x80, 0xAF}, {0xF0, 0x80, 0x80, 0xAF}, {0xF4, 0x90, 0x80, 0x80}, {0xC3, 'A'},
  };
  for (const Bytes& input : refused) {
    Bytes output;
    EXPECT_FALSE(Iconv("UTF-16LE", "UTF-8", input, output)) << ::testing::PrintToString(input);
    const std::u16string decoded = UnitsOf(DecodeBytes(Find("utf8"), input));
    ASSERT_FALSE(decoded.empty());
    EXPECT_TRUE(decoded[0] == 0xFFFD || decoded[0] == 0x0001);
  }
}

// ---- UTF-16 ----

TEST(YCodecUtf16, RoundTripsAgainstIconv) {
  std::mt19937 random(99);
  const YCodec& utf16 = Find("utf16");
  for (int round = 0; round < 100; ++round) {
    const std::u16string text = RandomText(random, 1 + round);
    Bytes utf8;
    ASSERT_TRUE(Iconv("UTF-8", "UTF-16LE", LittleEndian(text), utf8));
    Bytes reference;
    ASSERT_TRUE(Iconv("UTF-16LE", "UTF-8", utf8, reference));
    EXPECT_EQ(BytesOf(utf16.Encode(Wide(text), false)), reference);
    EXPECT_EQ(UnitsOf(DecodeBytes(utf16, reference)), text);
  }
}

TEST(YCodecUtf16, BlockRules) {
  const YCodec& utf16 = Find("utf-16");
  EXPECT_EQ(UnitsOf(DecodeBytes(utf16, {'a', 0, 'b', 0, 'c'})), u"ab");      // odd last byte ignored
  EXPECT_EQ(UnitsOf(DecodeBytes(utf16, {0xFF, 0xFE, 'a', 0})), u"\uFEFFa");  // no mark removed
  EXPECT_EQ(UnitsOf(DecodeBytes(utf16, {'a', 0, 0, 0, 'b', 0})), u"a");      // zero unit ends
  EXPECT_EQ(UnitsOf(DecodeBytes(utf16, {0x00, 0x01, 'b', 0})), u"\u0100b");  // a zero byte is not a zero unit
  EXPECT_EQ(BytesOf(utf16.Encode(YString::FromCString("\xE9"), true)), (Bytes{0xE9, 0, 0, 0}));
  EXPECT_EQ(BytesOf(utf16.Encode(Wide(std::u16string{char16_t(0xD83D)}), false)), (Bytes{0x3D, 0xD8}));
}

}  // namespace ycodec_test
