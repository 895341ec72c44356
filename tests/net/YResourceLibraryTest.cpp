#include "net/YLargeResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ResourceLibraryTestSupport.h"
#include "system/StreamTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YXmlDocument.h"

namespace yresourcelibrary_test {

using ResourceTest::Bytes;
using ResourceTest::BytesOf;
using ResourceTest::ReadAll;
using StreamTest::ExpectRaise;
using StreamTest::Narrow;

namespace {

const std::string ReadError = "Could not read the required data from stream.";
const std::string Corrupt = "Resource library file is corrupt.";

uint32_t U32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A small library in its stored form: header, the given index document
// (saved with compress), data.
Bytes MakeLibrary(const YXmlNode& index, const Bytes& data, bool compressIndex = true) {
  YMemoryStream saved;
  SaveToStream(index, saved, compressIndex);
  Bytes out;
  PutU32(out, 0);
  PutU32(out, uint32_t(saved.GetSize()));
  PutU32(out, uint32_t(data.size()));
  out.insert(out.end(), saved.GetData(), saved.GetData() + saved.GetSize());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

YXmlNode& AddEntry(YXmlNode& root, const char* id, const YVariant& offset, const YVariant& size) {
  YXmlNode& entry = root.GetOrAddSubItem(YString("resources")).AddSubItem(YString("resource"));
  entry.SetAttribute(YHashedName(YString("id")), YVariant(YString::FromCString(id)));
  entry.SetAttribute(YHashedName(YString("offset")), offset);
  entry.SetAttribute(YHashedName(YString("size")), size);
  return entry;
}

class SmallLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plain = HashTest::GeneratedBytes(5000, 7);
    Packed.assign(70000, 'a');
    for (size_t i = 0; i < Packed.size(); i += 97) Packed[i] = uint8_t(i);
    Library.AddResource(YString("Plain.bin"), Plain.data(), int64_t(Plain.size()), false);
    Library.AddResource(YString("Packed.txt"), Packed.data(), int64_t(Packed.size()), true);
    Library.AddResource(YString("Empty"), nullptr, 0, false);
    Library.AddResource(YString::FromCString("\xc4rger.txt"), "x", 1, false);  // "Ärger.txt" held as Latin-1
    YMemoryStream out;
    Library.SaveToStream(out);
    Stored = BytesOf(out);
  }

  static void ExpectContents(YResourceLibrary& library, const Bytes& plain, const Bytes& packed) {
    ASSERT_EQ(library.GetResourceCount(), 4);
    EXPECT_EQ(ReadAll(library.FindResource(YString("Plain.bin")).OpenStream()), plain);
    EXPECT_EQ(ReadAll(library.FindResource(YString("Packed.txt")).OpenStream()), packed);
    EXPECT_TRUE(ReadAll(library.FindResource(YString("Empty")).OpenStream()).empty());
  }

