#include "graphics/YSystemFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "core/YWarning.h"
#include "graphics/FontTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace ysystemfonts_test {

namespace {

using FontTest::FromUtf8;
using FontTest::ToUtf8;

class YSystemFontsTest : public FontTest::FontWorldFixture {
 protected:
  // The list as "face|I|B|file name" rows.
  std::vector<std::string> ListRows() const {
    std::vector<std::string> rows;
    for (const YFontFileInfo* info : GetSystemFontList())
      rows.push_back(ToUtf8(info->Face) + "|" + (info->Italic ? "I" : "-") + "|" + (info->Bold ? "B" : "-") + "|" +
                     std::filesystem::path(ToUtf8(info->Path)).filename().string());
    return rows;
  }
  // The cache file's "Font" records as "face|path" rows.
  std::vector<std::string> CacheRows() const {
    YXmlNode document;
    LoadFromFile(document, FromUtf8(CachePath()));
    std::vector<std::string> rows;
    for (YXmlNode* record = document.GetFirstSubItem(); record != nullptr; record = record->GetNext())
      rows.push_back(ToUtf8(record->GetAttributeText(YHashedName::FromAscii("Face"), YString())) + "|" +
                     ToUtf8(record->GetAttributeText(YHashedName::FromAscii("Path"), YString())));
    return rows;
  }
  // Rewrites the cache file through the document model.
  void EditCache(const std::function<void(YXmlNode&)>& edit) const {
    YXmlNode document;
    LoadFromFile(document, FromUtf8(CachePath()));
    edit(document);
    SaveToFile(document, FromUtf8(CachePath()), false);
  }
  void AddAuthoredFonts() const {
    for (const char* file : {"TarnwickTest-Regular.ttf", "TarnwickTest-BoldItalic.ttf", "TarnwickTestCFF-Italic.otf",
                             "TarnwickNoFamily.ttf", "TarnwickTest-Light.ttf", "TarnwickTest-BOLD.ttf"})
      AddSharedFont(file);
    MakeFile("shared/Corvane/Fonts/readme.txt", "not a font");
    MakeFile("shared/Corvane/Fonts/broken.ttf", "not a font either");
  }
};

std::string MessageOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const YException& e) {
    return ToUtf8(e.GetMessage());
  }
  return "(no exception)";
}

struct FindCase {
  const char* Name;
  bool Bold;
  bool Italic;
  bool AcceptOthers;
  const char* Result;  // the chosen file's name, or the message
};

template <size_t N>
void CheckFindCases(const FindCase (&cases)[N]) {
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    YFontFileInfo result;
    const std::string message =
        MessageOf([&] { FindSystemFont(FromUtf8(c.Name), c.Bold, c.Italic, c.AcceptOthers, result); });
    if (message != "(no exception)") {
      EXPECT_EQ(message, c.Result);
      continue;
    }
    EXPECT_EQ(std::filesystem::path(ToUtf8(result.Path)).filename().string(), c.Result);
  }
}

TEST_F(YSystemFontsTest, TheScanListsSortsAndCachesTheSharedFonts) {
  AddAuthoredFonts();
  AddSystemFont("TarnwickZeroHeight.ttf");  // not scanned: the shared folder has fonts
  EnsureSystemFontsScanned();
  EXPECT_TRUE(IsSystemFontListScanned());
  std::vector<std::string> sorted = ListRows();
  EXPECT_EQ(sorted, (std::vector<std::string>{
                        "Tarnwick Test|-|-|TarnwickTest-Regular.ttf",
                        "Tarnwick Test|-|B|TarnwickTest-BOLD.ttf",
                        "Tarnwick Test Bold Italic|I|B|TarnwickTest-BoldItalic.ttf",
                        "Tarnwick Test CFF|I|-|TarnwickTestCFF-Italic.otf",
                        "Tarnwick Test Light|-|-|TarnwickTest-Light.ttf",
                    }));
  // New files go into the cache in the order of the sorted path list; the
  // files FreeType cannot open or name are not cached.
  const std::string fonts = SharedFonts() + "/";
  EXPECT_EQ(CacheRows(), (std::vector<std::string>{
                             "Tarnwick Test|" + fonts + "TarnwickTest-BOLD.ttf",
                             "Tarnwick Test Bold Italic|" + fonts + "TarnwickTest-BoldItalic.ttf",
                             "Tarnwick Test Light|" + fonts + "TarnwickTest-Light.ttf",
                             "Tarnwick Test|" + fonts + "TarnwickTest-Regular.ttf",
                             "Tarnwick Test CFF|" + fonts + "TarnwickTestCFF-Italic.otf",
                         }));
  // The styles are stored as "I" and "B" only where set.
  YXmlNode document;
  LoadFromFile(document, FromUtf8(CachePath()));
  EXPECT_EQ(ToUtf8(document.GetName()), "YSystemFontCacheAll");
  const YXmlNode* boldItalic = document.GetFirstSubItem()->GetNext();
  EXPECT_TRUE(boldItalic->HasAttribute(YHashedName::FromAscii("I")));
  EXPECT_TRUE(boldItalic->HasAttribute(YHashedName::FromAscii("B")));
  EXPECT_FALSE(boldItalic->GetNext()->HasAttribute(YHashedName::FromAscii("I")));
}

