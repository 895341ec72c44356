// Backing up every preset store below the vendor's folder and restoring it:
// the archive as Python reads it (trailer, digest, definition, entries), a
// damaged archive, the restore's merge, safety copies and report, and the
// entries that are refused (paths that leave the folder, files that are no
// stores, places outside the archive's data).

#include "presets/YPresetBackup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ShellCommand.h"
#include "core/YException.h"
#include "net/YLargeResourceLibrary.h"
#include "net/YResourceLibraryBuilder.h"
#include "presets/PresetTestSupport.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YThreadPool.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace ypresetbackup_test {

using FileTest::FileTestFixture;
using PresetTest::Outline;
using PresetTest::Parse;
using StreamTest::ReadFile;
using StreamTest::ToYString;
using StreamTest::WriteFile;

// A store source whose one named file fails while it is read (on a worker).
class FailingSource : public YResourceFileSource {
 public:
  class FailingStream : public YMemoryStream {
   public:
    int64_t Read(void*, int64_t) override { ThrowException(YString("Disk read failed.")); }
  };
  std::unique_ptr<YStream> OpenFile(const YString& base, const YXmlNode& element) override {
    if (NarrowAscii(element.GetAttributeText(PresetTest::Key("path"), YString())) == Failing)
      return std::make_unique<FailingStream>();
    return Files.OpenFile(base, element);
  }
  std::string Failing;
  YFileResourceSource Files;
};

class PresetBackupTest : public FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    StoreRoot = Root + "/home/data/Corvane";
    std::filesystem::create_directories(StoreRoot);
    Pool.SetThreadCount(2);
  }
  // Writes a store file (packed YBX) from XML text.
  void Store(const std::string& path, const std::string& xml) {
    YXmlNode node;
    Parse(node, xml);
    std::filesystem::create_directories(std::filesystem::path(StoreRoot + "/" + path).parent_path());
    SaveToFile(node, ToYString(StoreRoot + "/" + path), true);
  }
  std::string Stored(const std::string& path) const { return Outline(Load(path)); }
  YXmlNode& Load(const std::string& path) const {
    Loaded = std::make_unique<YXmlNode>();
    LoadFromFile(*Loaded, ToYString(StoreRoot + "/" + path));
    return *Loaded;
  }
  YString Backup(YStringArray* paths = nullptr) {
    YStringArray listed;
    YFileResourceSource files;
    BuildPresetBackup(ToYString(StoreRoot), ToYString(Archive()), listed, files, &Pool);
    if (paths != nullptr) *paths = listed;
    return FormatBackupReport(listed);
  }
  YString Restore(YPresetRestoreReport& report) {
    RestorePresetBackup(ToYString(StoreRoot), ToYString(Archive()), report);
    return FormatRestoreReport(report);
  }
  std::string Archive() const { return Root + "/all.presetbackup"; }
  bool Exists(const std::string& path) const { return std::filesystem::exists(StoreRoot + "/" + path); }

  std::string StoreRoot;
  YThreadPool Pool;
  mutable std::unique_ptr<YXmlNode> Loaded;
};

TEST_F(PresetBackupTest, NoStoresGiveAnEmptyArchive) {
  WriteFile(StoreRoot + "/GPU.xml", "<gpu/>");
  EXPECT_EQ(NarrowAscii(Backup()), "Backup has been successful, processed 0 preset files:\n\n");
  YLargeResourceLibrary library;
  library.Open(ToYString(Archive()));
  EXPECT_EQ(NarrowAscii(library.GetName()), "PresetBackup");
  EXPECT_EQ(library.GetSubItemCount(), 0);
}

