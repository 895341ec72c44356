// Saving and loading whole documents: every stored form through the one
// loader, compressed forms checked against the system's zlib, the "$" text
// form, the text switch, files, and the loader's refusals (unknown data,
// truncation, nesting, inflating too much).

#include "system/YXmlDocument.h"

#include <gtest/gtest.h>

#include "HeapPeak.h"
#include "TestData.h"
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YXmlTextWriter.h"
#include "system/YZlibStream.h"

namespace yxmldocument_test {

namespace {

using Bytes = std::vector<unsigned char>;
using StreamTest::RaisedMessage;

std::string Narrow(const YString& text) { return StreamTest::Narrow(text); }
YHashedName Name(const char* text) { return YHashedName(YString::FromCString(text)); }

Bytes BytesOf(YMemoryStream& memory) { return Bytes(memory.GetData(), memory.GetData() + memory.GetSize()); }
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Saved(const YXmlNode& node, bool compress) {
  YMemoryStream memory;
  SaveToStream(node, memory, compress);
  return BytesOf(memory);
}

Bytes XmlText(const YXmlNode& node) {
  YMemoryStream memory;
  WriteXmlText(node, memory, false, false);
  return BytesOf(memory);
}

// Compression and inflation by the system's zlib, not through our streams.
Bytes Compress(const Bytes& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

Bytes Inflate(const Bytes& bytes, size_t expected) {
  Bytes out(expected + 1);
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, bytes.data(), uLong(bytes.size())), Z_OK);
  out.resize(size);
  return out;
}

// Base64 in the framework's alphabet ("+" and "-"), written out here.
std::string Base64(const Bytes& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t a = bytes[i];
    const uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t group = (a << 16) | (b << 8) | c;
    text += alphabet[(group >> 18) & 63];
    text += alphabet[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
  }
  return text;
}

Bytes DollarForm(const Bytes& bytes) { return BytesOf("$" + Base64(bytes) + "\n"); }

// Loads from a heap block of exactly the data's size (reads past it are
// AddressSanitizer errors), starting at `start`.
void LoadBytes(YXmlNode& node, const Bytes& bytes, int64_t start = 0) {
  std::vector<unsigned char> exact(bytes);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(exact.data()), int64_t(exact.size()));
  stream.Seek(start, YStream::SeekStart);
  LoadFromStream(node, stream);
}

// A settings tree whose values survive the text form unchanged.
void BuildSample(YXmlNode& root) {
  root.SetName(YString("pluginsettings"));
  root.AddAttribute(Name("version"), YVariant(int32_t(300)));
  root.AddAttribute(Name("name"), YVariant(YString("Default <1> & \"more\"")));
  YXmlNode& band = root.AddSubItem(YString("band"));
  band.AddAttribute(Name("gain"), YVariant(int32_t(-70000)));
  band.SetValue(YVariant(YString("shelf")));
  band.AddSubItem(YString("point")).AddAttribute(Name("x"), YVariant(int32_t(1)));
  root.AddSubItem(YString("empty"));
}

// Sets the text switch for one scope.
class TextSwitchScope {
 public:
  explicit TextSwitchScope(bool on) : Previous(IsYBXDisabled()) { SetDisableYBX(on); }
  ~TextSwitchScope() { SetDisableYBX(Previous); }

 private:
  bool Previous;
};

class InflateLimitScope {
 public:
  explicit InflateLimitScope(int64_t bytes) { SetInflateLimit(bytes); }
  ~InflateLimitScope() { SetInflateLimit(0); }
};

// ---- stored forms ----

