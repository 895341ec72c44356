#include "net/YResourceLibraryBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/ResourceLibraryTestSupport.h"
#include "net/YMD5Stream.h"
#include "net/YLargeResourceLibrary.h"
#include "system/StreamTestSupport.h"
#include "system/YFileStream.h"

namespace yresourcelibrarybuilder_test {

using ResourceTest::Bytes;
using ResourceTest::ReadAll;
using StreamTest::Narrow;

namespace {

const YHashedName& PathAttribute() {
  static const YHashedName name(YString("path"));
  return name;
}

std::string PathOf(const YXmlNode& element) { return Narrow(element.GetAttributeText(PathAttribute(), YString())); }

// Reads every "file" of a built library and compares it with its source.
void ExpectReadsBack(const Bytes& built, ResourceTest::MemorySource& source, int32_t expectedFiles) {
  YMemoryStream in;
  in.Attach(static_cast<const void*>(built.data()), int64_t(built.size()));
  YLargeResourceLibrary library;
  library.Load(in);
  int32_t files = 0;
  YXmlSubItemIterator it(library, YString("file"));
  while (it.Next()) {
    const std::string path = PathOf(*it.GetCurrent());
    auto file = library.OpenFile(*it.GetCurrent());
    ASSERT_EQ(ReadAll(*file), source.Files[path]) << path;
    ++files;
  }
  EXPECT_EQ(files, expectedFiles);
}

struct FlagCase {
  const char* Name;
  uint32_t Flags;
};

class BuilderFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(BuilderFlagsTest, TwoHundredFilesReadBackByteForByte) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 200);
  const Bytes built = ResourceTest::BuildLibrary(definition, source, GetParam().Flags);
  EXPECT_EQ(ResourceTest::ReadTrailer(built).Flags, GetParam().Flags);
  ExpectReadsBack(built, source, 200);
  EXPECT_EQ(source.Alive.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, BuilderFlagsTest,
                         ::testing::Values(FlagCase{"zlib", 3}, FlagCase{"bzip2", 7}, FlagCase{"zlibSequential", 11},
                                           FlagCase{"bzip2Sequential", 15}, FlagCase{"stored", 0},
                                           FlagCase{"storedCompressedDefinition", 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BuilderTest, TrailerDigestIsTheSystemMd5OfTheDefinition) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 20);
  // Definition block stored as is: the digest covers exactly its bytes.
  const Bytes built = ResourceTest::BuildLibrary(definition, source, 1);
  const ResourceTest::Trailer trailer = ResourceTest::ReadTrailer(built);
  ASSERT_GT(trailer.BlockSize, 0u);
  const Bytes block(built.begin() + trailer.BlockStart, built.end() - 28);
  StreamTest::TempFolder folder;
  const std::string expected = ResourceTest::SystemMd5(block, folder.Path.string());
  if (expected.empty()) GTEST_SKIP() << "md5sum is not available";
  EXPECT_EQ(HashTest::HexText(trailer.Digest.data(), 16), expected);
}

TEST(BuilderTest, CompressedDefinitionDigestCoversTheInflatedDefinition) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 5);
  const Bytes built = ResourceTest::BuildLibrary(definition, source, 3);
  const ResourceTest::Trailer trailer = ResourceTest::ReadTrailer(built);
  YMemoryStream block;
  block.Attach(static_cast<const void*>(built.data() + trailer.BlockStart), int64_t(trailer.BlockSize));
  YZlibStream zlib;
  zlib.Open(&block, false, 100);
  const Bytes inflated = ReadAll(zlib);
  StreamTest::TempFolder folder;
  const std::string expected = ResourceTest::SystemMd5(inflated, folder.Path.string());
  if (expected.empty()) GTEST_SKIP() << "md5sum is not available";
  EXPECT_EQ(HashTest::HexText(trailer.Digest.data(), 16), expected);
}

