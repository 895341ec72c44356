// Preset store files: the packing pass, stepping order, preset paths, shared
// attributes, root presets by position, the cache test, the fallbacks and a
// damaged store file, in data folders of the test's own. Packed presets are
// checked with Python's zlib and base64, text stores with xmllint.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HeapPeak.h"
#include "ShellCommand.h"
#include "presets/PresetTestSupport.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "presets/YPresetStore.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace ypresetstore_test {

using FileTest::FileTestFixture;
using StreamTest::Narrow;

using PresetTest::Key;
using PresetTest::Parse;

std::string Attribute(const YXmlNode& node, const char* name) {
  return Narrow(node.GetAttributeText(Key(name), YString::FromCString("<none>")));
}

// The "name" attributes of a collected list, joined by blanks.
std::string Names(const YPresetStore::YPresetList& list) {
  std::string result;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (i > 0) result += ' ';
    result += Attribute(*list[i], "name");
  }
  return result;
}

std::string RunPython(const std::string& script) { return RunCommand("python3 -c '" + script + "' 2>&1"); }

class PresetStoreTest : public FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    Store.PresetType = YString::FromCString("TunerSettings");
    UserData = Root + "/home/data/Corvane/";
    std::filesystem::create_directories(UserData);
    std::filesystem::create_directories(Root + "/shared/Corvane");
  }
  void TearDown() override {
    SetDisableYBX(false);
    FileTestFixture::TearDown();
  }
  std::string StorePath() const { return UserData + "TunerSettings.presets"; }
  // Writes a store file as XML text.
  void WriteStore(const std::string& path, std::string xml) const {
    std::replace(xml.begin(), xml.end(), '\'', '"');
    StreamTest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml);
  }

  YPresetStore Store;
  std::string UserData;
};

// ---- the packing pass ----

TEST_F(PresetStoreTest, PackingPassTable) {
  struct Case {
    const char* Name;
    const char* Store;
    int32_t Changes;
    const char* Expected;  // the root's elements after the pass: name, or "-" for a folder
  };
  const Case cases[] = {
      {"exchange folders at several depths flatten in document order",
       "<r><Directory Name='online exchange'><preset name='a'/><Directory Name='x'><preset name='b'/>"
       "<Directory Name='y'><preset name='c'/></Directory><preset name='d'/></Directory></Directory></r>",
       5, "-[a b d c]"},
      {"an empty preset is removed", "<r><preset/><preset name='k'/></r>", 1, "k"},
      {"a preset with content but no name stops the pass",
       "<r><preset name='k'/><preset info='x'/><preset name='l'/></r>", 0, "k ? l"},
      {"packed presets are left alone", "<r><preset name='k' compressed='1'/></r>", 0, "k"},
  };
  for (const Case& c : cases) {
    YXmlNode root;
    Parse(root, c.Store);
    EXPECT_EQ(YPresetStore::CompressPresets(root), c.Changes) << c.Name;
    std::string shape;
    for (const YXmlNode* child = root.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!shape.empty()) shape += ' ';
      if (YPresetStore::IsFolderElement(*child)) {
        shape += "-[";
        for (const YXmlNode* inner = child->GetFirstSubItem(); inner != nullptr; inner = inner->GetNext())
          shape += (inner == child->GetFirstSubItem() ? "" : " ") + Attribute(*inner, "name");
        shape += "]";
      } else {
        shape += child->HasAttribute(Key("name")) ? Attribute(*child, "name") : "?";
      }
    }
    EXPECT_EQ(shape, c.Expected) << c.Name;
  }
}