TEST_F(YSystemFontsTest, TheCacheIsReadAgainInsteadOfTheFiles) {
  AddAuthoredFonts();
  EnsureSystemFontsScanned();
  // A name only the cache knows shows that the next scan reads the record.
  EditCache([](YXmlNode& document) {
    document.GetFirstSubItem()->SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("From Cache")));
  });
  const auto before = std::filesystem::last_write_time(CachePath());
  Restart();
  EnsureSystemFontsScanned();
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "From Cache|-|B|TarnwickTest-BOLD.ttf");
  EXPECT_EQ(std::filesystem::last_write_time(CachePath()), before);  // nothing new: not written
}

// A cache of many thousand fonts, more than the general document bound
// allows, is still read (not refused and scanned again at every start).
TEST_F(YSystemFontsTest, ACacheOfManyFontsIsReadAgain) {
  AddAuthoredFonts();
  EnsureSystemFontsScanned();
  EditCache([](YXmlNode& document) {
    document.GetFirstSubItem()->SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("From Cache")));
    for (int32_t i = 0; i < 20000; ++i) {
      YXmlNode& font = document.AddSubItem(YString("Font"));
      font.SetAttribute(YHashedName::FromAscii("Path"), YVariant(FromUtf8("/gone/font" + std::to_string(i) + ".ttf")));
      font.SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("Gone")));
    }
  });
  Restart();
  EnsureSystemFontsScanned();
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "From Cache|-|B|TarnwickTest-BOLD.ttf") << "read from the cache, not scanned";
}

TEST_F(YSystemFontsTest, AStaleRecordIsDroppedAndLeftInTheFileUntilANewFontComes) {
  AddAuthoredFonts();
  EnsureSystemFontsScanned();
  std::filesystem::remove(SharedFonts() + "/TarnwickTest-Light.ttf");
  Restart();
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows().size(), 4u);
  EXPECT_EQ(CacheRows().size(), 5u);  // only dropped: the file stays as it was
  AddSharedFont("TarnwickZeroHeight.ttf");
  Restart();
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows().size(), 5u);
  const std::vector<std::string> cache = CacheRows();
  ASSERT_EQ(cache.size(), 5u);
  for (const std::string& row : cache) EXPECT_EQ(row.find("Light"), std::string::npos) << row;
  EXPECT_EQ(cache.back(), "Tarnwick Zero Height|" + SharedFonts() + "/TarnwickZeroHeight.ttf");
}

TEST_F(YSystemFontsTest, ARecordDifferingOnlyInLetterCaseMatches) {
  AddSharedFont("TarnwickTest-Regular.ttf");
  EnsureSystemFontsScanned();
  EditCache([&](YXmlNode& document) {
    YXmlNode* record = document.GetFirstSubItem();
    record->SetAttribute(YHashedName::FromAscii("Path"),
                         YVariant(FromUtf8(SharedFonts() + "/TARNWICKTEST-REGULAR.TTF")));
    record->SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("Case Record")));
    // A second record of the same path finds nothing and is dropped.
    YXmlNode& copy = document.AddSubItem(YString("Font"));
    copy.SetAttribute(YHashedName::FromAscii("Path"), YVariant(FromUtf8(SharedFonts() + "/TarnwickTest-Regular.ttf")));
    copy.SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("Second")));
  });
  Restart();
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Case Record|-|-|TARNWICKTEST-REGULAR.TTF"}));
}