TEST(BuilderTest, DefinitionWithoutFilesGivesOnlyDefinitionAndTrailer) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  definition.AddSubItem(YString("dir")).SetAttribute(PathAttribute(), YVariant(YString("folder")));
  for (uint32_t flags : {0u, 3u, 11u}) {
    const Bytes built = ResourceTest::BuildLibrary(definition, source, flags);
    const ResourceTest::Trailer trailer = ResourceTest::ReadTrailer(built);
    EXPECT_EQ(trailer.BlockStart, 0) << flags;
    EXPECT_EQ(built.size(), trailer.BlockSize + 28) << flags;
  }
}

TEST(BuilderTest, SequentialBuildKeepsDefinitionOrderAndCountsFromTheLibraryStart) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 10);
  // Files nested deeper are found too.
  YXmlNode& nested = definition.AddSubItem(YString("group")).AddSubItem(YString("file"));
  nested.SetAttribute(PathAttribute(), YVariant(YString("deep.bin")));
  source.Files["deep.bin"] = Bytes(33, 9);

  YMemoryStream output;
  output.Write("prefix", 6);  // the library begins after these bytes
  YResourceLibraryBuilder::Build(YString(), definition, output, source, 0);

  int64_t expectedStart = 0;
  YXmlTreeIterator walk(definition);
  int32_t files = 0;
  while (walk.Next()) {
    YXmlNode& element = *walk.GetCurrent();
    if (Narrow(element.GetName()) != "file") continue;
    EXPECT_EQ(element.GetRequiredAttribute(YHashedName(YString("filestart"))).GetInt64(), expectedStart);
    const int64_t size = int64_t(source.Files[PathOf(element)].size());
    EXPECT_EQ(element.GetRequiredAttribute(YHashedName(YString("filesize"))).GetInt64(), size);
    expectedStart += size;
    ++files;
  }
  EXPECT_EQ(files, 11);
}

TEST(BuilderTest, ParallelBuildRunsInBatches) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 200);
  ResourceTest::BuildLibrary(definition, source, 3);
  // Each batch is finished (its sources closed) before the next file opens.
  ASSERT_EQ(source.AliveAtOpen.size(), 200u);
  for (size_t i : {size_t(65), size_t(130), size_t(195)}) EXPECT_EQ(source.AliveAtOpen[i], 0) << i;
  EXPECT_LE(*std::max_element(source.AliveAtOpen.begin(), source.AliveAtOpen.end()),
            YResourceLibraryBuilder::BatchSize - 1);
}

TEST(BuilderTest, ParallelBuildReportsEveryFailedFile) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 80);
  source.Failing["dir/file3.bin"] = true;
  source.Failing["dir/file70.bin"] = true;
  YMemoryStream output;
  const std::string message =
      StreamTest::RaisedMessage([&] { YResourceLibraryBuilder::Build(YString(), definition, output, source, 3); });
  EXPECT_EQ(message.rfind("Could not store 2 file(s) in the resource library:", 0), 0u) << message;
  EXPECT_NE(message.find("dir/file3.bin: Disk read failed."), std::string::npos) << message;
  EXPECT_NE(message.find("dir/file70.bin: Disk read failed."), std::string::npos) << message;
  EXPECT_EQ(source.Alive.load(), 0);
}

TEST(BuilderTest, SequentialBuildPassesTheFirstFailure) {
  ResourceTest::MemorySource source;
  YXmlNode definition(YString("backup"));
  ResourceTest::MakeFiles(source, definition, 5);
  source.Failing["dir/file2.bin"] = true;
  YMemoryStream output;
  StreamTest::ExpectRaise([&] { YResourceLibraryBuilder::Build(YString(), definition, output, source, 11); },
                          "Disk read failed.", 256);
}

TEST(BuilderTest, DefinitionTheReaderWouldRefuseIsNotWritten) {
  // About 3 MB of incompressible attribute text.
  YXmlNode definition(YString("backup"));
  const Bytes noise = HashTest::GeneratedBytes(3 << 20, 3);
  std::string text;
  text.reserve(noise.size());
  for (unsigned char b : noise) text += char('A' + b % 52 + (b % 52 >= 26 ? 6 : 0));
  definition.SetAttribute(YHashedName(YString("notes")), YVariant(ResourceTest::ToYString(text)));
  YMemoryStream output;
  const std::string message =
      StreamTest::RaisedMessage([&] { YResourceLibraryBuilder::WriteDefinition(definition, output, 0); });
  EXPECT_EQ(message.rfind("Invalid large resource library format (incorrect definition size ", 0), 0u) << message;
  EXPECT_EQ(output.GetSize(), 0);
}