TEST_F(PresetStoreTest, PackedPresetKeepsMarksOutsideAndEverythingInside) {
  YXmlNode root;
  Parse(root,
        "<r><preset name='Warm' info='soft' Favourite='0' ExchangeIndex='17' Gain='0.5'>"
        "<Curve x='1'/></preset><preset name='Plain'/></r>");
  ASSERT_EQ(YPresetStore::CompressPresets(root), 2);
  const YXmlNode& warm = *root.GetFirstSubItem();
  EXPECT_EQ(warm.GetSubItemCount(), 0);
  EXPECT_EQ(Attribute(warm, "name"), "Warm");
  EXPECT_EQ(Attribute(warm, "info"), "soft");
  EXPECT_EQ(warm.GetAttributeCount(), 5);
  EXPECT_EQ(warm.FindAttribute(Key("Favourite"))->GetValue().GetInt(), 1);
  EXPECT_EQ(warm.FindAttribute(Key("ExchangeIndex"))->GetValue().GetInt(), 0);
  EXPECT_EQ(warm.FindAttribute(Key("compressed"))->GetValue().GetInt(), 1);
  EXPECT_FALSE(warm.GetNext()->HasAttribute(Key("info")));

  YXmlNode data;
  YPresetStore::GetPresetData(warm, data);
  EXPECT_EQ(Attribute(data, "ExchangeIndex"), "17");
  EXPECT_EQ(Attribute(data, "Gain"), "0.5");
  EXPECT_EQ(Attribute(data, "Favourite"), "0");
  ASSERT_NE(data.FindSubItem(YString::FromCString("Curve")), nullptr);
}

// The randomizer reads a preset's weight on its stored element, so packing
// keeps it there, as it was written (any value type), and inside the data.
TEST_F(PresetStoreTest, PackedPresetKeepsItsRandomizerWeightOutside) {
  YXmlNode root;
  Parse(root,
        "<r><Directory Name='Randomizer'><preset name='Rare' Probability='5' Gain='1'/>"
        "<preset name='Odd' probability='x'/><preset name='Plain'/></Directory></r>");
  ASSERT_EQ(YPresetStore::CompressPresets(root), 3);
  const YXmlNode& rare = *root.GetFirstSubItem()->GetFirstSubItem();
  const YXmlNode& odd = *rare.GetNext();
  ASSERT_NE(rare.FindAttribute(Key("Probability")), nullptr);
  EXPECT_EQ(rare.FindAttribute(Key("Probability"))->GetValue().GetInt(), 5);
  EXPECT_FALSE(rare.HasAttribute(Key("Gain")));
  EXPECT_EQ(rare.GetAttributeCount(), 3);
  EXPECT_EQ(Attribute(odd, "Probability"), "x");
  EXPECT_FALSE(odd.GetNext()->HasAttribute(Key("Probability")));
  YXmlNode data;
  YPresetStore::GetPresetData(rare, data);
  EXPECT_EQ(Attribute(data, "Probability"), "5");
  // A second pass leaves the stored form as it is.
  EXPECT_EQ(YPresetStore::CompressPresets(root), 0);
  EXPECT_EQ(Attribute(rare, "Probability"), "5");
}