  Bytes Plain, Packed, Stored;
  YResourceLibrary Library;
};

TEST_F(SmallLibraryTest, HeaderDescribesIndexAndData) {
  EXPECT_EQ(U32(Stored, 0), 0u);
  const uint32_t indexSize = U32(Stored, 4);
  const uint32_t dataSize = U32(Stored, 8);
  EXPECT_EQ(Stored.size(), 12u + indexSize + dataSize);
  EXPECT_EQ(dataSize, uint32_t(Library.GetDataBlock().GetSize()));
  // The index is compressed YBX (zlib header 0x78).
  EXPECT_EQ(Stored[12], 0x78);
  // Uncompressed bytes lie in the data block as they are.
  const YResource& plain = Library.GetResource(0);
  EXPECT_EQ(Bytes(plain.GetStoredData(), plain.GetStoredData() + plain.GetStoredSize()), Plain);
  EXPECT_LT(Library.GetResource(1).GetStoredSize(), int64_t(Packed.size()));
}

TEST_F(SmallLibraryTest, ReadsBackFromStreamAndFromMemory) {
  YResourceLibrary fromStream;
  YMemoryStream in;
  in.Attach(static_cast<const void*>(Stored.data()), int64_t(Stored.size()));
  fromStream.LoadFromStream(in);
  ExpectContents(fromStream, Plain, Packed);
  EXPECT_FALSE(fromStream.GetDataBlock().IsBorrowed());

  YResourceLibrary inPlace;
  inPlace.LoadFromMemory(Stored.data(), int64_t(Stored.size()));
  ExpectContents(inPlace, Plain, Packed);
  EXPECT_TRUE(inPlace.GetDataBlock().IsBorrowed());
  // Resources are views of the caller's memory, not copies.
  const YMemoryStream& view = inPlace.FindResource(YString("Plain.bin")).GetMemoryStream();
  EXPECT_GE(view.GetData(), Stored.data());
  EXPECT_LT(view.GetData(), Stored.data() + Stored.size());
}

TEST_F(SmallLibraryTest, AnIndexStoredAsXmlTextReadsBackTheSame) {
  YMemoryStream out;
  // XML text needs a named root element (style files have "ystyle").
  ExpectRaise([&] { Library.SaveToStream(out, YResourceLibrary::IndexAsXmlText); },
              "XML entity cannot have empty name.", 0);
  out.Clear();
  Library.SetName(YString("library"));
  Library.SaveToStream(out, YResourceLibrary::IndexAsXmlText);
  const Bytes stored = BytesOf(out);
  const uint32_t indexSize = U32(stored, 4);
  ASSERT_EQ(stored.size(), 12u + indexSize + U32(stored, 8));
  // The index inflates to the XML text of the same tree.
  YMemoryStream packedIndex;
  packedIndex.Attach(static_cast<const void*>(stored.data() + 12), indexSize);
  YZlibStream zlib;
  zlib.Open(&packedIndex, false, YResourceLibrary::CompressionQuality);
  const Bytes text = ReadAll(zlib);
  zlib.Close();
  const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
  ASSERT_GE(text.size(), head.size());
  EXPECT_EQ(std::string(text.begin(), text.begin() + std::ptrdiff_t(head.size())), head);

  YResourceLibrary reloaded;
  reloaded.LoadFromMemory(stored.data(), int64_t(stored.size()));
  ExpectContents(reloaded, Plain, Packed);
}

TEST_F(SmallLibraryTest, FindsByNameWithoutCaseAndAccentsAndRewinds) {
  EXPECT_TRUE(Library.HasResource(YString("PLAIN.BIN")));
  EXPECT_TRUE(Library.HasResource(YString("arger.TXT")));
  EXPECT_FALSE(Library.HasResource(YString("Plain")));

  YResource& first = Library.FindResource(YString("plain.bin"));
  unsigned char some[100];
  first.GetMemoryStream().Read(some, sizeof some);
  YResource& again = Library.FindResource(YString("Plain.Bin"));
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.GetMemoryStream().GetPosition(), 0);

  ExpectRaise([&] { Library.FindResource(YString("missing.png")); }, "Cannot find requested resource (missing.png).",
              0);
}

TEST_F(SmallLibraryTest, CompressedResourceStartsAnewOnEveryOpen) {
  YResource& packed = Library.FindResource(YString("Packed.txt"));
  ExpectRaise([&] { packed.GetMemoryStream(); }, "Attempt to attach compressed resource using memory-stream.", 0);
  unsigned char some[1000];
  packed.OpenStream().Read(some, sizeof some);  // leave it half read
  EXPECT_EQ(ReadAll(packed.OpenStream()), Packed);
  EXPECT_EQ(ReadAll(packed.OpenStream()), Packed);
}