TEST_F(YSystemFontsTest, AnUnreadableCacheIsWrittenAnew) {
  const struct {
    const char* Label;
    const char* Bytes;
  } cases[] = {{"empty", ""}, {"corrupt", "\x01\x02garbage that is no document"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    AddSharedFont("TarnwickTest-Regular.ttf");
    MakeFile("home/data/Corvane/SystemFonts11all.cache", c.Bytes);
    Restart();
    EnsureSystemFontsScanned();
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(CacheRows().size(), 1u);
  }
}

// The font cache is written only over a regular file: a link in its place to
// a FIFO or a folder, or a loop, is neither read (without waiting) nor
// replaced, the refusal is shown as a warning saying what happened, and the
// fonts are listed all the same.
TEST_F(YSystemFontsTest, ACacheLinkedToAnythingButARegularFileIsLeftAlone) {
  WriteRefusalTest::HostileTargets hostile;
  AddSharedFont("TarnwickTest-Regular.ttf");
  MakeFolder("home/data/Corvane");
  hostile.ExpectRefused(CachePath(), [&]() -> std::optional<std::string> {
    ReportCapture reports;
    const YWarningDisplay standardError = SetWarningDisplay([](const YString&) {});  // kept off the test's output
    Restart();
    EnsureSystemFontsScanned();
    SetWarningDisplay(standardError);
    EXPECT_EQ(ListRows().size(), 1u);
    const std::vector<std::string> said = ReportCapture::Get();
    EXPECT_EQ(said.size(), 1u);
    return said.empty() ? std::string() : said.front();
  });
}

TEST_F(YSystemFontsTest, TheSystemFoldersServeOnlyWhenTheSharedFolderHasNoFont) {
  AddSystemFont("TarnwickTest-Regular.ttf");
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Tarnwick Test|-|-|TarnwickTest-Regular.ttf"}));
  EXPECT_TRUE(std::filesystem::is_directory(SharedFonts()));  // created when missing
  AddSharedFont("TarnwickTest-Light.ttf");
  Restart();
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Tarnwick Test Light|-|-|TarnwickTest-Light.ttf"}));
}

TEST_F(YSystemFontsTest, FoldersInsideEachOtherListAFileOnce) {
  Copy(FontTest::FontFile("TarnwickTest-Regular.ttf"), Path("system-fonts/inner"));
  YStringArray folders;
  folders.Add(YPath("system-fonts"));
  folders.Add(YPath("system-fonts/inner"));
  folders.Add(YPath("system-fonts"));
  SetSystemFontFolders(&folders);
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Tarnwick Test|-|-|TarnwickTest-Regular.ttf"}));
  EXPECT_EQ(CacheRows().size(), 1u);
}

TEST_F(YSystemFontsTest, APathOutsideLatin1IsOpened) {
  const std::string folder = Path("system-fonts/Schrift \u015c\u6587");
  Copy(FontTest::FontFile("TarnwickTest-Regular.ttf"), folder, "Tarnwick \u0394.ttf");
  EnsureSystemFontsScanned();
  ASSERT_EQ(GetSystemFontList().GetCount(), 1);
  EXPECT_EQ(ToUtf8(GetSystemFontList().GetData()[0]->Path), folder + "/Tarnwick \u0394.ttf");
}

TEST_F(YSystemFontsTest, FindSystemFontChoosesByStyles) {
  AddAuthoredFonts();
  const FindCase cases[] = {
      {"Tarnwick Test", false, false, false, "TarnwickTest-Regular.ttf"},
      {"tarnwick TEST", true, false, false, "TarnwickTest-BOLD.ttf"},
      {"Tarnwick Test", false, true, true, "TarnwickTest-Regular.ttf"},  // the most regular record
      {"Tarnwick Test", true, true, true, "TarnwickTest-Regular.ttf"},
      {"Tarnwick Test", false, true, false, "Font Tarnwick Test was not found in the system with correct styles."},
      {"Tarnwick Test Bold Italic", true, true, false, "TarnwickTest-BoldItalic.ttf"},
      {"Tarnwick Test CFF", false, true, false, "TarnwickTestCFF-Italic.otf"},
      {"Tarnwick", false, false, true, "Font Tarnwick was not found in the system."},
      {"Zzz", false, false, true, "Font Zzz was not found in the system."},
      {"", false, false, true, "Font  was not found in the system."},
  };
  CheckFindCases(cases);
}

TEST_F(YSystemFontsTest, RecordsOfOneNameRunRegularBoldItalicBoldItalic) {
  for (const char* name : {"a.ttf", "b.ttf", "c.ttf", "d.ttf", "e.ttf"})
    AddSharedFont("TarnwickTest-Regular.ttf", name);
  EnsureSystemFontsScanned();
  // The cache gives the styles; "I" and "B" count by their value.
  EditCache([](YXmlNode& document) {
    const struct {
      int8_t Italic;  // -1: attribute missing
      int8_t Bold;
    } styles[] = {{1, 1}, {1, -1}, {0, 1}, {-1, -1}, {0, 0}};
    YXmlNode* record = document.GetFirstSubItem();
    for (const auto& style : styles) {
      record->SetAttribute(YHashedName::FromAscii("Face"), YVariant(YString("same name")));
      record->RemoveAttribute(YHashedName::FromAscii("I"));
      record->RemoveAttribute(YHashedName::FromAscii("B"));
      if (style.Italic >= 0) record->SetAttribute(YHashedName::FromAscii("I"), YVariant(style.Italic));
      if (style.Bold >= 0) record->SetAttribute(YHashedName::FromAscii("B"), YVariant(style.Bold));
      record = record->GetNext();
    }
  });
  Restart();
  EnsureSystemFontsScanned();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{
                            "same name|-|-|d.ttf",
                            "same name|-|-|e.ttf",  // equal records keep their order
                            "same name|-|B|c.ttf",
                            "same name|I|-|b.ttf",
                            "same name|I|B|a.ttf",
                        }));
}