TEST_F(PresetBackupTest, PythonReadsTheArchive) {
  Store("A.presets", "<Apresets><preset name='a'/></Apresets>");
  Store("Prog/B.presets", "<Bpresets><Directory Name='F'><preset name='b' info='x'/></Directory></Bpresets>");
  Store("Prog/sub/C.presets", "<Cpresets/>");
  WriteFile(StoreRoot + "/Prog/styles.xml", "<s/>");
  YStringArray paths;
  EXPECT_EQ(NarrowAscii(Backup(&paths)),
            "Backup has been successful, processed 3 preset files:\n\nA.presets, Prog/B.presets, Prog/sub/C.presets");

  YLargeResourceLibrary library;
  library.Open(ToYString(Archive()));
  std::string entries;
  for (const YXmlNode* file = library.GetFirstSubItem(); file != nullptr; file = file->GetNext()) {
    entries += " " + StoreRoot + "/" + NarrowAscii(file->GetAttributeText(PresetTest::Key("path"), YString())) + " " +
               NarrowAscii(file->GetAttributeText(PresetTest::Key("filestart"), YString()));
  }
  const std::string script =
      "import sys, zlib, hashlib, struct\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "digest, n, flags = data[-28:-12], struct.unpack('<Q', data[-12:-4])[0], struct.unpack('<I', data[-4:])[0]\n"
      "block = data[-28 - n:-28]\n"
      "inner = zlib.decompress(block)\n"
      "ok = [flags == 3, hashlib.md5(inner).digest() == digest, zlib.decompress(inner)[:4] == b'\\x00YBX']\n"
      "args = sys.argv[2:]\n"
      "for path, start in zip(args[0::2], args[1::2]):\n"
      "    ok.append(zlib.decompressobj().decompress(data[int(start):]) == open(path, 'rb').read())\n"
      "print(len(ok), all(ok), ok)\n";
  WriteFile(Root + "/check.py", script);
  EXPECT_EQ(RunCommand("python3 " + Root + "/check.py " + Archive() + entries + " 2>&1"),
            "6 True " + std::string("[True, True, True, True, True, True]\n"));
}

TEST_F(PresetBackupTest, AFlippedByteIsACorruptArchive) {
  Store("A.presets", "<Apresets><preset name='a'/></Apresets>");
  Backup();
  std::string bytes = ReadFile(Archive());
  // A byte of the definition's digest.
  bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x20);
  WriteFile(Archive(), bytes);
  YPresetRestoreReport report;
  EXPECT_EQ(StreamTest::RaisedMessage([&] { Restore(report); }), "Resource library file is corrupt.");
}

TEST_F(PresetBackupTest, AStoreThatFailsOnAWorkerFailsTheBackupAndLeavesNoArchive) {
  Store("A.presets", "<Apresets><preset name='a'/></Apresets>");
  Store("Prog/B.presets", "<Bpresets><preset name='b'/></Bpresets>");
  FailingSource source;
  source.Failing = "Prog/B.presets";
  YStringArray paths;
  const std::string message = StreamTest::RaisedMessage(
      [&] { BuildPresetBackup(ToYString(StoreRoot), ToYString(Archive()), paths, source, &Pool); });
  EXPECT_EQ(message, "Could not store 1 file(s) in the resource library:\nProg/B.presets: Disk read failed.");
  EXPECT_FALSE(std::filesystem::exists(Archive()));
}