TEST_F(SmallLibraryTest, TruncatedLibraryRaisesAtEveryLength) {
  for (size_t length = 0; length < Stored.size(); length += (length < 200 ? 1 : 37)) {
    SCOPED_TRACE(length);
    Bytes cut(Stored.begin(), Stored.begin() + std::ptrdiff_t(length));
    YResourceLibrary fromStream;
    YMemoryStream in;
    in.Attach(static_cast<const void*>(cut.data()), int64_t(cut.size()));
    ExpectRaise([&] { fromStream.LoadFromStream(in); }, ReadError, 256);
    EXPECT_EQ(fromStream.GetResourceCount(), 0);
    YResourceLibrary inPlace;
    ExpectRaise([&] { inPlace.LoadFromMemory(cut.data(), int64_t(cut.size())); }, ReadError, 256);
  }
}

TEST(SmallLibraryIndexTest, IndexWithoutResourcesLoadsEmpty) {
  YXmlNode index(YString("anything"));
  const Bytes stored = MakeLibrary(index, Bytes{1, 2, 3});
  YResourceLibrary library;
  library.LoadFromMemory(stored.data(), int64_t(stored.size()));
  EXPECT_EQ(library.GetResourceCount(), 0);
  EXPECT_FALSE(library.HasResource(YString("x")));
}

TEST(SmallLibraryIndexTest, PlainYbxIndexWithNarrowNumbersLoads) {
  // The embedded container's form: an uncompressed index whose offset is an
  // 8-bit and whose size a 16-bit integer.
  YXmlNode index(YString("resources"));
  AddEntry(index, "style", YVariant(int8_t(2)), YVariant(int16_t(300)));
  Bytes data(310);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3);
  const Bytes stored = MakeLibrary(index, data, false);
  YResourceLibrary library;
  library.LoadFromMemory(stored.data(), int64_t(stored.size()));
  ASSERT_EQ(library.GetResourceCount(), 1);
  EXPECT_EQ(ReadAll(library.FindResource(YString("STYLE")).OpenStream()), Bytes(data.begin() + 2, data.begin() + 302));
}

struct BadEntry {
  const char* Name;
  int32_t Offset;
  int32_t Size;
  bool WithId;
  std::string Message;
};

TEST(SmallLibraryIndexTest, EntriesOutsideTheDataBlockAreRefused) {
  const BadEntry cases[] = {
      {"size beyond the end", 90, 11, true, Corrupt},
      {"offset beyond the end", 101, 0, true, Corrupt},
      {"negative offset", -1, 5, true, Corrupt},
      {"negative size", 0, -5, true, Corrupt},
      {"sum overflows 32 bits", 0x7FFFFFF0, 0x7FFFFFF0, true, Corrupt},
      {"missing id", 0, 1, false, "Could not find required attribute (id)."},
  };
  for (const BadEntry& c : cases) {
    SCOPED_TRACE(c.Name);
    YXmlNode index(YString("resources"));
    YXmlNode& entry = AddEntry(index, "r", YVariant(c.Offset), YVariant(c.Size));
    if (!c.WithId) entry.RemoveAttribute(YHashedName(YString("id")));
    const Bytes stored = MakeLibrary(index, Bytes(100, 1));
    YResourceLibrary library;
    ExpectRaise([&] { library.LoadFromMemory(stored.data(), int64_t(stored.size())); }, c.Message, 0);
    EXPECT_EQ(library.GetResourceCount(), 0);
  }
  // The last byte exactly is inside.
  YXmlNode index(YString("resources"));
  AddEntry(index, "r", YVariant(int32_t(99)), YVariant(int32_t(1)));
  const Bytes stored = MakeLibrary(index, Bytes(100, 1));
  YResourceLibrary library;
  library.LoadFromMemory(stored.data(), int64_t(stored.size()));
  EXPECT_EQ(ReadAll(library.FindResource(YString("r")).OpenStream()), Bytes{1});
}

TEST(SmallLibraryIndexTest, IndexThatIsNoDocumentRaises) {
  Bytes stored;
  PutU32(stored, 0);
  PutU32(stored, 4);
  PutU32(stored, 0);
  for (unsigned char b : {'j', 'u', 'n', 'k'}) stored.push_back(b);
  YResourceLibrary library;
  EXPECT_THROW(library.LoadFromMemory(stored.data(), int64_t(stored.size())), YException);
}

