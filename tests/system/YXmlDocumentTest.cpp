// Saving and loading whole documents: every stored form through the one
// loader, compressed forms checked against the system's zlib, the "$" text
// form, the text switch, files, and the loader's refusals (unknown data,
// truncation, nesting, inflating too much).

#include "system/YXmlDocument.h"

#include <gtest/gtest.h>

#include "HeapPeak.h"
#include "TestData.h"
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "system/StreamTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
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

// Settings, caches and every other document go through SaveToFile or its text
// form: a link at the path to a FIFO or a folder, or a loop, is refused.
TEST(YXmlDocument, SavesRefuseLinksToAnythingButARegularFile) {
  StreamTest::TempFolder folder;
  WriteRefusalTest::HostileTargets hostile;
  YXmlNode root;
  BuildSample(root);
  const std::string path = folder.File("settings.xml");
  const std::function<void(const YString&)> saves[] = {
      [&](const YString& at) { SaveToFile(root, at, false); },
      [&](const YString& at) { SaveToFile(root, at, true); },
      [&](const YString& at) { SaveXmlTextToFile(root, at, false); },
  };
  for (const auto& save : saves)
    hostile.ExpectRefused(path, [&]() -> std::optional<std::string> {
      return RaisedMessage([&] { save(StreamTest::ToYString(path)); });
    });
}

TEST(YXmlDocument, LoadingAMissingFileRaises) {
  StreamTest::TempFolder folder;
  YXmlNode loaded;
  int32_t code = -1;
  EXPECT_NE(RaisedMessage([&] { LoadFromFile(loaded, StreamTest::ToYString(folder.File("none.ybx"))); }, &code), "");
  EXPECT_EQ(code, YException::StreamOpen);
}

// ---- bounds of document files ----

std::string Repeated(const std::string& piece, int64_t count) {
  std::string text;
  text.reserve(size_t(int64_t(piece.size()) * count));
  for (int64_t k = 0; k < count; ++k) text += piece;
  return text;
}

// One element with `attributes` attributes and `children` empty sub-items.
void WideTree(YXmlNode& root, int32_t attributes, int32_t children) {
  root.SetName(YString("r"));
  for (int32_t k = 0; k < attributes; ++k)
    root.AddAttribute(Name(("a" + std::to_string(k)).c_str()), YVariant(int32_t(k)));
  for (int32_t k = 0; k < children; ++k) root.AddSubItem(YString("e"));
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string TooManyItems() {
  return "The document holds more than " + std::to_string(FileDocumentLimits.Tree.Items) + " elements and attributes.";
}

// The message a file load raises ("" when it loads), and the most heap the
// load held at once (-1 where that cannot be told).
struct FileLoad {
  std::string message;
  int32_t code = -1;
  int64_t peak = -1;
  bool untouched = false;
};

FileLoad LoadFile(const std::string& path, const YDocumentLimits& limits = FileDocumentLimits) {
  FileLoad result;
  YXmlNode node(YString("before"));
  {
    const HeapPeakScope heap;
    result.message = RaisedMessage([&] { LoadFromFile(node, StreamTest::ToYString(path), limits); }, &result.code);
    result.peak = heap.Get();
  }
  result.untouched = node.GetName() == YString("before");
  return result;
}

// Every hostile file is refused, in every form, before it has cost more than
// the bounds allow: a few megabytes at most, however many elements it would
// build or bytes it would inflate to. Files that are no regular file, or too
// large, are refused before a byte is read and leave the node as it was.
TEST(YXmlDocument, HostileFilesAreRefusedWithinTheBounds) {
  constexpr int64_t MiB = int64_t(1) << 20;
  StreamTest::TempFolder folder;
  // Empty elements that inflate to just below the inflate limit.
  const std::string manyEmpty = "<r>" + Repeated("<a/>", FileDocumentLimits.InflatedSize / 4 - 2) + "</r>";
  const std::string deep = Repeated("<a>", FileDocumentLimits.Tree.Depth + 1);
  YXmlNode wide;
  WideTree(wide, int32_t(FileDocumentLimits.Tree.Items), 0);
  YXmlNode broad;
  WideTree(broad, 0, int32_t(FileDocumentLimits.Tree.Items));
  const std::string tooLarge = "File \"" + folder.File("large.xml") + "\" holds " +
                               std::to_string(FileDocumentLimits.FileSize + 1) + " bytes, more than the " +
                               std::to_string(FileDocumentLimits.FileSize) + " it may hold; it is not read.";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
    int32_t code;
  } cases[] = {
      {"elements.z", AsText(Compress(BytesOf(manyEmpty))), TooManyItems(), YException::StreamData},
      {"elements.xml", manyEmpty.substr(0, size_t(FileDocumentLimits.FileSize)), TooManyItems(),
       YException::StreamData},
      {"attributes.xml", AsText(XmlText(wide)), TooManyItems(), YException::StreamData},
      {"attributes.ybx", AsText(Saved(wide, true)), TooManyItems(), YException::StreamData},
      {"elements.ybx", AsText(Saved(broad, true)), TooManyItems(), YException::StreamData},
      {"deep.xml", deep,
       "The document is nested deeper than " + std::to_string(FileDocumentLimits.Tree.Depth) + " levels.",
       YException::StreamData},
      {"zeros.z", AsText(Compress(Bytes(size_t(4 * FileDocumentLimits.InflatedSize), 0))),
       "The data is not a document in a known form.", YException::StreamData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamTest::WriteFile(folder.File(c.name), c.bytes);
    const FileLoad load = LoadFile(folder.File(c.name));
    EXPECT_EQ(load.message, c.message);
    EXPECT_EQ(load.code, c.code);
    if (load.peak >= 0) {
      EXPECT_LT(load.peak, 16 * MiB);
    }
  }

  // Refused before reading: a file one byte too large (sparse), a FIFO nobody
  // writes to, a link to an endless device.
  StreamTest::WriteFile(folder.File("large.xml"), "<r>");
  std::filesystem::resize_file(folder.File("large.xml"), uintmax_t(FileDocumentLimits.FileSize + 1));
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.File("zero"));
  const struct {
    std::string path;
    std::string message;
    int32_t code;
  } unread[] = {
      {folder.File("large.xml"), tooLarge, YException::StreamData},
      {folder.File("fifo"), "File \"" + folder.File("fifo") + "\" is not a regular file; it is not read.",
       YException::StreamOpen},
      {folder.File("zero"), "File \"" + folder.File("zero") + "\" is not a regular file; it is not read.",
       YException::StreamOpen},
  };
  for (const auto& c : unread) {
    SCOPED_TRACE(c.path);
    const FileLoad load = LoadFile(c.path);
    EXPECT_EQ(load.message, c.message);
    EXPECT_EQ(load.code, c.code);
    EXPECT_TRUE(load.untouched);
    if (load.peak >= 0) {
      EXPECT_LT(load.peak, 64 << 10);
    }
  }
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
}