TEST_F(PresetBackupTest, RestoreWritesMissingStoresAndMergesExistingOnes) {
  Store("New/A.presets", "<Apresets><preset name='a'/></Apresets>");
  Store("Empty.presets", "<Epresets><Directory Name='Only folders'/></Epresets>");
  Store("Named.presets", "<Npresets><preset name='a' v='2'/></Npresets>");
  Store("Unnamed.presets", "<Upresets><preset name='archived'/></Upresets>");
  Backup();
  const std::string archivedA = ReadFile(StoreRoot + "/New/A.presets");
  const std::string archivedUnnamed = ReadFile(StoreRoot + "/Unnamed.presets");
  std::filesystem::remove_all(StoreRoot + "/New");
  Store("Empty.presets", "<Epresets><preset name='kept'/></Epresets>");
  const std::string emptyTarget = ReadFile(StoreRoot + "/Empty.presets");
  Store("Named.presets", "<Npresets><preset name='A' v='1' info='i'/><preset name='b'/></Npresets>");
  Store("Unnamed.presets", "<Upresets><preset><x/></preset></Upresets>");
  const std::string unnamedTarget = ReadFile(StoreRoot + "/Unnamed.presets");

  YPresetRestoreReport report;
  EXPECT_EQ(NarrowAscii(Restore(report)),
            "Restore has been successful, processed 3 preset files:\n\n"
            "Empty.presets, Named.presets, New/A.presets, Unnamed.presets");
  // Written unchanged where there was none.
  EXPECT_EQ(ReadFile(StoreRoot + "/New/A.presets"), archivedA);
  // Nothing to merge: untouched, but put aside all the same.
  EXPECT_EQ(ReadFile(StoreRoot + "/Empty.presets"), emptyTarget);
  EXPECT_EQ(ReadFile(StoreRoot + "/PRESETBACKUP/Empty.presets"), emptyTarget);
  // Same names replaced, as XML text, each marked.
  EXPECT_EQ(ReadFile(StoreRoot + "/Named.presets").substr(0, 1), "<");
  EXPECT_EQ(Stored("Named.presets"), "preset(name=a v=2 ExchangeIndex=0) preset(name=b)");
  // An unnamed preset with content: the archived store replaces it whole.
  EXPECT_EQ(ReadFile(StoreRoot + "/Unnamed.presets"), archivedUnnamed);
  EXPECT_EQ(ReadFile(StoreRoot + "/PRESETBACKUP/Unnamed.presets"), unnamedTarget);
}

TEST_F(PresetBackupTest, SafetyCopiesRoundTripThroughTheNextBackup) {
  Store("Prog/B.presets", "<Bpresets><preset name='b' v='1'/></Bpresets>");
  Backup();
  YPresetRestoreReport first;
  Restore(first);
  ASSERT_TRUE(Exists("PRESETBACKUP/Prog/B.presets"));
  const std::string aside = ReadFile(StoreRoot + "/PRESETBACKUP/Prog/B.presets");
  YStringArray paths;
  Backup(&paths);
  ASSERT_EQ(paths.GetCount(), 2);
  EXPECT_EQ(NarrowAscii(paths[0]), "PRESETBACKUP/Prog/B.presets");
  // On a machine without them, both come back below their folders.
  const std::string merged = ReadFile(StoreRoot + "/Prog/B.presets");
  std::filesystem::remove_all(StoreRoot + "/PRESETBACKUP");
  std::filesystem::remove_all(StoreRoot + "/Prog");
  YPresetRestoreReport second;
  Restore(second);
  EXPECT_EQ(second.Written, 2);
  EXPECT_EQ(ReadFile(StoreRoot + "/PRESETBACKUP/Prog/B.presets"), aside);
  EXPECT_EQ(ReadFile(StoreRoot + "/Prog/B.presets"), merged);
}

// The archive and the restore's safety copies are written only over regular
// files: a link in their place to a FIFO or a folder, or a loop, is refused
// and left as it was.
TEST_F(PresetBackupTest, BackupsRefuseLinksToAnythingButARegularFile) {
  WriteRefusalTest::HostileTargets hostile;
  Store("A.presets", "<Apresets><preset name='a'/></Apresets>");
  hostile.ExpectRefused(Archive(),
                        [&]() -> std::optional<std::string> { return StreamTest::RaisedMessage([&] { Backup(); }); });
  Backup();
  std::filesystem::create_directories(StoreRoot + "/PRESETBACKUP");
  hostile.ExpectRefused(StoreRoot + "/PRESETBACKUP/A.presets", [&]() -> std::optional<std::string> {
    // The entry is refused in the report, the restore goes on.
    YPresetRestoreReport report;
    std::string said = StreamTest::RaisedMessage([&] { Restore(report); });
    EXPECT_EQ(said, "");
    EXPECT_EQ(report.Refused, 1);
    return NarrowAscii(FormatRestoreReport(report));
  });
}