TEST_F(YSystemFontsTest, TwoFilesOfOneNameAndStyleKeepTheirOrder) {
  // The cached record comes before the newly read file.
  AddSharedFont("TarnwickTest-Regular.ttf", "b.ttf");
  EnsureSystemFontsScanned();
  AddSharedFont("TarnwickTest-Regular.ttf", "a.ttf");
  Restart();
  YFontFileInfo result;
  FindSystemFont(YString("Tarnwick Test"), false, false, false, result);
  EXPECT_EQ(std::filesystem::path(ToUtf8(result.Path)).filename().string(), "b.ttf");
}

// Debian's fonts under the face-name rules: DejaVu's regular style is "Book",
// so its regular file is "DejaVu Sans Book" and a request for "DejaVu Sans"
// alone finds only the bold file. Liberation and Roboto name their regular
// style "Regular"; a "Bold Italic" file keeps the style in its name.
TEST_F(YSystemFontsTest, DebianFontsResolveUnderTheNamingRules) {
  const char* files[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-BoldItalic.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf",
  };
  for (const char* file : files) Copy(file, SharedFonts());
  const FindCase cases[] = {
      {"DejaVu Sans", false, false, true, "DejaVuSans-Bold.ttf"},
      {"DejaVu Sans", false, false, false, "Font DejaVu Sans was not found in the system with correct styles."},
      {"DejaVu Sans Book", false, false, false, "DejaVuSans.ttf"},
      {"DejaVu Sans Oblique", false, true, false, "DejaVuSans-Oblique.ttf"},
      {"Liberation Sans", false, false, false, "LiberationSans-Regular.ttf"},
      {"Liberation Sans", true, false, false, "LiberationSans-Bold.ttf"},
      {"Liberation Sans", false, true, false, "LiberationSans-Italic.ttf"},
      {"Liberation Sans", true, true, true, "LiberationSans-Regular.ttf"},
      {"Roboto", false, false, false, "Roboto-Regular.ttf"},
      {"Roboto", true, true, false, "Font Roboto was not found in the system with correct styles."},
      {"Roboto Bold Italic", true, true, false, "Roboto-BoldItalic.ttf"},
      {"Roboto Light", false, false, false, "Roboto-Light.ttf"},
  };
  CheckFindCases(cases);
}

TEST(SystemFontFoldersTest, FontconfigNamesTheSystemFolders) {
  YStringArray folders;
  GetSystemFontFolders(folders);
  ASSERT_FALSE(folders.IsEmpty());
  bool hasShared = false;
  for (const YString& folder : folders) hasShared = hasShared || ToUtf8(folder) == "/usr/share/fonts";
  EXPECT_TRUE(hasShared);
}

}  // namespace

}  // namespace ysystemfonts_test