// Documents at the bounds load whole, in both forms; wider limits take what
// the file bounds refuse; a stream has no file bound.
TEST(YXmlDocument, DocumentsAtTheBoundsLoad) {
  StreamTest::TempFolder folder;
  const int32_t items = int32_t(FileDocumentLimits.Tree.Items);
  YXmlNode deep(YString("n"));
  YXmlNode* at = &deep;
  for (int32_t i = 1; i < FileDocumentLimits.Tree.Depth; ++i) at = &at->AddSubItem(YString("n"));
  YXmlNode wide;
  WideTree(wide, items / 2, items / 2 - 1);
  for (const YXmlNode* tree : {&wide, &deep}) {
    for (const Bytes& bytes : {Saved(*tree, true), XmlText(*tree)}) {
      StreamTest::WriteFile(folder.File("doc"), AsText(bytes));
      YXmlNode loaded;
      LoadFromFile(loaded, StreamTest::ToYString(folder.File("doc")));
      EXPECT_EQ(loaded.CompareTree(*tree), 0);
    }
  }

  YXmlNode over;
  WideTree(over, items / 2, items / 2);
  StreamTest::WriteFile(folder.File("over"), AsText(Saved(over, true)));
  EXPECT_EQ(LoadFile(folder.File("over")).message, TooManyItems());
  YDocumentLimits wider = FileDocumentLimits;
  wider.Tree.Items = 2 * FileDocumentLimits.Tree.Items;
  EXPECT_EQ(LoadFile(folder.File("over"), wider).message, "");
  YXmlNode loaded;
  LoadBytes(loaded, Saved(over, true));
  EXPECT_EQ(loaded.CompareTree(over), 0);
}

// Bytes that no compression shortens.
Bytes Noise(int64_t count) {
  Bytes bytes(static_cast<size_t>(count));
  uint32_t state = 12345;
  for (unsigned char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

// A line of XML text is held whole (several times over) while it is read: one
// longer than the limits allow is refused once its bytes pass the limit, in
// the compressed text form and in the "$" text form, before it costs more.
TEST(YXmlDocument, LongLinesAreRefusedBeforeTheyAreHeld) {
  constexpr int64_t MiB = int64_t(1) << 20;
  YDocumentLimits limits;
  limits.InflatedSize = 16 * MiB;
  limits.Tree.LineBytes = MiB;
  const std::string expected = "The document holds a line longer than 1048576 bytes.";
  const std::string longLine = "<r>" + std::string(size_t(4 * MiB), 'v') + "</r>";
  const std::string lines = "<r>\n" + Repeated("<a>" + std::string(1000, 'v') + "</a>\n", 4096) + "</r>\n";
  const struct {
    const char* label;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"one long line", Compress(BytesOf(longLine)), expected},
      {"long line as plain text", BytesOf(longLine), expected},
      {"many short lines", Compress(BytesOf(lines)), ""},
      {"long $ form", DollarForm(Noise(MiB)), expected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<unsigned char> exact(c.bytes);
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(exact.data()), int64_t(exact.size()));
    std::string message;
    int64_t peak = -1;
    {
      const HeapPeakScope heap;
      YXmlNode node;
      message = RaisedMessage([&] { LoadFromStream(node, stream, limits); });
      peak = heap.Get();
    }
    EXPECT_EQ(message, c.message);
    if (peak >= 0 && !c.message.empty()) {
      EXPECT_LT(peak, 16 * MiB);
    }
  }
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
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
  // Zeros are no document of any form: refused on their inflated head, not
  // inflated to the limit.
  const std::string pastTheLimit = "The compressed document inflates to more than 1048576 bytes.";
  struct Case {
    const char* label;
    Bytes compressed;
    std::string message;
  };
  const Case cases[] = {{"compressed YBX", Compress(Saved(root, false)), pastTheLimit},
                        {"compressed XML text", Compress(XmlText(root)), pastTheLimit},
                        {"zlib stream of zeros", Compress(Bytes(size_t(Size), 0)),
                         "The data is not a document in a known form."}};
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
      } catch (const YException& e) {
        message = Narrow(e.GetMessage());
      }
      peak = heap.Get();
    }
    EXPECT_EQ(message, c.message);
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
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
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