// An archive written by someone else: entries of any path, and places that
// lie outside its data.
class ForeignArchiveTest : public PresetBackupTest {
 protected:
  // The path as archived: the text may hold a NUL.
  static YString ArchivedPath(const std::string& path) {
    YString text;
    for (char c : path) text.Append(char16_t(static_cast<unsigned char>(c)));
    return text;
  }
  void Write(const std::vector<std::pair<std::string, std::string>>& files, int64_t forgedStart = -1) {
    YXmlNode store;
    Parse(store, "<Xpresets><preset name='x'/></Xpresets>");
    YMemoryStream packed;
    SaveToStream(store, packed, true);
    const std::string bytes(reinterpret_cast<const char*>(packed.GetData()), size_t(packed.GetSize()));
    // Each entry's content lies in a file of its own number: an archived
    // path need not be one this system can create.
    std::filesystem::create_directories(Root + "/src");
    YXmlNode definition{YString("PresetBackup")};
    for (size_t i = 0; i < files.size(); ++i) {
      const auto& [path, content] = files[i];
      const std::string source = Root + "/src/" + std::to_string(i);
      WriteFile(source, content.empty() ? bytes : content);
      YXmlNode& file = definition.AddSubItem(YString("file"));
      file.SetAttribute(PresetTest::Key("path"), YVariant(ArchivedPath(path)));
      file.SetAttribute(PresetTest::Key("srcpath"), YVariant(ToYString(source)));
    }
    YFileResourceSource source;
    YFileStream output(ToYString(Archive()), StreamOpenWrite | StreamOpenCreate);
    if (forgedStart < 0) {
      YResourceLibraryBuilder::Build(YString(), definition, output, source, PresetBackupFlags, &Pool);
    } else {
      output.Write(bytes.data(), int64_t(bytes.size()));
      for (YXmlNode* file = definition.GetFirstSubItem(); file != nullptr; file = file->GetNext()) {
        file->SetAttribute(PresetTest::Key("filestart"), YVariant(forgedStart));
        file->SetAttribute(PresetTest::Key("filesize"), YVariant(int64_t(bytes.size())));
      }
      YResourceLibraryBuilder::WriteDefinition(definition, output, PresetBackupFlags);
    }
    output.Commit();
  }
};

TEST_F(ForeignArchiveTest, OnlyStoresInsideTheFolderAreRestored) {
  WriteFile(StoreRoot + "/GPU.xml", "<gpu mine='1'/>");
  Write({{"../x.presets", ""},
         {"sub/../../y.presets", ""},
         {"/abs.presets", ""},
         {"C:drive.presets", ""},
         {"a\\b.presets", ""},
         {"GPU.xml", "<gpu theirs='1'/>"},
         {"Prog/Oldpresets.xml", ""},
         {"Prog/Fine.presets", ""}});
  YPresetRestoreReport report;
  EXPECT_EQ(NarrowAscii(Restore(report)),
            "There have been errors:\n\n"
            "6 preset files were not restored:\n"
            "Not restored, not a preset file inside the preset folders: ../x.presets\n"
            "Not restored, not a preset file inside the preset folders: sub/../../y.presets\n"
            "Not restored, not a preset file inside the preset folders: /abs.presets\n"
            "Not restored, not a preset file inside the preset folders: C:drive.presets\n"
            "Not restored, not a preset file inside the preset folders: a\\b.presets\n"
            "Not restored, not a preset file inside the preset folders: GPU.xml\n"
            "\nProcessed 2 preset files:\n\nProg/Old.presets, Prog/Fine.presets");
  EXPECT_EQ(ReadFile(StoreRoot + "/GPU.xml"), "<gpu mine='1'/>");
  EXPECT_FALSE(std::filesystem::exists(Root + "/home/data/x.presets"));
  EXPECT_FALSE(std::filesystem::exists(Root + "/home/data/y.presets"));
  EXPECT_EQ(Stored("Prog/Old.presets"), "preset(name=x)");
  // The reader's own layer refuses the climbing path as well.
  YLargeResourceLibrary library;
  library.Open(ToYString(Archive()));
  EXPECT_EQ(StreamTest::RaisedMessage([&] { library.ExtractFile(*library.GetFirstSubItem(), ToYString(StoreRoot)); }),
            "Unsafe file path in resource library (../x.presets).");
}