TEST_F(PresetStoreTest, AFirstStoreSavedAsTextReadsBackWhole) {
  // No store file was read, so the tree's root has no name of its own yet.
  for (const char* folderName : {"Bass", "Lead"}) {
    YXmlNode& folder = Store.Root.AddSubItem(YString::FromCString("Directory"));
    folder.SetAttribute(Key("Name"), YVariant(YString::FromCString(folderName)));
    folder.AddSubItem(YString::FromCString("preset"))
        .SetAttribute(Key("name"), YVariant(YString::FromCString("Warm")));
  }
  SetDisableYBX(true);
  Store.SaveStore();
  SetDisableYBX(false);
  EXPECT_EQ(RunCommand("xmllint --noout '" + StorePath() + "' 2>&1; echo status=$?"), "status=0\n");
  YPresetStore reader;
  reader.PresetType = Store.PresetType;
  reader.LoadPresets();
  YPresetStore::YPresetList list;
  YPresetStore::CollectPresets(reader.Root, list, true);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(PresetStoreTest, TextStoreHoldsPackedPresetsPythonCanUnpack) {
  // Packed as YBX, then the store written as XML text: the block appears as
  // "$" and base64.
  Parse(Store.Root, "<r><preset name='Warm' Gain='0.5'/></r>");
  ASSERT_EQ(YPresetStore::CompressPresets(Store.Root), 1);
  SetDisableYBX(true);
  Store.SaveStore();
  SetDisableYBX(false);
  const std::string script =
      "import re, zlib, base64\n"
      "text = open(\"" +
      StorePath() +
      "\", encoding=\"utf-8\").read()\n"
      "blocks = re.findall(r\"\\$[A-Za-z0-9+/=-]+\", text)\n"
      "data = zlib.decompress(base64.b64decode(blocks[0][1:], altchars=b\"+-\"))\n"
      "print(len(blocks), data[:4].hex())\n";
  EXPECT_EQ(RunPython(script), "1 00594258\n");
  EXPECT_EQ(RunCommand("xmllint --noout '" + StorePath() + "' 2>&1; echo status=$?"), "status=0\n");

  // Read back from the text file, the preset expands again.
  YPresetStore reader;
  reader.PresetType = Store.PresetType;
  reader.LoadPresets();
  YXmlNode data;
  YPresetStore::GetPresetData(*reader.Root.GetFirstSubItem(), data);
  EXPECT_EQ(Attribute(data, "Gain"), "0.5");
}

// ---- stepping order and paths ----

TEST_F(PresetStoreTest, CollectedOrderPutsPresetsBeforeSortedFolders) {
  YXmlNode root;
  Parse(root,
        "<r><Directory Name='b'><preset name='b1'/></Directory><preset name='r1'/>"
        "<Directory Name='A'><preset name='a1'/><Directory Name='Randomizer'><preset name='deep'/></Directory>"
        "</Directory><Directory Name='randomizer'><preset name='hidden'/></Directory>"
        "<Directory Name='RANDOMIZER MULTI'><preset name='hidden2'/></Directory>"
        "<Directory Name='c'><preset name='c1'/></Directory><preset name='r2'/></r>");
  YPresetStore::YPresetList skipping;
  YPresetStore::CollectPresets(root, skipping, true);
  EXPECT_EQ(Names(skipping), "r1 r2 a1 deep b1 c1");
  YPresetStore::YPresetList all;
  YPresetStore::CollectPresets(root, all, false);
  EXPECT_EQ(Names(all), "r1 r2 a1 deep b1 c1 hidden hidden2");
}

TEST_F(PresetStoreTest, PathsAddressPresets) {
  YXmlNode root;
  Parse(root,
        "<r><preset name='Top'/><preset info='unnamed'/><Directory Name='Factory'><Directory Name='Pads'>"
        "<preset name='Warm'/></Directory></Directory></r>");
  YPresetStore::YPresetList list;
  YPresetStore::CollectPresets(root, list, true);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Narrow(YPresetStore::BuildPresetPath(*list[2])), "Factory~Pads~Warm");
  EXPECT_EQ(Narrow(YPresetStore::GetPresetPath(*list[1], list)), "~1");
  EXPECT_EQ(Narrow(YPresetStore::GetPresetPath(*list[0], list)), "Top");

  struct Case {
    const char* Path;
    int32_t Index;
  };
  const Case cases[] = {
      {"~2", 2},
      {"~5", -1},
      {"~-1", -1},
      {"", -1},
      {"factory~PADS~warm", 2},
      {"Top", 0},
      {"Factory~Warm", -1},
      {"Nowhere~Pads~Warm", -1},
      {"Factory~Pads~Cold", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YPresetStore::FindPresetIndex(root, list, YString::FromCString(c.Path)), c.Index) << c.Path;
  }
}

TEST_F(PresetStoreTest, SharedAttributesComeFromTheFolderUntilTheFirstGap) {
  struct Case {
    const char* Folder;
    const char* Expected;
  };
  const Case cases[] = {
      {"<Directory Name='f' SharedAttribute0='x' SharedAttribute1='y'>", "x y"},
      {"<Directory Name='f' SharedAttribute1='y'>", "<none> <none>"},
  };
  for (const Case& c : cases) {
    YXmlNode root;
    Parse(root, std::string("<r>") + c.Folder + "<preset name='p' Gain='1'/></Directory></r>");
    YPresetStore::CompressPresets(root);
    const YXmlNode& preset = *root.GetFirstSubItem()->GetFirstSubItem();
    YXmlNode data;
    YPresetStore::GetPresetData(preset, data);
    YPresetStore::CopySharedAttributes(preset, data);
    EXPECT_EQ(Attribute(data, "SharedAttribute0") + " " + Attribute(data, "SharedAttribute1"), c.Expected) << c.Folder;
  }
}