class FileSourceTest : public ::testing::Test {
 protected:
  std::string Base() const { return Folder.Path.string(); }
  StreamTest::TempFolder Folder;
};

TEST_F(FileSourceTest, OpensFileElementsFromTheBaseFolder) {
  StreamTest::WriteFile(Folder.File("a.txt"), "from path");
  StreamTest::WriteFile(Folder.File("b.txt"), "from srcpath");
  YXmlNode root(YString("backup"));
  YXmlNode& byPath = root.AddSubItem(YString("File"));
  byPath.SetAttribute(PathAttribute(), YVariant(YString("a.txt")));
  YXmlNode& bySource = root.AddSubItem(YString("file"));
  bySource.SetAttribute(PathAttribute(), YVariant(YString("a.txt")));
  bySource.SetAttribute(YHashedName(YString("srcpath")), YVariant(YString("b.txt")));
  YXmlNode& folder = root.AddSubItem(YString("dir"));
  folder.SetAttribute(PathAttribute(), YVariant(YString("a.txt")));

  YFileResourceSource files;
  const YString base = ResourceTest::ToYString(Base());
  auto ReadText = [](YStream& stream) {
    const Bytes bytes = ReadAll(stream);
    return std::string(bytes.begin(), bytes.end());
  };
  auto first = files.OpenFile(base, byPath);
  ASSERT_TRUE(first);
  EXPECT_EQ(ReadText(*first), "from path");
  auto second = files.OpenFile(base, bySource);
  ASSERT_TRUE(second);
  EXPECT_EQ(ReadText(*second), "from srcpath");
  EXPECT_FALSE(files.OpenFile(base, folder));
  YXmlNode lone(YString("file"));  // no parent
  lone.SetAttribute(PathAttribute(), YVariant(YString("a.txt")));
  EXPECT_FALSE(files.OpenFile(base, lone));

  YXmlNode& missing = root.AddSubItem(YString("file"));
  missing.SetAttribute(PathAttribute(), YVariant(YString("nothing.txt")));
  EXPECT_THROW(files.OpenFile(base, missing), YException);
}

TEST_F(FileSourceTest, AddEntriesMarksFoldersAndBuildsFromDisk) {
  std::filesystem::create_directories(Folder.File("sub"));
  StreamTest::WriteFile(Folder.File("sub/one.txt"), std::string(5000, 'x'));
  StreamTest::WriteFile(Folder.File("two.txt"), "two");
  YStringArray paths;
  for (const char* p : {"sub", "sub/one.txt", "two.txt"}) paths.Add(ResourceTest::ToYString(Folder.File(p)));
  YXmlNode definition(YString("backup"));
  YResourceLibraryBuilder::AddEntries(paths, definition);
  ASSERT_EQ(definition.GetSubItemCount(), 3);
  EXPECT_EQ(Narrow(definition.GetFirstSubItem()->GetName()), "dir");
  EXPECT_EQ(Narrow(definition.GetLastSubItem()->GetName()), "file");

  const std::string target = Folder.File("backup.lib");
  {
    YFileStream out(ResourceTest::ToYString(target), StreamOpenWrite | StreamOpenCreate);
    YFileResourceSource files;
    YResourceLibraryBuilder::Build(YString(), definition, out, files, 3);
    out.Commit();
  }
  YLargeResourceLibrary library;
  library.Open(ResourceTest::ToYString(target));
  YXmlSubItemIterator it(library, YString("file"));
  std::vector<std::string> contents;
  while (it.Next()) {
    const Bytes bytes = ReadAll(*library.OpenFile(*it.GetCurrent()));
    contents.emplace_back(bytes.begin(), bytes.end());
  }
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0], std::string(5000, 'x'));
  EXPECT_EQ(contents[1], "two");
}

}  // namespace

}  // namespace yresourcelibrarybuilder_test