// ---------------------------------------------------------------------------
// Large libraries

class LargeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceTest::MakeFiles(Source, Definition, 12);
    Built = ResourceTest::BuildLibrary(Definition, Source, 3);
  }

  // A library of `data` followed by a definition of one file element.
  static Bytes HandMade(const Bytes& data, const YVariant& start, const YVariant& size, uint32_t flags) {
    YXmlNode definition(YString("backup"));
    YXmlNode& file = definition.AddSubItem(YString("file"));
    file.SetAttribute(YHashedName(YString("path")), YVariant(YString("a.bin")));
    file.SetAttribute(YHashedName(YString("filestart")), start);
    file.SetAttribute(YHashedName(YString("filesize")), size);
    YMemoryStream out;
    if (!data.empty()) out.Write(data.data(), int64_t(data.size()));
    YResourceLibraryBuilder::WriteDefinition(definition, out, flags);
    return BytesOf(out);
  }

  ResourceTest::MemorySource Source;
  YXmlNode Definition{YString("backup")};
  Bytes Built;
  StreamTest::TempFolder Folder;
};

TEST_F(LargeLibraryTest, MappedLibraryReadsEveryFile) {
  const std::string path = Folder.File("presets.lib");
  ResourceTest::WriteBytes(path, Built);
  YLargeResourceLibrary library;
  library.Open(ResourceTest::ToYString(path));
  EXPECT_EQ(library.GetFlags(), 3u);
  int32_t files = 0;
  YXmlSubItemIterator it(library, YString("file"));
  while (it.Next()) {
    const std::string name = Narrow(it.GetCurrent()->GetAttributeText(YHashedName(YString("path")), YString()));
    auto file = library.OpenFile(*it.GetCurrent());
    EXPECT_EQ(file->GetSize(), int64_t(Source.Files[name].size()));
    EXPECT_EQ(ReadAll(*file), Source.Files[name]) << name;
    ++files;
  }
  EXPECT_EQ(files, 12);
}

TEST_F(LargeLibraryTest, ChangingAnyByteOfTheDefinitionOrDigestFailsToOpen) {
  // Flags 1 keep the definition block as is, so every change reaches the
  // digest. With a compressed block (flags 3) a changed byte may still inflate
  // to the same definition (deflate has equivalent encodings); then the
  // library must load exactly the original definition, and otherwise it is
  // corrupt, whether the block still inflates or not.
  for (uint32_t flags : {1u, 3u}) {
    ResourceTest::MemorySource source;
    YXmlNode definition(YString("backup"));
    ResourceTest::MakeFiles(source, definition, 6);
    const Bytes built = ResourceTest::BuildLibrary(definition, source, flags);
    YLargeResourceLibrary original;
    YMemoryStream originalIn;
    originalIn.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
    original.Load(originalIn);
    const ResourceTest::Trailer trailer = ResourceTest::ReadTrailer(built);
    // Every byte from the definition block up to the flags (the flags say how
    // to read the data and are not covered by the digest).
    for (size_t at = size_t(trailer.BlockStart); at < built.size() - 4; ++at) {
      for (unsigned char bit : {0x01, 0x20, 0x80}) {
        SCOPED_TRACE(std::to_string(flags) + " at " + std::to_string(at) + " bit " + std::to_string(bit));
        Bytes changed = built;
        changed[at] ^= bit;
        YMemoryStream in;
        in.Attach(static_cast<const void*>(changed.data()), int64_t(changed.size()));
        YLargeResourceLibrary library;
        if (flags == 1) {
          EXPECT_THROW(library.Load(in), YException);
          continue;
        }
        int32_t code = -1;
        const std::string raised = StreamTest::RaisedMessage([&] { library.Load(in); }, &code);
        if (raised.empty()) {
          EXPECT_EQ(library.CompareTree(original), 0);
        } else if (at < built.size() - 12) {
          // A changed block or digest; a changed size may fail otherwise.
          EXPECT_EQ(raised, Corrupt);
          EXPECT_EQ(code, 0);
        }
      }
    }
  }
}