TEST_F(PresetStoreTest, RootPresetsByPosition) {
  Parse(Store.Root,
        "<r><preset name='A' v='1'/><Directory Name='f'><preset name='F'/></Directory>"
        "<preset name='B' v='2'/></r>");
  YXmlNode target;
  Store.LoadRootPresetDocument(1, target);
  EXPECT_EQ(Attribute(target, "name"), "B");
  EXPECT_EQ(Narrow(target.GetName()), "preset");
  EXPECT_EQ(target.GetAttributeCount(), 2);

  YPresetStore::CompressPresets(Store.Root);
  YXmlNode packed;
  Store.LoadRootPresetDocument(0, packed);
  EXPECT_EQ(Attribute(packed, "v"), "1");

  YXmlNode untouched(YString::FromCString("keep"));
  for (int32_t position : {2, -1}) {
    StreamTest::ExpectRaise([&] { Store.LoadRootPresetDocument(position, untouched); }, "Preset hasn't been found.",
                            0);
  }
  EXPECT_EQ(Narrow(untouched.GetName()), "keep");
  YPresetStore foldersOnly;
  Parse(foldersOnly.Root, "<r><Directory Name='f'><preset name='F'/></Directory></r>");
  StreamTest::ExpectRaise([&] { foldersOnly.LoadRootPresetDocument(0, untouched); }, "Preset hasn't been found.", 0);
}

// ---- files ----

TEST_F(PresetStoreTest, LoadReadsTheFileOnlyWhenItChanged) {
  WriteStore(StorePath(), "<TunerSettingspresets><preset name='One'/></TunerSettingspresets>");
  Store.LoadPresets();
  ASSERT_EQ(Store.Root.GetSubItemCount(), 1);
  EXPECT_EQ(Attribute(*Store.Root.GetFirstSubItem(), "compressed"), "1");  // packed and written back
  const std::string bytes = StreamTest::ReadFile(StorePath());
  // Times inside one second, so only the milliseconds tell them apart.
  const auto second = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(StorePath()));
  std::filesystem::last_write_time(StorePath(), second + std::chrono::milliseconds(100));
  Store.LoadPresets();
  Store.Root.GetFirstSubItem()->SetAttribute(Key("marker"), YVariant(int32_t(1)));

  // Same size and time: the cached tree stays, even over other bytes.
  std::string other = bytes;
  other[other.size() - 1] ^= 0x01;
  StreamTest::WriteFile(StorePath(), other);
  std::filesystem::last_write_time(StorePath(), second + std::chrono::milliseconds(100));
  Store.LoadPresets();
  EXPECT_TRUE(Store.Root.GetFirstSubItem()->HasAttribute(Key("marker")));

  // A write a few milliseconds later in the same second forces a reload.
  StreamTest::WriteFile(StorePath(), bytes);
  std::filesystem::last_write_time(StorePath(), second + std::chrono::milliseconds(105));
  Store.LoadPresets();
  EXPECT_FALSE(Store.Root.GetFirstSubItem()->HasAttribute(Key("marker")));
  EXPECT_NE(Store.Root.GetFlags() & YXmlNode::PresetDocument, 0);
}

TEST_F(PresetStoreTest, MissingStoreFallsBackToOlderThenSharedStore) {
  WriteStore(Root + "/shared/Corvane/TunerSettings.presets", "<s><preset name='Shared'/></s>");
  Store.LoadPresets();
  EXPECT_EQ(Attribute(*Store.Root.GetFirstSubItem(), "name"), "Shared");
  EXPECT_FALSE(std::filesystem::exists(StorePath()));

  WriteStore(UserData + "TunerSettingspresets.xml", "<o><preset name='Older'/></o>");
  YPresetStore fresh;
  fresh.PresetType = Store.PresetType;
  fresh.LoadPresets();
  EXPECT_EQ(Attribute(*fresh.Root.GetFirstSubItem(), "name"), "Older");
  EXPECT_EQ(Attribute(*fresh.Root.GetFirstSubItem(), "compressed"), "<none>");
  fresh.SaveStore();
  YXmlNode saved;
  LoadFromFile(saved, StreamTest::ToYString(StorePath()));
  EXPECT_EQ(Attribute(*saved.GetFirstSubItem(), "name"), "Older");
  EXPECT_EQ(Attribute(*saved.GetFirstSubItem(), "compressed"), "1");
}