TEST(YXmlDocument, EveryStoredFormLoadsThroughOneEntry) {
  YXmlNode root;
  BuildSample(root);
  const Bytes ybx = Saved(root, false);
  const Bytes text = XmlText(root);
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {
      {"YBX", ybx},
      {"compressed YBX", Compress(ybx)},
      {"XML text", text},
      {"compressed XML text", Compress(text)},
      {"$ of compressed YBX", DollarForm(Compress(ybx))},
      {"$ of compressed XML text", DollarForm(Compress(text))},
      {"$ of plain YBX", DollarForm(ybx)},
      {"$ without line end", BytesOf("$" + Base64(Compress(ybx)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode loaded(YString("stale"));
    loaded.AddSubItem(YString("old"));
    loaded.AddAttribute(Name("old"), YVariant(int32_t(1)));
    LoadBytes(loaded, c.bytes);
    EXPECT_EQ(loaded.CompareTree(root), 0);
    EXPECT_EQ(Narrow(loaded.GetName()), "pluginsettings");
    EXPECT_EQ(loaded.FindSubItem(YString("old")), nullptr);
  }
}

TEST(YXmlDocument, FormsLoadFromTheStreamPosition) {
  YXmlNode root;
  BuildSample(root);
  const Bytes forms[] = {Saved(root, false), Saved(root, true), XmlText(root), DollarForm(Saved(root, true))};
  for (const Bytes& form : forms) {
    Bytes bytes = BytesOf("JUNK");
    bytes.insert(bytes.end(), form.begin(), form.end());
    YXmlNode loaded;
    LoadBytes(loaded, bytes, 4);
    EXPECT_EQ(loaded.CompareTree(root), 0);
  }
}

TEST(YXmlDocument, CompressedSaveIsZlibOfTheYbx) {
  YXmlNode root;
  BuildSample(root);
  const Bytes plain = Saved(root, false);
  const Bytes packed = Saved(root, true);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);  // level 9
  EXPECT_EQ(Inflate(packed, plain.size()), plain);
}

TEST(YXmlDocument, SettingsRootSavesAsFifteenBytes) {
  StreamTest::TempFolder folder;
  const std::string path = folder.File("settings.ybx");
  YXmlNode root(YString("settings"));
  SaveToFile(root, StreamTest::ToYString(path), false);
  EXPECT_EQ(StreamTest::ReadFile(path), std::string("\0YBXXsettings\0~", 15));

  YXmlNode loaded;
  LoadFromFile(loaded, StreamTest::ToYString(path));
  EXPECT_EQ(Narrow(loaded.GetName()), "settings");
}

TEST(YXmlDocument, SaveToTextIsDollarBase64OfCompressedYbx) {
  YXmlNode root;
  BuildSample(root);
  const YString text = SaveToText(root);
  EXPECT_EQ(Narrow(text), "$" + Base64(Saved(root, true)));

  YMemoryStream stream;
  const std::string narrow = Narrow(text);
  stream.Write(narrow.data(), int64_t(narrow.size()));
  stream.Seek(0, YStream::SeekStart);
  YXmlNode loaded;
  LoadFromStream(loaded, stream);
  EXPECT_EQ(loaded.CompareTree(root), 0);
}

// ---- documents made elsewhere ----

// A seed of the fuzz corpus; those files are made by a Python script from the
// format's rules, with Python's zlib and base64.
Bytes Seed(const char* name) {
  const std::filesystem::path path = TestSourcePath(std::filesystem::path("tests/fuzz/corpus/document") / name);
  return BytesOf(StreamTest::ReadFile(path.string()));
}

TEST(YXmlDocument, DocumentsMadeByAnotherWriterLoad) {
  const Bytes ybx = Seed("seed-ybx");
  ASSERT_FALSE(ybx.empty()) << "tests/fuzz/corpus/document not found";
  YXmlNode reference;
  LoadBytes(reference, ybx);
  EXPECT_EQ(Narrow(reference.GetName()), "pluginsettings");
  EXPECT_EQ(reference.GetRequiredAttribute(Name("version")).GetInt(), 300);
  EXPECT_EQ(reference.GetRequiredAttribute(Name("big")).GetInt64(), int64_t(1) << 40);
  EXPECT_EQ(reference.GetRequiredAttribute(Name("gain")).GetDouble(), -3.25);
  EXPECT_EQ(reference.GetRequiredAttribute(Name("title")).ToString(), YString::FromUtf16(u"Caf\u00E9", 4));
  EXPECT_EQ(reference.GetRequiredAttribute(Name("unicode")).ToString(), YString::FromUtf16(u"\u20AC \U0001F600", 4));
  const YXmlNode& band = reference.GetRequiredSubItem(YString("band"));
  EXPECT_EQ(band.GetValue().ToString(), YString("low shelf"));
  const YVariant& packed = band.GetRequiredSubItem(YString("packed")).GetValue();
  EXPECT_TRUE(packed.IsCompressed());
  EXPECT_NE(reference.FindSubItem(YString::FromUtf16(u"caf\u00E9", 4)), nullptr);
  // Our writer puts out the same bytes as the other writer.
  EXPECT_EQ(Saved(reference, false), ybx);

  for (const char* name : {"seed-ybx-compressed", "seed-dollar-ybx", "seed-dollar-dollar"}) {
    SCOPED_TRACE(name);
    YXmlNode loaded;
    LoadBytes(loaded, Seed(name));
    EXPECT_EQ(loaded.CompareTree(reference), 0);
  }

  YXmlNode text;
  LoadBytes(text, Seed("seed-xml"));
  EXPECT_EQ(Narrow(text.GetName()), "pluginsettings");
  EXPECT_EQ(Narrow(text.GetRequiredAttribute(Name("name")).ToString()), "Default <1> & \"more\"");
  for (const char* name : {"seed-xml-compressed", "seed-dollar-xml"}) {
    SCOPED_TRACE(name);
    YXmlNode loaded;
    LoadBytes(loaded, Seed(name));
    EXPECT_EQ(loaded.CompareTree(text), 0);
  }

  YXmlNode wide;
  LoadBytes(wide, Seed("seed-ybx-wide-block"));
  ASSERT_NE(wide.GetValue().GetBlock(), nullptr);
  EXPECT_EQ(wide.GetValue().GetBlock()->GetSize(), 3);
  EXPECT_FALSE(wide.GetValue().IsCompressed());
  EXPECT_TRUE(wide.GetRequiredAttribute(Name("z")).IsEmpty());
}

// ---- files ----

TEST(YXmlDocument, FilesRoundTripInBothCompressions) {
  StreamTest::TempFolder folder;
  YXmlNode root;
  BuildSample(root);
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    const std::string path = folder.File("doc.bin");
    StreamTest::WriteFile(path, std::string(100000, 'o'));
    SaveToFile(root, StreamTest::ToYString(path), compress);
    const Bytes stored = BytesOf(StreamTest::ReadFile(path));
    EXPECT_EQ(stored, Saved(root, compress));
    EXPECT_EQ(folder.CountEntries(), 1u);  // no temporary file left behind
    YXmlNode loaded;
    LoadFromFile(loaded, StreamTest::ToYString(path));
    EXPECT_EQ(loaded.CompareTree(root), 0);
  }
}

TEST(YXmlDocument, SaveIntoMissingFolderRaisesAndCreatesNothing) {
  StreamTest::TempFolder folder;
  YXmlNode root;
  BuildSample(root);
  int32_t code = -1;
  EXPECT_NE(RaisedMessage([&] { SaveToFile(root, StreamTest::ToYString(folder.File("missing/doc.ybx")), true); },
                          &code),
            "");
  EXPECT_EQ(code, YException::StreamOpen);
  EXPECT_EQ(folder.CountEntries(), 0u);
}

TEST(YXmlDocument, LoadingAMissingFileRaises) {
  StreamTest::TempFolder folder;
  YXmlNode loaded;
  int32_t code = -1;
  EXPECT_NE(RaisedMessage([&] { LoadFromFile(loaded, StreamTest::ToYString(folder.File("none.ybx"))); }, &code), "");
  EXPECT_EQ(code, YException::StreamOpen);
}

// ---- text switch ----

TEST(YXmlDocument, TextSwitchWritesXmlTextAndStillReadsYbx) {
  StreamTest::TempFolder folder;
  YXmlNode root;
  BuildSample(root);
  const std::string oldFile = folder.File("old.ybx");
  SaveToFile(root, StreamTest::ToYString(oldFile), true);

  const TextSwitchScope textSwitch(true);
  EXPECT_TRUE(IsYBXDisabled());
  const std::string declaration = XmlDeclaration;

  const Bytes plain = Saved(root, false);
  EXPECT_EQ(plain, XmlText(root));
  const Bytes packed = Saved(root, true);
  const Bytes inflated = Inflate(packed, 1 << 16);
  EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + std::ptrdiff_t(declaration.size())), declaration);

  const std::string textFile = folder.File("new.xml");
  SaveToFile(root, StreamTest::ToYString(textFile), false);
  EXPECT_EQ(StreamTest::ReadFile(textFile).substr(0, declaration.size()), declaration);

  for (const std::string& path : {oldFile, textFile}) {
    YXmlNode loaded;
    LoadFromFile(loaded, StreamTest::ToYString(path));
    EXPECT_EQ(loaded.CompareTree(root), 0);
  }
  // The "$" form then carries compressed XML text.
  const std::string text = Narrow(SaveToText(root));
  EXPECT_EQ(text, "$" + Base64(packed));
  YXmlNode loaded;
  LoadBytes(loaded, BytesOf(text));
  EXPECT_EQ(loaded.CompareTree(root), 0);
}