TEST_F(LargeLibraryTest, ChangedDefinitionOfAStoredBlockGivesTheCorruptMessage) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 3);
  Bytes built = ResourceTest::BuildLibrary(definition, source, 1);  // definition block as is
  built[built.size() - 29] ^= 0x01;
  YMemoryStream in;
  in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
  YLargeResourceLibrary library;
  ExpectRaise([&] { library.Load(in); }, Corrupt, 0);
}

// Python's zlib picks the damage: the first changed byte of the compressed
// definition block that zlib itself refuses to inflate (bad deflate data or a
// wrong Adler-32). Exit status 0 when it wrote the damaged copy.
const char* const DamageDefinitionScript = R"(
import sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
n = int.from_bytes(data[-12:-4], 'little')
start = len(data) - 28 - n
zlib.decompress(bytes(data[start:start + n]))
for at in range(start + 2, start + n):
    for bit in (0x01, 0x10, 0x80):
        changed = bytearray(data)
        changed[at] ^= bit
        try:
            zlib.decompress(bytes(changed[start:start + n]))
        except zlib.error:
            open(sys.argv[2], 'wb').write(changed)
            sys.exit(0)
sys.exit(1)
)";

bool RunPython(const std::string& script, const std::string& in, const std::string& out) {
  char program[] = "python3";
  char flag[] = "-c";
  char* argv[] = {
      program, flag, const_cast<char*>(script.c_str()), const_cast<char*>(in.c_str()), const_cast<char*>(out.c_str()),
      nullptr};
  pid_t pid = 0;
  int status = -1;
  return posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(LargeLibraryTest, ACompressedDefinitionThatZlibRefusesGivesTheCorruptMessage) {
  const std::string good = Folder.File("good.lib");
  const std::string damaged = Folder.File("damaged.lib");
  ResourceTest::WriteBytes(good, Built);  // flags 3: the definition block is zlib data
  if (!RunPython(DamageDefinitionScript, good, damaged)) GTEST_SKIP() << "python3 with zlib is not available";
  YLargeResourceLibrary library;
  ExpectRaise([&] { library.Open(ResourceTest::ToYString(damaged)); }, Corrupt, 0);
  // The undamaged file still opens and lists its files.
  YLargeResourceLibrary intact;
  intact.Open(ResourceTest::ToYString(good));
  EXPECT_EQ(intact.GetSubItemCount(), 12);
}

TEST_F(LargeLibraryTest, TruncatedLibrariesRaiseAtEveryLength) {
  const size_t stride = Built.size() / 200 + 1;
  for (size_t length = 0; length < Built.size(); length += (length < 64 || length > Built.size() - 64 ? 1 : stride)) {
    SCOPED_TRACE(length);
    Bytes cut(Built.begin(), Built.begin() + std::ptrdiff_t(length));
    YMemoryStream in;
    in.Attach(static_cast<const void*>(cut.data()), int64_t(cut.size()));
    YLargeResourceLibrary library;
    EXPECT_THROW(library.Load(in), YException);
  }
  // Through the mapping too, for a few lengths.
  for (size_t length : {size_t(1), size_t(27), size_t(28), Built.size() / 2, Built.size() - 1}) {
    SCOPED_TRACE(length);
    const std::string path = Folder.File("cut" + std::to_string(length));
    ResourceTest::WriteBytes(path, Bytes(Built.begin(), Built.begin() + std::ptrdiff_t(length)));
    YLargeResourceLibrary library;
    EXPECT_THROW(library.Open(ResourceTest::ToYString(path)), YException);
  }
}

TEST_F(LargeLibraryTest, DefinitionSizeAboveTheLimitIsRefused) {
  Bytes library(16, 0);
  const uint64_t size = 2097153;
  for (int i = 0; i < 8; ++i) library.push_back(uint8_t(size >> (8 * i)));
  PutU32(library, 3);
  YMemoryStream in;
  in.Attach(static_cast<const void*>(library.data()), int64_t(library.size()));
  YLargeResourceLibrary large;
  ExpectRaise([&] { large.Load(in); }, "Invalid large resource library format (incorrect definition size 2097153).",
              0);
  // Within the limit but larger than the file.
  library[16] = 100;
  library[17] = library[18] = 0;
  YMemoryStream again;
  again.Attach(static_cast<const void*>(library.data()), int64_t(library.size()));
  ExpectRaise([&] { large.Load(again); }, Corrupt, 0);
}

// A definition within the stored size that inflates past the definition's
// bounds (a zlib bomb of 40 MB of text in one attribute) or holds more items
// than they allow is refused as it is read.
TEST_F(LargeLibraryTest, DefinitionsPastTheirBoundsAreRefused) {
  YXmlNode bomb(YString("backup"));
  bomb.SetAttribute(YHashedName(YString("note")), YVariant(YString::FromCString(std::string(40 << 20, 'a').c_str())));
  YXmlNode many(YString("backup"));
  for (int64_t i = 0; i <= YLargeResourceLibrary::DefinitionLimits.Tree.Items; ++i) many.AddSubItem(YString("f"));
  for (YXmlNode* definition : {&bomb, &many}) {
    YMemoryStream out;
    YResourceLibraryBuilder::WriteDefinition(*definition, out, ResourceLibraryCompressDefinition);
    const Bytes library = BytesOf(out);
    ASSERT_LE(int64_t(library.size()), YLargeResourceLibrary::MaxDefinitionSize);
    YMemoryStream in;
    in.Attach(static_cast<const void*>(library.data()), int64_t(library.size()));
    YLargeResourceLibrary large;
    EXPECT_THROW(large.Load(in), YException) << (definition == &bomb ? "bomb" : "items");
  }
}

TEST_F(LargeLibraryTest, StoredFileReadsExactlyItsBytes) {
  Bytes data(64);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  const Bytes built = HandMade(data, YVariant(int64_t(10)), YVariant(int64_t(20)), 0);
  const std::string path = Folder.File("stored.lib");
  ResourceTest::WriteBytes(path, built);
  YLargeResourceLibrary library;
  library.Open(ResourceTest::ToYString(path));
  EXPECT_EQ(library.GetDataEnd(), 64);
  auto file = library.OpenFile(*library.FindSubItem(YString("file")));
  EXPECT_EQ(ReadAll(*file), Bytes(data.begin() + 10, data.begin() + 30));
}

struct PlaceCase {
  const char* Name;
  int64_t Start;
  int64_t Size;
  uint32_t Flags;
};

TEST_F(LargeLibraryTest, FilesOutsideTheDataAreRefused) {
  const PlaceCase cases[] = {
      {"stored, reaching into the definition", 60, 5, 0},
      {"stored, starting after the data", 65, 0, 0},
      {"stored, huge size", 0, INT64_MAX, 0},
      {"stored, start + size overflows", INT64_MAX - 1, 2, 0},
      {"negative start", -1, 1, 0},
      {"negative size", 0, -1, 0},
      {"compressed, starting after the data", 1000, 10, 3},
      {"compressed, negative start", -64, 10, 3},
  };
  Bytes data(64, 0x55);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes built = HandMade(data, YVariant(c.Start), YVariant(c.Size), c.Flags);
    for (bool mapped : {false, true}) {
      YLargeResourceLibrary library;
      YMemoryStream in;
      if (mapped) {
        const std::string path = Folder.File("place.lib");
        ResourceTest::WriteBytes(path, built);
        library.Open(ResourceTest::ToYString(path));
      } else {
        in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
        library.Load(in);
      }
      ExpectRaise([&] { library.OpenFile(*library.FindSubItem(YString("file"))); }, Corrupt, 0);
    }
  }
}

