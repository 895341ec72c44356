// Merging preset folders: the add and replace modes with their keys (names,
// then contents), folders matched without case, exchange indices on folders
// copied whole, presets that cannot be merged, and the import's replace and
// information prefix.

#include "presets/YPresetMerge.h"

#include <gtest/gtest.h>

#include <string>

#include "core/YException.h"
#include "presets/PresetTestSupport.h"
#include "system/StreamTestSupport.h"
#include "system/YXmlNode.h"

namespace ypresetmerge_test {

using PresetTest::Outline;
using PresetTest::Parse;

struct MergeCase {
  const char* Label;
  const char* Destination;
  const char* Source;
  int32_t ExchangeIndex;
  int32_t Mode;
  int32_t Count;
  const char* Result;
};

const MergeCase MergeCases[] = {
    {"add mode keeps equal names side by side", "<r><preset name='a' v='1'/></r>", "<r><preset name='A' v='2'/></r>",
     -1, PresetMergeAdd, 1, "preset(name=a v=1) preset(name=A v=2)"},
    {"replace mode matches names without case", "<r><preset name='a' v='1'/></r>", "<r><preset name='A' v='2'/></r>",
     -1, PresetMergeReplace, 1, "preset(name=A v=2)"},
    {"two unmatched sources are both appended", "<r/>", "<r><preset name='x'/><preset name='x'/></r>", -1,
     PresetMergeReplace, 2, "preset(name=x) preset(name=x)"},
    {"two matches replace one after the other", "<r><preset name='x' v='0'/></r>",
     "<r><preset name='x' v='1'/><preset name='x' v='2'/></r>", -1, PresetMergeReplace, 2, "preset(name=x v=2)"},
    {"unnamed presets match by their attributes", "<r><preset a='1' b='x'/></r>",
     "<r><preset a='1' b='x' ExchangeIndex='7'/><preset a='2'/></r>", 0, PresetMergeReplace, 2,
     "preset(a=1 b=x ExchangeIndex=0) preset(a=2 ExchangeIndex=0)"},
    {"a sub-folder merges without case, a new one comes whole",
     "<r><Directory Name='Keys'><preset name='old'/></Directory></r>",
     "<r><Directory Name='KEYS'><preset name='new'/></Directory>"
     "<Directory Name='Pads'><preset name='p1'/><Directory Name='Deep'><preset "
     "name='p2'/></Directory></Directory></r>",
     -1, PresetMergeAdd, 3,
     "Directory(Name=Keys)[preset(name=old) preset(name=new)] "
     "Directory(Name=Pads)[preset(name=p1) Directory(Name=Deep)[preset(name=p2)]]"},
    {"a folder copied whole takes exchange index 0 everywhere", "<r/>",
     "<r><Directory Name='F'><preset name='a' ExchangeIndex='5'/><Directory Name='G'><preset name='b'/></Directory>"
     "</Directory></r>",
     0, PresetMergeReplace, 2,
     "Directory(Name=F)[preset(name=a ExchangeIndex=0) Directory(Name=G)[preset(name=b ExchangeIndex=0)]]"},
};

TEST(PresetMergeTest, ModesKeysAndFolders) {
  for (const MergeCase& c : MergeCases) {
    YXmlNode destination;
    YXmlNode source;
    Parse(destination, c.Destination);
    Parse(source, c.Source);
    EXPECT_EQ(MergePresetFolder(destination, source, c.ExchangeIndex, c.Mode), c.Count) << c.Label;
    EXPECT_EQ(Outline(destination), c.Result) << c.Label;
  }
}

TEST(PresetMergeTest, APackedPresetKeepsTheNamedDestinationsInformationAndFavourite) {
  YXmlNode destination;
  Parse(destination, "<r><preset name='Lead' info='mine' Favourite='1' compressed='1'><x/></preset></r>");
  YXmlNode source;
  Parse(source, "<r><preset name='lead' info='theirs' compressed='1'/></r>");
  source.GetFirstSubItem()->SetValueData("settings", 8, false);
  EXPECT_EQ(MergePresetFolder(destination, source, -1, PresetMergeReplace), 1);
  const YXmlNode& merged = *destination.GetFirstSubItem();
  EXPECT_EQ(AttributeLine(merged), "name=Lead info=mine Favourite=1 compressed=1");
  EXPECT_EQ(merged.GetSubItemCount(), 0);
  EXPECT_EQ(merged.GetValue().Compare(source.GetFirstSubItem()->GetValue()), 0);
}

TEST(PresetMergeTest, ContentKeys) {
  YXmlNode node;
  Parse(node, "<r><preset a='1' b='x' exchangeindex='3'/><preset/><preset name='n' q='1'/></r>");
  EXPECT_EQ(NarrowAscii(MakePresetContentKey(*node.GetFirstSubItem())), "a=1;b=x;");
  EXPECT_EQ(NarrowAscii(MakePresetContentKey(*node.GetFirstSubItem()->GetNext())), "");
  EXPECT_EQ(NarrowAscii(MakePresetMergeKey(*node.GetLastSubItem())), "n");
  YXmlNode packed;
  Parse(packed, "<r><preset compressed='1'/></r>");
  packed.GetFirstSubItem()->SetValueData("ab", 2, false);
  EXPECT_EQ(NarrowAscii(MakePresetContentKey(*packed.GetFirstSubItem())), "$YWI=");
}

TEST(PresetMergeTest, UnnamedPresetsWithContentCannotMerge) {
  for (const auto& [destinationXml, sourceXml] :
       {std::pair{"<r><preset><x/></preset></r>", "<r><preset name='a'/></r>"},
        std::pair{"<r/>", "<r><preset><x/></preset></r>"}}) {
    YXmlNode destination;
    YXmlNode source;
    Parse(destination, destinationXml);
    Parse(source, sourceXml);
    EXPECT_EQ(StreamTest::RaisedMessage([&] { MergePresetFolder(destination, source, -1, PresetMergeAdd); }),
              "Cannot merge presets without names.")
        << sourceXml;
  }
  YXmlNode destination;
  YXmlNode source;
  Parse(destination, "<r/>");
  Parse(source, "<r><Directory/></r>");
  EXPECT_EQ(StreamTest::RaisedMessage([&] { MergePresetFolder(destination, source, -1, PresetMergeAdd); }),
            "Could not find required attribute (Name).");
}

TEST(PresetMergeTest, ReplacingContentsKeepsTheFolder) {
  YXmlNode store;
  Parse(store, "<r><Directory Name='Mine' Shared='s'><preset name='gone'/><Directory Name='Old'/></Directory></r>");
  YXmlNode imported;
  Parse(imported,
        "<Directory Name='Theirs'><preset name='a'/><Directory Name='Sub'><preset name='b'/></Directory>"
        "</Directory>");
  YXmlNode& folder = *store.GetFirstSubItem();
  EXPECT_EQ(ReplacePresetFolderContents(folder, imported), 2);
  EXPECT_EQ(Outline(store), "Directory(Name=Mine Shared=s)[preset(name=a) Directory(Name=Sub)[preset(name=b)]]");
}

TEST(PresetMergeTest, InformationPrefix) {
  const struct {
    const char* Text;
    const char* Result;
  } cases[] = {
      {"Factory ", "preset(name=a info=Factory  old) Directory(Name=F)[preset(name=b info=Factory)]"},
      {"   ", "preset(name=a info=old) Directory(Name=F)[preset(name=b info=)]"},
  };
  for (const auto& c : cases) {
    YXmlNode imported;
    Parse(imported, "<r><preset name='a'/><Directory Name='F'><preset name='b'/></Directory></r>");
    imported.GetFirstSubItem()->SetAttribute(PresetTest::Key("info"), YVariant(YString::FromCString(" old\t")));
    PrefixPresetInformation(imported, YString::FromCString(c.Text));
    EXPECT_EQ(Outline(imported), c.Result) << '"' << c.Text << '"';
  }
}

}  // namespace ypresetmerge_test