TEST_F(PresetStoreTest, DamagedStoreIsNeverOverwritten) {
  const std::string damaged = "<?xml version=\"1.0\"?><r><preset name='A'/><preset name='B' ";
  StreamTest::WriteFile(StorePath(), damaged);
  Store.LoadPresets();
  EXPECT_TRUE(Store.StoreUnreadable);
  Store.Root.AddSubItem(YString::FromCString("preset"))
      .SetAttribute(Key("name"), YVariant(YString::FromCString("New")));

  int32_t code = -1;
  const std::string message = StreamTest::RaisedMessage([&] { Store.SaveStore(); }, &code);
  EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
  EXPECT_EQ(StreamTest::ReadFile(StorePath() + ".damaged"), damaged);

  // Once the damaged file is kept aside, saving works again and keeps it.
  Store.SaveStore();
  EXPECT_TRUE(std::filesystem::exists(StorePath()));
  EXPECT_EQ(StreamTest::ReadFile(StorePath() + ".damaged"), damaged);
}

// The store file is saved only over a regular file: a link in its place to a
// FIFO or a folder, or a loop, is refused and left as it was.
TEST_F(PresetStoreTest, SavingRefusesAStoreLinkedToAnythingButARegularFile) {
  WriteRefusalTest::HostileTargets hostile;
  Store.Root.AddSubItem(YString::FromCString("preset")).SetAttribute(Key("name"), YVariant(YString::FromCString("A")));
  hostile.ExpectRefused(StorePath(), [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage([&] { Store.SaveStore(); });
  });
}

TEST_F(PresetStoreTest, OutsideStoresLoadUnderTheInflateLimit) {
  YXmlNode big;
  Parse(big, "<r><preset name='Big'/></r>");
  YXmlNode& preset = *big.GetFirstSubItem();
  preset.SetAttribute(Key("blob"), YVariant(YString::FromCString(std::string(20000, 'a').c_str())));
  YPresetStore::CompressPresets(big);
  SetInflateLimit(4096);
  YXmlNode data;
  int32_t code = 0;
  StreamTest::RaisedMessage([&] { YPresetStore::GetPresetData(*big.GetFirstSubItem(), data); }, &code);
  SetInflateLimit(0);
  EXPECT_EQ(code, 256);
}

// A store holds every preset of a type, so it may hold more than a document
// file may, up to the store's own bounds; beyond them, or when the store's
// name is no regular file, it is unreadable at once and costs no more than
// the bounds allow (the damaged-store path keeps it aside on the next save).
TEST_F(PresetStoreTest, StoresAreReadWithinTheStoreBounds) {
  // Packed presets: a name, the packed mark and a value each.
  const auto storeOf = [](int64_t presets) {
    std::string xml = "<TunerSettingspresets>\n";
    for (int64_t k = 0; k < presets; ++k) xml += "<preset name='p' compressed='1'>v</preset>\n";
    return xml + "</TunerSettingspresets>\n";
  };
  const int64_t fits = FileDocumentLimits.Tree.Items / 3 + 1;
  const int64_t tooMany = PresetStoreLimits.Tree.Items / 3 + 1;
  WriteStore(StorePath(), storeOf(fits));
  Store.LoadPresets();
  EXPECT_FALSE(Store.StoreUnreadable);
  EXPECT_EQ(Store.Root.GetSubItemCount(), fits);

  WriteStore(StorePath(), storeOf(tooMany));
  YPresetStore refused;
  refused.PresetType = Store.PresetType;
  int64_t peak = -1;
  {
    const HeapPeakScope heap;
    refused.LoadPresets();
    peak = heap.Get();
  }
  EXPECT_TRUE(refused.StoreUnreadable);
  if (peak >= 0) {
    EXPECT_LT(peak, int64_t(16) << 20);
  }

  std::filesystem::remove(StorePath());
  ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0);
  YPresetStore fifo;
  fifo.PresetType = Store.PresetType;
  fifo.LoadPresets();
  EXPECT_TRUE(fifo.StoreUnreadable);
  EXPECT_EQ(fifo.Root.GetSubItemCount(), 0);
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
}

TEST_F(PresetStoreTest, InactiveStoreTouchesNoFile) {
  YPresetStore inactive;
  inactive.LoadPresets();
  inactive.SaveStore();
  EXPECT_TRUE(std::filesystem::is_empty(UserData));
}

}  // namespace ypresetstore_test