TEST_F(LargeLibraryTest, GarbageCompressedDataRaisesWithoutReadingOutside) {
  // Data that is no zlib stream, and a zlib stream cut short.
  const Bytes garbage(64, 0xEE);
  const Bytes built = HandMade(garbage, YVariant(int64_t(0)), YVariant(int64_t(1000)), 3);
  YMemoryStream in;
  in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
  YLargeResourceLibrary library;
  library.Load(in);
  EXPECT_THROW(ReadAll(*library.OpenFile(*library.FindSubItem(YString("file")))), YException);
}

TEST_F(LargeLibraryTest, FileNeverStoredHasNoPlace) {
  YXmlNode element(YString("file"));
  YMemoryStream in;
  in.Attach(static_cast<const void*>(Built.data()), int64_t(Built.size()));
  YLargeResourceLibrary library;
  library.Load(in);
  ExpectRaise([&] { library.OpenFile(element); }, "Could not find required attribute (filestart).", 0);
}

TEST(LargeLibraryPathTest, RestoredPathsStayInsideTheTarget) {
  const struct {
    const char* Path;
    bool Safe;
  } cases[] = {
      {"a.bin", true}, {"dir/sub/a.bin", true}, {"..a/b..", true},     {"dir/./a", true},
      {"", false},     {"/etc/passwd", false},  {"\\share\\x", false}, {"..", false},
      {"../a", false}, {"a/../../b", false},    {"a\\..\\b", false},   {"a/..", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(YLargeResourceLibrary::IsSafeRelativePath(YString::FromCString(c.Path)), c.Safe) << c.Path;
}

TEST_F(LargeLibraryTest, ExtractWritesSafeFilesAndRefusesEscapes) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  source.Files["sub/ok.bin"] = HashTest::GeneratedBytes(3000, 5);
  source.Files["../escape.bin"] = Bytes(10, 1);
  source.Files["/tmp/absolute.bin"] = Bytes(10, 2);
  for (const auto& [path, bytes] : source.Files)
    definition.AddSubItem(YString("file"))
        .SetAttribute(YHashedName(YString("path")), YVariant(ResourceTest::ToYString(path)));
  const Bytes built = ResourceTest::BuildLibrary(definition, source, 3);
  YMemoryStream in;
  in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
  YLargeResourceLibrary library;
  library.Load(in);

  const std::string target = Folder.File("restore");
  std::filesystem::create_directories(target);
  YXmlSubItemIterator it(library, YString("file"));
  int32_t refused = 0;
  while (it.Next()) {
    const std::string path = Narrow(it.GetCurrent()->GetAttributeText(YHashedName(YString("path")), YString()));
    if (path == "sub/ok.bin") {
      library.ExtractFile(*it.GetCurrent(), ResourceTest::ToYString(target));
      EXPECT_EQ(StreamTest::ReadFile(target + "/sub/ok.bin"),
                std::string(source.Files[path].begin(), source.Files[path].end()));
    } else {
      ExpectRaise([&] { library.ExtractFile(*it.GetCurrent(), ResourceTest::ToYString(target)); },
                  "Unsafe file path in resource library (" + path + ").", 256);
      ++refused;
    }
  }
  EXPECT_EQ(refused, 2);
  EXPECT_FALSE(std::filesystem::exists(Folder.File("escape.bin")));
  EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.bin"));
}

// An extracted file is written only over a regular file: a link in its place
// to a FIFO or a folder, or a loop, is refused and left alone.
TEST_F(LargeLibraryTest, ExtractWritesOnlyOverARegularFile) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  source.Files["ok.bin"] = HashTest::GeneratedBytes(300, 5);
  definition.AddSubItem(YString("file")).SetAttribute(YHashedName(YString("path")), YVariant(YString("ok.bin")));
  const Bytes built = ResourceTest::BuildLibrary(definition, source, 3);
  YMemoryStream in;
  in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
  YLargeResourceLibrary library;
  library.Load(in);
  const std::string target = Folder.File("restore");
  std::filesystem::create_directories(target);
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(target + "/ok.bin", [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage(
        [&] { library.ExtractFile(*library.GetFirstSubItem(), ResourceTest::ToYString(target)); });
  });
}

}  // namespace

}  // namespace yresourcelibrary_test