TEST(YXmlDocument, SaveXmlTextToFileIgnoresTheSwitch) {
  StreamTest::TempFolder folder;
  YXmlNode root;
  BuildSample(root);
  const std::string path = folder.File("doc.xml");
  SaveXmlTextToFile(root, StreamTest::ToYString(path), false);
  EXPECT_EQ(BytesOf(StreamTest::ReadFile(path)), XmlText(root));
}

// ---- refusals ----

TEST(YXmlDocument, UnknownDataRaisesInsteadOfGivingATree) {
  YXmlNode root;
  BuildSample(root);
  Bytes truncatedYbx = Saved(root, false);
  truncatedYbx.resize(truncatedYbx.size() / 2);
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {
      {"words", BytesOf("hello world")},
      {"binary", {0x01, 0x02, 0x03, 0xFF}},
      {"truncated YBX", truncatedYbx},
      {"declaration only", BytesOf("<?xml version=\"1.0\"?>\n")},
      {"zlib of words", Compress(BytesOf("hello world"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode node;
    int32_t code = -1;
    EXPECT_EQ(RaisedMessage([&] { LoadBytes(node, c.bytes); }, &code), "The data is not a document in a known form.");
    EXPECT_EQ(code, YException::StreamData);
  }
}

TEST(YXmlDocument, EmptyDataRaisesReadError) {
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {{"nothing", {}}, {"empty $ form", BytesOf("$\n")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode node;
    int32_t code = -1;
    EXPECT_EQ(RaisedMessage([&] { LoadBytes(node, c.bytes); }, &code),
              "Could not read the required data from stream.");
    EXPECT_EQ(code, YException::StreamData);
  }
}

TEST(YXmlDocument, EveryTruncationOfEveryFormRaises) {
  YXmlNode root;
  BuildSample(root);
  const Bytes forms[] = {Saved(root, false), Saved(root, true), Compress(XmlText(root)),
                         BytesOf(Narrow(SaveToText(root)))};
  for (const Bytes& form : forms) {
    for (size_t length = 0; length < form.size(); ++length) {
      SCOPED_TRACE(length);
      const Bytes cut(form.begin(), form.begin() + std::ptrdiff_t(length));
      // Cutting only the base64 padding of the "$" form loses no data.
      if (std::all_of(form.begin() + std::ptrdiff_t(length), form.end(), [](unsigned char c) { return c == '='; }))
        continue;
      YXmlNode node;
      EXPECT_NE(RaisedMessage([&] { LoadBytes(node, cut); }), "");
    }
  }
}

// A chain of `levels` nested elements as a YBX document.
Bytes NestedYbx(int32_t levels) {
  YXmlNode root(YString("n"));
  YXmlNode* at = &root;
  for (int32_t i = 1; i < levels; ++i) at = &at->AddSubItem(YString("n"));
  return Saved(root, false);
}

// The message of the YXmlLimitException that loading raises ("" when none).
std::string LimitMessage(const Bytes& bytes) {
  try {
    YXmlNode node;
    LoadBytes(node, bytes);
  } catch (const YXmlLimitException& e) {
    EXPECT_EQ(e.GetCode(), YException::StreamData);
    return Narrow(e.GetMessage());
  } catch (const YException& e) {
    return "other: " + Narrow(e.GetMessage());
  }
  return "";
}

TEST(YXmlDocument, TooDeepDocumentsReachTheCallerAsLimit) {
  const Bytes deep = NestedYbx(YXmlNode::MaxDepth + 1);
  const std::string expected = "The document is nested deeper than " + std::to_string(YXmlNode::MaxDepth) + " levels.";
  EXPECT_EQ(LimitMessage(deep), expected);
  EXPECT_EQ(LimitMessage(Compress(deep)), expected);
  EXPECT_EQ(LimitMessage(DollarForm(Compress(deep))), expected);
  EXPECT_EQ(LimitMessage(NestedYbx(YXmlNode::MaxDepth)), "");
}

TEST(YXmlDocument, InflatingBeyondTheLimitRaises) {
  EXPECT_EQ(GetInflateLimit(), MaxInflatedSize);
  EXPECT_EQ(MaxInflatedSize, int64_t(256) << 20);

  YXmlNode root(YString("r"));
  root.SetValue(YVariant(YString::FromCString(std::string(20000, 'v').c_str())));
  const Bytes ybx = Saved(root, false);
  const Bytes text = XmlText(root);
  const std::string expected = "The compressed document inflates to more than 10000 bytes.";
  {
    const InflateLimitScope limit(10000);
    EXPECT_EQ(LimitMessage(Compress(ybx)), expected);
    EXPECT_EQ(LimitMessage(Compress(text)), expected);
    EXPECT_EQ(LimitMessage(DollarForm(Compress(ybx))), expected);
    // Plain forms are not inflated, so the limit does not apply to them.
    EXPECT_EQ(LimitMessage(ybx), "");
  }
  {
    const InflateLimitScope limit(int64_t(ybx.size()));
    EXPECT_EQ(LimitMessage(Compress(ybx)), "");
  }
  EXPECT_EQ(GetInflateLimit(), MaxInflatedSize);
}

// Reads a block and counts every byte handed out (re-reads after a seek
// too): the compressed data a loader took.
class CountingSource : public YStream {
 public:
  explicit CountingSource(const Bytes& bytes) {
    Memory.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  }
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t got = Memory.Read(buffer, count);
    Taken += got;
    return got;
  }
  void Seek(int64_t offset, int32_t origin) override { Memory.Seek(offset, origin); }
  int64_t GetPosition() override { return Memory.GetPosition(); }
  int64_t GetSize() override { return Memory.GetSize(); }
  bool IsEnd() override { return Memory.IsEnd(); }
  int64_t Taken = 0;

 private:
  YMemoryStream Memory;
};

// A document far past the limit is refused as it is read: the loader takes
// only the compressed bytes that inflate to the limit, and holds about that
// much at once, in every form it tries.
TEST(YXmlDocument, ARefusedLargeDocumentCostsOnlyTheLimit) {
  constexpr int64_t MiB = int64_t(1) << 20;
  constexpr int64_t Limit = MiB;
  constexpr int64_t Size = 64 * MiB;
  static const std::string text(size_t(MiB), 'x');
  YXmlNode root(YString("pluginsettings"));
  const YString borrowed = YString::BorrowLiteral(text.c_str(), int32_t(text.size()));
  for (int32_t k = 0; k < int32_t(Size / MiB); ++k)
    root.SetAttribute(Name(("Padding" + std::to_string(k)).c_str()), YVariant(borrowed));
  struct Case {
    const char* label;
    Bytes compressed;
  };
  const Case cases[] = {{"compressed YBX", Compress(Saved(root, false))},
                        {"compressed XML text", Compress(XmlText(root))},
                        {"zlib stream of zeros", Compress(Bytes(size_t(Size), 0))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CountingSource source(c.compressed);
    std::string message;
    int64_t peak = 0;
    {
      const HeapPeakScope heap;
      try {
        YXmlNode node;
        LoadFromStream(node, source, Limit);
      } catch (const YXmlLimitException& e) {
        message = Narrow(e.GetMessage());
      }
      peak = heap.Get();
    }
    EXPECT_EQ(message, "The compressed document inflates to more than 1048576 bytes.");
    // The limit is 1/64 of the document: each of the loader's two tries
    // takes about 1/64 of the compressed bytes, read in the zlib stream's
    // pieces.
    const int64_t share = int64_t(c.compressed.size()) * Limit / Size + YZlibStream::AreaSize;
    EXPECT_LE(source.Taken, 2 * share) << "inflated past the limit";
    if (peak >= 0) {
      EXPECT_LT(peak, 6 * Limit) << "held far more than the limit";
    }
    std::printf("%s: %lld of %zu compressed bytes taken, %lld bytes held at most\n", c.label,
                static_cast<long long>(source.Taken), c.compressed.size(), static_cast<long long>(peak));
  }
}

TEST(YXmlDocument, DollarFormsNestOnlyAFewTimes) {
  YXmlNode root;
  BuildSample(root);
  Bytes wrapped = Saved(root, true);
  for (int32_t i = 0; i < MaxTextFormDepth; ++i) wrapped = DollarForm(wrapped);
  YXmlNode loaded;
  LoadBytes(loaded, wrapped);
  EXPECT_EQ(loaded.CompareTree(root), 0);

  wrapped = DollarForm(wrapped);
  EXPECT_EQ(LimitMessage(wrapped), "The document is wrapped in more than 4 \"$\" text forms.");
}

}  // namespace

}  // namespace yxmldocument_test