// Places outside the archive's data are refused entry by entry, as any entry
// that cannot be read.
TEST_F(ForeignArchiveTest, AnEntryOutsideTheDataIsRefused) {
  Write({{"Prog/Fine.presets", ""}}, int64_t(1) << 40);
  YPresetRestoreReport report;
  EXPECT_EQ(NarrowAscii(Restore(report)),
            "There have been errors:\n\n1 preset files were not restored:\n"
            "Not restored, failed with the message below: Prog/Fine.presets\nResource library file is corrupt.\n"
            "\nProcessed 0 preset files:\n\n");
  EXPECT_FALSE(Exists("Prog/Fine.presets"));
}

// Each entry is restored or refused on its own: a name the file system
// refuses (a part over 255 bytes), a name holding a NUL, an existing store
// that is no document; the entries after them are still restored, the
// report counts both and names every refused entry whole, and a refused
// entry leaves its target as it was.
TEST_F(ForeignArchiveTest, EachEntryIsRestoredOrRefusedOnItsOwn) {
  const std::string longName = "Prog/" + std::string(300, 'n') + ".presets";
  WriteFile(StoreRoot + "/Damaged.presets", "no document");
  Write({{longName, ""},
         {std::string("Prog/N\0ul.presets", 17), ""},
         {"Prog/A.presets", ""},
         {"Damaged.presets", ""},
         {"Prog/New\nline.presets", ""},
         {"Prog/C.presets", ""}});
  YPresetRestoreReport report;
  const std::string text = NarrowAscii(Restore(report));
  EXPECT_EQ(report.Written, 3);
  EXPECT_EQ(report.Refused, 3);
  EXPECT_EQ(text.rfind("There have been errors:\n\n3 preset files were not restored:\n", 0), 0u) << text;
  const std::string longLine = "Not restored, failed with the message below: " + longName + "\n";
  EXPECT_NE(text.find(longLine), std::string::npos) << text;
  EXPECT_NE(text.find("File name too long"), std::string::npos) << text;
  EXPECT_NE(text.find("\nNot restored, not a preset file inside the preset folders: Prog/N\\x00ul.presets\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nNot restored, failed with the message below: Damaged.presets\n"), std::string::npos) << text;
  const std::string processed =
      "\nProcessed 3 preset files:\n\nProg/A.presets, Prog/New\\x0Aline.presets, Prog/C.presets";
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), processed.size())), processed) << text;
  EXPECT_EQ(text.find("successful"), std::string::npos);

  EXPECT_EQ(Stored("Prog/A.presets"), "preset(name=x)");
  EXPECT_EQ(Stored("Prog/New\nline.presets"), "preset(name=x)");
  EXPECT_EQ(Stored("Prog/C.presets"), "preset(name=x)");
  EXPECT_FALSE(Exists("Prog/N"));
  EXPECT_EQ(ReadFile(StoreRoot + "/Damaged.presets"), "no document");
}

TEST(PresetBackupPaths, RestorableAndRestoredNames) {
  const struct {
    const char* Path;
    bool Restorable;
    const char* Restored;
  } cases[] = {
      {"Tuner.presets", true, "Tuner.presets"},
      {"Prog/Tuner.PRESETS", true, "Prog/Tuner.PRESETS"},
      {"Prog/TunerSettingspresets.xml", true, "Prog/TunerSettings.presets"},
      {"presets.xml", true, "presets.xml"},
      {"Prog/presets.xml.bak", false, "Prog/.presets"},
      {"", false, ""},
      {"..", false, ".."},
      {"a/../b.presets", false, "a/../b.presets"},
      {"\\x.presets", false, "\\x.presets"},
      {"styles/Dark.xml", false, "styles/Dark.xml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRestorablePresetPath(ToYString(c.Path)), c.Restorable) << c.Path;
    EXPECT_EQ(NarrowAscii(RestoredPresetPath(ToYString(c.Path))), c.Restored) << c.Path;
  }
}

}  // namespace ypresetbackup_test
